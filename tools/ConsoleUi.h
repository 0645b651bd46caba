#pragma once
#include "platform/Ui.h"

#include <QTextStream>

// The user interface of the command-line tools. Messages go to the error stream as
// "{Caption}: {Text}" and are taken as read. Nobody is there to answer a question, choose a
// file or type a value: a command settles each question it expects through one of its own
// options (Answer, SaveTo), and any other question stops the command with the question as its
// error.
class ConsoleUi : public Ui {
 public:
  explicit ConsoleUi(QTextStream& err) : err_(err) {}

  // The question with this caption and icon is answered Yes when the option was given;
  // otherwise it stops the command, naming the option that would have answered it.
  void Answer(const QString& caption, MsgIcon icon, const QString& option, bool given);
  // The file that every save dialog chooses.
  void SaveTo(const QString& fileName) { saveTo_ = fileName; }

  MsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                       MsgButtons buttons) override;
  std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) override;
  QString SaveFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) override;
  SaveFileChoice SaveFileAs(QWidget* owner, const SaveFileRequest& request) override;
  QString OpenFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) override;
  bool OpenDocument(const QString& path) override;
  int PrinterCount() override { return 0; }
  void PrinterSetup(QWidget*) override {}
  void ProcessEvents() override {}

 private:
  struct Answered {
    QString caption;
    MsgIcon icon;
    QString option;
    bool given;
  };
  QTextStream& err_;
  QList<Answered> answers_;
  QString saveTo_;
};

// Makes a Ui the current one for as long as the scope lasts, then puts back the one before.
class CurrentUiScope {
 public:
  explicit CurrentUiScope(Ui& ui);
  ~CurrentUiScope();
  CurrentUiScope(const CurrentUiScope&) = delete;
  CurrentUiScope& operator=(const CurrentUiScope&) = delete;

 private:
  Ui* previous_ = nullptr;
};
