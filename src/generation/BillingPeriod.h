#pragma once
#include "data/Money.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

class Session;

// The current billing period of a process type with what generating it would create.
// A new record is made whenever the figures are recomputed.
struct TCurrentEntry {
  QDate BeginDate;
  QDate EndDate;
  int InvoicesPending = 0;          // customer groups with charges in the period
  Money InvoicesPendingBalanceDue;  // sum of the period's charges
  int InvoicesPendingSites = 0;     // always 0
};

// A period of whole days, both ends included.
struct PeriodDates {
  QDate Begin;
  QDate End;
  // The period is only there to show a day: it holds nothing that may be invoiced (its day
  // is already covered by the last session, or holds no charges at all).
  bool NothingToInvoice = false;
};

// Where the next billing period of the session's process type begins, and the charges that
// are waiting in a period.
class BillingPeriod {
 public:
  explicit BillingPeriod(Session& session) : session_(session) {}

  // The last day already covered for the current process type: the newest session's end,
  // else the day before the newest invoice of the older invoice tables ends, else the day
  // before the first charge, else today; never today or later (then the day before).
  QDate GetLastEndDate();
  // The end date of the newest generated session of the current process type (and, on a
  // shared server, of the logged-on site); nothing when there is none.
  std::optional<QDate> LastSessionEndDate();

  // The invoices a generation run over these days would create, and their total.
  TCurrentEntry GetPendingInvoices(const QDate& begin, const QDate& end);

  // The entry the "Current" frame shows for a period: its pending figures once today is
  // later than its first day, otherwise today to today with nothing to generate.
  std::shared_ptr<TCurrentEntry> CurrentEntryFor(const QDate& begin, const QDate& end);

  // The period shown first for a process type: from the day after the last covered day up to
  // yesterday (the single day yesterday when the last session ends yesterday or today).
  PeriodDates FirstPeriod();
  static PeriodDates FirstPeriodAfter(const QDate& lastEndDate, const QDate& today);
  // The entry of the period shown first, with its pending figures.
  std::shared_ptr<TCurrentEntry> FirstEntry();

  // Why a new end date typed for a period beginning on begin is refused; empty when it is
  // accepted.
  static QString EndDateRefusal(const QDate& begin, const QDate& newEnd, const QDate& today);
  static inline const QString InvalidDateCaption = QStringLiteral("Invalid Date Selection");

 private:
  Session& session_;
};
