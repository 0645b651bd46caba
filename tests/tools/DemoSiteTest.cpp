// The demo site written by "tallyvex-admin init-db PATH --demo": every feature of the program
// finds data to work on, the figures hold together, and a failed fill leaves no file behind.
#include "Version.h"
#include "data/DatabaseConnection.h"
#include "data/Error.h"
#include "logon/Password.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "reports/InvoiceDocument.h"
#include "support/TestEnvironment.h"
#include "tools/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Separator used to join statements built from lines; SQLite reads it as ordinary whitespace.
const QString kCrLf = QStringLiteral("\r\n");

// Runs "init-db ARGS" as the tool does.
int RunInitDb(const QStringList& args, QString* message = nullptr) {
  // The optional message receives the tool's text, which the tests below use to check that a
  // failure names the file.
  return RunTool(QStringList{QStringLiteral("init-db")} + args, message);
}

// Converts one cell by its column kind through Field. A missing column fails the expectation and
// yields an empty string instead of indexing with -1.
QString Text(const Dataset& data, int row, const QString& column) {
  const int c = data.ColumnIndex(column);
  EXPECT_GE(c, 0) << column.toStdString();
  if (c < 0) return {};
  return Field(data.kinds[c], data.rows[row][c], data.columns[c]).AsString();
}

// Like Text, but converts the cell to Money so that amounts compare as values rather than as text.
Money AmountOf(const Dataset& data, int row, const QString& column) {
  const int c = data.ColumnIndex(column);
  return Field(data.kinds[c], data.rows[row][c], data.columns[c]).AsMoney();
}

// What the report run does when every prompt is closed with Cancel: each "<#Name,Default>"
// becomes its default. A prompt without a default yields nothing here, so the run would ask.
QString WithPromptDefaults(QString statement, bool* allHaveDefaults) {
  *allHaveDefaults = true;
  // Searches from the start each time, because every placeholder found is replaced and the next
  // search finds the next one. For example, "d >= <#From,2026-01-01>" becomes "d >= 2026-01-01",
  // while "<#Who>" becomes empty and clears the flag.
  for (qsizetype start = statement.indexOf(QLatin1String("<#")); start >= 0;
       start = statement.indexOf(QLatin1String("<#"))) {
    const qsizetype end = statement.indexOf(QLatin1Char('>'), start);
    // An unclosed "<#" stops the loop; left unreplaced, it would be found again on every pass.
    if (end < 0) {
      *allHaveDefaults = false;
      break;
    }
    // The text between "<#" and ">", such as "From,2026-01-01"; the default is everything after
    // its first comma.
    const QString body = statement.mid(start + 2, end - start - 2);
    const qsizetype comma = body.indexOf(QLatin1Char(','));
    if (comma < 0) *allHaveDefaults = false;
    // replace swaps every identical occurrence of the placeholder, so a prompt repeated in the
    // statement is filled in one pass.
    statement.replace(statement.mid(start, end - start + 1), comma < 0 ? QString() : body.mid(comma + 1));
  }
  return statement;
}

// Each test gets a new demo site created at a fixed clock time, together with an open connection
// to it.
class DemoSiteTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fixed day makes today 2026-03-10, so the demo's dated charges and sessions fall on known
    // days.
    Clock::SetFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    path_ = TestHome() + QStringLiteral("/demo.db");
    QString message;
    // Prints the tool's message if creating the site fails.
    ASSERT_EQ(RunInitDb({path_, QStringLiteral("--demo")}, &message), 0) << message.toStdString();
    Open();
  }

  void Open() {
    db_.ConnectionString = QStringLiteral("Data Source=sqlite:") + path_;
    db_.Open();
  }

  // Joins statements built from lines with CRLF before running them.
  Dataset Query(const QStringList& lines) { return db_.Run(lines.join(kCrLf)).data; }
  Dataset Query(const QString& sql) { return db_.Run(sql).data; }
  // Returns the first column of the first row as text, or an empty string when the query returns
  // no rows.
  QString Scalar(const QString& sql) {
    const Dataset data = Query(sql);
    return data.rows.isEmpty() ? QString() : Text(data, 0, data.columns[0]);
  }
  // The connection quotes the date, so comparisons use the database's own date literal form.
  QString Date(const QDate& day) const { return db_.QuotedDate(day); }

  QString path_;
  DatabaseConnection db_;
};

