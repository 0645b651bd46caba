/*
 * Delivers every event inside RunCommand; if the lambda does not finish, handled stays false and
 * the event counts as unhandled.
 */
#include "app/Application.h"

TallyvexApplication::TallyvexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TallyvexApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunCommand([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}
