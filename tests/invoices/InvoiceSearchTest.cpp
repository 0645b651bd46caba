/*
 * Builds search statements from SearchCriteria for each process type, runs them against the
 * fixture's seven invoices and compares the invoice numbers found. The table of cases also sends
 * quotes, wildcards, statement text and very long text through as search values. Other tests cover
 * TEST-mode tables, shared-server site filtering, AppError refusals raised before any statement
 * runs, SearchCriteria trimming and emptiness, and the summary text ResultsSummary gives for a
 * result set.
 */
#include "invoices/InvoiceSearch.h"

#include "InvoiceWindowsFixture.h"
#include "data/Error.h"
#include "data/Query.h"

namespace {

class InvoiceSearchTest : public InvoiceWindowTest {
 protected:
  void Arrange() { ArrangeInvoicesOfEveryKind(); }

  // The statement text comes from BuildSearchQuery and is opened on the session's connection.
  // ResultInvoices reduces the rows to invoice numbers.
  QStringList Found(const ProcessType& type, const SearchCriteria& criteria) {
    Query q(session.Connection);
    q.SQL.Add(BuildSearchQuery(session, type, criteria));
    q.Open();
    return ResultInvoices(q.Data());
  }
};

struct Case {
  const char* what;
  ProcessType type;
  SearchCriteria criteria;
  QStringList invoices;
};

// Starts from default criteria so each case states only the fields it tests.
SearchCriteria With(std::function<void(SearchCriteria&)> set) {
  SearchCriteria c;
  set(c);
  return c;
}

const ProcessType kBorrowing = ProcessType::Borrowing();

std::vector<Case> Cases() {
  const QString longText(500, QLatin1Char('x'));
  // Invoice 3 is cancelled and invoice 4 has no items, so neither shows without IncludeCancelled.
  // "only unpaid" keeps 1, which owes 12.50 less 2.50, and drops 2, whose 4.00 was paid in full.
  // ILL number 73000103 is 73000000 plus request 103 of invoice 2. "%" and "_" act as wildcards,
  // "B_ker" matching Baker, while the quote and statement texts match nothing.
  return {
      {"everything not cancelled", kBorrowing, {}, {"1", "2"}},
      {"include cancelled", kBorrowing, With([](auto& c) { c.IncludeCancelled = true; }), {"1", "2", "3"}},
      {"only unpaid", kBorrowing, With([](auto& c) { c.OnlyUnpaid = true; }), {"1"}},
      {"name with an apostrophe", kBorrowing, With([](auto& c) { c.Name = "O'Brien"; }), {"1"}},
      {"name in another case", kBorrowing, With([](auto& c) { c.Name = "brien"; }), {"1"}},
      {"cancelled name", kBorrowing, With([](auto& c) { c.Name = "Cole"; }), {}},
      {"user name", kBorrowing, With([](auto& c) { c.Symbol = "bo"; }), {"2"}},
      {"invoice number", kBorrowing, With([](auto& c) { c.InvoiceNumber = "2"; }), {"2"}},
      {"transaction number", kBorrowing, With([](auto& c) { c.TransactionNumber = "102"; }), {"1"}},
      {"ILL number", kBorrowing, With([](auto& c) { c.ILLNumber = "73000103"; }), {"2"}},
      {"citation", kBorrowing, With([](auto& c) { c.Citation = "things"; }), {"1"}},
      {"cheque reference", kBorrowing, With([](auto& c) { c.CheckRefNumber = "CHK"; }), {"1"}},
      {"period",
       kBorrowing,
       With([](auto& c) {
         // The invoices cover 2026-11-01 to 2026-11-30, so an end date of the 29th finds none.
         c.BeginDate = QDate(2026, 11, 1);
         c.EndDate = QDate(2026, 11, 30);
       }),
       {"1", "2"}},
      {"period ending too early", kBorrowing, With([](auto& c) { c.EndDate = QDate(2026, 11, 29); }), {}},
      {"percent keeps its meaning", kBorrowing, With([](auto& c) { c.Citation = "%"; }), {"1", "2"}},
      {"underscore keeps its meaning", kBorrowing, With([](auto& c) { c.Name = "B_ker"; }), {"2"}},
      {"statement in a name", kBorrowing, With([](auto& c) { c.Name = "'; DELETE FROM InvoiceSessions; --"; }), {}},
      {"bracket and comment", kBorrowing, With([](auto& c) { c.Citation = "] --"; }), {}},
      {"quote in a reference", kBorrowing, With([](auto& c) { c.CheckRefNumber = "CHK' OR '1'='1"; }), {}},
      {"very long text", kBorrowing, With([longText](auto& c) { c.Name = longText; }), {}},
      {"document delivery", ProcessType::DocDel(), {}, {"5"}},
      {"lending by institution", ProcessType::Lending(), With([](auto& c) { c.Name = "lake"; }), {"6", "7"}},
      {"lending by symbol", ProcessType::Lending(), With([](auto& c) { c.Symbol = "LAK"; }), {"6", "7"}},
  };
}

TEST_F(InvoiceSearchTest, EachCriterionFindsExactlyItsInvoices) {
  Arrange();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Found(c.type, c.criteria), c.invoices);
  }
  // All seven session rows remain, so no search text changed data.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceSessions")), QStringLiteral("7"));
}

