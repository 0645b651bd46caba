#pragma once
#include <QDate>
#include <QDateTime>

// The workstation's clock. Tests fix it; the embedded database's GETDATE() reads it too.
namespace Clock {

QDateTime Now();
QDate Today();

// Makes Now() return this moment until Reset() (for tests and demonstrations).
void SetFixed(const QDateTime& moment);
void Reset();

}  // namespace Clock
