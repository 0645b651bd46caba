// The ledger's operations on one invoice: totals, status words, history lines, numbering,
// quoting, and refusing bad numbers before anything reaches the database.
#include "LedgerFixture.h"

#include "data/Error.h"
#include "platform/Logging.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

// The invoice of every case in this file, as a number for the readers and as text for the ledger.
constexpr int kInvoice = 1001;
const QString kInv = QStringLiteral("1001");

// Whether a case expects the session row's StatusDate to change.
enum class StatusDate { Refreshed, Kept };

// One table-driven case. Each starts from StartingInvoice, runs arrange, then act, and compares
// the results.
struct LedgerCase {
  const char* name;
  // Further steps after the starting invoice (total 100, balance 40 after payment 1 of 60).
  std::function<void(InvoiceLedger&)> arrange;
  // The ledger call under test; only what it writes is compared against newTrackingLines.
  std::function<void(InvoiceLedger&)> act;
  // Expected total and balance as text, read with Amount; status as the exact stored word.
  const char* total;
  const char* balance;
  const char* status;
  // The history lines act appends, in order; an empty list means none.
  QStringList newTrackingLines;
  StatusDate statusDate;
};

// Arrange step for cases that start from the invoice exactly as StartingInvoice leaves it.
void Nothing(InvoiceLedger&) {}

// Worked numbers: a part payment of 15.50 leaves 40 − 15.50 = 24.50 as payment 2. Both starting
// items are Fee items, so a new added item is numbered 500125. Deleting item 999 adds a history
// line for $0.00.
const LedgerCase kCases[] = {
    {"adding an item raises both totals",
     Nothing,
     [](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Late fee", Amount("5.00"), "", ""); },
     "105",
     "45",
     "Invoice Modified",
     {"Late fee (500125) for $5.00 added", "Invoice Modified"},
     StatusDate::Refreshed},
    {"adding to a modified invoice adds no second status line",
     [](InvoiceLedger& l) { l.UpdateInvoiceTracking(kInv, "Invoice Modified", ""); },
     [](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Late fee", Amount("5"), "", ""); },
     "105",
     "45",
     "Invoice Modified",
     {"Late fee (500125) for $5.00 added"},
     StatusDate::Refreshed},
    {"a payment equal to the balance pays the invoice without a description",
     Nothing,
     [](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Money::FromWhole(40), "Check", "1002", ""); },
     "100",
     "0",
     "Paid",
     {"Paid"},
     StatusDate::Refreshed},
    {"a part payment",
     Nothing,
     [](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Money::FromUnits(155000), "Cash", "", ""); },
     "100",
     "24.5",
     "Partial Payment",
     {"Payment 2 for $15.50 added.", "Partial Payment"},
     StatusDate::Refreshed},
    {"a payment beyond a paid invoice overpays it",
     [](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Money::FromWhole(40), "Check", "", ""); },
     [](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Money::FromWhole(10), "Check", "", ""); },
     "100",
     "-10",
     "Overpaid",
     {"Payment 3 for $10.00 added.", "Overpaid"},
     StatusDate::Refreshed},
    {"voiding the overpayment returns the invoice to paid",
     [](InvoiceLedger& l) {
       // Payments 2 (40) and 3 (10) take the balance to −10; act then voids payment 3.
       l.AddInvoicePayment(kInv, Money::FromWhole(40), "Check", "", "");
       l.AddInvoicePayment(kInv, Money::FromWhole(10), "Check", "", "");
     },
     [](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "3", Money::FromWhole(10), "Paid twice"); },
     "100",
     "0",
     "Paid",
     {"Paid"},
     StatusDate::Refreshed},
    {"voiding the only payment leaves a part payment",
     Nothing,
     [](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "1", Money::FromWhole(60), "Bounced"); },
     "100",
     "100",
     "Partial Payment",
     {"Payment 1 for $60.00 voided.", "Partial Payment"},
     StatusDate::Refreshed},
    {"deleting the item that equals the balance pays the invoice",
     Nothing,
     [](InvoiceLedger& l) { l.DeleteInvoiceDetail(kInv, "500124"); },
     "60",
     "0",
     "Paid",
     {"Paid"},
     StatusDate::Refreshed},
    {"deleting a larger item leaves a negative balance, still modified",
     Nothing,
     [](InvoiceLedger& l) { l.DeleteInvoiceDetail(kInv, "500123"); },
     "40",
     "-20",
     "Invoice Modified",
     {"Item 500123 for $60.00 deleted", "Invoice Modified"},
     StatusDate::Refreshed},
    {"deleting a missing item changes nothing but the history",
     Nothing,
     [](InvoiceLedger& l) { l.DeleteInvoiceDetail(kInv, "999"); },
     "100",
     "40",
     "Invoice Modified",
     {"Item 999 for $0.00 deleted", "Invoice Modified"},
     StatusDate::Refreshed},
    {"changing an amount to the same value still writes status and history",
     Nothing,
     [](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "500124", Amount("40.00")); },
     "100",
     "40",
     "Invoice Modified",
     {"Item 500124 amount changed from $40.00 to $40.00", "Invoice Modified"},
     StatusDate::Refreshed},
    {"changing an amount so that nothing is due pays the invoice",
     Nothing,
     [](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "500124", Amount("0")); },
     "60",
     "0",
     "Paid",
     {"Paid"},
     StatusDate::Refreshed},
    {"rewriting an item with the same amount touches neither totals nor status",
     Nothing,
     [](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "500124", "Fee", Amount("40"), "Corrected title", "ILL-9"); },
     "100",
     "40",
     "Invoice Generated",
     {"Item 500124 updated"},
     StatusDate::Kept},
    {"rewriting an item with a new amount moves totals and status first",
     Nothing,
     [](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "500124", "Fee", Amount("45.5"), "Corrected title", ""); },
     "105.5",
     "45.5",
     "Invoice Modified",
     {"Item 500124 amount changed from $40.00 to $45.50", "Invoice Modified", "Item 500124 updated"},
     StatusDate::Refreshed},
    {"writing the stored status again adds no line",
     Nothing,
     [](InvoiceLedger& l) { l.UpdateInvoiceTracking(kInv, "Invoice Generated", ""); },
     "100",
     "40",
     "Invoice Generated",
     {},
     StatusDate::Refreshed},
    {"a description and a status: the description comes first",
     Nothing,
     [](InvoiceLedger& l) { l.UpdateInvoiceTracking(kInv, "Cancelled", "Customer went away"); },
     "100",
     "40",
     "Cancelled",
     {"Customer went away", "Cancelled"},
     StatusDate::Refreshed},
    {"a description alone leaves the status alone",
     Nothing,
     [](InvoiceLedger& l) { l.UpdateInvoiceTracking(kInv, "", "Phoned the customer"); },
     "100",
     "40",
     "Invoice Generated",
     {"Phoned the customer"},
     StatusDate::Kept},
    {"a payment on a cancelled invoice takes the computed status",
     [](InvoiceLedger& l) { l.UpdateInvoiceTracking(kInv, "Cancelled", ""); },
     [](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Money::FromWhole(40), "Check", "", ""); },
     "100",
     "0",
     "Paid",
     {"Paid"},
     StatusDate::Refreshed},
};

