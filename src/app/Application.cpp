#include "app/Application.h"

#include "data/Error.h"
#include "platform/Ui.h"

TallyvexApplication::TallyvexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TallyvexApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const AppError& error) {
    ShowApplicationError(error.Message());
  } catch (const std::exception& error) {
    ShowApplicationError(QString::fromUtf8(error.what()));
  }
  return false;
}

void ShowApplicationError(const QString& message) {
  CurrentUi().MessageBox(QApplication::activeWindow(), message, ApplicationTitle, MsgIcon::Error);
}
