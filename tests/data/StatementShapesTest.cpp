// Every kind of statement the program sends, written as it sends them (T-SQL, lines joined
// with CR LF), run on the embedded database: the translator and the schema must carry each
// one, and the rows found show that comparisons mean what they mean on SQL Server.
#include "platform/Clock.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Joins the lines with CR LF and no trailing separator, the way the program sends its statements,
// so the translator gets the same line breaks; for example {"SELECT", " 1"} becomes "SELECT\r\n
// 1". An empty list gives an empty string.
QString Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  return list.join(QStringLiteral("\r\n"));
}

// One statement to run with its expected result; the name is only used as the failure trace, so it
// must say which statement failed.
struct ShapeCase {
  const char* name;
  QString statement;
  // Only the reading test compares this with the row count; the writing test runs its statements
  // through Exec and never reads this value, so every writing case carries -1.
  int rows;  // rows of the first result set; -1 for a statement without one
};

// Seeds a small set of borrowing, lending and test-mode rows that the statement cases in this file
// are counted against. Changing a seeded value can change the expected row count of several cases
// at once.
class StatementShapes : public testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so SetUp runs against the db member of that
  // test.
  void SetUp() override {
    // GETDATE() in the seed statements and in the writing cases reads this fixed clock, so
    // ChargeDate, PaymentDate and the StatusDate written later all get the same known time.
    Clock::SetFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    // All seed rows go in as one Exec of several statements separated by semicolons. Billing dates
    // fall between 2026-11-05 and 2026-11-07 and so inside the November ranges the cases use.
    // Transaction 1 is the only borrowing request, and session 5 has only a 'Transaction' detail.
    // Of the two lending requests, LIBA has a NULL EFTS and LIBB has 'Yes'.
    db.Exec(QStringLiteral(
        "INSERT INTO Users (Username, LastName, FirstName, Status, Phone, Fax, ArticleBillingCategory) "
        "VALUES (N'pat', N'Smith', N'Ann', N'Staff', N'555', N'556', N'Standard');"
        "INSERT INTO UserAccounts (InternalNo, Username) VALUES (10, N'pat');"
        "INSERT INTO LocalInfo (NVTGC, SystemName, BillingPhone) VALUES (N'ILL', N'Varnel', N'123');"
        "INSERT INTO LenderAddresses (LenderString, AddressNumber, LibraryName, EFTS) VALUES "
        "  (N'LIBA', 1, N'Library A', NULL), (N'LIBB', 2, N'Library B', N'Yes');"
        "INSERT INTO Transactions (TransactionNumber, ProcessType, Username, InternalAcctNo, InvoiceNumber, "
        "  LendingLibrary, LenderAddressNumber, ILLNumber, RequestType) VALUES "
        "  (1, N'Borrowing', N'pat', 10, N'5', NULL, NULL, N'ILL1', N'Article'),"
        "  (2, N'Lending', N'ILL', 1, N'', N'LIBA', 1, N'ILL2', N'Loan'),"
        "  (3, N'Lending', N'ILL', 1, N'', N'LIBB', 2, N'ILL3', N'Article');"
        "INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate, Processed) VALUES "
        "  (1, 10, 12.5, '2026-11-05', N'No'), (2, 1, 7.25, '2026-11-06', N'No'), (3, 1, 4, '2026-11-07', N'No');"
        "INSERT INTO BillingAdditions (AdditionName, BaseFee) VALUES (N'Copyright Fees', 2);"
        "INSERT INTO BillingDetails (TransactionNumber, ChargeName, ChargeDate) VALUES (1, N'Copyright Fees', "
        "GETDATE());"
        "INSERT INTO InvoiceSessions (InvoiceNumber, NVTGC, ProcessType, InvoiceType, DateGenerated, CustomerName, "
        "  CustomerSymbol, CustomerNumber, BeginDate, EndDate, TotalAmount, BalanceDue, Status, StatusDate) VALUES "
        "  (5, N'ILL', N'Borrowing', N'Varnel', '2026-12-01 10:00:00.000', N'Smith, Ann', N'pat', N'10', "
        "   '2026-11-01', '2026-11-30', 12.5, 12.5, N'Invoice Generated', '2026-12-01 10:00:00.000');"
        "INSERT INTO InvoiceDetails (InvoiceNumber, DetailType, DetailNumber, ItemAmount, Citation, BillingDetails, "
        "  ILLNumber, PaymentNumber) VALUES (5, N'Transaction', 1, 12.5, N'A citation', N'', N'ILL1', 0);"
        "INSERT INTO InvoicePayments (InvoiceNumber, PaymentNumber, PaymentAmount, PaymentDate, PaymentMethod, "
        "  ReferenceNumber, PaymentNotes, Staff) VALUES (5, 1, 2.5, GETDATE(), N'Check', N'CHK7', N'', N'demo');"
        "INSERT INTO TestModeInvoiceSessions (InvoiceNumber, NVTGC, ProcessType, InvoiceType, CustomerSymbol, "
        "  CustomerNumber, BeginDate, EndDate, TotalAmount, BalanceDue, Status) VALUES "
        "  (6, N'ILL', N'Lending', N'Varnel', N'LIBA', N'1', '2026-11-01', '2026-11-30', 7.25, 7.25, N'Paid');"
        "INSERT INTO TestModeInvoiceDetails (InvoiceNumber, DetailType, DetailNumber, ItemAmount) "
        "  VALUES (6, N'Transaction', 2, 7.25);"
        "INSERT INTO TestModeTransactions (TransactionNumber, InvoiceNumber) VALUES (2, 6);"));
  }
  // Puts the clock back so the fixed time does not carry over into tests outside this fixture.
  void TearDown() override { Clock::Reset(); }

  TestDatabase db;
};