class LedgerCaseTest : public LedgerTest, public testing::WithParamInterface<LedgerCase> {
 protected:
  // Invoice 1001: two items of 60 and 40, paid 60 with payment 1. The items are added ones
  // (type "Fee"), which every item operation may change.
  void StartingInvoice() {
    // StartingInvoice retypes both items as Fee, so the delete and rewrite cases may act on them.
    CreateInvoice(kInvoice, {{500123, "60.00"}, {500124, "40.00"}});
    db.Exec("UPDATE InvoiceDetails SET DetailType = N'Fee' WHERE InvoiceNumber = 1001");
    // The payment moves the status to Partial Payment. The next line sets it back, so every case
    // starts from Invoice Generated.
    ledger.AddInvoicePayment(kInv, Money::FromWhole(60), QStringLiteral("Check"), QStringLiteral("1001"), QString());
    ledger.UpdateInvoiceTracking(kInv, QStringLiteral("Invoice Generated"), QString());
  }
};

TEST_P(LedgerCaseTest, LeavesTotalsStatusAndHistory) {
  const LedgerCase& c = GetParam();
  StartingInvoice();
  c.arrange(ledger);
  // History lines present before act, so only the new ones are compared.
  const QStringList before = Tracking(kInvoice);
  const QString statusDateBefore = Invoice(kInvoice).StatusDate;

  // The clock moves forward a day, so a refreshed StatusDate differs from the one written during
  // setup.
  Clock::SetFixed(QDateTime(QDate(2026, 12, 2), QTime(14, 30)));
  c.act(ledger);

  const InvoiceRow after = Invoice(kInvoice);
  EXPECT_EQ(after.TotalAmount, Amount(c.total));
  EXPECT_EQ(after.BalanceDue, Amount(c.balance));
  EXPECT_EQ(after.Status, QString::fromLatin1(c.status));
  // mid() drops the lines that were there before act.
  EXPECT_EQ(Tracking(kInvoice).mid(before.size()), c.newTrackingLines);
  // A changed date must match a case marked Refreshed, and an unchanged one a case marked Kept.
  EXPECT_EQ(after.StatusDate != statusDateBefore, c.statusDate == StatusDate::Refreshed);
}

