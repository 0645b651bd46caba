#pragma once
#include "platform/widgets/CommandGuard.h"

#include <QApplication>

// The program's application object. An error that escaped every command guard still ends
// only the event that raised it: notify() shows it in the application's error box.
class TallyvexApplication : public QApplication {
 public:
  TallyvexApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
