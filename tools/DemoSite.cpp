/*
 * Fills a new database with the demo site by turning the records of the demo tables into INSERT
 * statements, one row at a time. Each value is first made statement text: Text quotes it, Number
 * and Amount write numbers, Stamp writes a date and time, and kNull stands for no value. Insert
 * then joins the column names and values of a Row in order. WriteDemoSite runs the writers inside
 * one Transaction: site settings, patrons, libraries, charge schedules, requests with their
 * billing rows, then reports, then the history. The reports' default period starts at the earliest
 * charge day that WriteRequests returns. FillDemoSite first creates the print folders and the
 * starter invoice projects outside that transaction, and prefixes the message of any AppError.
 */
#include "tools/DemoSite.h"

#include "Version.h"
#include "data/DatabaseConnection.h"
#include "data/Error.h"
#include "data/Money.h"
#include "data/SqlText.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "logon/Password.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "tools/DemoData.h"
#include "tools/DemoHistory.h"
#include "tools/InvoiceProjects.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

using namespace demo;

// Column values as statement text.
const QString kNull = QStringLiteral("NULL");

// A national string literal: N' before the value as FixSingleQuotes returns it, and a closing
// quote after it.
QString Text(const QString& value) { return QStringLiteral("N'") + FixSingleQuotes(value) + QLatin1Char('\''); }
// A null pointer means no value and becomes NULL, so optional demo fields can stay null; any other
// text is read as UTF-8.
QString Text(const char* value) { return value ? Text(QString::fromUtf8(value)) : kNull; }
QString Number(qint64 value) { return QString::number(value); }

// Reads a demo amount with Money::Parse; a text it cannot read stops the whole fill with an
// AppError that names the text.
Money ParseAmount(const char* text) {
  const std::optional<Money> amount = Money::Parse(QString::fromLatin1(text));
  if (!amount) throw AppError(QStringLiteral("The demo amount \"%1\" is not a number").arg(QString::fromLatin1(text)));
  return *amount;
}
// Amount columns get the parsed value's own statement text, so the demo tables can spell their
// amounts as plain strings.
QString Amount(const char* text) { return ParseAmount(text).ToSqlText(); }

// The demo dates and times are stored as the wider system stores them: date and time text.
QString Stamp(const QDate& day, const QTime& time) {
  // One quoted literal: the Sqlite dialect's date text, a space, then hours, minutes, seconds and
  // milliseconds; QTime(10, 30) gives 10:30:00.000 after the date.
  return QLatin1Char('\'') + DateText(Dialect::Sqlite, day) + QLatin1Char(' ') +
         time.toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char('\'');
}

// Places a demo day in the month that lies monthsBack months before today's month and clamps the
// day to that month's length. Any day that is not before today is moved back to yesterday, so no
// charge falls on today or later. With monthsBack 1, day 31 and a previous month of 30 days,
// min(31, 30) - 1 = 29 days after the first gives the 30th. With monthsBack 0, day 20 and today
// the 15th, the 20th is not before today, so the 14th is used.
QDate DayOf(DayBack when, const QDate& today) {
  const QDate month = QDate(today.year(), today.month(), 1).addMonths(-when.monthsBack);
  const QDate day = month.addDays(std::min(when.day, month.daysInMonth()) - 1);
  return day < today ? day : today.addDays(-1);
}

// The request's network number, derived from its transaction number.
QString IllNumber(int transactionNumber) { return QString::number(73000000 + transactionNumber); }

using Row = QList<std::pair<const char*, QString>>;