// Test name from LedgerCase::name with all but letters and digits dropped.
INSTANTIATE_TEST_SUITE_P(Ledger, LedgerCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LedgerCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// The generation run adds its request items before the invoice's session row exists: only
// their description lines remain, and the row keeps the total the run writes.
TEST_F(LedgerTest, RequestItemsAddedBeforeTheSessionRowLeaveOnlyTheirLines) {
  CreateInvoice(kInvoice, {{500123, "60.00"}, {500124, "40"}});

  // Two item lines then Invoice Generated. No Invoice Modified line appears, because the items
  // were added while no session row existed.
  EXPECT_EQ(Tracking(kInvoice), QStringList({"Transaction (500123) for $60.00 added",
                                             "Transaction (500124) for $40.00 added", "Invoice Generated"}));
  // The item additions did not create a session row of their own.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM InvoiceSessions"), "1");
  const InvoiceRow invoice = Invoice(kInvoice);
  EXPECT_EQ(invoice.TotalAmount, Money::FromWhole(100));
  // No payment yet, so the balance equals the total of 60 + 40.
  EXPECT_EQ(invoice.BalanceDue, Money::FromWhole(100));
  EXPECT_EQ(invoice.Status, "Invoice Generated");
  // Every history line carries a date and the session's staff member.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM InvoiceTracking WHERE TrackingDate IS NULL OR Staff <> 'jsmith'"), "0");
}

TEST_F(LedgerTest, AddedItemsAreNumberedAfterTheirOwnKindOnly) {
  CreateInvoice(kInvoice, {{98765, "10"}, {98766, "12.5"}});
  // The first added item gets number 1 even though request items hold 98765 and 98766.
  ledger.AddInvoiceDetail(kInv, "Late fee", Amount("2"), "", "");
  ledger.AddInvoiceDetail(kInv, "Postage", Amount("3.25"), "Sent twice", "");
  // Another invoice's added items do not count.
  CreateInvoice(2002, {{1, "1"}});
  ledger.AddInvoiceDetail(QStringLiteral("2002"), "Late fee", Amount("2"), "", "");

  const Dataset items =
      db.Query(QStringLiteral("SELECT DetailType, DetailNumber, ItemAmount, Citation, BillingDetails, "
                              "ILLNumber, PaymentNumber FROM InvoiceDetails WHERE InvoiceNumber = 1001 "
                              "ORDER BY rowid"));
  // Two request items followed by two added items, in rowid order.
  ASSERT_EQ(items.RowCount(), 4);
  auto text = [&](int row, int column) { return Field(items.kinds[column], items.rows[row][column], "").AsString(); };
  EXPECT_EQ(QStringList({text(0, 0), text(0, 1), text(0, 2), text(0, 3), text(0, 5)}),
            QStringList({"Transaction", "98765", "10", "Request 98765", "ILL-98765"}));
  EXPECT_EQ(QStringList({text(2, 0), text(2, 1), text(2, 2)}), QStringList({"Late fee", "1", "2"}));
  // Columns are type, number, amount, citation, billing details, ILL number, payment number: the
  // third argument lands in Citation, and PaymentNumber defaults to 0.
  EXPECT_EQ(QStringList({text(3, 0), text(3, 1), text(3, 2), text(3, 3), text(3, 4), text(3, 5), text(3, 6)}),
            QStringList({"Postage", "2", "3.25", "Sent twice", "", "", "0"}));
  // 10 + 12.50 + 2 + 3.25 = 27.75.
  EXPECT_EQ(Invoice(kInvoice).TotalAmount, Amount("27.75"));
}

// Added items are found by their number, so an added item never takes the number of a request
// item of its invoice (a small transaction number), and the operations for added items leave
// request items alone even where an older invoice has both under one number.
TEST_F(LedgerTest, AddedItemsNeverShareANumberWithARequestItem) {
  CreateInvoice(kInvoice, {{1, "10"}, {3, "20"}});
  // Request items hold 1 and 3, so Late fee takes 2 and Postage takes 4.
  ledger.AddInvoiceDetail(kInv, "Late fee", Amount("2"), "", "");
  ledger.AddInvoiceDetail(kInv, "Postage", Amount("4"), "", "");
  EXPECT_EQ(db.Scalar("SELECT GROUP_CONCAT(DetailType || ' ' || DetailNumber, ', ') FROM "
                      "(SELECT * FROM InvoiceDetails WHERE InvoiceNumber = 1001 ORDER BY rowid)"),
            "Transaction 1, Transaction 3, Late fee 2, Postage 4");

  // The operations for added items do not reach a request item.
  const QString before = Snapshot(kInvoice);
  // Number 1 is only a request item, and the rewrite refuses rather than touching it.
  EXPECT_THROW(ledger.ModifyInvoiceDetail(kInv, "1", "Fee", Amount("99"), "", ""), AppError);
  EXPECT_EQ(Snapshot(kInvoice), before);
  // Number 3 is only a request item: it stays, and the total stays 10 + 20 + 2 + 4 = 36.
  ledger.DeleteInvoiceDetail(kInv, "3");
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM InvoiceDetails WHERE DetailNumber = 3"), "1");
  EXPECT_EQ(Invoice(kInvoice).TotalAmount, Amount("36"));

  // An older invoice holding a request item and an added item under one number.
  db.Exec(
      "INSERT INTO InvoiceDetails (InvoiceNumber, DetailType, DetailNumber, ItemAmount) VALUES (1001, 'Copy fee', 1, "
      "5)");
  // The session totals are raised by hand to 36 + 5, to match the inserted Copy fee row.
  db.Exec("UPDATE InvoiceSessions SET TotalAmount = 41, BalanceDue = 41 WHERE InvoiceNumber = 1001");
  // Both calls pick the Copy fee row by its type, so Transaction 1 keeps its 10 and the total
  // returns to 36.
  ledger.ModifyInvoiceDetail(kInv, "1", "Copy fee", Amount("6"), "Second copy", "");
  ledger.DeleteInvoiceDetail(kInv, "1");
  EXPECT_EQ(db.Scalar("SELECT GROUP_CONCAT(DetailType || ' ' || DetailNumber || ' ' || ItemAmount, ', ') FROM "
                      "(SELECT * FROM InvoiceDetails WHERE InvoiceNumber = 1001 ORDER BY rowid)"),
            "Transaction 1 10, Transaction 3 20, Late fee 2 2, Postage 4 4");
  EXPECT_EQ(Invoice(kInvoice).TotalAmount, Amount("36"));
  // Changing only the amount by a number two items share would be a guess: refused.
  db.Exec(
      "INSERT INTO InvoiceDetails (InvoiceNumber, DetailType, DetailNumber, ItemAmount) VALUES (1001, 'Copy fee', 1, "
      "5)");
  try {
    // The amount-only overload has no type to tell Transaction 1 (10) from Copy fee 1 (5), so it
    // refuses.
    ledger.ModifyInvoiceDetail(kInv, "1", Amount("7"));
    ADD_FAILURE() << "a shared number was accepted";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Message(), "Invoice 1001 holds more than one item numbered 1; the item was not changed.");
  }
  // Both shared rows keep their amounts, 10 and 5.
  EXPECT_EQ(db.Scalar("SELECT GROUP_CONCAT(ItemAmount) FROM InvoiceDetails WHERE DetailNumber = 1"), "10,5");
}