// In TEST mode the invoices live in the test tables and are linked through TestModeTransactions.
// The zero count shows that the results cannot come from InvoiceSessions.
TEST_F(InvoiceSearchTest, TestModeSearchesTheTestTablesThroughTheirLinks) {
  session.SetBillingMode(QStringLiteral("TEST"));
  Arrange();
  EXPECT_EQ(Found(kBorrowing, With([](auto& c) { c.Name = "O'Brien"; })), QStringList{"1"});
  EXPECT_EQ(Found(kBorrowing, With([](auto& c) { c.OnlyUnpaid = true; })), QStringList{"1"});
  EXPECT_EQ(Found(ProcessType::Lending(), {}), QStringList({"6", "7"}));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceSessions")), QStringLiteral("0"));
}

TEST_F(InvoiceSearchTest, OnASharedServerLendingFindsOnlyTheSitesRequests) {
  Arrange();
  db.Exec(QStringLiteral("UPDATE Customization SET Value = N'Yes' WHERE CustKey = N'SharedServerSupport'"));
  // Invoice 7's request belongs to site OTHER, so a session at ILL finds only 6, and Borrowing is
  // unaffected.
  session.SessionNVTGC = QStringLiteral("ILL");
  EXPECT_EQ(Found(ProcessType::Lending(), {}), QStringList{"6"});
  EXPECT_EQ(Found(kBorrowing, {}), QStringList({"1", "2"}));
}

TEST_F(InvoiceSearchTest, NumbersThatAreNoNumbersAreRefusedBeforeTheStatementRuns) {
  const std::vector<std::pair<SearchCriteria, QString>> refused = {
      {With([](auto& c) { c.InvoiceNumber = "12a"; }), "The invoice number '12a' is not a whole number."},
      {With([](auto& c) { c.InvoiceNumber = "1; DELETE FROM InvoiceSessions"; }),
       "The invoice number '1; DELETE FROM InvoiceSessions' is not a whole number."},
      {With([](auto& c) { c.TransactionNumber = "-5"; }), "The transaction number '-5' may only hold digits."},
      {With([](auto& c) { c.ILLNumber = "73'0"; }), "The ILL number '73'0' may only hold digits."},
      {With([](auto& c) { c.Name = QStringLiteral("Bak") + QChar(0) + "er"; }), ""},
  };
  // An empty message marks the case with a NUL character in the name, where only the word "name"
  // is expected in the error.
  for (const auto& [criteria, message] : refused) {
    try {
      BuildSearchQuery(session, kBorrowing, criteria);
      // Reached only when BuildSearchQuery returned without throwing.
      ADD_FAILURE() << "accepted: " << message.toStdString();
    } catch (const AppError& error) {
      if (message.isEmpty())
        EXPECT_TRUE(error.Message().contains(QStringLiteral("name"))) << error.what();
      else
        EXPECT_EQ(error.Message(), message);
    }
  }
}

TEST_F(InvoiceSearchTest, TrimmingLeavesTheCitationsBlanks) {
  SearchCriteria c;
  c.Name = QStringLiteral(" Baker ");
  c.Citation = QStringLiteral("Book ");
  c.InvoiceNumber = QStringLiteral(" 2 ");
  // Trim leaves Citation as it is but trims Name and InvoiceNumber.
  c.Trim();
  EXPECT_EQ(c.Name, QStringLiteral("Baker"));
  EXPECT_EQ(c.Citation, QStringLiteral("Book "));
  EXPECT_EQ(c.InvoiceNumber, QStringLiteral("2"));
  EXPECT_TRUE(SearchCriteria().IsEmpty());
  // IncludeCancelled alone still counts as empty, whereas OnlyUnpaid does not.
  EXPECT_TRUE(With([](auto& x) { x.IncludeCancelled = true; }).IsEmpty());
  EXPECT_FALSE(With([](auto& x) { x.OnlyUnpaid = true; }).IsEmpty());
}

TEST(ResultsSummaryTest, CountsEveryInvoiceOnceAndTotalsThoseNotCancelled) {
  // US English makes amounts print as $10.00. The C locale is restored at the end for later tests.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  auto results = [](const QList<std::tuple<int, const char*, const char*, const char*>>& rows) {
    Dataset data;
    data.columns = {"Invoice", "Total Amount", "Balance Due", "Status"};
    data.kinds = {FieldKind::Integer, FieldKind::Money, FieldKind::Money, FieldKind::Text};
    for (const auto& [invoice, total, balance, status] : rows)
      data.rows << QVariantList{qlonglong(invoice), QVariant::fromValue(Amount(total)),
                                QVariant::fromValue(Amount(balance)), QString::fromLatin1(status)};
    return ResultsSummary::Of(data).Text();
  };
  EXPECT_EQ(results({}), QStringLiteral("0 invoices found"));
  EXPECT_EQ(results({{1, "10", "0", "Paid"}}),
            QStringLiteral("1 invoice found totalling $10.00 (0 invoices outstanding)"));
  // The cancelled invoice counts among the 3 found but not in the total, which is 10 + 2 = 12.
  // Only the positive balance of 4 is outstanding, so the overpaid -1 is left out.
  EXPECT_EQ(results({{1, "10", "4", "Partial Payment"}, {2, "5", "5", "CANCELLED"}, {3, "2", "-1", "Overpaid"}}),
            QStringLiteral(
                "3 invoices found totalling $12.00 (1 invoice outstanding with a remaining balance due of $4.00)"));
  // The duplicated row for invoice 1 counts once, giving 10 + 3 = 13 and 4 + 3 = 7 outstanding.
  EXPECT_EQ(results({{1, "10", "4", "Invoice Generated"},
                     {1, "10", "4", "Invoice Generated"},
                     {2, "3", "3", "Invoice Modified"}}),
            QStringLiteral(
                "2 invoices found totalling $13.00 (2 invoices outstanding with a remaining balance due of $7.00)"));
  QLocale::setDefault(QLocale::c());
}

}  // namespace
