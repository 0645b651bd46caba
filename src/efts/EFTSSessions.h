#pragma once
#include "data/Dataset.h"

#include <QDate>
#include <QDateTime>
#include <optional>

class Session;

// The EFTS files written so far: the rows of the mode's EFTS-session table, newest first;
// on a shared server only the logged-on site's.
Dataset LoadEFTSSessions(Session& session);

// When the newest EFTS file covering any of the days BeginDate to EndDate was written (the
// same rows as LoadEFTSSessions); nothing when none was.
std::optional<QDateTime> LastEFTSFileFor(Session& session, const QDate& BeginDate, const QDate& EndDate);

// The first day of the month before the month of Date (1 December of the year before for a
// January date).
QDate FirstOfPreviousMonth(const QDate& Date);

// The month of Date: its first and last day.
struct EFTSMonth {
  QDate BeginDate;
  QDate EndDate;
  // A file (or the report) may be made once the month is over: its last day is before Today.
  bool IsOver(const QDate& Today) const { return EndDate < Today; }
  static EFTSMonth Of(const QDate& Date);
};