// An amount, or a total, that the database would not give back exactly is refused and the
// invoice is left as it was.
TEST_F(LedgerTest, AmountsBeyondWhatTheDatabaseKeepsAreRefused) {
  CreateInvoice(kInvoice, {{7, "60"}});
  // 60 + 99999999939.9999 = 99999999999.9999, which is still accepted.
  ledger.AddInvoiceDetail(kInv, "Fee", Amount("99999999939.9999"), "", "");
  EXPECT_EQ(Invoice(kInvoice).TotalAmount, Amount("99999999999.9999"));
  const QString before = Snapshot(kInvoice);
  // Each call pushes a value past that: one more unit on the total, an item of twelve whole
  // digits, item 1 raised so the total is 100000000000, or a −1 payment raising the balance to
  // 100000000000.9999.
  const std::function<void(InvoiceLedger&)> refused[] = {
      [](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Fee", Amount("0.0001"), "", ""); },
      [](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Fee", Amount("123456789012.3456"), "", ""); },
      [](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "1", Amount("99999999940")); },
      [](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Amount("-1"), "Refund", "", ""); },
  };
  for (const auto& call : refused) {
    try {
      call(ledger);
      ADD_FAILURE() << "accepted";
    } catch (const AppError& error) {
      // Only the common wording is checked, because each message names a different value.
      EXPECT_TRUE(error.Message().contains("has more digits than the database stores exactly")) << error.what();
    }
  }
  EXPECT_EQ(Snapshot(kInvoice), before);
}

