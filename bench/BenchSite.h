#pragma once
#include "data/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The size of one measured case.
struct BenchCase {
  int Charges = 1000;           // pending charges of the period
  int ChargesPerCustomer = 10;  // so Charges / ChargesPerCustomer patron accounts
  int HistoryInvoices = 0;      // invoices of earlier sessions
  int HistorySessions = 60;     // monthly sessions the history is spread over (five years)
  int RequestsPerHistoryInvoice = 2;
};

// One pending charge: a Borrowing request billed once in the period.
struct BenchCharge {
  qint64 TransactionNumber = 0;
  Money Amount;
  QString ILLNumber;
  QString LoanTitle;
};

// A patron account with its charges, in the order the run invoices them.
struct BenchCustomer {
  QString Username;
  QString LastName;
  QString FirstName;
  int Account = 1;
  QList<BenchCharge> Charges;
};

// A Borrowing site at a chosen size: its patrons and pending charges of one period and,
// optionally, years of earlier sessions with their invoices, items, tracking lines and
// invoiced requests. Filled through prepared statements, so filling costs little beside
// what is measured.
class BenchSite {
 public:
  BenchSite(const BenchCase& size, const QDate& today);

  static inline const QString SiteCode = QStringLiteral("ILL");
  static inline const QString Staff = QStringLiteral("bench");
  static inline const QString PrintTemplate = QStringLiteral("<#LoanTitle> (<#ILLNumber>)");

  const BenchCase& Size() const { return size_; }
  QDate Begin() const { return begin_; }
  QDate End() const { return end_; }
  const QList<BenchCustomer>& Customers() const { return customers_; }
  Money PendingTotal() const;
  // The first invoice number the run gives: the history holds 1 .. HistoryInvoices.
  qint64 FirstNewInvoice() const { return size_.HistoryInvoices + 1; }

  // Creates the database file with the program's schema and fills it.
  void Create(const QString& path) const;

  // Writes the rows that a run over the period must write, with prepared statements in one
  // transaction: the floor the run is measured against. Also the expected rows of the check.
  void WriteFloor(const QString& path) const;

 private:
  void FillPending(class SqliteFile& file) const;
  void FillHistory(class SqliteFile& file) const;

  BenchCase size_;
  QDate begin_;
  QDate end_;
  QList<BenchCustomer> customers_;
};

// The rows a generation run writes, as comparable text lines: invoice items, tracking lines,
// invoice headers and the requests' invoice links, every value quoted with its storage type.
// Times of day are left out; that they were written is checked instead.
QStringList WrittenRows(const QString& path);
