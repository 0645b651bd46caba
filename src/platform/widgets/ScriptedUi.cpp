/*
 * Implements the test Ui: each call is appended to calls with its kind, owner name and texts, then
 * answered from the front of the matching script queue, or by a cancel-like default when that
 * queue is empty. The save and open dialogs share one queue of file names through NextFileName, so
 * they consume names in call order. MessageBoxes and MessageTexts filter the record afterwards.
 */
#include "platform/widgets/ScriptedUi.h"

#include <QCoreApplication>
#include <QObject>
#include <QWidget>

namespace {
// The owner is recorded by objectName so a test can check which window owned a dialog; no owner,
// or an unnamed one, gives an empty name.
QString OwnerName(QWidget* owner) { return owner ? static_cast<QObject*>(owner)->objectName() : QString(); }
}  // namespace

MsgResult ScriptedUi::MessageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                                 MsgButtons buttons) {
  calls.append({QStringLiteral("MessageBox"), OwnerName(owner), text, caption, icon, buttons, {}});
  if (!answers.empty()) {
    const MsgResult answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // YesNoCancel also gets No here, not Cancel.
  return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgResult::Ok : MsgResult::No;
}

std::optional<QString> ScriptedUi::InputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultValue) {
  // The prompt goes in the text slot and the default value in offered; input boxes record no
  // owner.
  calls.append({QStringLiteral("InputBox"), {}, prompt, caption, MsgIcon::None, MsgButtons::Ok, defaultValue});
  // An empty queue cancels, and so does a queued nullopt, one call at a time.
  if (inputs.empty()) return std::nullopt;
  auto input = inputs.front();
  inputs.pop_front();
  return input;
}

QString ScriptedUi::SaveFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) {
  return NextFileName(QStringLiteral("SaveFileName"), owner, caption, folder);
}

SaveFileChoice ScriptedUi::SaveFileAs(QWidget* owner, const SaveFileRequest& request) {
  // The two queues are popped independently: a cancel (no name left) still consumes a queued
  // index.
  SaveFileChoice choice{NextFileName(QStringLiteral("SaveFileAs"), owner, request.caption, request.folder), 1};
  if (!filterIndexes.empty()) {
    choice.filterIndex = filterIndexes.front();
    filterIndexes.pop_front();
  }
  return choice;
}

QString ScriptedUi::OpenFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) {
  return NextFileName(QStringLiteral("OpenFileName"), owner, caption, folder);
}

QString ScriptedUi::NextFileName(const QString& kind, QWidget* owner, const QString& caption, const QString& folder) {
  // The folder is recorded in the text slot; the filter is not recorded.
  calls.append({kind, OwnerName(owner), folder, caption, MsgIcon::None, MsgButtons::Ok, {}});
  if (fileNames.empty()) return {};
  QString name = fileNames.front();
  fileNames.pop_front();
  return name;
}

bool ScriptedUi::OpenDocument(const QString& path) {
  calls.append({QStringLiteral("OpenDocument"), {}, path, {}, MsgIcon::None, MsgButtons::Ok, {}});
  return openDocumentSucceeds;
}

void ScriptedUi::PrinterSetup(QWidget* owner) {
  calls.append({QStringLiteral("PrinterSetup"), OwnerName(owner), {}, {}, MsgIcon::None, MsgButtons::Ok, {}});
}

void ScriptedUi::ProcessEvents() {
  // Pumps events only when an application object exists, so tests without one still run.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QList<ScriptedUi::Call> ScriptedUi::MessageBoxes() const {
  QList<Call> boxes;
  for (const Call& call : calls)
    if (call.kind == QLatin1String("MessageBox")) boxes.append(call);
  return boxes;
}

QStringList ScriptedUi::MessageTexts() const {
  QStringList texts;
  for (const Call& call : MessageBoxes()) texts.append(call.text);
  return texts;
}