TEST_F(LedgerTest, PaymentsAndVoidsShareOneNumberSequence) {
  CreateInvoice(kInvoice, {{7, "80"}});
  // Payment 1; the void of it below becomes payment 2, and the next payment is 3.
  ledger.AddInvoicePayment(kInv, Money::FromWhole(25), "Check", "CHK-77", "Paid at the desk");
  ledger.VoidInvoicePayment(kInv, "1", Money::FromWhole(25), "Cheque bounced");
  ledger.AddInvoicePayment(kInv, Money::FromWhole(30), "Cash", "", "");

  const Dataset payments = db.Query(
      "SELECT PaymentNumber, PaymentAmount, PaymentMethod, ReferenceNumber, PaymentNotes, Staff FROM InvoicePayments "
      "WHERE InvoiceNumber = 1001 ORDER BY PaymentNumber");
  QStringList rows;
  for (const QVariantList& row : payments.rows) {
    QStringList values;
    for (int c = 0; c < row.size(); ++c) values << Field(payments.kinds[c], row[c], "").AsString();
    rows << values.join('|');
  }
  // The voided payment keeps its row with "(VOID) " before its notes. The void is a negative row
  // with VOID as method and reference and the void reason as notes.
  EXPECT_EQ(rows, QStringList({"1|25|Check|CHK-77|(VOID) Paid at the desk|jsmith",
                               "2|-25|VOID|VOID|Cheque bounced|jsmith", "3|30|Cash|||jsmith"}));
  // 80 − 25 + 25 − 30 = 50.
  EXPECT_EQ(Invoice(kInvoice).BalanceDue, Money::FromWhole(50));
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM InvoicePayments WHERE PaymentDate IS NULL"), "0");
}

TEST_F(LedgerTest, QuotesInTypedTextAreStoredAsTyped) {
  // Set before CreateInvoice, so every history line carries this name.
  session.SessionUsername = QStringLiteral("d'Arcy \"DJ\" `x`");
  CreateInvoice(kInvoice, {{7, "80"}});
  ledger.AddInvoiceDetail(kInv, "Patron's fee", Amount("5"), "Mrs O'Hara's \"copy\"", "");
  ledger.AddInvoicePayment(kInv, Money::FromWhole(20), "Cheque 'A'", "O'Neil `7`", "Marked \"paid\" by phone");
  ledger.VoidInvoicePayment(kInv, "1", Money::FromWhole(20), "Wasn't `valid`");
  // Item 1 is the Patron's fee added above; the request item holds 7.
  ledger.ModifyInvoiceDetail(kInv, "1", "Patron's \"fee\"", Amount("5"), "Mr O'Hara's `copy`", "ILL'1\"");
  ledger.UpdateInvoiceTracking(kInv, "", "Called \"Bob\" at `home`");

  EXPECT_EQ(db.Scalar("SELECT DetailType || '|' || Citation || '|' || ILLNumber FROM InvoiceDetails "
                      "WHERE InvoiceNumber = 1001 AND DetailNumber = 1"),
            "Patron's \"fee\"|Mr O'Hara's `copy`|ILL'1\"");
  EXPECT_EQ(db.Scalar("SELECT PaymentMethod || '|' || ReferenceNumber || '|' || PaymentNotes || '|' || Staff "
                      "FROM InvoicePayments WHERE PaymentNumber = 1"),
            "Cheque 'A'|O'Neil `7`|(VOID) Marked \"paid\" by phone|d'Arcy \"DJ\" `x`");
  EXPECT_EQ(db.Scalar("SELECT PaymentNotes FROM InvoicePayments WHERE PaymentNumber = 2"), "Wasn't `valid`");
  // The added-item line uses the type as typed when the item was added.
  EXPECT_TRUE(Tracking(kInvoice).contains("Patron's fee (1) for $5.00 added"));
  EXPECT_EQ(Tracking(kInvoice).last(), "Called \"Bob\" at `home`");
  // The SQL literal doubles the apostrophe. The count must equal the whole history, so every line
  // carries the name.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM InvoiceTracking WHERE Staff = 'd''Arcy \"DJ\" `x`'"),
            QString::number(Tracking(kInvoice).size()));
  // Line breaks, tabs and characters beyond the basic plane are stored as typed too.
  const QString note = QStringLiteral("line 1\r\nline 2\tcaf\u00E9 \U0001F600");
  ledger.AddInvoiceDetail(kInv, "Copy fee", Amount("1"), note, "");
  EXPECT_EQ(db.Scalar("SELECT Citation FROM InvoiceDetails WHERE InvoiceNumber = 1001 AND DetailType = 'Copy fee'"),
            note);

  EXPECT_TRUE(ledger.InvoiceDetailTypeExists(kInv, "Patron's \"fee\""));
  // "transaction" matches the request items' type "Transaction".
  EXPECT_TRUE(ledger.InvoiceDetailTypeExists(kInv, "transaction"));  // the database ignores letter case
  EXPECT_FALSE(ledger.InvoiceDetailTypeExists(kInv, "Postage"));
  // Apostrophes and double quotes are told apart, so 'fee' does not match "fee".
  EXPECT_FALSE(ledger.InvoiceDetailTypeExists(kInv, "Patron's 'fee'"));
}

