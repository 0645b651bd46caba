#include "session/StatusScope.h"

#include "session/Session.h"

StatusScope::StatusScope(Session& session, const QString& text) : session_(session) { session_.ShowStatus(text); }

StatusScope::~StatusScope() {
  try {
    session_.ShowProgress(0, 0);
    session_.ShowStatus(QString());
  } catch (...) {
    // The outcome of the work the scope covered is what the user must hear about.
  }
}
