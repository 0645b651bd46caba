#pragma once
#include "session/Session.h"
#include "data/Dataset.h"
#include "data/SqlText.h"
#include "invoices/Ledger.h"
#include "platform/Clock.h"
#include "platform/widgets/ScriptedUi.h"
#include "support/TestDatabase.h"

#include <QLocale>
#include <gtest/gtest.h>

// A second workstation on the fixture's database file: its own connection, session and
// ledger, as another program would have, for the Borrowing staff member "mlee" at site "ILL".
struct Workstation {
  explicit Workstation(TestDatabase& db) {
    connection.ConnectionString = QStringLiteral("Data Source=sqlite:") + db.Path();
    connection.Open();
    session.SessionUsername = QStringLiteral("mlee");
    session.CurrentProcessType = ProcessType::Borrowing();
  }
  DatabaseConnection connection;
  Session session{connection};
  InvoiceLedger ledger{session};
};

// A fresh database with a Borrowing session of the staff member "jsmith" at site "ILL",
// today fixed at 10 March 2026, amounts in US dollars, message boxes answered from a script,
// and helpers that insert the patrons, libraries, requests and charges a case needs.
class GenerationTest : public testing::Test {
 public:
  static QDate Day(int month, int day, int year = 2026) { return QDate(year, month, day); }
  static QDate Today() { return Day(3, 10); }

  void SetUp() override {
    previousLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetToday(Today());
    SetCurrentUi(&ui);
    session.SessionUsername = QStringLiteral("jsmith");
    session.CurrentProcessType = ProcessType::Borrowing();
    db.AddCustomization(QStringLiteral("EFTSActive"), QStringLiteral("No"));
    db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("No"));
    db.AddCustomization(QStringLiteral("BillingItemPrintDetailsBorrowing"),
                        QStringLiteral("<#LoanTitle> (<#ILLNumber>)"));
    db.AddCustomization(QStringLiteral("BillingItemPrintDetailsDocDel"), QStringLiteral("Copy of <#LoanTitle>"));
    db.AddCustomization(QStringLiteral("BillingItemPrintDetailsLending"), QStringLiteral("Loan <#TransactionNumber>"));
  }
  void TearDown() override {
    SetCurrentUi(nullptr);
    Clock::Reset();
    QLocale::setDefault(previousLocale_);
  }

  static void SetToday(const QDate& day) { Clock::SetFixed(QDateTime(day, QTime(9, 30))); }

  void AddPatron(const QString& username, const QString& lastName, const QString& firstName) {
    db.Exec(QStringLiteral("INSERT INTO Users (Username, LastName, FirstName) VALUES (N'%1', N'%2', N'%3')")
                .arg(FixSingleQuotes(username), FixSingleQuotes(lastName), FixSingleQuotes(firstName)));
  }

  void AddLibrary(const QString& symbol, int address, const QString& name, const QString& efts = QString()) {
    db.Exec(
        QStringLiteral("INSERT INTO LenderAddresses (LenderString, AddressNumber, LibraryName, EFTS) "
                       "VALUES (N'%1', %2, N'%3', %4)")
            .arg(symbol)
            .arg(address)
            .arg(FixSingleQuotes(name), efts.isNull() ? QStringLiteral("NULL") : QStringLiteral("N'%1'").arg(efts)));
  }

  // A request of a patron account, billed once on that day ("" amount: none recorded).
  void AddPatronCharge(int transactionNumber, const QString& username, int account, const QString& amount,
                       const QDate& billed, const QString& processType = QStringLiteral("Borrowing")) {
    db.Exec(QStringLiteral("INSERT INTO Transactions (TransactionNumber, ProcessType, Username, InternalAcctNo, "
                           "ILLNumber, LoanTitle) VALUES (%1, N'%2', N'%3', %4, N'ILL-%1', N'Title %1')")
                .arg(transactionNumber)
                .arg(processType, username)
                .arg(account));
    AddCharge(transactionNumber, account, amount, billed);
  }

  // Two patrons with charges in January and February (for sessions of those months) and one
  // of 3 March that stays pending: ann 5 (10 Jan) and 3 (10 Feb), bob 7 (20 Jan) and 4 (3 Mar).
  void AddTwoMonthsOfCharges() {
    AddPatron(QStringLiteral("ann"), QStringLiteral("Archer"), QStringLiteral("Ann"));
    AddPatron(QStringLiteral("bob"), QStringLiteral("Baker"), QStringLiteral("Bob"));
    AddPatronCharge(11, QStringLiteral("ann"), 1, QStringLiteral("5"), Day(1, 10));
    AddPatronCharge(12, QStringLiteral("bob"), 1, QStringLiteral("7"), Day(1, 20));
    AddPatronCharge(13, QStringLiteral("ann"), 1, QStringLiteral("3"), Day(2, 10));
    AddPatronCharge(14, QStringLiteral("bob"), 1, QStringLiteral("4"), Day(3, 3));
  }

  // A lending request to a partner library's address; on a shared server its user name is
  // the owning site's code. Lending charges carry a Processed text (a NULL one never passes
  // the QSF filter, on any database).
  void AddLendingCharge(int transactionNumber, const QString& symbol, int address, const QString& amount,
                        const QDate& billed, const QString& processed = QStringLiteral(""),
                        const QString& site = QStringLiteral("ILL")) {
    db.Exec(QStringLiteral("INSERT INTO Transactions (TransactionNumber, ProcessType, Username, LendingLibrary, "
                           "LenderAddressNumber, ILLNumber, LoanTitle) VALUES (%1, N'Lending', N'%2', N'%3', %4, "
                           "N'ILL-%1', N'Title %1')")
                .arg(transactionNumber)
                .arg(site, symbol)
                .arg(address));
    AddCharge(transactionNumber, 0, amount, billed, processed);
  }

  void AddCharge(int transactionNumber, int account, const QString& amount, const QDate& billed,
                 const QString& processed = QString()) {
    db.Exec(QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate, Processed) "
                           "VALUES (%1, %2, %3, '%4 10:15:00.000', %5)")
                .arg(transactionNumber)
                .arg(account)
                .arg(amount.isEmpty() ? QStringLiteral("NULL") : amount, billed.toString(Qt::ISODate),
                     processed.isNull() ? QStringLiteral("NULL") : QStringLiteral("N'%1'").arg(processed)));
  }

  // A session row as an earlier run left it.
  void AddSessionRow(int invoice, const QDate& begin, const QDate& end, const QDate& generated,
                     const QString& processType = QStringLiteral("Borrowing"),
                     const QString& site = QStringLiteral("ILL")) {
    db.Exec(QStringLiteral("INSERT INTO %1 (InvoiceNumber, NVTGC, ProcessType, InvoiceType, DateGenerated, BeginDate, "
                           "EndDate, TotalAmount, BalanceDue, Status) VALUES (%2, N'%3', N'%4', N'Varnel', "
                           "'%5 08:00:00.000', '%6', '%7', 0, 0, N'Invoice Generated')")
                .arg(session.Tables.InvoiceSessionsTable)
                .arg(invoice)
                .arg(site, processType, generated.toString(Qt::ISODate), begin.toString(Qt::ISODate),
                     end.toString(Qt::ISODate)));
  }

  int Count(const QString& table, const QString& where = QStringLiteral("1 = 1")) {
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
  }

  // The rows of a query as "a|b|c" lines, values as the program reads them.
  QStringList Rows(const QString& sql) { return db.Rows(sql); }

  TestDatabase db;
  Session session{db.Connection()};
  InvoiceLedger ledger{session};
  ScriptedUi ui;

 private:
  QLocale previousLocale_;
};