// Each case must run without an exception and return exactly the seeded rows. The expected counts
// follow from the seed. HAVING without GROUP BY drops the single aggregate row when the MAX is
// NULL, so cases over empty tables or only 'Transaction' details expect 0. COUNT, SUM and MAX
// without HAVING always give one row.
TEST_F(StatementShapes, ReadingStatementsFindTheRowsSqlServerWould) {
  // Worked counts. In the pending-lending case, LIBA's NULL EFTS becomes 'No' through ISNULL and
  // is kept, while LIBB's 'Yes' is left out, which leaves one group. The search case only finds
  // invoice 5 if LIKE ignores letter case ('pat' against '%PA%', 'Smith' against '%smi%', 'CHK7'
  // against '%chk%'). It also needs EndDate 2026-11-30 to pass "<= N'2026-11-30'". The
  // EFTS-charges case only finds transaction 3 if LenderAddressNumber 2 equals the quoted N'2'.
  const ShapeCase cases[] = {
      {"last end date of the sessions",
       Lines({"SELECT", " MAX(EndDate) AS LastEndDate ", "FROM", "InvoiceSessions", "WHERE",
              " ProcessType = N'Borrowing'", " AND NVTGC = N'ILL' ", "HAVING", " NOT MAX(EndDate) IS NULL"}),
       1},
      {"last end date of the earlier invoice tables",
       Lines({"SELECT", " MAX(EndDate) AS MaxEndDate ", "FROM", " BorrowingInvoices i, ", " Transactions t, ",
              " Users u ", "WHERE", " i.InvoiceNumber = t.InvoiceNumber ", " AND t.Username = u.Username ",
              " AND t.ProcessType = N'Borrowing' ", "HAVING", " NOT MAX(EndDate) IS NULL"}),
       0},
      {"first charge",
       Lines({"SELECT MIN(BillingDate) AS MinDate FROM Billing b, Transactions t, Users u WHERE b.TransactionNumber = "
              "t.TransactionNumber AND t.Username = u.Username AND t.ProcessType = N'Borrowing' HAVING NOT "
              "MIN(BillingDate) IS NULL"}),
       1},
      {"pending lending, EFTS libraries left out (a NULL EFTS counts as No)",
       Lines({"SELECT", " COUNT(DISTINCT t.LendingLibrary) AS Pending, SUM(b.Amount) AS BalanceDue ", "FROM",
              " Transactions t ", " INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber) ",
              " INNER JOIN LenderAddresses l ON (t.LendingLibrary = l.LenderString and t.LenderAddressNumber = "
              "l.AddressNumber) ",
              "WHERE", " t.ProcessType = N'Lending'", " AND b.BillingDate >= N'2026-11-01'",
              " AND b.BillingDate < N'2026-12-01'", " AND (NOT b.Processed = N'QSF')",
              " AND ISNULL(l.EFTS, N'No') <> N'Yes'", " AND t.Username = N'ILL'", "GROUP BY",
              " t.LendingLibrary, t.LenderAddressNumber"}),
       1},
      {"generation selection, lending",
       Lines({"SELECT DISTINCT",
              " l.LibraryName, t.LendingLibrary, t.LenderAddressNumber, t.TransactionNumber, t.ILLNumber, "
              "isnull(b.Amount,0) as Amount ",
              "FROM", " Transactions t", " INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber)",
              " INNER JOIN LenderAddresses l ON (t.LendingLibrary = l.LenderString and t.LenderAddressNumber = "
              "l.AddressNumber) ",
              "WHERE", " t.ProcessType = N'Lending'", " AND b.BillingDate >= N'2026-11-01'",
              " AND b.BillingDate < N'2026-12-01'", " AND (NOT(b.Processed = N'QSF'))",
              " AND ISNULL(l.EFTS, 'No') <> N'Yes'", " AND t.Username = 'ILL'", "ORDER BY",
              " t.LendingLibrary, t.LenderAddressNumber, t.TransactionNumber"}),
       1},
      {"the invoice-session table exists",
       Lines({"SELECT * FROM INFORMATION_SCHEMA.Tables WHERE TABLE_NAME = 'TestModeInvoiceSessions'"}), 1},
      {"invoice total in test mode (an integer column against a text one)",
       Lines({"SELECT", " SUM(b.Amount) AS TotalAmount ", "FROM",
              " Billing b, TestModeTransactions tt, Transactions t ", "WHERE",
              " t.TransactionNumber = b.TransactionNumber ", " and tt.TransactionNumber = t.TransactionNumber ",
              " and tt.InvoiceNumber = 6", " and t.ProcessType = N'Lending'"}),
       1},
      {"invoice total in live mode (a text invoice number against a bare number)",
       Lines({"SELECT", " SUM(b.Amount) AS TotalAmount ", "FROM", " Billing b, Transactions t ", "WHERE",
              " t.TransactionNumber = b.TransactionNumber ", " AND t.InternalAcctNo = b.InternalNo ",
              " AND t.InvoiceNumber = 5", " and t.ProcessType = N'Borrowing'"}),
       1},
      {"generated sessions by day of generation",
       Lines({"SELECT DISTINCT", " BeginDate, ", " EndDate, ", " DATENAME(m, DateGenerated) AS GeneratedMName, ",
              " DATEPART(m, DateGenerated) AS GeneratedM, ", " DATEPART(d, DateGenerated) AS GeneratedD, ",
              " DATEPART(yy, DateGenerated) AS GeneratedY ", "FROM", " InvoiceSessions", "WHERE",
              " ProcessType = N'Borrowing' ", " AND NVTGC = N'ILL'", "ORDER BY",
              " EndDate, GeneratedY, GeneratedM, GeneratedD"}),
       1},
      {"a session's invoices, grouped (the live request join)",
       Lines({"SELECT DISTINCT",
              " i.InvoiceNumber AS Invoice, ",
              " i.CustomerName AS [Last Name], ",
              " i.CustomerSymbol AS Username, ",
              " i.CustomerNumber AS Number, ",
              " i.TotalAmount AS [Total Amount], ",
              " i.BalanceDue AS [Balance Due], ",
              " i.Status",
              "FROM",
              " InvoiceSessions i ",
              " JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber ",
              " INNER JOIN InvoiceDetails id ON i.InvoiceNumber = id.InvoiceNumber ",
              " JOIN Users u ON u.Username = t.Username ",
              " LEFT JOIN InvoicePayments p ON i.InvoiceNumber = p.InvoiceNumber ",
              "WHERE",
              " t.ProcessType = N'Borrowing'",
              " AND i.ProcessType = N'Borrowing'",
              " AND i.BeginDate >= N'2026-11-01'",
              " AND i.EndDate < N'2026-12-01'",
              "GROUP BY i.InvoiceNumber, i.CustomerSymbol, i.CustomerName, i.CustomerNumber, i.TotalAmount, "
              "i.BalanceDue, i.BeginDate, i.EndDate, i.Status, i.StatusDate",
              "ORDER BY i.invoicenumber "}),
       1},
      {"a session's lending invoices through the test-mode link",
       Lines({"SELECT DISTINCT",
              " i.InvoiceNumber AS Invoice, ",
              " i.CustomerName AS Institution, ",
              " i.TotalAmount AS [Total Amount]",
              "FROM",
              " TestModeInvoiceSessions i ",
              " JOIN TestModeTransactions tt ON i.InvoiceNumber = tt.InvoiceNumber ",
              " JOIN Transactions t ON t.TransactionNumber = tt.TransactionNumber ",
              " INNER JOIN TestModeInvoiceDetails id ON i.InvoiceNumber = id.InvoiceNumber ",
              " JOIN LenderAddresses l ON (l.LenderString = t.LendingLibrary AND l.AddressNumber = "
              "t.LenderAddressNumber) ",
              " LEFT JOIN TestModeInvoicePayments p ON i.InvoiceNumber = p.InvoiceNumber ",
              "WHERE",
              " i.Status <> N'Cancelled' ",
              " AND t.ProcessType = N'Lending'",
              " AND t.Username = N'ILL'",
              " AND i.ProcessType = N'Lending'",
              " AND i.BeginDate >= N'2026-11-01'",
              " AND i.EndDate < N'2026-12-01'",
              " AND i.InvoiceType = N'Varnel' ",
              "ORDER BY i.InvoiceNumber "}),
       1},
      {"later sessions",
       Lines({"SELECT COUNT(*) AS InvoiceSessionsCount FROM InvoiceSessions", "WHERE", " EndDate > N'2026-11-30'",
              " AND ProcessType = N'Borrowing'"}),
       1},
      {"highest added item",
       Lines({"SELECT MAX(DetailNumber) AS DetailNumber FROM InvoiceDetails", "WHERE", " InvoiceNumber = 5",
              " AND DetailType <> N'Transaction'", " HAVING NOT MAX(DetailNumber) IS NULL"}),
       0},
      {"next payment number",
       Lines({"SELECT (MAX(PaymentNumber) + 1) AS MaxPaymentNum FROM InvoicePayments", " WHERE InvoiceNumber = 5"}), 1},
      {"payment methods",
       Lines({"SELECT DISTINCT PaymentMethod FROM InvoicePayments WHERE ISNULL(PaymentMethod, '') <> '' "
              "AND PaymentMethod <> N'VOID'"}),
       1},
      {"invoice header",
       Lines({"SELECT DISTINCT", " i.*, u.*, t.*, p.* ", "FROM", "InvoiceSessions i ",
              " JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber ", " JOIN Users u ON u.Username = t.Username ",
              " LEFT JOIN InvoicePayments p ON i.InvoiceNumber = p.InvoiceNumber ", "WHERE",
              " t.ProcessType = N'Borrowing'", " AND i.InvoiceNumber = 5"}),
       1},
      {"search with every criterion",
       Lines({"SELECT DISTINCT",
              " i.InvoiceNumber AS Invoice, ",
              " i.CustomerName AS Name, ",
              " i.Status",
              "FROM",
              "InvoiceSessions i ",
              " JOIN Transactions t ON i.InvoiceNumber = t.InvoiceNumber ",
              " INNER JOIN InvoiceDetails id ON i.InvoiceNumber = id.InvoiceNumber ",
              " LEFT JOIN InvoicePayments ip ON i.InvoiceNumber = ip.InvoiceNumber ",
              " JOIN Users u ON u.Username = t.Username ",
              "WHERE",
              " i.InvoiceType = N'Varnel' ",
              " AND i.Status <> N'Cancelled'",
              " AND t.ProcessType = N'Borrowing'",
              " AND i.ProcessType = N'Borrowing'",
              " AND i.BeginDate >= N'2026-11-01'",
              " AND i.EndDate <= N'2026-11-30'",
              " AND t.Username LIKE N'%PA%'",
              " AND i.InvoiceNumber = 5",
              " AND t.TransactionNumber = 1",
              " AND u.LastName LIKE N'%smi%'",
              " AND id.ILLNumber LIKE N'%ill%'",
              " AND id.Citation LIKE N'%citation%'",
              " AND ip.ReferenceNumber LIKE N'%chk%'",
              " AND i.status <> N'Paid'",
              "ORDER BY i.InvoiceNumber "}),
       1},
      {"charge lines of additions",
       Lines({"select * from billingdetails where transactionnumber = 1",
              " and ChargeName in (select AdditionName from BillingAdditions) "}),
       1},
      {"print rows, borrowing",
       Lines(
           {"SELECT ",
            "CASE t.RequestType WHEN N'Article' THEN u.ArticleBillingCategory WHEN N'Loan' THEN u.LoanBillingCategory "
            "ELSE u.ArticleBillingCategory END AS BillingCategory",
            ", id.*, i.*, u.*, ", "li.[NVTGC],", "li.[BillingPhone],", "b.*, t.*, a.*", "FROM", " InvoiceDetails id ",
            " INNER JOIN InvoiceSessions i ON id.InvoiceNumber = i.InvoiceNumber ",
            " INNER JOIN Users u ON u.Username = i.CustomerSymbol ", " INNER JOIN LocalInfo li ON i.NVTGC = li.NVTGC ",
            " INNER JOIN Billing b ON id.DetailNumber = b.TransactionNumber ",
            " INNER JOIN Transactions t ON b.TransactionNumber = t.TransactionNumber ",
            " INNER JOIN UserAccounts a ON a.InternalNo = t.InternalAcctNo ", "WHERE", " i.InvoiceNumber = 5",
            " AND id.DetailType = N'Transaction'", " AND i.ProcessType = N'Borrowing'"}),
       1},
      {"print rows of other items, borrowing",
       Lines({"SELECT ",
              "CASE t.RequestType WHEN N'Article' THEN u.ArticleBillingCategory ELSE u.ArticleBillingCategory "
              "END AS BillingCategory",
              ", id.*, i.*, u.*, ", "li.[NVTGC],", "b.*, t.*, a.*", "FROM", " InvoiceDetails id ",
              " INNER JOIN InvoiceSessions i ON id.InvoiceNumber = i.InvoiceNumber ",
              " INNER JOIN Users u ON u.Username = i.CustomerSymbol ",
              " INNER JOIN LocalInfo li ON i.NVTGC = li.NVTGC ", " LEFT JOIN Billing b ON b.TransactionNumber = -1",
              " LEFT JOIN Transactions t ON t.TransactionNumber = -1",
              " LEFT JOIN UserAccounts a ON a.InternalNo = t.InternalAcctNo ", "WHERE", " i.InvoiceNumber = 5",
              " AND id.DetailType <> N'Transaction'", " AND i.ProcessType = N'Borrowing'"}),
       0},
      {"print structure, lending (comma joins, test mode)",
       Lines({"SELECT id.*, i.*, l.*, b.*, ",
              "li.[NVTGC],",
              "t.*, ip.*",
              "FROM",
              " TestModeInvoiceDetails id, ",
              " TestModeInvoiceSessions i ,",
              " LenderAddresses l, ",
              " Billing b, ",
              " LocalInfo li, ",
              " TestModeTransactions tt, ",
              " Transactions t, ",
              " TestModeInvoicePayments ip ",
              "WHERE",
              " id.InvoiceNumber = i.InvoiceNumber ",
              " AND (l.LenderString = i.CustomerSymbol AND l.AddressNumber = i.CustomerNumber) ",
              " AND id.DetailNumber = b.TransactionNumber ",
              " AND i.NVTGC = li.NVTGC ",
              " AND i.InvoiceNumber = tt.InvoiceNumber ",
              " AND b.TransactionNumber = tt.TransactionNumber ",
              " AND i.InvoiceNumber = ip.InvoiceNumber ",
              " AND i.InvoiceNumber = 0",
              " AND i.ProcessType = N'Lending'"}),
       0},
      {"report list",
       Lines({"SELECT ReportNumber, ReportName FROM ReportQueries ", " WHERE ReportCategory = N'Billing' ",
              " and ProcessType = N'Borrowing'", " AND NVTGC = 'ILL'", " ORDER BY ReportNumber "}),
       0},
      {"EFTS libraries",
       Lines({"SELECT DISTINCT", " t.LendingLibrary, t.LenderAddressNumber ", "FROM", " Transactions t, ",
              " Billing b, ", " LenderAddresses l ", "WHERE", " t.TransactionNumber = b.TransactionNumber ",
              " AND t.lendinglibrary = l.lenderstring ", " AND t.LenderAddressNumber = l.AddressNumber ",
              " AND t.ProcessType = N'Lending'", " AND b.BillingDate >= N'2026-11-01'",
              " AND b.BillingDate < N'2026-12-01'", " AND (NOT b.Processed = N'QSF')", " AND l.EFTS = N'Yes'",
              " AND t.Username = N'ILL'", "ORDER BY t.LendingLibrary, t.LenderAddressNumber "}),
       1},
      {"EFTS charges of one library (unqualified columns, the address number quoted)",
       Lines({"SELECT * ", "FROM", " Transactions t, ", " Billing b, ", " LenderAddresses l ", "WHERE",
              " t.TransactionNumber = b.TransactionNumber ", " AND t.ProcessType = N'Lending'",
              " AND t.Username = N'ILL'", " AND LendingLibrary = l.LenderString ",
              " AND t.LenderAddressNumber = l.AddressNumber ", " AND LendingLibrary = N'LIBB'",
              " AND LenderAddressNumber = N'2'", " AND b.BillingDate >= N'2026-11-01'",
              " AND b.BillingDate < N'2026-12-01'", " AND (NOT b.Processed = N'QSF')", " AND l.EFTS = N'Yes'",
              "ORDER BY t.TransactionNumber "}),
       1},
      {"EFTS sessions", Lines({"SELECT * FROM", "EFTSSessions", "WHERE NVTGC = 'ILL'", "ORDER BY GeneratedDate DESC"}),
       0},
  };
  // Runs every case even after one fails, so a single run reports every statement the translator
  // or the schema cannot carry.
  for (const ShapeCase& c : cases) {
    // The trace adds the case name to any failure raised inside this iteration.
    SCOPED_TRACE(c.name);
    // A statement the database refuses raises an exception. Catching it here and reporting it with
    // ADD_FAILURE, which is not fatal, marks the test failed and lets the loop go on to the next
    // case.
    try {
      // RowCount is the size of the first result set. For the session-invoices case, invoice 5
      // must join transaction 1, whose InvoiceNumber is the text '5', so the row only appears if
      // that text compares equal to the number 5.
      EXPECT_EQ(db.Query(c.statement).RowCount(), c.rows);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
}

// The cases run in order and build on each other. Invoice 7's header is written first. The
// tracking insert then selects it while its Status is still NULL: isnull turns NULL into '', which
// differs from 'Invoice Generated', so one tracking row is added. Only after that is the status
// written. With the status step first, the tracking insert would find no row, and the tracking
// count check would fail.
TEST_F(StatementShapes, WritingStatementsChangeWhatSqlServerWould) {
  // None of these statements returns rows; their effects are checked by the queries after the
  // loop.
  const ShapeCase cases[] = {
      {"invoice header written",
       Lines(
           {"INSERT INTO InvoiceSessions (InvoiceNumber, NVTGC, ProcessType, InvoiceType, DateGenerated, CustomerName, "
            "CustomerSymbol, CustomerNumber, BeginDate, EndDate, TotalAmount, BalanceDue) values (",
            "7,N'ILL',N'Lending',N'Varnel', GETDATE(), N'Library A', N'LIBA', N'1', '2026-11-01', '2026-11-30', 7.25, "
            "7.25)"}),
       -1},
      {"request item with its number as text",
       Lines(
           {"INSERT INTO", "InvoiceDetails",
            "(InvoiceNumber, DetailType, DetailNumber, ItemAmount, Citation, BillingDetails, ILLNumber, PaymentNumber)",
            "VALUES", "(", "7, ", "N'Transaction', ", "N'2', ", "7.25, ", "N'Note', ", "N'',", "N'ILL2', ", "0", ")"}),
       -1},
      {"request linked", Lines({"UPDATE Transactions ", " SET InvoiceNumber = N'7'", " WHERE TransactionNumber = 2"}),
       -1},
      {"tracking line when the status changes",
       Lines({"INSERT INTO InvoiceTracking (InvoiceNumber, TrackingDate, Status, Staff) ",
              " SELECT InvoiceNumber, GETDATE(), N'Invoice Generated', N'demo' FROM InvoiceSessions WHERE "
              "isnull(Status,'') <> N'Invoice Generated' AND InvoiceNumber = 7"}),
       -1},
      {"status written",
       Lines({"UPDATE InvoiceSessions SET", " Status = N'Invoice Generated', ",
              " StatusDate = GETDATE() WHERE InvoiceNumber = 7"}),
       -1},
      {"item column",
       Lines({"UPDATE", "InvoiceDetails", "SET", " ItemAmount = 8 ", "WHERE", " InvoiceNumber = 7",
              " AND DetailNumber = 2"}),
       -1},
      {"payment",
       Lines({"INSERT INTO InvoicePayments",
              " (InvoiceNumber, PaymentNumber, PaymentAmount, PaymentDate, PaymentMethod, ReferenceNumber, "
              "PaymentNotes, Staff) values (",
              "7,1,3.5, getdate(), N'Check', N'101', N'O''Hara', N'demo')"}),
       -1},
      {"charge line",
       Lines({"insert into billingdetails ",
              " (TransactionNumber, ChargeName, ChargeDate) values (2, N'Standard Charges', getdate())"}),
       -1},
      {"charge line figure",
       Lines({"update billingdetails ", " set ChargeQty = 3", " where transactionnumber = 2",
              " and ChargeName = N'Standard Charges'"}),
       -1},
      {"charge amount on the request",
       Lines({"UPDATE Transactions ", " SET BillingAmount = N'7.25'", " WHERE TransactionNumber = 2"}), -1},
      {"history", Lines({"INSERT INTO History VALUES (2, getdate(), N'Billing Details Added', N'demo')"}), -1},
      {"EFTS session",
       Lines({"INSERT INTO", "EFTSSessions",
              " (NVTGC, BeginDate, EndDate, GeneratedDate, SiteCount, RecordsCount, "
              "TotalAmount) ",
              " VALUES", " (", " N'ILL',", " N'2026-11-01',", " N'2026-11-30',", " getDate(),", " 1,", " 1,", " 4",
              " )"}),
       -1},
      {"test-mode link",
       Lines({"INSERT INTO TestModeTransactions (TransactionNumber, InvoiceNumber)", " VALUES (3, 8)"}), -1},
      {"generated invoice deleted", Lines({"UPDATE Transactions SET InvoiceNumber = N'' WHERE InvoiceNumber = 5"}), -1},
  };
  // Stops nothing on a failed statement, but later cases that depend on an earlier one, such as
  // the status and tracking steps on invoice 7, can then fail too. The trace names the first
  // failure.
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Exec runs the whole CR LF-joined text as one batch, including the INSERT ... SELECT and
      // the INSERT without a column list.
      db.Exec(c.statement);
    } catch (const std::exception& error) {
      // Reports the database message under the case name and moves on to the next statement.
      ADD_FAILURE() << error.what();
    }
  }
  // The detail was inserted with DetailNumber as the text N'2'. A result of 3 shows that this
  // value is treated as the number 2 when used in arithmetic.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT DetailNumber + 1 FROM InvoiceDetails WHERE InvoiceNumber = 7")),
            QStringLiteral("3"));
  // Exactly one tracking row: the INSERT ... SELECT ran while invoice 7 had a NULL Status and
  // before the status update, and its filter matches only invoice 7.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceTracking WHERE InvoiceNumber = 7")),
            QStringLiteral("1"));
  // StatusDate was set from GETDATE() by the status step, so it must hold a value rather than stay
  // NULL or empty.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT StatusDate FROM InvoiceSessions WHERE InvoiceNumber = 7")).isEmpty(),
            false);
  // The doubled quote in N'O''Hara' must be stored as a single quote.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT PaymentNotes FROM InvoicePayments WHERE InvoiceNumber = 7")),
            QStringLiteral("O'Hara"));
  // BillingAmount was written as the text N'7.25' and must read back unchanged.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT BillingAmount FROM Transactions WHERE TransactionNumber = 2")),
            QStringLiteral("7.25"));
  // The History insert has no column list, so its four values go to the table's columns in order.
  // The check depends on Entry being the column that receives the third value.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Entry FROM History WHERE TransactionNumber = 2")),
            QStringLiteral("Billing Details Added"));
  // Transaction 2 was linked to invoice 7 earlier in the loop. The last case cleared transaction
  // 1, whose text '5' had to match the bare number 5 in its WHERE. Transaction 3 was seeded with
  // N''. Only transactions 1 and 3 are left, so the count is 2.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE InvoiceNumber = N''")),
            QStringLiteral("2"));
}

}  // namespace
