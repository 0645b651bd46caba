#pragma once
#include "platform/Ui.h"

#include <QTextStream>

// The user interface of the command-line tools. Messages go to the error stream as
// "{Caption}: {Text}" and are taken as read; nobody is there to answer a question, choose a
// file or type a value, so those stop the command with the question as its error. A command
// settles every question beforehand through its own options.
class ConsoleUi : public Ui {
 public:
  explicit ConsoleUi(QTextStream& err) : err_(err) {}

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
  QTextStream& err_;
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
