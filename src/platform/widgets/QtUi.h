/*
 * Declares QtUi, the Ui whose overrides run real Qt dialogs and desktop services; once handed to
 * SetCurrentUi it is what CurrentUi returns to non-window code.
 */
#pragma once
#include "platform/Ui.h"

// The Ui of the program: real Qt dialogs.
class QtUi : public Ui {
 public:
  MsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                       MsgButtons buttons) override;
  // Takes no owner window: the implementation parents the input box to the active window.
  std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) override;
  QString SaveFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) override;
  SaveFileChoice SaveFileAs(QWidget* owner, const SaveFileRequest& request) override;
  QString OpenFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) override;
  bool OpenDocument(const QString& path) override;
  int PrinterCount() override;
  void PrinterSetup(QWidget* owner) override;
  void ProcessEvents() override;
};
