// Each ledger operation is all or nothing, joins the transaction of a run it is called in, and
// keeps numbers and totals right when two workstations change one invoice at the same time.
#include "LedgerFixture.h"

#include "data/Error.h"

#include <functional>
#include <thread>

namespace {

// The invoice the whole file works on, as a number for the fixture's readers and as text for the
// ledger's calls.
constexpr int kInvoice = 1001;
const QString kInv = QStringLiteral("1001");

// One parameter of the failure test; its name, with everything but letters and digits removed,
// becomes the test's name.
struct FailingStep {
  const char* name;
  // A trigger that refuses one statement in the middle or at the end of the operation.
  const char* trigger;
  // The ledger call that must run into the trigger; it acts on items 500123 and 500124 or payment
  // 1, which the test sets up first.
  std::function<void(InvoiceLedger&)> operation;
};

// Each trigger refuses, with RAISE(ABORT), a statement the operation issues only after others have
// already written. The test then proves that those earlier writes are undone as well. Each message
// text is what the catch looks for.
const FailingStep kFailingSteps[] = {
    {"the history line of an added item, after item and totals are written",
     "CREATE TRIGGER Refuse BEFORE INSERT ON InvoiceTracking WHEN NEW.Status LIKE '%added' "
     "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END",
     [](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Late fee", Amount("5"), "", ""); }},
    {"the total after a deletion, after the item and the balance are written",
     "CREATE TRIGGER Refuse BEFORE UPDATE OF TotalAmount ON InvoiceSessions "
     "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END",
     [](InvoiceLedger& l) { l.DeleteInvoiceDetail(kInv, "500123"); }},
    {"the status of a payment, after payment, balance and history line are written",
     "CREATE TRIGGER Refuse BEFORE UPDATE OF Status ON InvoiceSessions "
     "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END",
     [](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Money::FromWhole(15), "Cash", "", ""); }},
    {"the void mark, the last statement of a void",
     "CREATE TRIGGER Refuse BEFORE UPDATE OF PaymentNotes ON InvoicePayments "
     "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END",
     [](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "1", Money::FromWhole(60), "Bounced"); }},
    {"the last history line of a rewritten item whose amount changed",
     "CREATE TRIGGER Refuse BEFORE INSERT ON InvoiceTracking WHEN NEW.Status LIKE '%updated' "
     "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END",
     [](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "500124", "Fee", Amount("45"), "New title", ""); }},
};

class LedgerFailureTest : public LedgerTest, public testing::WithParamInterface<FailingStep> {};

// The trigger goes in only after the invoice is set up, so only the operation under test can be
// refused.
TEST_P(LedgerFailureTest, AFailingStatementLeavesTheInvoiceAsItWas) {
  CreateInvoice(kInvoice, {{500123, "60"}, {500124, "40"}});
  // CreateInvoice writes its items with type Transaction; as Fee items they are added items, which
  // the delete and rewrite operations may change.
  db.Exec("UPDATE InvoiceDetails SET DetailType = N'Fee' WHERE InvoiceNumber = 1001");  // items every operation changes
  // Payment 1 of 60 gives the void step something to void and leaves a balance of 40.
  ledger.AddInvoicePayment(kInv, Money::FromWhole(60), "Check", "", "First");
  const QString before = Snapshot(kInvoice);

  db.Exec(QString::fromLatin1(GetParam().trigger));
  try {
    GetParam().operation(ledger);
    // FAIL() also ends the test, so the snapshot checks below only run once the operation has
    // thrown.
    FAIL() << "the refused statement did not stop the operation";
  } catch (const DatabaseError& error) {
    // The refusal must arrive as a DatabaseError carrying the trigger's message. Any other
    // exception escapes the catch and fails the test.
    EXPECT_TRUE(error.Message().contains("refused by the test")) << error.what();
  }
  // All four invoice tables must read exactly as before, not just the totals.
  EXPECT_EQ(Snapshot(kInvoice), before);

  // Nothing is left open: the same operation goes through once the statement is allowed.
  db.Exec("DROP TRIGGER Refuse");
  // If a transaction or lock had been left behind, this second call would fail or be lost.
  // EXPECT_NE proves the call really wrote something.
  GetParam().operation(ledger);
  EXPECT_NE(Snapshot(kInvoice), before);
}

