/*
 * Provides a process-wide clock that can be pinned: Now() returns the fixed moment when one is
 * set, otherwise the real time. FixedScope saves and restores the earlier state.
 */
#include "platform/Clock.h"

namespace Clock {
namespace {
std::optional<QDateTime>& Fixed() {
  static std::optional<QDateTime> fixed;
  return fixed;
}
}  // namespace

QDateTime Now() { return Fixed() ? *Fixed() : QDateTime::currentDateTime(); }
QDate Today() { return Now().date(); }
void SetFixed(const QDateTime& moment) { Fixed() = moment; }
void Reset() { Fixed().reset(); }

// previous_ copies the optional state, empty when the clock is running. The destructor therefore
// restores exactly that state, even after Set().
FixedScope::FixedScope(const QDateTime& moment) : previous_(Fixed()) { Fixed() = moment; }
FixedScope::~FixedScope() { Fixed() = previous_; }
void FixedScope::Set(const QDateTime& moment) { Fixed() = moment; }

}  // namespace Clock
