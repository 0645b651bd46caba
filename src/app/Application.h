#pragma once
#include <QApplication>

// The application's title: the message loop's owner, the main window's caption before logon
// and the caption of the error handler's boxes.
inline const QString ApplicationTitle = QStringLiteral("Varnel Tallyvex");

// The program's application object. An error that no command caught (a failing statement,
// say) ends that command only: notify() catches it and hands it to ShowApplicationError, and
// the windows stay open.
class TallyvexApplication : public QApplication {
 public:
  TallyvexApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The application's error handler: the error's message in an error box owned by the active
// window, under the application's title.
void ShowApplicationError(const QString& message);
