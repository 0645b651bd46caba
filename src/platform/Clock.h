#pragma once
#include <QDate>
#include <QDateTime>
#include <optional>

// The workstation's clock. Tests fix it; the embedded database's GETDATE() reads it too.
namespace Clock {

QDateTime Now();
QDate Today();

// Makes Now() return this moment until Reset() (for tests and demonstrations).
void SetFixed(const QDateTime& moment);
void Reset();

// Sets the clock to a moment for as long as the scope lasts, then gives it back as it was
// (fixed at its earlier moment, or running).
class FixedScope {
 public:
  explicit FixedScope(const QDateTime& moment);
  ~FixedScope();
  FixedScope(const FixedScope&) = delete;
  FixedScope& operator=(const FixedScope&) = delete;
  void Set(const QDateTime& moment);

 private:
  std::optional<QDateTime> previous_;
};

}  // namespace Clock