// Builds the test name from FailingStep::name. For example, "the void mark, the last statement of
// a void" becomes "thevoidmarkthelaststatementofavoid", because gtest names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ledger, LedgerFailureTest, testing::ValuesIn(kFailingSteps),
                         [](const testing::TestParamInfo<FailingStep>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(LedgerTest, OperationsInsideARunBelongToItsTransaction) {
  CreateInvoice(kInvoice, {{500123, "60"}});
  const QString before = Snapshot(kInvoice);
  {
    // The run's transaction is opened on the same connection the fixture's session uses, so the
    // ledger calls below take part in it.
    Transaction run(db.Connection());
    ledger.AddInvoiceDetail(kInv, "Late fee", Amount("5"), "", "");
    ledger.AddInvoicePayment(kInv, Money::FromWhole(20), "Cash", "", "");
    // Left without Commit(): the run's failure takes the operations with it.
  }
  // The scope closed without Commit(), so the item and the payment are both gone.
  EXPECT_EQ(Snapshot(kInvoice), before);

  {
    Transaction run(db.Connection());
    ledger.AddInvoiceDetail(kInv, "Late fee", Amount("5"), "", "");
    run.Commit();
  }
  // 60 plus the one committed fee of 5 gives 65; the rolled-back first run added nothing.
  EXPECT_EQ(Invoice(kInvoice).TotalAmount, Money::FromWhole(65));
}

TEST_F(LedgerTest, AFailedOperationInsideARunStopsTheRunFromCommitting) {
  CreateInvoice(kInvoice, {{500123, "60"}});
  const QString before = Snapshot(kInvoice);
  // This trigger refuses every payment insert, so only the second ledger call fails.
  db.Exec("CREATE TRIGGER Refuse BEFORE INSERT ON InvoicePayments BEGIN SELECT RAISE(ABORT, 'refused'); END");

  Transaction run(db.Connection());
  ledger.AddInvoiceDetail(kInv, "Late fee", Amount("5"), "", "");
  EXPECT_THROW(ledger.AddInvoicePayment(kInv, Money::FromWhole(20), "Cash", "", ""), DatabaseError);
  // After a failed operation the run refuses to commit, so a caller cannot keep the item without
  // the payment.
  EXPECT_THROW(run.Commit(), AppError);
  // The run is still in scope here, yet the item from the first call is already undone. The
  // failure itself must have rolled it back, not only the run's destructor.
  EXPECT_EQ(Snapshot(kInvoice), before);
}

// Workstation B shows an invoice that workstation A then deletes with its session. B's
// payment, item or note must not leave orphan rows whose invoice number the next run reuses.
TEST_F(LedgerTest, OperationsRefuseAnInvoiceDeletedMeanwhile) {
  CreateInvoice(kInvoice, {{500123, "60"}});
  // Gives the invoice an added item, so the item operations below have a number that used to
  // exist.
  ledger.AddInvoiceDetail(kInv, "Fee", Amount("5"), "", "");
  // A second connection to the same file stands for the other workstation. It deletes the rows
  // directly, behind the ledger's back.
  DatabaseConnection other;
  other.ConnectionString = QStringLiteral("Data Source=sqlite:") + db.Path();
  other.Open();
  for (const char* table : {"InvoiceSessions", "InvoiceDetails", "InvoiceTracking", "InvoicePayments"})
    other.Run(QStringLiteral("DELETE FROM %1 WHERE InvoiceNumber = 1001").arg(QString::fromLatin1(table)));

  // Every mutating ledger call, with both overloads of AddInvoiceDetail and ModifyInvoiceDetail,
  // each aimed at the deleted invoice 1001.
  const std::function<void(InvoiceLedger&)> operations[] = {
      [](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Money::FromWhole(20), "Cheque", "1042", ""); },
      [](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "1", Money::FromWhole(20), ""); },
      [](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Fee", Amount("5"), "", ""); },
      [](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Fee", "7", Amount("5"), "", ""); },
      [](InvoiceLedger& l) { l.DeleteInvoiceDetail(kInv, "1"); },
      [](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "1", Amount("6")); },
      [](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "1", "Fee", Amount("6"), "", ""); },
      [](InvoiceLedger& l) { l.UpdateInvoiceTracking(kInv, "Cancelled", "Gone"); },
      [](InvoiceLedger& l) { l.UpdateInvoiceSession(kInv, "CustomerName", "x"); },
      [](InvoiceLedger& l) { l.UpdateInvoiceDetails(kInv, "1", "Citation", "x"); },
  };
  for (const auto& operation : operations) {
    try {
      operation(ledger);
      ADD_FAILURE() << "accepted";
    } catch (const ChangedMeanwhileError& error) {
      EXPECT_EQ(error.Message(),
                "Invoice 1001 no longer exists; another workstation may have deleted it. Nothing was saved.");
    }
  }
  // Only the four table names and no rows: no call left an orphan row behind.
  EXPECT_EQ(Snapshot(kInvoice), "InvoiceSessions\nInvoiceDetails\nInvoicePayments\nInvoiceTracking\n");
}