TEST(VoidablePayment, OnlyAPositiveUnvoidedPaymentThatIsNotAVoid) {
  struct Row {
    Money amount;
    const char* method;
    const char* reference;
    const char* notes;
    bool voidable;
  };
  // Zero and negative amounts are refused, as is VOID in method, reference or notes in either
  // letter case. "(VOID)" counts in the notes only at their start: "Paid (VOID) later" is
  // voidable.
  const Row rows[] = {
      {Money::FromWhole(20), "Check", "1002", "Paid at the desk", true},
      {Money::FromWhole(20), "Check", "1002", "Paid (VOID) later", true},
      {Money(), "Check", "", "", false},
      {Money::FromWhole(-20), "VOID", "VOID", "Bounced", false},
      {Money::FromWhole(20), "void", "", "", false},
      {Money::FromWhole(20), "Cash", "Void", "", false},
      {Money::FromWhole(20), "Cash", "", "(VOID) Paid at the desk", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(InvoiceLedger::IsVoidablePayment(row.amount, row.method, row.reference, row.notes), row.voidable)
        << row.method << " | " << row.reference << " | " << row.notes;
}

TEST_F(LedgerTest, OneColumnUpdatesTreatAmountsAndNumbersAsSuch) {
  CreateInvoice(kInvoice, {{7, "80"}});
  // An empty amount is stored as 0.
  ledger.UpdateInvoiceSession(kInv, "TotalAmount", "");
  ledger.UpdateInvoiceSession(kInv, "BalanceDue", "12.50");
  ledger.UpdateInvoiceSession(kInv, "CustomerName", "O'Neil Library");
  // The leading zero survives, so CustomerNumber is stored as text, not as a number.
  ledger.UpdateInvoiceSession(kInv, "CustomerNumber", "0042");
  // An empty item amount is stored as 0, and "3" as a payment number.
  ledger.UpdateInvoiceDetails(kInv, "7", "ItemAmount", "");
  ledger.UpdateInvoiceDetails(kInv, "7", "PaymentNumber", "3");
  ledger.UpdateInvoiceDetails(kInv, "7", "Citation", "Smith's \"Guide\"");

  EXPECT_EQ(db.Scalar("SELECT TotalAmount || '|' || BalanceDue || '|' || CustomerName || '|' || CustomerNumber "
                      "FROM InvoiceSessions"),
            "0|12.5|O'Neil Library|0042");
  // The quote routine turns double quotes into apostrophes, as everywhere in the program.
  EXPECT_EQ(db.Scalar("SELECT ItemAmount || '|' || PaymentNumber || '|' || Citation FROM InvoiceDetails"),
            "0|3|Smith's \"Guide\"");
}

TEST_F(LedgerTest, TestModeWorksOnTheTestTablesOnly) {
  // TEST mode switches session.Tables, and the fixture's readers use session.Tables, so Invoice()
  // reads the test table.
  session.SetBillingMode(QStringLiteral("TEST"));
  CreateInvoice(kInvoice, {{7, "80"}});
  ledger.AddInvoiceDetail(kInv, "Late fee", Amount("5"), "", "");
  ledger.AddInvoicePayment(kInv, Money::FromWhole(85), "Cash", "", "");

  EXPECT_EQ(Invoice(kInvoice).Status, "Paid");
  // The request item 7 and the Late fee.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM TestModeInvoiceDetails"), "2");
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM TestModeInvoicePayments"), "1");
  // None of the four live tables received a row.
  for (const char* live : {"InvoiceSessions", "InvoiceDetails", "InvoicePayments", "InvoiceTracking"})
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(live)), "0") << live;
}