// Each listed key must have exactly one row, for site ILL, with a nonempty value; several values
// are then checked exactly.
TEST_F(DemoSiteTest, EverySiteKeyHoldsAWorkingValueForTheSite) {
  const char* const keys[] = {"VersionTallyvex",
                              "TallyvexPrintDataPath",
                              "TallyvexLive",
                              "EFTSActive",
                              "SharedServerSupport",
                              "QSFSupport",
                              "BillingItemPrintDetailsBorrowing",
                              "BillingItemPrintDetailsLending",
                              "BillingItemPrintDetailsDocDel",
                              "PrintDocumentsPath",
                              "BillingMonthlyInvoiceBorrowing",
                              "BillingMonthlyInvoiceDocDel",
                              "BillingMonthlyInvoiceLending",
                              "EFTSSHID",
                              "EFTSLIBID"};
  for (const char* key : keys) {
    const Dataset rows =
        Query(QStringLiteral("SELECT * FROM Customization WHERE CustKey = N'%1'").arg(QLatin1String(key)));
    ASSERT_EQ(rows.RowCount(), 1) << key;
    EXPECT_EQ(Text(rows, 0, QStringLiteral("NVTGC")), QStringLiteral("ILL")) << key;
    EXPECT_FALSE(Text(rows, 0, QStringLiteral("Value")).isEmpty()) << key;
  }

  auto value = [&](const char* key) {
    return Scalar(QStringLiteral("SELECT Value FROM Customization WHERE CustKey = N'%1'").arg(QLatin1String(key)));
  };
  // The program's own version, so that the version check lets the demo start.
  EXPECT_EQ(value("VersionTallyvex"), QStringLiteral(TALLYVEX_VERSION));
  // The version must be four numbers separated by dots.
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(value("VersionTallyvex")).hasMatch());
  EXPECT_EQ(value("TallyvexLive"), QStringLiteral("Yes"));
  EXPECT_EQ(value("EFTSActive"), QStringLiteral("Yes"));
  EXPECT_EQ(value("QSFSupport"), QStringLiteral("Yes"));
  EXPECT_EQ(value("SharedServerSupport"), QStringLiteral("No"));

  // Document names are put directly behind the documents folder: it must end in a separator.
  for (const char* key : {"TallyvexPrintDataPath", "PrintDocumentsPath"}) {
    // Both folders must exist, end in a separator and lie below Paths::VarnelRoot().
    const QString folder = value(key);
    EXPECT_TRUE(QFileInfo(folder).isDir()) << key << " " << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(QDir::separator())) << key;
    // cleanPath on the forward-slash form drops the trailing separator, and the folder is then
    // matched against the root plus "/" as a prefix.
    EXPECT_TRUE(QDir::cleanPath(QDir::fromNativeSeparators(folder)).startsWith(Paths::VarnelRoot() + QLatin1Char('/')))
        << key;
  }
}

// Each invoice document key holds a comma-separated list of names. Each name, joined to the
// documents folder, must be a report project containing the invoice report.
TEST_F(DemoSiteTest, TheInvoiceDocumentsNameTheBuiltInInvoiceProjects) {
  const QString folder =
      Scalar(QStringLiteral("SELECT Value FROM Customization WHERE CustKey = N'PrintDocumentsPath'"));
  for (const char* type : {"Borrowing", "DocDel", "Lending"}) {
    const QString list =
        Scalar(QStringLiteral("SELECT Value FROM Customization WHERE CustKey = N'BillingMonthlyInvoice%1'")
                   .arg(QLatin1String(type)));
    for (const QString& piece : list.split(QLatin1Char(','))) {
      ReportProject project;
      // The name is appended to the folder directly, which works because the previous test
      // requires the folder to end in a separator.
      project.SetProjectFile(folder + piece);
      ASSERT_TRUE(IsReportProjectFile(project.ProjectFile())) << type << " " << piece.toStdString();
      project.Open();
      EXPECT_TRUE(project.ReportNames().contains(kInvoiceReportName)) << type;
    }
  }
}

TEST_F(DemoSiteTest, ItemTemplatesNameColumnsOfTheRequests) {
  // Captures the text between "<#" and ">", for example Title from "<#Title>".
  const QRegularExpression placeholder(QStringLiteral("<#([^>]*)>"));
  // In ProcessType the value is spelled "Doc Del" with a space, unlike the key names.
  const std::pair<const char*, const char*> templates[] = {{"BillingItemPrintDetailsBorrowing", "Borrowing"},
                                                           {"BillingItemPrintDetailsDocDel", "Doc Del"},
                                                           {"BillingItemPrintDetailsLending", "Lending"}};
  for (const auto& [key, processType] : templates) {
    const QString text =
        Scalar(QStringLiteral("SELECT Value FROM Customization WHERE CustKey = N'%1'").arg(QLatin1String(key)));
    QStringList columns;
    for (const auto& match : placeholder.globalMatch(text)) columns << match.captured(1);
    ASSERT_GE(columns.size(), 2) << key;
    // Every placeholder names a column that the requests of this process type fill.
    const Dataset rows = Query(QStringLiteral("SELECT %1 FROM Transactions WHERE ProcessType = N'%2'")
                                   .arg(columns.join(QStringLiteral(", ")), QLatin1String(processType)));
    ASSERT_GT(rows.RowCount(), 0) << key;
    for (int r = 0; r < rows.RowCount(); ++r) {
      QStringList filled;
      for (const QString& column : columns) filled << Text(rows, r, column);
      EXPECT_FALSE(filled.join(QString()).isEmpty()) << key << " row " << r;
    }
  }
}