// Two workstations on one database file add items and payments to the same invoice at the
// same moment. Each has its own connection and session, as separate programs would.
TEST_F(LedgerTest, TwoWorkstationsNeverShareANumberNorLoseAChange) {
  CreateInvoice(kInvoice, {{500123, "60"}});
  // Each workstation makes 15 payments of 1 and 15 items of 2.50, so 30 of each in all.
  constexpr int kEach = 15;

  // Exceptions are caught inside the thread and kept as text, because an exception escaping a
  // std::thread would end the program.
  auto workstation = [&](const QString& staff, QString* failure) {
    try {
      DatabaseConnection connection;
      connection.ConnectionString = QStringLiteral("Data Source=sqlite:") + db.Path();
      connection.Open();
      // Each thread builds its own connection, session and ledger, so nothing is shared between
      // them but the database file.
      Session own(connection);
      own.SessionUsername = staff;
      InvoiceLedger ownLedger(own);
      for (int i = 0; i < kEach; ++i) {
        ownLedger.AddInvoicePayment(kInv, Money::FromWhole(1), "Cash", staff, "");
        ownLedger.AddInvoiceDetail(kInv, "Copy fee", Amount("2.5"), staff, "");
      }
    } catch (const std::exception& error) {
      *failure = QString::fromUtf8(error.what());
    }
  };
  // Each string is written only by its own thread and read only after both joins.
  QString failureA, failureB;
  std::thread a(workstation, QStringLiteral("alice"), &failureA);
  std::thread b(workstation, QStringLiteral("bob"), &failureB);
  a.join();
  b.join();
  ASSERT_EQ(failureA, QString());
  ASSERT_EQ(failureB, QString());

  // "1,2,...,30": the two workstations' numbers together must cover 1 to 30 with no gap and no
  // repeat.
  const QString expectedNumbers = [] {
    QStringList numbers;
    for (int n = 1; n <= 2 * kEach; ++n) numbers << QString::number(n);
    return numbers.join(',');
  }();
  EXPECT_EQ(db.Scalar("SELECT GROUP_CONCAT(PaymentNumber) FROM (SELECT PaymentNumber FROM InvoicePayments "
                      "WHERE InvoiceNumber = 1001 ORDER BY PaymentNumber)"),
            expectedNumbers);
  // Only the Copy fee items are counted, which leaves out request item 500123.
  EXPECT_EQ(db.Scalar("SELECT GROUP_CONCAT(DetailNumber) FROM (SELECT DetailNumber FROM InvoiceDetails "
                      "WHERE InvoiceNumber = 1001 AND DetailType = 'Copy fee' ORDER BY DetailNumber)"),
            expectedNumbers);
  const InvoiceRow invoice = Invoice(kInvoice);
  // 2.50 is 25000 units, so the total is 60 + 30 × 2.50 = 135. If either side overwrote the
  // other's total, the sum would come out lower.
  EXPECT_EQ(invoice.TotalAmount, Money::FromWhole(60) + Money::FromUnits(25000 * 2 * kEach));
  // Thirty payments of 1 give a balance of 135 − 30 = 105.
  EXPECT_EQ(invoice.BalanceDue, invoice.TotalAmount - Money::FromWhole(2 * kEach));
}

}  // namespace
