#pragma once
#include "session/Session.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "data/Transaction.h"
#include "invoices/Ledger.h"
#include "platform/Clock.h"
#include "support/TestDatabase.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <ostream>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// An amount written as SQL writes it.
inline Money Amount(const char* text) { return *Money::Parse(QString::fromLatin1(text)); }

// The ledger on a fresh database, with a session of the staff member "jsmith", amounts shown
// in US dollars, and readers for what the ledger leaves in the four invoice tables.
class LedgerTest : public testing::Test {
 protected:
  struct InvoiceRow {
    Money TotalAmount;
    Money BalanceDue;
    QString Status;
    QString StatusDate;
  };

  void SetUp() override {
    previousLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Clock::SetFixed(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    session.SessionUsername = QStringLiteral("jsmith");
  }
  void TearDown() override {
    Clock::Reset();
    QLocale::setDefault(previousLocale_);
  }

  // An invoice as the generation run leaves it: its request items added through the ledger
  // before the session row exists, the row with the summed total, then "Invoice Generated".
  void CreateInvoice(int invoice, const QList<std::pair<int, const char*>>& requests) {
    Transaction run(db.Connection());
    Money total;
    for (const auto& [transactionNumber, amount] : requests) {
      ledger.AddInvoiceDetail(
          QString::number(invoice), QStringLiteral("Transaction"), QString::number(transactionNumber), Amount(amount),
          QStringLiteral("Request %1").arg(transactionNumber), QStringLiteral("ILL-%1").arg(transactionNumber));
      total += Amount(amount);
    }
    db.AddInvoice(invoice, total, total, QString(), QStringLiteral("Borrowing"), session.Tables.InvoiceSessionsTable);
    ledger.UpdateInvoiceTracking(QString::number(invoice), QStringLiteral("Invoice Generated"), QString());
    run.Commit();
  }

  InvoiceRow Invoice(int invoice) {
    const Dataset data = db.Query(QStringLiteral("SELECT TotalAmount, BalanceDue, Status, StatusDate FROM %1 "
                                                 "WHERE InvoiceNumber = %2")
                                      .arg(session.Tables.InvoiceSessionsTable)
                                      .arg(invoice));
    if (data.rows.isEmpty()) ADD_FAILURE() << "no session row for invoice " << invoice;
    auto field = [&](int column) {
      return Field(data.kinds[column], data.rows.isEmpty() ? QVariant() : data.rows[0][column], data.columns[column]);
    };
    return {field(0).AsMoney(), field(1).AsMoney(), field(2).AsString(),
            data.rows.isEmpty() ? QString() : data.rows[0][3].toString()};
  }

  // The invoice's history lines in the order they were written.
  QStringList Tracking(int invoice) {
    QStringList lines;
    const Dataset data = db.Query(QStringLiteral("SELECT Status FROM %1 WHERE InvoiceNumber = %2 ORDER BY rowid")
                                      .arg(session.Tables.InvoiceTrackingTable)
                                      .arg(invoice));
    for (const QVariantList& row : data.rows) lines << row[0].toString();
    return lines;
  }

  // Everything stored about the invoice, as text, to compare before and after an operation.
  QString Snapshot(int invoice) {
    const TableNames& t = session.Tables;
    QString text;
    for (const QString& table :
         {t.InvoiceSessionsTable, t.InvoiceDetailsTable, t.InvoicePaymentsTable, t.InvoiceTrackingTable}) {
      const Dataset data =
          db.Query(QStringLiteral("SELECT * FROM %1 WHERE InvoiceNumber = %2 ORDER BY rowid").arg(table).arg(invoice));
      text += table + QLatin1Char('\n');
      for (const QVariantList& row : data.rows) {
        QStringList values;
        for (int c = 0; c < row.size(); ++c) values << Field(data.kinds[c], row[c], data.columns[c]).AsString();
        text += values.join(QLatin1Char('|')) + QLatin1Char('\n');
      }
    }
    return text;
  }

  TestDatabase db;
  Session session{db.Connection()};
  InvoiceLedger ledger{session};

 private:
  QLocale previousLocale_;
};