// The demo user must have the hashed password "demo", site ILL and Yes in all three access
// columns, and the site's LocalInfo row must have every column filled.
TEST_F(DemoSiteTest, DemoStaffMemberLogsOnWithPasswordDemoToEveryModule) {
  // The OR group is bracketed so that the username condition applies to all three access columns.
  const Dataset staff = Query(QStringList{QStringLiteral("SELECT * FROM Staff WHERE Username = N'demo'"),
                                          QStringLiteral(" AND (TallyvexAccessBorrowing = N'Yes'"),
                                          QStringLiteral(" OR TallyvexAccessDocDel = N'Yes' "),
                                          QStringLiteral(" OR TallyvexAccessLending = N'Yes') ")});
  ASSERT_EQ(staff.RowCount(), 1);
  // The stored value must equal HashPassword of "demo", so the logon check would accept that
  // password.
  EXPECT_EQ(Text(staff, 0, QStringLiteral("Password")), HashPassword(QStringLiteral("demo")));
  EXPECT_EQ(Text(staff, 0, QStringLiteral("NVTGC")), QStringLiteral("ILL"));
  // The main window compares the access words exactly.
  for (const char* column : {"TallyvexAccessBorrowing", "TallyvexAccessDocDel", "TallyvexAccessLending"})
    EXPECT_EQ(Text(staff, 0, QLatin1String(column)), QStringLiteral("Yes")) << column;

  // Printing and reports take every column of the site's information.
  const Dataset info = Query(QStringLiteral("SELECT * FROM LocalInfo WHERE NVTGC = N'ILL'"));
  ASSERT_EQ(info.RowCount(), 1);
  for (const QString& column : info.columns) EXPECT_FALSE(Text(info, 0, column).isEmpty()) << column.toStdString();
}

