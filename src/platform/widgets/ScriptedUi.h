#pragma once
#include "platform/Ui.h"

#include <QList>
#include <deque>

// A Ui for tests: records every call and answers from a script. Unscripted message boxes
// answer Ok for Ok boxes and No for questions; unscripted input and file dialogs cancel.
class ScriptedUi : public Ui {
 public:
  struct Call {
    QString kind;   // "MessageBox", "InputBox", "SaveFileName", "OpenFileName", "OpenDocument", "PrinterSetup"
    QString owner;  // objectName of the owner window, empty for none
    QString text;   // message text, prompt or path
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString offered;  // the text an input box offered
  };

  MsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                       MsgButtons buttons) override;
  std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) override;
  QString SaveFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) override;
  // Answers with the next of fileNames and of filterIndexes (1 when none is scripted).
  SaveFileChoice SaveFileAs(QWidget* owner, const SaveFileRequest& request) override;
  QString OpenFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) override;
  bool OpenDocument(const QString& path) override;
  int PrinterCount() override { return printerCount; }
  void PrinterSetup(QWidget* owner) override;
  void ProcessEvents() override;

  // The script.
  std::deque<MsgResult> answers;
  std::deque<std::optional<QString>> inputs;
  std::deque<QString> fileNames;
  std::deque<int> filterIndexes;
  int printerCount = 0;
  bool openDocumentSucceeds = true;

  QList<Call> calls;
  QList<Call> MessageBoxes() const;
  QStringList MessageTexts() const;

 private:
  QString NextFileName(const QString& kind, QWidget* owner, const QString& caption, const QString& folder);
};
