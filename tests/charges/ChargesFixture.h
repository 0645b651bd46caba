/*
 * Base fixture for the charge tests: each test gets a new TestDatabase, a Session on its
 * connection, and a scripted UI set as the current one, with the default locale forced to US
 * English and restored afterwards. The Add helpers insert rows into Transactions, Users,
 * LenderAddresses and the billing schedule tables by building SQL text with QString::arg, quoting
 * text through Text and TextOrNull. AddUsualSite combines them into the site most tests price
 * against, and Rows reads results back as bar-separated lines for comparison. SetUp inserts the
 * QSFSupport customization row that later tests update.
 */
#pragma once
#include "charges/BillingCharges.h"
#include "data/Dataset.h"
#include "data/SqlText.h"
#include "platform/widgets/ScriptedUi.h"
#include "session/Session.h"
#include "support/TestDatabase.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <ostream>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A fresh database in LIVE mode with the staff member "jsmith", amounts in US dollars, message
// boxes answered from a script, and helpers that insert the requests, billing parties and
// schedules a case needs.
class ChargesTest : public testing::Test {
 public:
  void SetUp() override {
    // Saved so TearDown can restore whatever default locale was set before, even if a test changed
    // it.
    previousLocale_ = QLocale();
    // Amounts are shown and read through the default locale, so tests expect "." as decimal
    // separator unless they switch it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Message boxes raised by the code under test read their answers from ui; TearDown clears it
    // before the fixture and its ui are destroyed.
    SetCurrentUi(&ui);
    session.SessionUsername = QStringLiteral("jsmith");
    db.AddCustomization(QStringLiteral("QSFSupport"), QStringLiteral("Yes"));
  }
  void TearDown() override {
    SetCurrentUi(nullptr);
    QLocale::setDefault(previousLocale_);
  }

  // Wraps a value as an N'...' literal after FixSingleQuotes, the form every text column in these
  // helpers takes.
  static QString Text(const QString& value) { return QStringLiteral("N'%1'").arg(FixSingleQuotes(value)); }
  // A null pointer becomes the SQL keyword NULL, which is how a RequestRow or helper argument
  // leaves a column empty.
  static QString TextOrNull(const char* value) {
    return value ? Text(QString::fromUtf8(value)) : QStringLiteral("NULL");
  }