// The billing period and pending invoices of each process type, with the statements of the
// main window: the first period starts on the first charge and ends yesterday.
TEST_F(DemoSiteTest, EveryProcessTypeHasPendingInvoicesInTheFirstPeriod) {
  // Finds each type's earliest charge with the same joins the window's lookup uses, and requires
  // it to lie within the last three months.
  const QDate today = Clock::Today();
  for (const char* processType : {"Borrowing", "Doc Del", "Lending"}) {
    // The period lookup joins the requests to their users, also for lending requests.
    const Dataset first = Query(
        QStringLiteral(
            "SELECT MIN(BillingDate) AS MinDate FROM Billing b, Transactions t, Users u WHERE b.TransactionNumber = "
            "t.TransactionNumber AND t.Username = u.Username AND t.ProcessType = N'%1' HAVING NOT MIN(BillingDate) IS "
            "NULL")
            .arg(QLatin1String(processType)));
    // HAVING drops the single all-NULL row that MIN gives when nothing matches, so a type without
    // charges yields no rows and fails here.
    ASSERT_EQ(first.RowCount(), 1) << processType;
    // With today 2026-03-10, begin must fall on or after 2025-12-10 and before 2026-03-10.
    const QDate begin = ParseDatabaseDateTime(first.rows[0][0].toString()).date();
    EXPECT_GE(begin, today.addMonths(-3)) << processType;
    EXPECT_LT(begin, today) << processType;
  }

  // The charge window runs from three months back up to, but not including, today.
  const QString from = Date(today.addMonths(-3));
  const QString before = Date(today);
  // Borrowing and Doc Del: one invoice per patron account.
  auto patronAccounts = [&](const char* processType) {
    // Groups by username and account number, so each pair counts as one invoice.
    return Query(QStringList{
        QStringLiteral("SELECT"), QStringLiteral(" t.Username, b.InternalNo, SUM(b.Amount) AS BalanceDue "),
        QStringLiteral("FROM"), QStringLiteral(" Transactions t "),
        QStringLiteral(" INNER JOIN Users u ON t.Username = u.Username "),
        QStringLiteral(" INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber AND t.InternalAcctNo = "
                       "b.InternalNo) "),
        QStringLiteral("WHERE"), QStringLiteral(" t.ProcessType = N'%1'").arg(QLatin1String(processType)),
        QStringLiteral(" AND b.BillingDate >= %1").arg(from), QStringLiteral(" AND b.BillingDate < %1").arg(before),
        QStringLiteral("GROUP BY"), QStringLiteral(" t.Username, b.InternalNo")});
  };
  // Doc Del only needs some invoice; Borrowing must have more than one, since a patron with two
  // accounts is needed.
  EXPECT_GT(patronAccounts("Doc Del").RowCount(), 0);
  const Dataset borrowing = patronAccounts("Borrowing");
  ASSERT_GT(borrowing.RowCount(), 1);
  // A patron with two accounts gets an invoice per account.
  QMap<QString, int> accounts;
  // Counts invoices per username; some patron must have two or more.
  for (int r = 0; r < borrowing.RowCount(); ++r) ++accounts[Text(borrowing, r, QStringLiteral("Username"))];
  EXPECT_TRUE(std::any_of(accounts.begin(), accounts.end(), [](int n) { return n >= 2; }));

  // Lending, with EFTS active: QSF charges and EFTS libraries stay out; each address of a
  // library is an invoice of its own.
  const Dataset lending = Query(QStringList{
      QStringLiteral("SELECT"),
      QStringLiteral(" t.LendingLibrary, t.LenderAddressNumber, SUM(b.Amount) AS BalanceDue "), QStringLiteral("FROM"),
      QStringLiteral(" Transactions t "),
      QStringLiteral(" INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber) "),
      QStringLiteral(" INNER JOIN LenderAddresses l ON (t.LendingLibrary = l.LenderString and t.LenderAddressNumber = "
                     "l.AddressNumber) "),
      QStringLiteral("WHERE"), QStringLiteral(" t.ProcessType = N'Lending'"),
      QStringLiteral(" AND b.BillingDate >= %1").arg(from), QStringLiteral(" AND b.BillingDate < %1").arg(before),
      QStringLiteral(" AND (NOT b.Processed = N'QSF')"), QStringLiteral(" AND ISNULL(l.EFTS, N'No') <> N'Yes'"),
      QStringLiteral("GROUP BY"), QStringLiteral(" t.LendingLibrary, t.LenderAddressNumber")});
  // Each row is one library address that would be invoiced.
  ASSERT_GT(lending.RowCount(), 0);
  QMap<QString, int> addresses;
  // Counts addresses per library; some library must have at least two.
  for (int r = 0; r < lending.RowCount(); ++r) ++addresses[Text(lending, r, QStringLiteral("LendingLibrary"))];
  EXPECT_TRUE(std::any_of(addresses.begin(), addresses.end(), [](int n) { return n >= 2; }));
  const QString eftsLibraries =
      QStringLiteral("SELECT COUNT(*) FROM LenderAddresses WHERE EFTS = N'Yes' AND LenderString = N'%1'");
  // Checks per library, not per address, so a library with any EFTS address fails even when the
  // invoiced address itself is not marked EFTS.
  for (auto it = addresses.begin(); it != addresses.end(); ++it)
    EXPECT_EQ(Scalar(eftsLibraries.arg(it.key())), QStringLiteral("0")) << it.key().toStdString();
}

// Partner libraries must include EFTS and NULL EFTS addresses and a library with two addresses,
// and no request may point at a missing account or address.
TEST_F(DemoSiteTest, PartnerLibrariesCoverEftsTwoAddressesAndAnEmptyEftsColumn) {
  EXPECT_NE(Scalar(QStringLiteral("SELECT COUNT(*) FROM LenderAddresses WHERE EFTS = N'Yes'")), QStringLiteral("0"));
  // A NULL EFTS column exercises the ISNULL fallback to "No" in the lending query above.
  EXPECT_NE(Scalar(QStringLiteral("SELECT COUNT(*) FROM LenderAddresses WHERE EFTS IS NULL")), QStringLiteral("0"));
  EXPECT_FALSE(Scalar(QStringLiteral("SELECT LenderString FROM LenderAddresses GROUP BY LenderString "
                                     "HAVING COUNT(DISTINCT AddressNumber) >= 2"))
                   .isEmpty());
  // Every request points at a patron account or a library address that exists.
  EXPECT_EQ(Scalar(QStringLiteral(
                "SELECT COUNT(*) FROM Transactions t WHERE t.ProcessType <> N'Lending' AND NOT EXISTS "
                "(SELECT 1 FROM UserAccounts a WHERE a.InternalNo = t.InternalAcctNo AND a.Username = t.Username)")),
            QStringLiteral("0"));
  // Only requests that name a library are checked here; lending requests are left out of the
  // account check above.
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions t WHERE t.LendingLibrary IS NOT NULL AND NOT EXISTS "
                            "(SELECT 1 FROM LenderAddresses l WHERE l.LenderString = t.LendingLibrary "
                            "AND l.AddressNumber = t.LenderAddressNumber)")),
      QStringLiteral("0"));
}

