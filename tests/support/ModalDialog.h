#pragma once
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Drives a dialog that a command opens with exec(): once a modal dialog of type T is up, Action
// runs on it from the message loop (and should close it). Call before the command. A different
// dialog, or none within three seconds, fails the test and closes whatever dialog is up, so
// that the command returns.
template <class T>
void WhenModal(std::function<void(T*)> action, int attemptsLeft = 300) {
  QTimer::singleShot(10, [action = std::move(action), attemptsLeft]() mutable {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
      action(dialog);
      return;
    }
    if (attemptsLeft > 0) {
      WhenModal<T>(std::move(action), attemptsLeft - 1);
      return;
    }
    ADD_FAILURE() << "the expected dialog did not open";
    if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
  });
}
