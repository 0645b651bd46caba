#include "tools/ConsoleUi.h"

#include "data/Error.h"

#include <exception>

namespace {
AppError Unanswered(const QString& what) {
  return AppError(QStringLiteral("Nobody can answer here: %1").arg(what.simplified()));
}
}  // namespace

MsgResult ConsoleUi::MessageBox(QWidget*, const QString& text, const QString& caption, MsgIcon, MsgButtons buttons) {
  if (buttons != MsgButtons::Ok) throw Unanswered(caption + QStringLiteral(": ") + text);
  err_ << caption << ": " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << Qt::endl;
  return MsgResult::Ok;
}

std::optional<QString> ConsoleUi::InputBox(const QString& caption, const QString& prompt, const QString&) {
  throw Unanswered(caption + QStringLiteral(": ") + prompt);
}

QString ConsoleUi::SaveFileName(QWidget*, const QString& caption, const QString&, const QString&) {
  throw Unanswered(caption);
}

SaveFileChoice ConsoleUi::SaveFileAs(QWidget*, const SaveFileRequest& request) { throw Unanswered(request.caption); }

QString ConsoleUi::OpenFileName(QWidget*, const QString& caption, const QString&, const QString&) {
  throw Unanswered(caption);
}

bool ConsoleUi::OpenDocument(const QString& path) {
  err_ << "Not opened here: " << path << Qt::endl;
  return false;
}

CurrentUiScope::CurrentUiScope(Ui& ui) {
  try {
    previous_ = &CurrentUi();
  } catch (const std::exception&) {
    previous_ = nullptr;  // none was set
  }
  SetCurrentUi(&ui);
}

CurrentUiScope::~CurrentUiScope() { SetCurrentUi(previous_); }