// Each charge with lines must equal the sum of its lines, and the data must include charges
// without lines as well as QSF, zero and negative amounts.
TEST_F(DemoSiteTest, ChargesAddUpFromTheirLinesAndIncludeQsfZeroAndCredit) {
  // The LEFT JOIN keeps charges that have no lines; for those, LineCount is 0 and Lines is NULL.
  const Dataset charges = Query(QStringLiteral(
      "SELECT b.TransactionNumber, b.Amount, SUM(d.ChargeAmount) AS Lines, COUNT(d.TransactionNumber) AS LineCount "
      "FROM Billing b LEFT JOIN BillingDetails d ON d.TransactionNumber = b.TransactionNumber "
      "GROUP BY b.TransactionNumber, b.Amount"));
  // The grouped row count must equal the number of requests, one charge row per request.
  ASSERT_EQ(charges.RowCount(), Scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions")).toInt());
  int withoutLines = 0;
  for (int r = 0; r < charges.RowCount(); ++r) {
    const QString number = Text(charges, r, QStringLiteral("TransactionNumber"));
    if (Text(charges, r, QStringLiteral("LineCount")).toInt() == 0) {
      ++withoutLines;
      continue;
    }
    // The sum of lines comes back as text and is parsed into Money before the comparison.
    EXPECT_EQ(AmountOf(charges, r, QStringLiteral("Amount")), Money::Parse(Text(charges, r, QStringLiteral("Lines"))))
        << number.toStdString();
  }
  // The charges window has requests to show without stored lines, and with.
  EXPECT_GT(withoutLines, 0);
  EXPECT_GT(charges.RowCount(), withoutLines);
  // There must be a request with no page count.
  EXPECT_NE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Pages IS NULL")), QStringLiteral("0"));
  // In LIKE '%''%' the quote is doubled for SQL, so the pattern matches an addition name
  // containing an apostrophe.
  EXPECT_NE(Scalar(QStringLiteral("SELECT COUNT(*) FROM BillingAdditions WHERE AdditionName LIKE N'%''%'")),
            QStringLiteral("0"));

  // A QSF charge: a lending request asked for through QSF, its library not overriding QSF.
  const Dataset qsf = Query(QStringLiteral(
      "SELECT t.MaxCost, t.QSFCost, b.Amount, ISNULL(l.OverrideQSF, N'No') AS OverrideQSF FROM Billing b "
      "JOIN Transactions t ON t.TransactionNumber = b.TransactionNumber "
      "JOIN LenderAddresses l ON l.LenderString = t.LendingLibrary AND l.AddressNumber = t.LenderAddressNumber "
      "WHERE b.Processed = N'QSF' AND t.ProcessType = N'Lending'"));
  ASSERT_GT(qsf.RowCount(), 0);
  // The request's maximum-cost text must mention QSF; upper-casing makes the match
  // case-insensitive.
  EXPECT_TRUE(Text(qsf, 0, QStringLiteral("MaxCost")).toUpper().contains(QStringLiteral("QSF")));
  EXPECT_NE(Text(qsf, 0, QStringLiteral("OverrideQSF")), QStringLiteral("Yes"));
  // The charge must equal the request's QSF cost.
  EXPECT_EQ(AmountOf(qsf, 0, QStringLiteral("QSFCost")), AmountOf(qsf, 0, QStringLiteral("Amount")));

  EXPECT_NE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Billing WHERE Amount = 0")), QStringLiteral("0"));
  // Both zero and negative charges must be present. Below, every charge must be marked either No
  // or QSF, and NULL counts as neither.
  EXPECT_NE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Billing WHERE Amount < 0")), QStringLiteral("0"));
  // Every other charge is an ordinary one.
  EXPECT_EQ(Scalar(QStringLiteral(
                "SELECT COUNT(*) FROM Billing WHERE Processed IS NULL OR Processed NOT IN (N'No', N'QSF')")),
            QStringLiteral("0"));
}

// The charges window finds a schedule row for every request through the billing category of
// its patron or library, and the service level and shipping method it asks for.
TEST_F(DemoSiteTest, SchedulesMatchTheCategoriesAndOptionsOfEveryRequest) {
  // For Borrowing and Doc Del, the category is the patron's article or loan category, chosen by
  // request type, and each request must find a schedule row for it.
  EXPECT_EQ(Scalar(QStringLiteral(
                "SELECT COUNT(*) FROM Transactions t JOIN Users u ON u.Username = t.Username "
                "WHERE t.ProcessType IN (N'Borrowing', N'Doc Del') AND NOT EXISTS (SELECT 1 FROM BillingDefaults d "
                "WHERE d.ProcessType = t.ProcessType AND d.DocumentType = t.DocumentType AND d.Category = "
                "CASE WHEN t.RequestType = N'Article' THEN u.ArticleBillingCategory ELSE u.LoanBillingCategory END)")),
            QStringLiteral("0"));
  // Lending works the same way, with the category taken from the library address and the request
  // type serving as the document type.
  EXPECT_EQ(Scalar(QStringLiteral(
                "SELECT COUNT(*) FROM Transactions t JOIN LenderAddresses l "
                "ON l.LenderString = t.LendingLibrary AND l.AddressNumber = t.LenderAddressNumber "
                "WHERE t.ProcessType = N'Lending' AND NOT EXISTS (SELECT 1 FROM BillingDefaults d "
                "WHERE d.ProcessType = N'Lending' AND d.DocumentType = t.RequestType AND d.Category = "
                "CASE WHEN t.RequestType = N'Article' THEN l.ArticleBillingCategory ELSE l.LoanBillingCategory END)")),
            QStringLiteral("0"));
  // Every request must be an Article or a Loan and have both a service level and a shipping method
  // priced for its process type.
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions t WHERE t.RequestType NOT IN (N'Article', N'Loan') "
                            "OR NOT EXISTS (SELECT 1 FROM billingservicelevels s WHERE s.ProcessType = t.ProcessType "
                            "AND s.ServiceLevel = t.Rush) OR NOT EXISTS (SELECT 1 FROM billingshippingfees f "
                            "WHERE f.ProcessType = t.ProcessType AND f.ShippingMethod = t.ShippingOptions)")),
      QStringLiteral("0"));
  // Charge lines carry the names the charges window gives them.
  EXPECT_EQ(
      Scalar(QStringLiteral(
          "SELECT COUNT(*) FROM BillingDetails d JOIN Transactions t ON t.TransactionNumber = d.TransactionNumber "
          "WHERE d.ChargeName NOT IN (N'Standard Charges', N'Copyright Fees') "
          "AND NOT EXISTS (SELECT 1 FROM BillingAdditions a WHERE a.AdditionName = d.ChargeName) "
          "AND NOT EXISTS (SELECT 1 FROM billingservicelevels s WHERE s.ProcessType = t.ProcessType "
          "AND d.ChargeName = N'Service Level - ' || s.ServiceLevel) "
          "AND NOT EXISTS (SELECT 1 FROM billingshippingfees f WHERE f.ProcessType = t.ProcessType "
          "AND d.ChargeName = N'Shipping Fees - ' || f.ShippingMethod)")),
      QStringLiteral("0"));
}

