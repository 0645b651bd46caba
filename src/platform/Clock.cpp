#include "platform/Clock.h"

#include <optional>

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

}  // namespace Clock
