/*
 * Runs window commands and turns a std::exception they throw into the application's error box;
 * exceptions of other types are not caught and pass on.
 */
#include "platform/widgets/CommandGuard.h"

#include "platform/Ui.h"

#include <QApplication>
#include <exception>

void ShowApplicationError(const QString& message) {
  CurrentUi().MessageBox(QApplication::activeWindow(), message, ApplicationTitle, MsgIcon::Error);
}

void RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    // The program's errors carry their message as UTF-8 text.
    ShowApplicationError(QString::fromUtf8(error.what()));
  }
}