// Each process type must have two Billing reports, each with an internal name and a stored SELECT
// that runs with every prompt at its default and returns rows.
TEST_F(DemoSiteTest, TwoCatalogueReportsPerProcessTypeRunOnTheDemoData) {
  for (const char* processType : {"Borrowing", "Doc Del", "Lending", "EFTS"}) {
    const Dataset list = Query(QStringList{QStringLiteral("SELECT ReportNumber, ReportName FROM ReportQueries "),
                                           QStringLiteral(" WHERE ReportCategory = N'Billing' "),
                                           QStringLiteral(" and ProcessType = N'%1'").arg(QLatin1String(processType)),
                                           QStringLiteral(" ORDER BY ReportNumber ")});
    EXPECT_EQ(list.RowCount(), 2) << processType;
    for (int r = 0; r < list.RowCount(); ++r) {
      const Dataset report = Query(QStringList{
          QStringLiteral("SELECT * from ReportQueries "), QStringLiteral(" WHERE ReportCategory = 'Billing' "),
          QStringLiteral(" AND ReportNumber = %1").arg(Text(list, r, QStringLiteral("ReportNumber")))});
      ASSERT_EQ(report.RowCount(), 1);
      const std::string name = Text(report, 0, QStringLiteral("ReportName")).toStdString();
      EXPECT_FALSE(Text(report, 0, QStringLiteral("InternalReportName")).isEmpty()) << name;
      // The stored query is spread over four columns, and joining them with spaces restores a
      // single statement.
      const QString stored =
          QStringList{Text(report, 0, QStringLiteral("ReportQuery1")), Text(report, 0, QStringLiteral("ReportQuery2")),
                      Text(report, 0, QStringLiteral("ReportQuery3")), Text(report, 0, QStringLiteral("ReportQuery4"))}
              .join(QLatin1Char(' '));
      // Only the first six characters are compared, case-insensitively.
      EXPECT_TRUE(stored.left(6).toUpper() == QStringLiteral("SELECT")) << name;
      bool allHaveDefaults = false;
      const QString statement = WithPromptDefaults(stored, &allHaveDefaults);
      EXPECT_TRUE(allHaveDefaults) << name;
      Dataset rows;
      // The statement is printed on failure so that a bad default or join can be seen.
      ASSERT_NO_THROW(rows = Query(statement)) << name << "\n" << statement.toStdString();
      EXPECT_GT(rows.RowCount(), 0) << name;
    }
  }
}

