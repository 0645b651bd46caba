#pragma once
#include <QString>
#include <functional>

// The application's title: the message loop's owner, the main window's caption before logon
// and the caption of the error box.
inline const QString ApplicationTitle = QStringLiteral("Varnel Tallyvex");

// The application's one error box: the message in an error box owned by the active window,
// under the application's title.
void ShowApplicationError(const QString& message);

// Runs a window command. An error the command does not catch ends the command only: it is
// shown once in the application's error box and the window stays usable. Every slot that
// does work runs through it, so no error travels through Qt's signal machinery.
void RunCommand(const std::function<void()>& command);