// Bad numbers and amounts are refused before any statement; an item or a payment that another
// workstation has deleted or voided meanwhile is refused before the totals could move.
TEST_F(LedgerTest, RefusesBadInputAndGoneItemsOrPaymentsLeavingTheInvoiceAlone) {
  CreateInvoice(kInvoice, {{7, "80"}});
  // Payments 1 (20) and 2 (10), then the void of 2 as payment 3 (−10). So 2 is already voided, 3
  // is a void, and 9 never existed.
  ledger.AddInvoicePayment(kInv, Money::FromWhole(20), "Cash", "", "");
  ledger.AddInvoicePayment(kInv, Money::FromWhole(10), "Cash", "", "");
  ledger.VoidInvoicePayment(kInv, "2", Money::FromWhole(10), "Entered twice");
  const QString before = Snapshot(kInvoice);

  struct BadCall {
    std::function<void(InvoiceLedger&)> call;
    const char* message;
  };
  // Some entries call Money::ParseChecked directly, to check the amount messages without the
  // ledger. Control-character positions count from 1, so "a\0b" reports position 2 and "ILL\x02"
  // position 4.
  const BadCall calls[] = {
      {[](InvoiceLedger& l) { Money::ParseChecked("abc", "item amount"); },
       "The item amount 'abc' is not a valid amount."},
      {[](InvoiceLedger& l) { Money::ParseChecked("", "item amount"); }, "The item amount '' is not a valid amount."},
      {[](InvoiceLedger& l) { Money::ParseChecked("5,00", "item amount"); },
       "The item amount '5,00' is not a valid amount."},
      {[](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Fee", "1; DELETE FROM InvoiceDetails", Amount("5"), "", ""); },
       "The detail number '1; DELETE FROM InvoiceDetails' is not a whole number."},
      {[](InvoiceLedger& l) { l.AddInvoicePayment("1001 OR 1=1", Money::FromWhole(1), "", "", ""); },
       "The invoice number '1001 OR 1=1' is not a whole number."},
      {[](InvoiceLedger& l) { l.DeleteInvoiceDetail(kInv, ""); }, "The detail number '' is not a whole number."},
      {[](InvoiceLedger& l) { Money::ParseChecked("12.5x", "item amount"); },
       "The item amount '12.5x' is not a valid amount."},
      {[](InvoiceLedger& l) { Money::ParseChecked("ten", "item amount"); },
       "The item amount 'ten' is not a valid amount."},
      {[](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "8", Amount("12.5")); },
       "Item 8 of invoice 1001 no longer exists."},
      {[](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "8", "Fee", Amount("12.5"), "", ""); },
       "Item 8 of invoice 1001 no longer exists."},
      {[](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "2", Money::FromWhole(10), ""); },
       "Payment 2 of invoice 1001 cannot be voided."},
      {[](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "3", Money::FromWhole(-10), ""); },
       "Payment 3 of invoice 1001 cannot be voided."},
      {[](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "9", Money::FromWhole(20), ""); },
       "Payment 9 of invoice 1001 no longer exists."},
      {[](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "1a", Money::FromWhole(20), ""); },
       "The payment number '1a' is not a whole number."},
      {[](InvoiceLedger& l) { l.UpdateInvoiceSession(kInv, "TotalAmount", "12;"); },
       "The amount '12;' is not a valid amount."},
      {[](InvoiceLedger& l) { l.UpdateInvoiceSession(kInv, "Status = 'x' --", "v"); },
       "'Status = 'x' --' is not a column name."},
      {[](InvoiceLedger& l) { l.UpdateInvoiceDetails(kInv, "7", "ItemAmount", "x"); },
       "The item amount 'x' is not a valid amount."},
      {[](InvoiceLedger& l) { l.UpdateInvoiceDetails(kInv, "7", "PaymentNumber", "1.5"); },
       "The payment number '1.5' is not a whole number."},
      {[](InvoiceLedger& l) { l.UpdateInvoiceTracking("", "Paid", ""); },
       "The invoice number '' is not a whole number."},
      {[](InvoiceLedger& l) { l.InvoiceDetailTypeExists("x", "Fee"); },
       "The invoice number 'x' is not a whole number."},
      // Typed text the database cannot hold: refused naming the field, before any statement.
      {[](InvoiceLedger& l) { l.AddInvoiceDetail(kInv, "Fee", Amount("5"), QString::fromUtf8("a\0b", 3), ""); },
       "The note holds a character that cannot be stored (the control character 0 at position 2). Remove it and try "
       "again."},
      {[](InvoiceLedger& l) { l.ModifyInvoiceDetail(kInv, "7", "Transaction", Amount("80"), "", "ILL\x02"); },
       "The ILL number holds a character that cannot be stored (the control character 2 at position 4). Remove it and "
       "try again."},
      {[](InvoiceLedger& l) { l.AddInvoicePayment(kInv, Money::FromWhole(1), "Cash\x1B", "", ""); },
       "The payment method holds a character that cannot be stored (the control character 27 at position 5). Remove it "
       "and try again."},
      {[](InvoiceLedger& l) { l.VoidInvoicePayment(kInv, "1", Money::FromWhole(20), QString::fromUtf8("\0", 1)); },
       "The payment notes holds a character that cannot be stored (the control character 0 at position 1). Remove it "
       "and try again."},
      {[](InvoiceLedger& l) { l.UpdateInvoiceDetails(kInv, "7", "Citation", "x\x0B"); },
       "The Citation holds a character that cannot be stored (the control character 11 at position 2). Remove it and "
       "try again."},
  };
  for (const BadCall& bad : calls) {
    try {
      bad.call(ledger);
      ADD_FAILURE() << "accepted: " << bad.message;
    } catch (const DatabaseError& error) {
      // A DatabaseError means a statement ran, and that counts as a failure even if the message
      // were right.
      ADD_FAILURE() << "reached the database: " << error.what();
    } catch (const AppError& error) {
      // Only the exact message passes, which is why each entry carries its full text.
      EXPECT_EQ(error.Message(), QString::fromUtf8(bad.message));
    }
  }
  EXPECT_EQ(Snapshot(kInvoice), before);
}