// Whatever day the demo is created on, its charges lie in the three months before that day,
// and the month before holds EFTS records, a credit among them, for the EFTS panel's month.
TEST(DemoSiteDates, ChargesLieBeforeTodayWithinThreeMonthsAndTheLastMonthHasEftsRecords) {
  // The dates include month and year edges, where stepping three months back crosses into the
  // previous year.
  for (const QDate today :
       {QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 7, 15), QDate(2026, 12, 31)}) {
    SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
    // Each date gets its own file, because the demo's dates follow the clock at creation time.
    Clock::SetFixed(QDateTime(today, QTime(8, 0)));
    const QString path = TestHome() + QStringLiteral("/demo-") + today.toString(Qt::ISODate) + QStringLiteral(".db");
    ASSERT_EQ(RunInitDb({path, QStringLiteral("--demo")}), 0);
    DatabaseConnection db;
    db.ConnectionString = QStringLiteral("Data Source=sqlite:") + path;
    db.Open();

    const Dataset range =
        db.Run(QStringLiteral("SELECT MIN(BillingDate) AS First, MAX(BillingDate) AS Last FROM Billing")).data;
    // For 2026-03-31, addMonths(-3) gives 2025-12-31; for 2026-01-01 it gives 2025-10-01.
    EXPECT_GE(ParseDatabaseDateTime(range.rows[0][0].toString()).date(), today.addMonths(-3));
    EXPECT_LT(ParseDatabaseDateTime(range.rows[0][1].toString()).date(), today);

    // The previous calendar month; for 2026-01-01 it runs from 2025-12-01 up to, but not
    // including, 2026-01-01.
    const QDate monthBegin = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate dayAfter = monthBegin.addMonths(1);
    const Dataset efts =
        db.Run(QStringList{QStringLiteral("SELECT t.LendingLibrary, b.Amount "), QStringLiteral("FROM"),
                           QStringLiteral(" Transactions t, "), QStringLiteral(" Billing b, "),
                           QStringLiteral(" LenderAddresses l "), QStringLiteral("WHERE"),
                           QStringLiteral(" t.TransactionNumber = b.TransactionNumber "),
                           QStringLiteral(" AND t.LendingLibrary = l.LenderString "),
                           QStringLiteral(" AND t.LenderAddressNumber = l.AddressNumber "),
                           QStringLiteral(" AND t.ProcessType = N'Lending'"),
                           QStringLiteral(" AND b.BillingDate >= %1").arg(db.QuotedDate(monthBegin)),
                           QStringLiteral(" AND b.BillingDate < %1").arg(db.QuotedDate(dayAfter)),
                           QStringLiteral(" AND (NOT b.Processed = N'QSF')"), QStringLiteral(" AND l.EFTS = N'Yes'")}
                   .join(kCrLf))
            .data;
    // At least two EFTS records, and a negative amount must be among them.
    ASSERT_GT(efts.RowCount(), 1);
    bool credit = false;
    // A single negative amount is enough to set the flag.
    for (int r = 0; r < efts.RowCount(); ++r) credit = credit || AmountOf(efts, r, QStringLiteral("Amount")) < Money();
    EXPECT_TRUE(credit);
  }
}

