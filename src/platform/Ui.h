#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The one way non-window code talks to the person: message boxes, the input box, file
// dialogs, the shell's "open", printers, the status line. QtUi shows real dialogs,
// ScriptedUi (tests) records every call and answers from a script, the command-line tools
// print to the console.
enum class MsgIcon { None, Error, Warning, Information, Question };
// YesNoDefaultNo: a question whose Yes risks something, so that Enter answers No.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MsgResult { Ok, Cancel, Yes, No };

// A save dialog with a choice of formats: Filters are "Text (*.txt)" entries, the first one
// chosen at the start; DefaultSuffix goes onto a name typed without extension. The dialog asks
// before overwriting an existing file and accepts only an existing folder.
struct SaveFileRequest {
  QString caption;
  QString folder;
  QStringList filters;
  QString defaultSuffix;
};
// The file and the one-based index of the filter chosen; an empty file name when cancelled.
struct SaveFileChoice {
  QString fileName;
  int filterIndex = 0;
};

class Ui {
 public:
  virtual ~Ui() = default;

  // Owner nullptr: a box without owner window.
  virtual MsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                               MsgButtons buttons = MsgButtons::Ok) = 0;
  // Nothing when the person cancelled.
  virtual std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                          const QString& defaultValue) = 0;
  // Empty when the person cancelled.
  virtual QString SaveFileName(QWidget* owner, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  virtual SaveFileChoice SaveFileAs(QWidget* owner, const SaveFileRequest& request) = 0;
  virtual QString OpenFileName(QWidget* owner, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  // The shell's default "open" action on a document; false when it could not be started.
  virtual bool OpenDocument(const QString& path) = 0;
  virtual int PrinterCount() = 0;
  virtual void PrinterSetup(QWidget* owner) = 0;
  // Lets the windows repaint and handle input during long work.
  virtual void ProcessEvents() = 0;
};

// The program's Ui. Set once by the program (or a test) before any window opens.
Ui& CurrentUi();
void SetCurrentUi(Ui* ui);