TEST_F(LedgerTest, LogsEachStepOnTheMainFormsLogger) {
  CreateInvoice(kInvoice, {{7, "60"}});
  // Both files live under the test's home directory.
  const QString logFile = QDir(TestHome()).filePath("ledger.log");
  const QString properties = QDir(TestHome()).filePath("Tallyvex.log4d.props");
  QFile props(properties);
  ASSERT_TRUE(props.open(QIODevice::WriteOnly));
  // The root logger is kept at ERROR while TMainForm is at DEBUG, so only the ledger's TMainForm
  // lines reach the file. arg() replaces only %1, leaving the layout's %p, %m and %n intact.
  props.write(QStringLiteral("log4d.rootLogger=ERROR,Log\n"
                             "log4d.logger.TMainForm=DEBUG\n"
                             "log4d.appender.Log=TLogFileAppender\n"
                             "log4d.appender.Log.fileName=%1\n"
                             "log4d.appender.Log.layout=TLogPatternLayout\n"
                             "log4d.appender.Log.layout.pattern=[%p] %m%n\n")
                  .arg(logFile)
                  .toUtf8());
  props.close();

  // Logging is turned on only after CreateInvoice, so its steps stay out of the file.
  ConfigureLoggingFrom(properties);
  ledger.AddInvoiceDetail(kInv, "Late fee", Amount("5"), "", "");
  ledger.ModifyInvoiceDetail(kInv, "1", Amount("7.50"));
  // An empty path turns the file logging off again before the file is read.
  ConfigureLoggingFrom(QString());

  QFile log(logFile);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // For each change the balance is written before the total, then the history line and the status.
  // The modify step goes 65 − 5 + 7.50 = 67.5.
  EXPECT_EQ(
      QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts),
      QStringList({
          "[INFO] Adding Detail 1 to Invoice 1001",
          "[DEBUG] Updating InvoiceSession [InvNo: 1001] BalanceDue: 65",
          "[DEBUG] Updating InvoiceSession [InvNo: 1001] TotalAmount: 65",
          "[INFO] [InvoiceTracking Update] Invoice 1001 - Status: Invoice Modified / Detail: Late fee (1) for $5.00 "
          "added",
          "[DEBUG] Inserting InvoiceTracking entry",
          "[DEBUG] Processing conditional invoice tracking update if status does not match InvoiceSession Status",
          "[INFO] Updating InvoiceSession Status for Invoice 1001: Invoice Modified",
          "[DEBUG] Updating InvoiceDetails [InvNo: 1001 / Detail: 1] ItemAmount: 7.5",
          "[DEBUG] Updating InvoiceSession [InvNo: 1001] BalanceDue: 67.5",
          "[DEBUG] Updating InvoiceSession [InvNo: 1001] TotalAmount: 67.5",
          "[INFO] [InvoiceTracking Update] Invoice 1001 - Status: Invoice Modified / Detail: Item 1 amount changed "
          "from $5.00 to $7.50",
          "[DEBUG] Inserting InvoiceTracking entry",
          "[DEBUG] Processing conditional invoice tracking update if status does not match InvoiceSession Status",
          "[INFO] Updating InvoiceSession Status for Invoice 1001: Invoice Modified",
      }));
}

}  // namespace