  // A request; pages nullptr leaves its page count empty.
  struct RequestRow {
    int number = 500;
    const char* processType = "Borrowing";
    const char* requestType = "Article";
    const char* documentType = "Article";
    const char* username = "pat";
    const char* account = "7";
    const char* library = nullptr;
    int address = 1;
    const char* pages = "12";
    const char* rush = "Regular";
    const char* shipping = "Mail";
    const char* maxCost = "25.00";
  };
  // Each arg call fills the lowest-numbered markers still left, so the calls must follow the
  // column order: %1 number, %2 to %7, %8 address, %9 to %12. Account and pages go in unquoted, as
  // numbers or NULL.
  void AddRequest(const RequestRow& r) {
    db.Exec(
        QStringLiteral("INSERT INTO Transactions (TransactionNumber, ProcessType, RequestType, DocumentType, Username, "
                       "InternalAcctNo, LendingLibrary, LenderAddressNumber, Pages, Rush, ShippingOptions, MaxCost) "
                       "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12)")
            .arg(r.number)
            .arg(TextOrNull(r.processType), TextOrNull(r.requestType), TextOrNull(r.documentType),
                 TextOrNull(r.username), r.account ? QString::fromLatin1(r.account) : QStringLiteral("NULL"),
                 TextOrNull(r.library))
            .arg(r.address)
            .arg(r.pages ? QString::fromLatin1(r.pages) : QStringLiteral("NULL"), TextOrNull(r.rush),
                 TextOrNull(r.shipping), TextOrNull(r.maxCost)));
  }
  void AddPatron(const char* username, const char* articleCategory, const char* loanCategory) {
    db.Exec(
        QStringLiteral("INSERT INTO Users (Username, ArticleBillingCategory, LoanBillingCategory) VALUES (%1, %2, %3)")
            .arg(TextOrNull(username), TextOrNull(articleCategory), TextOrNull(loanCategory)));
  }
  // The one category fills both the article and the loan billing category, since %3 appears twice.
  void AddLibrary(const char* symbol, int address, const char* category, const char* efts, const char* overrideQsf) {
    db.Exec(
        QStringLiteral(
            "INSERT INTO LenderAddresses (LenderString, AddressNumber, ArticleBillingCategory, LoanBillingCategory, "
            "EFTS, OverrideQSF) VALUES (%1, %2, %3, %3, %4, %5)")
            .arg(TextOrNull(symbol))
            .arg(address)
            .arg(TextOrNull(category), TextOrNull(efts), TextOrNull(overrideQsf)));
  }
  // Range1Pages and Range2Pages are the top pages of ranges 1 and 2, and Range3Amount covers every
  // page past range 2. Amounts go in unquoted, so they are stored as numbers.
  void AddDefault(const char* processType, const char* documentType, const char* category, int range1Pages,
                  const char* range1Amount, int range2Pages, const char* range2Amount, const char* range3Amount) {
    db.Exec(
        QStringLiteral("INSERT INTO BillingDefaults (ProcessType, DocumentType, Category, Range1Pages, Range1Amount, "
                       "Range2Pages, Range2Amount, Range3Amount) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
            .arg(TextOrNull(processType), TextOrNull(documentType), TextOrNull(category))
            .arg(range1Pages)
            .arg(QString::fromLatin1(range1Amount))
            .arg(range2Pages)
            .arg(QString::fromLatin1(range2Amount), QString::fromLatin1(range3Amount)));
  }
  void AddServiceLevel(const char* processType, const char* level, const char* amount) {
    db.Exec(QStringLiteral("INSERT INTO billingservicelevels (ProcessType, ServiceLevel, Amount) VALUES (%1, %2, %3)")
                .arg(TextOrNull(processType), TextOrNull(level), QString::fromLatin1(amount)));
  }
  void AddShippingMethod(const char* processType, const char* method, const char* amount) {
    db.Exec(QStringLiteral("INSERT INTO billingshippingfees (ProcessType, ShippingMethod, Amount) VALUES (%1, %2, %3)")
                .arg(TextOrNull(processType), TextOrNull(method), QString::fromLatin1(amount)));
  }
  void AddAddition(const char* name, int range1Pages, const char* range1Amount, int range2Pages,
                   const char* range2Amount, const char* range3Amount, const char* baseFee) {
    db.Exec(
        QStringLiteral(
            "INSERT INTO BillingAdditions (AdditionName, Range1Pages, Range1Amount, Range2Pages, Range2Amount, "
            "Range3Amount, BaseFee) VALUES (%1, %2, %3, %4, %5, %6, %7)")
            .arg(TextOrNull(name))
            .arg(range1Pages)
            .arg(QString::fromLatin1(range1Amount))
            .arg(range2Pages)
            .arg(QString::fromLatin1(range2Amount), QString::fromLatin1(range3Amount), QString::fromLatin1(baseFee)));
  }
  // A null quantity stores NULL; base, unit and amount go in unquoted as numbers, and every line
  // gets the same fixed charge date.
  void AddStoredLine(int request, const char* name, const char* base, const char* unit, const char* quantity,
                     const char* amount) {
    db.Exec(
        QStringLiteral("INSERT INTO BillingDetails (TransactionNumber, ChargeName, ChargeDate, ChargeBase, ChargeUnit, "
                       "ChargeQty, ChargeAmount) VALUES (%1, %2, '2026-03-01 10:00:00.000', %3, %4, %5, %6)")
            .arg(request)
            .arg(TextOrNull(name), QString::fromLatin1(base), QString::fromLatin1(unit), TextOrNull(quantity),
                 QString::fromLatin1(amount)));
  }

  // A Borrowing request of 12 pages of the faculty patron "pat", with the site's usual schedules:
  // standard charges 0.20 up to 10 pages, 0.15 up to 50, 0.10 beyond; service levels Regular
  // (0.00) and Rush (10.00); shipping by Mail (3.50) or Courier (12.00); the additions
  // "Scanning" (0.25 / 0.15 / 0.10 per page, base fee 1.00) and "Publisher's Fee" (5.00 base).
  void AddUsualSite() {
    AddPatron("pat", "Faculty", "Faculty");
    AddDefault("Borrowing", "Article", "Faculty", 10, "0.20", 50, "0.15", "0.10");
    AddServiceLevel("Borrowing", "Regular", "0.00");
    AddServiceLevel("Borrowing", "Rush", "10.00");
    AddShippingMethod("Borrowing", "Mail", "3.50");
    AddShippingMethod("Borrowing", "Courier", "12.00");
    AddAddition("Scanning", 10, "0.25", 50, "0.15", "0.10", "1.00");
    AddAddition("Publisher's Fee", 0, "0.00", 0, "0.00", "0.00", "5.00");
  }

  // The rows of a statement as "a|b|c" lines.
  QStringList Rows(const QString& sql) { return db.Rows(sql); }

  // Declared before session because members are built in declaration order, and session is built
  // from this database's connection.
  TestDatabase db;
  Session session{db.Connection()};
  ScriptedUi ui;

 private:
  QLocale previousLocale_;
};