// init-db refuses to overwrite an existing file, leaves its bytes unchanged and names it in the
// message; with --force it replaces the file.
TEST(DemoSiteFile, InitDbLeavesAnExistingFileAloneWithoutForce) {
  const QString path = TestHome() + QStringLiteral("/site.db");
  ASSERT_EQ(RunInitDb({path, QStringLiteral("--demo")}), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Byte snapshot, compared with the file after the refused run.
  const QByteArray before = file.readAll();
  file.close();

  QString message;
  EXPECT_NE(RunInitDb({path, QStringLiteral("--demo")}, &message), 0);
  EXPECT_TRUE(message.contains(path)) << message.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  file.close();

  // --force replaces it: one demo site again, not two.
  ASSERT_EQ(RunInitDb({path, QStringLiteral("--demo"), QStringLiteral("--force")}), 0);
  DatabaseConnection db;
  db.ConnectionString = QStringLiteral("Data Source=sqlite:") + path;
  db.Open();
  const Dataset staff = db.Run(QStringLiteral("SELECT COUNT(*) AS N FROM Staff")).data;
  // A single staff row shows that the file was rebuilt rather than filled a second time.
  EXPECT_EQ(staff.rows[0][0].toLongLong(), 1);
}

TEST(DemoSiteFile, AFailedFillRemovesTheDatabaseFile) {
  // The print folders cannot be made below a Varnel folder that is a file.
  const QString blocker = TestHome() + QStringLiteral("/not-a-folder");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Points VARNEL_ROOT at a plain file; the per-test environment sets it again before the next
  // test starts.
  qputenv("VARNEL_ROOT", blocker.toUtf8());

  const QString path = TestHome() + QStringLiteral("/site.db");
  QString message;
  EXPECT_NE(RunInitDb({path, QStringLiteral("--demo")}, &message), 0);
  // The partly filled database file must be gone, and the message must still name it.
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

}  // namespace

namespace {

// The demo's past was written by the generation run and the ledger: two sessions a process
// type, invoices in every state, and figures that hold together as the program keeps them.
TEST_F(DemoSiteTest, TwoEarlierMonthsAreInvoicedInEveryStateAndTheirFiguresHoldTogether) {
  // Each type must have two earlier sessions and waiting charges from this month. Invoice totals
  // must match their items and payments, all six statuses must occur, and the void, quoted-note,
  // postage and credit cases must appear once each.
  for (const char* processType : {"Borrowing", "Doc Del", "Lending"}) {
    SCOPED_TRACE(processType);
    // Two distinct begin dates, one for each earlier session.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT BeginDate) FROM InvoiceSessions WHERE ProcessType = N'%1'")
                         .arg(QLatin1String(processType))),
              QStringLiteral("2"));
    // This month's charges are still waiting.
    EXPECT_NE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Billing b, Transactions t WHERE b.TransactionNumber = "
                                    "t.TransactionNumber AND t.ProcessType = N'%1' AND t.InvoiceNumber IS NULL AND "
                                    "b.BillingDate >= %2")
                         .arg(QLatin1String(processType), Date(QDate(2026, 3, 1)))),
              QStringLiteral("0"));
  }

  // The subqueries sum each invoice's items and payments, with IFNULL turning an invoice without
  // any into 0.
  const Dataset invoices = Query(QStringLiteral(
      "SELECT i.InvoiceNumber, i.TotalAmount, i.BalanceDue, i.Status, "
      " (SELECT IFNULL(SUM(d.ItemAmount), 0) FROM InvoiceDetails d WHERE d.InvoiceNumber = i.InvoiceNumber) AS Items, "
      " (SELECT IFNULL(SUM(p.PaymentAmount), 0) FROM InvoicePayments p WHERE p.InvoiceNumber = i.InvoiceNumber) AS "
      "Paid "
      "FROM InvoiceSessions i"));
  QSet<QString> statuses;
  for (int r = 0; r < invoices.RowCount(); ++r) {
    SCOPED_TRACE(Text(invoices, r, QStringLiteral("InvoiceNumber")).toStdString());
    const Money total = AmountOf(invoices, r, QStringLiteral("TotalAmount"));
    const Money balance = AmountOf(invoices, r, QStringLiteral("BalanceDue"));
    const QString status = Text(invoices, r, QStringLiteral("Status"));
    statuses.insert(status);
    EXPECT_EQ(total, AmountOf(invoices, r, QStringLiteral("Items")));
    // A total of 20.00 with payments of 25.00 must give a balance of -5.00, which is what an
    // Overpaid invoice requires.
    EXPECT_EQ(balance, total - AmountOf(invoices, r, QStringLiteral("Paid")));
    // Only these three statuses constrain the sign of the balance; the other statuses are not
    // checked here.
    if (status == QLatin1String("Paid")) {
      EXPECT_EQ(balance, Money());
    } else if (status == QLatin1String("Partial Payment")) {
      EXPECT_GT(balance, Money());
    } else if (status == QLatin1String("Overpaid")) {
      EXPECT_LT(balance, Money());
    }
  }
  // Exactly these six statuses must occur, no more and no fewer.
  EXPECT_EQ(statuses, (QSet<QString>{QStringLiteral("Paid"), QStringLiteral("Partial Payment"),
                                     QStringLiteral("Overpaid"), QStringLiteral("Invoice Modified"),
                                     QStringLiteral("Cancelled"), QStringLiteral("Invoice Generated")}));

  // Every invoice number on a request must refer to an existing invoice.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions t WHERE t.InvoiceNumber IS NOT NULL AND NOT "
                                  "EXISTS (SELECT 1 FROM InvoiceSessions i WHERE i.InvoiceNumber = t.InvoiceNumber)")),
            QStringLiteral("0"));
  // Exactly one payment is voided, with its note starting "(VOID)".
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoicePayments WHERE PaymentNotes LIKE '(VOID)%'")),
            QStringLiteral("1"));
  // Quotes in a typed note are stored as typed.
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoicePayments WHERE PaymentNotes LIKE 'Marked \"part paid\"%'")),
      QStringLiteral("1"));
  // Exactly one postage line and exactly one negative credit line.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceDetails WHERE DetailType = N'Postage'")),
            QStringLiteral("1"));
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceDetails WHERE DetailType = N'Credit' AND ItemAmount < 0")),
      QStringLiteral("1"));
}

}  // namespace
