#pragma once
#include <QString>

class Session;

// Shows a text on the status line for as long as the scope lasts and clears the status line
// and the progress bar however the scope is left, so an error in between leaves no old text.
class StatusScope {
 public:
  StatusScope(Session& session, const QString& text);
  ~StatusScope();
  StatusScope(const StatusScope&) = delete;
  StatusScope& operator=(const StatusScope&) = delete;

 private:
  Session& session_;
};
