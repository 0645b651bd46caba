#pragma once
#include "data/Dataset.h"
#include "data/SqlText.h"
#include "platform/CodePage.h"
#include "platform/Clock.h"
#include "platform/widgets/ScriptedUi.h"
#include "reports/ReportProject.h"
#include "session/Session.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

// Keeps the reports handed to it.
class RecordedOutput : public ReportOutput {
 public:
  void Present(const RenderedReport& report) override { presented.append(report); }
  QList<RenderedReport> presented;
};

// A fresh database with an EFTS session of the staff member "jsmith" at site "ILL", today
// fixed at 15 March 2026, amounts in US dollars, message boxes and the file dialog answered
// from a script, and helpers that insert the partner libraries and lending charges a case
// needs.
class EFTSTest : public testing::Test {
 public:
  static QDate Day(int month, int day, int year = 2026) { return QDate(year, month, day); }

  void SetUp() override {
    previousLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Clock::SetFixed(QDateTime(Day(3, 15), QTime(9, 30)));
    SetCurrentUi(&ui);
    session.SessionUsername = QStringLiteral("jsmith");
    session.CurrentProcessType = ProcessType::EFTS();
    db.AddCustomization(QStringLiteral("EFTSSHID"), QStringLiteral("ILLDEMO"));
    db.AddCustomization(QStringLiteral("EFTSLIBID"), QStringLiteral("DEMOLIB"));
    db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("No"));
  }
  void TearDown() override {
    SetCurrentUi(nullptr);
    Clock::Reset();
    QLocale::setDefault(previousLocale_);
  }

  // A partner library's address; efts null leaves the column NULL.
  void AddLibrary(const QString& symbol, int address, const QString& efts = QStringLiteral("Yes")) {
    db.Exec(QStringLiteral("INSERT INTO LenderAddresses (LenderString, AddressNumber, LibraryName, EFTS) "
                           "VALUES (N'%1', %2, N'Library %1', %3)")
                .arg(symbol)
                .arg(address)
                .arg(efts.isNull() ? QStringLiteral("NULL") : QStringLiteral("N'%1'").arg(efts)));
  }

  // A lending request of the site to a library's address with its citation: an article
  // ("Journal {n}", 2024, volume 12, issue 3, pages 45-67) or, for any other request type, a
  // loan ("Book {n}" by "Author {n}", 1999); the patron is "Patron {n}", the ILL number
  // "ILL-{n}".
  void AddRequest(int number, const QString& symbol, int address, const QString& requestType,
                  const QString& site = QStringLiteral("ILL")) {
    db.Exec(
        QStringLiteral(
            "INSERT INTO Transactions (TransactionNumber, ProcessType, Username, LendingLibrary, LenderAddressNumber, "
            "ILLNumber, RequestType, Patron, PhotoJournalTitle, PhotoJournalYear, PhotoJournalVolume, "
            "PhotoJournalIssue, PhotoJournalInclusivePages, LoanTitle, LoanAuthor, LoanDate) VALUES (%1, N'Lending', "
            "N'%2', N'%3', %4, N'ILL-%1', N'%5', N'Patron %1', N'Journal %1', N'2024', N'12', N'3', N'45-67', "
            "N'Book %1', N'Author %1', N'1999')")
            .arg(number)
            .arg(site, symbol)
            .arg(address)
            .arg(requestType));
  }

  // Changes one text column of a request.
  void SetRequestText(int number, const QString& column, const QString& value) {
    db.Exec(QStringLiteral("UPDATE Transactions SET %1 = N'%2' WHERE TransactionNumber = %3")
                .arg(column, FixSingleQuotes(value))
                .arg(number));
  }

  // A charge row of a request, billed at 10:15 on that day ("" amount: none recorded).
  void AddCharge(int number, const QString& amount, const QDate& billed,
                 const QString& processed = QStringLiteral("No")) {
    db.Exec(QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate, Processed) "
                           "VALUES (%1, 1, %2, '%3 10:15:00.000', N'%4')")
                .arg(number)
                .arg(amount.isEmpty() ? QStringLiteral("NULL") : amount, billed.toString(Qt::ISODate), processed));
  }

  // A request with one charge.
  void AddCharged(int number, const QString& symbol, int address, const QString& requestType, const QString& amount,
                  const QDate& billed, const QString& processed = QStringLiteral("No")) {
    AddRequest(number, symbol, address, requestType);
    AddCharge(number, amount, billed, processed);
  }

  // The EFTS-session rows as "NVTGC|BeginDate|EndDate|SiteCount|RecordsCount|TotalAmount".
  QStringList SessionRows(const QString& table = QStringLiteral("EFTSSessions")) {
    const Dataset data = db.Query(
        QStringLiteral(
            "SELECT NVTGC, BeginDate, EndDate, SiteCount, RecordsCount, TotalAmount FROM %1 ORDER BY GeneratedDate")
            .arg(table));
    QStringList lines;
    for (const QVariantList& row : data.rows) {
      QStringList values;
      for (int c = 0; c < row.size(); ++c) {
        const Field field(data.kinds[c], row[c], data.columns[c]);
        values << (field.Kind() == FieldKind::DateTime ? field.AsDateTime().date().toString(Qt::ISODate)
                                                       : field.AsString());
      }
      lines << values.join(QLatin1Char('|'));
    }
    return lines;
  }

  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // The file's lines, read as Windows-1252 text.
  static QStringList FileLines(const QString& path) {
    QStringList lines = FromWindows1252(ReadFile(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  TestDatabase db;
  Session session{db.Connection()};
  ScriptedUi ui;

 private:
  QLocale previousLocale_;
};