// Columns and values are paired in the Row's order. Values go into the statement as they are, so
// each must already be statement text from Text, Number, Amount, Stamp or kNull.
void Insert(DatabaseConnection& database, const char* table, const Row& row) {
  QStringList columns;
  QStringList values;
  for (const auto& [column, value] : row) {
    columns << QString::fromLatin1(column);
    values << value;
  }
  database.Run(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
          .arg(QString::fromLatin1(table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
}

// The print folders of the demo site, with the trailing separator that the documents folder
// needs: document names are put directly behind it.
QString DemoPrintDataPath() { return Paths::InVarnelRoot(QStringLiteral("Tallyvex/PrintData")) + QDir::separator(); }
QString DemoPrintDocumentsPath() {
  return Paths::InVarnelRoot(QStringLiteral("Tallyvex/Documents")) + QDir::separator();
}

// mkpath also succeeds when the folder and its parents already exist, so a second fill does not
// stop here; only a folder that cannot be made does.
void CreateFolder(const QString& path) {
  if (!QDir().mkpath(path)) throw AppError(QStringLiteral("Unable to create the folder %1").arg(path));
}

// Writes the site's Customization keys, its one LocalInfo row and the logon staff member. The
// three computed keys come first: the program version and the two print folders, which depend on
// the program's root. The fixed keys of SiteKeys follow, all under kSite.
void WriteSite(DatabaseConnection& database) {
  const QList<std::pair<QString, QString>> computedKeys = {
      {QStringLiteral("VersionTallyvex"), QStringLiteral(TALLYVEX_VERSION)},
      {QStringLiteral("TallyvexPrintDataPath"), DemoPrintDataPath()},
      {QStringLiteral("PrintDocumentsPath"), DemoPrintDocumentsPath()},
  };
  for (const auto& [key, value] : computedKeys)
    Insert(database, "Customization", {{"CustKey", Text(key)}, {"NVTGC", Text(kSite)}, {"Value", Text(value)}});
  for (const SiteKey& key : SiteKeys())
    Insert(database, "Customization", {{"CustKey", Text(key.key)}, {"NVTGC", Text(kSite)}, {"Value", Text(key.value)}});

  // One LocalInfo row holds NVTGC and every SiteInformation column, so the column list comes from
  // the demo data.
  Row info = {{"NVTGC", Text(kSite)}};
  for (const SiteInfo& column : SiteInformation()) info.append({column.column, Text(column.value)});
  Insert(database, "LocalInfo", info);

  // The Password column holds the HashPassword result of the word, not the word itself; the three
  // access columns give this staff member Borrowing, Doc Del and Lending.
  Insert(database, "Staff",
         {{"Username", Text("demo")},
          {"Password", Text(HashPassword(QStringLiteral("demo")))},
          {"NVTGC", Text(kSite)},
          {"TallyvexAccessBorrowing", Text("Yes")},
          {"TallyvexAccessDocDel", Text("Yes")},
          {"TallyvexAccessLending", Text("Yes")}});
}

// Each patron becomes one Users row and each account one UserAccounts row; null patron fields
// become NULL through Text.
void WritePatrons(DatabaseConnection& database) {
  for (const Patron& p : Patrons()) {
    Insert(database, "Users",
           {{"Username", Text(p.username)},
            {"LastName", Text(p.lastName)},
            {"FirstName", Text(p.firstName)},
            {"Organization", Text(p.organization)},
            {"Status", Text(p.status)},
            {"Department", Text(p.department)},
            {"EMailAddress", Text(p.email)},
            {"Phone", Text(p.phone)},
            {"Address", Text(p.address)},
            {"Address2", Text(p.address2)},
            {"City", Text(p.city)},
            {"State", Text(p.state)},
            {"Zip", Text(p.zip)},
            {"SAddress", Text(p.sAddress)},
            {"SAddress2", Text(p.sAddress2)},
            {"SCity", Text(p.sCity)},
            {"SState", Text(p.sState)},
            {"SZip", Text(p.sZip)},
            {"ArticleBillingCategory", Text(p.articleCategory)},
            {"LoanBillingCategory", Text(p.loanCategory)}});
  }
  for (const Account& a : Accounts()) {
    Insert(database, "UserAccounts",
           {{"InternalNo", Number(a.internalNo)},
            {"Username", Text(a.username)},
            {"AccountName", Text(a.accountName)},
            {"AccountNumber", Text(a.accountNumber)},
            {"Description", Text(a.description)}});
  }
}

// Each partner library becomes one LenderAddresses row; its address lines and billing address
// lines, indexed 0 to 3, fill the columns numbered 1 to 4.
void WriteLibraries(DatabaseConnection& database) {
  for (const Library& l : Libraries()) {
    Insert(database, "LenderAddresses",
           {{"LenderString", Text(l.symbol)},
            {"AddressNumber", Number(l.addressNumber)},
            {"LibraryName", Text(l.name)},
            {"EFTS", Text(l.efts)},
            {"OverrideQSF", Text(l.overrideQsf)},
            {"ArticleBillingCategory", Text(l.articleCategory)},
            {"LoanBillingCategory", Text(l.loanCategory)},
            {"Phone", Text(l.phone)},
            {"Fax", Text(l.fax)},
            {"EMailAddress", Text(l.email)},
            {"Address1", Text(l.address[0])},
            {"Address2", Text(l.address[1])},
            {"Address3", Text(l.address[2])},
            {"Address4", Text(l.address[3])},
            {"BAddress1", Text(l.billingAddress[0])},
            {"BAddress2", Text(l.billingAddress[1])},
            {"BAddress3", Text(l.billingAddress[2])},
            {"BAddress4", Text(l.billingAddress[3])}});
  }
}

// Writes the charge schedules: default page-range charges, service level fees, shipping fees and
// additions. Every amount goes through ParseAmount, so one malformed amount stops the fill.
void WriteSchedules(DatabaseConnection& database) {
  for (const ChargeDefault& d : ChargeDefaults()) {
    Insert(database, "BillingDefaults",
           {{"ProcessType", Text(d.processType)},
            {"DocumentType", Text(d.documentType)},
            {"Category", Text(d.category)},
            {"Range1Pages", Number(d.range1Pages)},
            {"Range2Pages", Number(d.range2Pages)},
            {"Range1Amount", Amount(d.range1Amount)},
            {"Range2Amount", Amount(d.range2Amount)},
            {"Range3Amount", Amount(d.range3Amount)}});
  }
  for (const Fee& f : ServiceLevels()) {
    Insert(database, "billingservicelevels",
           {{"ProcessType", Text(f.processType)}, {"ServiceLevel", Text(f.name)}, {"Amount", Amount(f.amount)}});
  }
  for (const Fee& f : ShippingFees()) {
    Insert(database, "billingshippingfees",
           {{"ProcessType", Text(f.processType)}, {"ShippingMethod", Text(f.name)}, {"Amount", Amount(f.amount)}});
  }
  for (const Addition& a : Additions()) {
    Insert(database, "BillingAdditions",
           {{"AdditionName", Text(a.name)},
            {"Range1Pages", Number(a.range1Pages)},
            {"Range2Pages", Number(a.range2Pages)},
            {"Range1Amount", Amount(a.range1Amount)},
            {"Range2Amount", Amount(a.range2Amount)},
            {"Range3Amount", Amount(a.range3Amount)},
            {"BaseFee", Amount(a.baseFee)}});
  }
}

// The charge of each request: the sum of its charge lines, or the total stored without lines.
// Every request has one or the other, and every line belongs to a request.
QMap<int, Money> ChargeTotals() {
  // Every request starts at zero, so each charge can be checked against the known request numbers.
  QMap<int, Money> totals;
  for (const Request& r : Requests()) totals.insert(r.number, Money());
  // charged records which requests got any amount at all, so a request whose charges add up to
  // zero still counts as charged.
  QSet<int> charged;
  auto charge = [&](int request, const char* what, const char* amount) {
    if (!totals.contains(request))
      throw AppError(
          QStringLiteral("Demo charge \"%1\" belongs to no request (%2)").arg(QString::fromUtf8(what)).arg(request));
    totals[request] += ParseAmount(amount);
    charged.insert(request);
  };
  for (const ChargeLine& line : ChargeLines()) charge(line.request, line.name, line.amount);
  // A request with charge lines must not also have a total without lines. A request named twice
  // among the undetailed charges is also refused here, because its first entry has already marked
  // it charged.
  for (const UndetailedCharge& undetailed : UndetailedCharges()) {
    if (charged.contains(undetailed.request))
      throw AppError(
          QStringLiteral("Demo request %1 has charge lines and a total without lines").arg(undetailed.request));
    charge(undetailed.request, "total without lines", undetailed.amount);
  }
  // Last pass: a request with neither lines nor a total stops the fill.
  for (const Request& r : Requests())
    if (!charged.contains(r.number)) throw AppError(QStringLiteral("Demo request %1 has no charge").arg(r.number));
  return totals;
}

// Looks up the request's citation by index; a negative or too large index stops the fill and names
// the request's number.
const Citation& CitationOf(const Request& r) {
  const auto citations = Citations();
  if (r.citation < 0 || static_cast<std::size_t>(r.citation) >= citations.size())
    throw AppError(QStringLiteral("Demo request %1 names no citation").arg(r.number));
  return citations[r.citation];
}

// Writes one finished request: its Transactions row, its Billing row and one BillingDetails row
// for each of its charge lines. A citation with a journal makes an article, whose loan columns
// stay NULL; any other citation makes a loan, whose article title, author and journal year stay
// NULL. A request without a username is a lending request: its Username is the site and its
// billing goes to kLendingAccount.
void WriteRequest(DatabaseConnection& database, const Request& r, Money amount, const QDate& billed) {
  const Citation& c = CitationOf(r);
  const bool article = c.journal != nullptr;
  const bool lending = r.username == nullptr;
  // Only requests processed as QSF repeat their amount in QSFCost; every other request writes NULL
  // there.
  const bool qsf = qstrcmp(r.processed, "QSF") == 0;
  // The Billing row and every detail line share this 10:30 billing stamp; the request itself is
  // dated seven days earlier at 9:00.
  const QString billedAt = Stamp(billed, QTime(10, 30));

  // LenderAddressNumber is NULL when there is no lending library, and Pages is NULL for
  // kNoPageCount; BillingAmount is the total that ChargeTotals worked out.
  Insert(database, "Transactions",
         {{"TransactionNumber", Number(r.number)},
          {"ProcessType", Text(r.processType)},
          {"Username", Text(lending ? kSite : r.username)},
          {"InternalAcctNo", Number(r.account)},
          {"LendingLibrary", Text(r.library)},
          {"LenderAddressNumber", r.library ? Number(r.addressNumber) : kNull},
          {"ILLNumber", Text(IllNumber(r.number))},
          {"RequestType", Text(article ? "Article" : "Loan")},
          {"DocumentType", Text(r.documentType)},
          {"MaxCost", Text(r.maxCost)},
          {"Pages", r.pages == kNoPageCount ? kNull : Number(r.pages)},
          {"Rush", Text(r.rush)},
          {"ShippingOptions", Text(r.shipping)},
          {"BillingAmount", amount.ToSqlText()},
          {"QSFCost", qsf ? amount.ToSqlText() : kNull},
          {"Patron", Text(r.patron)},
          {"LoanTitle", Text(article ? nullptr : c.title)},
          {"LoanAuthor", Text(article ? nullptr : c.author)},
          {"LoanDate", Text(article ? nullptr : c.year)},
          {"PhotoJournalTitle", Text(c.journal)},
          {"PhotoJournalVolume", Text(c.volume)},
          {"PhotoJournalIssue", Text(c.issue)},
          {"PhotoJournalYear", Text(article ? c.year : nullptr)},
          {"PhotoJournalInclusivePages", Text(c.pages)},
          {"PhotoArticleTitle", Text(article ? c.title : nullptr)},
          {"PhotoArticleAuthor", Text(article ? c.author : nullptr)},
          {"TransactionStatus", Text("Request Finished")},
          {"TransactionDate", Stamp(billed.addDays(-7), QTime(9, 0))}});

  // The same total is billed to the patron's account, or to the lending account when the request
  // has no username.
  Insert(database, "Billing",
         {{"TransactionNumber", Number(r.number)},
          {"InternalNo", Number(lending ? kLendingAccount : r.account)},
          {"Amount", amount.ToSqlText()},
          {"BillingDate", billedAt},
          {"Processed", Text(r.processed)},
          {"Note", Text(r.note)}});

  // For each request every charge line is scanned, and only the lines naming this request are
  // written; their base, unit and amount are parsed again.
  for (const ChargeLine& line : ChargeLines()) {
    if (line.request != r.number) continue;
    Insert(database, "BillingDetails",
           {{"TransactionNumber", Number(r.number)},
            {"ChargeName", Text(line.name)},
            {"ChargeDate", billedAt},
            {"ChargeBase", Amount(line.base)},
            {"ChargeUnit", Amount(line.unit)},
            {"ChargeAmount", Amount(line.amount)},
            {"ChargeQty", Text(line.quantity)}});
  }
}

// Writes the requests and returns the day of the earliest charge.
QDate WriteRequests(DatabaseConnection& database, const QDate& today) {
  // ChargeTotals runs first, so any inconsistency in the charge data stops the fill before a
  // single request row is written.
  const QMap<int, Money> totals = ChargeTotals();
  // Starting from today means that with no requests the earliest day is today.
  QDate firstDay = today;
  for (const Request& r : Requests()) {
    const QDate billed = DayOf(r.billed, today);
    firstDay = std::min(firstDay, billed);
    // totals holds every request number, as ChargeTotals has checked, so value() finds a real
    // total here.
    WriteRequest(database, r, totals.value(r.number), billed);
  }
  return firstDay;
}

// The period prompts of the reports offer the days of the demo charges as their defaults.
void WriteReports(DatabaseConnection& database, const QDate& firstDay, const QDate& dayAfter) {
  // Each report gets its four statement pieces, and {FirstDay} and {DayAfter} are replaced by ISO
  // dates in every piece. WriteDemoSite passes today as the day after, so the default period runs
  // from the earliest demo charge up to today.
  for (const Report& report : Reports()) {
    Row row = {{"ReportNumber", Number(report.number)},
               {"ReportName", Text(report.name)},
               {"ReportCategory", Text("Billing")},
               {"ProcessType", Text(report.processType)},
               {"NVTGC", Text(kSite)}};
    static const char* const kPieceColumns[] = {"ReportQuery1", "ReportQuery2", "ReportQuery3", "ReportQuery4"};
    for (int i = 0; i < 4; ++i) {
      QString piece = QString::fromUtf8(report.query[i]);
      piece.replace(QStringLiteral("{FirstDay}"), firstDay.toString(Qt::ISODate));
      piece.replace(QStringLiteral("{DayAfter}"), dayAfter.toString(Qt::ISODate));
      row.append({kPieceColumns[i], Text(piece)});
    }
    row.append({"InternalReportName", Text(report.internalName)});
    Insert(database, "ReportQueries", row);
  }
}

// Everything written here shares one Transaction, and Commit is reached only after the history has
// been written; a throw from any writer leaves it unreached. Requests come before reports because
// the reports need the earliest charge day. Clock::Today() is read once, so every writer places
// its days against the same today.
void WriteDemoSite(const QString& databasePath) {
  DatabaseConnection database;
  database.Attach(std::make_unique<SqliteConnection>(databasePath));
  Transaction transaction(database);
  const QDate today = Clock::Today();
  WriteSite(database);
  WritePatrons(database);
  WriteLibraries(database);
  WriteSchedules(database);
  const QDate firstDay = WriteRequests(database, today);
  WriteReports(database, firstDay, today);
  WriteDemoHistory(database, today);
  transaction.Commit();
}

}  // namespace

// The folders and the starter invoice projects are written first, outside the database
// transaction; projects already in the documents folder are kept because replace is false. An
// AppError from any step is thrown again with a prefix naming the demo site; other exceptions pass
// through unchanged.
void FillDemoSite(const QString& databasePath) {
  try {
    CreateFolder(DemoPrintDataPath());
    CreateFolder(DemoPrintDocumentsPath());
    WriteInvoiceProjects(DemoPrintDocumentsPath(), false);
    WriteDemoSite(databasePath);
  } catch (const AppError& error) {
    throw AppError(QStringLiteral("The demo site could not be written: ") + error.Message());
  }
}
