// A long random sequence of ledger operations on a few invoices: after every step the stored
// running totals must agree with the items and payments, and the status with the balance.
#include "LedgerFixture.h"

#include <random>

namespace {

// Drives one invoice at random and predicts the status each step must leave, working from the
// balance the database holds after the step.
class RandomLedger {
 public:
  RandomLedger(TestDatabase& db, InvoiceLedger& ledger) : db_(db), ledger_(ledger) {}

  // Performs one random operation on the invoice and returns the status it must leave.
  QString Step(int invoice, const QString& statusBefore) {
    const QString inv = QString::number(invoice);
    // All item numbers in rowid order. Amount-only changes may touch any item, request items
    // included.
    const QStringList items = Column(invoice, "InvoiceDetails", "DetailNumber", "1 = 1");
    // Deleting and rewriting are for added items; request items change only their amount.
    const QStringList added = Column(invoice, "InvoiceDetails", "DetailNumber", "DetailType <> 'Transaction'");
    // Each entry is "number=amount", so split('=') gives the arguments VoidInvoicePayment needs.
    const QStringList voidable = Column(invoice, "InvoicePayments", "PaymentNumber || '=' || PaymentAmount",
                                        "PaymentAmount > 0 AND PaymentMethod <> 'VOID' AND ReferenceNumber <> 'VOID' "
                                        "AND PaymentNotes NOT LIKE '(VOID)%'");
    switch (Pick(6)) {
      case 0:
        ledger_.AddInvoiceDetail(inv, "Fee", RandomAmount(), "Random fee", "");
        return "Invoice Modified";
      case 1:
        // With nothing to delete, the break falls through to the plain item addition at the end of
        // Step.
        if (added.isEmpty()) break;
        ledger_.DeleteInvoiceDetail(inv, added[Pick(added.size())]);
        // After an item change the status is Paid only when nothing is due. A negative or positive
        // balance stays Invoice Modified.
        return ItemChangeStatus(invoice);
      case 2:
        if (items.isEmpty()) break;
        ledger_.ModifyInvoiceDetail(inv, items[Pick(items.size())], SometimesZeroingAmount(invoice));
        return ItemChangeStatus(invoice);
      case 3: {
        if (added.isEmpty()) break;
        const QString item = added[Pick(added.size())];
        const Money oldAmount =
            *Money::Parse(Scalar(invoice, "InvoiceDetails", "ItemAmount", "DetailNumber = " + item));
        // Half the time the rewrite keeps the amount. Then totals and status must not move, so the
        // status read before the step is expected.
        const Money newAmount = Pick(2) == 0 ? oldAmount : RandomAmount();
        ledger_.ModifyInvoiceDetail(inv, item, "Fee", newAmount, "Rewritten", "ILL-" + item);
        return newAmount == oldAmount ? statusBefore : ItemChangeStatus(invoice);
      }
      case 4:
        ledger_.AddInvoicePayment(inv, PaymentAmount(invoice), "Cash", "R" + QString::number(Pick(1000)), "");
        return PaymentStatus(invoice);
      case 5: {
        if (voidable.isEmpty()) break;
        const QStringList payment = voidable[Pick(voidable.size())].split('=');
        // payment[0] is the payment number and payment[1] its amount, from the "number=amount"
        // entry.
        ledger_.VoidInvoicePayment(inv, payment[0], *Money::Parse(payment[1]), "Random void");
        return PaymentStatus(invoice);
      }
    }
    // Reached when the chosen case had nothing to act on; every step changes the invoice.
    ledger_.AddInvoiceDetail(inv, "Fee", RandomAmount(), "Random fee", "");
    return "Invoice Modified";
  }

 private:
  // Returns 0 to count−1. Callers test isEmpty() first, because a count of 0 would make an invalid
  // range.
  int Pick(qsizetype count) { return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(random_); }
  // Cents from -20.00 to 150.00: mostly charges, now and then a credit.
  Money RandomAmount() { return Money::FromUnits(std::uniform_int_distribution<int>(-2000, 15000)(random_) * 100); }

  // "1 = 1" adds no condition beyond the invoice number.
  Money Balance(int invoice) { return *Money::Parse(Scalar(invoice, "InvoiceSessions", "BalanceDue", "1 = 1")); }

  // Every third payment settles the balance exactly, so "Paid" comes up often.
  Money PaymentAmount(int invoice) {
    const Money balance = Balance(invoice);
    // Only a positive balance can be settled exactly. Otherwise the payment is 0.01 to 120.00 (1
    // to 12000 cents, 100 units each).
    if (Pick(3) == 0 && balance > Money()) return balance;
    return Money::FromUnits(std::uniform_int_distribution<int>(1, 12000)(random_) * 100);
  }
  // Now and then the amount that makes the balance exactly zero.
  Money SometimesZeroingAmount(int invoice) { return Pick(4) == 0 ? Money() - Balance(invoice) : RandomAmount(); }

  // Status expected after deleting or re-amounting an item.
  QString ItemChangeStatus(int invoice) { return Balance(invoice).IsZero() ? "Paid" : "Invoice Modified"; }
  QString PaymentStatus(int invoice) {
    const Money balance = Balance(invoice);
    // A negative balance means more was paid than is owed.
    return balance.IsZero() ? "Paid" : balance > Money() ? "Partial Payment" : "Overpaid";
  }

  // `where` is pasted into the SQL as written, so callers pass SQL conditions.
  QString Scalar(int invoice, const char* table, const char* column, const QString& where) {
    return db_.Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE InvoiceNumber = %3 AND %4")
                          .arg(QString::fromLatin1(column), QString::fromLatin1(table))
                          .arg(invoice)
                          .arg(where));
  }
  // rowid order keeps the lists in the same order on every run, so the seeded picks repeat
  // exactly.
  QStringList Column(int invoice, const char* table, const char* column, const char* where) {
    QStringList values;
    const Dataset data = db_.Query(QStringLiteral("SELECT %1 FROM %2 WHERE InvoiceNumber = %3 AND %4 ORDER BY rowid")
                                       .arg(QString::fromLatin1(column), QString::fromLatin1(table))
                                       .arg(invoice)
                                       .arg(QString::fromLatin1(where)));
    for (const QVariantList& row : data.rows) values << row[0].toString();
    return values;
  }

  TestDatabase& db_;
  InvoiceLedger& ledger_;
  // A fixed seed gives the same 300 steps every run, so a failing step number can be reproduced.
  std::mt19937 random_{20261212};
};

TEST_F(LedgerTest, RandomOperationsKeepTotalsBalanceAndStatusInStep) {
  const QList<int> invoices = {3001, 3002, 3003};
  // Three invoices of different shapes, one with a total of only 0.05.
  CreateInvoice(3001, {{71001, "12.50"}, {71002, "30"}});
  CreateInvoice(3002, {{72001, "0.05"}});
  CreateInvoice(3003, {{73001, "99.99"}, {73002, "1"}, {73003, "250"}});

  RandomLedger random(db, ledger);
  // A generator of its own for choosing the invoice, separate from the one RandomLedger uses for
  // operations.
  std::mt19937 chooser(7);
  for (int step = 0; step < 300; ++step) {
    const int invoice = invoices[std::uniform_int_distribution<int>(0, 2)(chooser)];
    // The status is read before the step, for the rewrite case that must keep it.
    const QString expectedStatus = random.Step(invoice, Invoice(invoice).Status);

    const InvoiceRow row = Invoice(invoice);
    // IFNULL turns the NULL sum of an invoice with no items into 0.
    const Money items = *Money::Parse(db.Scalar(
        QStringLiteral("SELECT IFNULL(SUM(ItemAmount), 0) FROM InvoiceDetails WHERE InvoiceNumber = %1").arg(invoice)));
    const Money payments = *Money::Parse(
        db.Scalar(QStringLiteral("SELECT IFNULL(SUM(PaymentAmount), 0) FROM InvoicePayments WHERE InvoiceNumber = %1")
                      .arg(invoice)));
    // The stored total must equal the sum of the items, credits and zeros included.
    ASSERT_EQ(row.TotalAmount, items) << "step " << step << ", invoice " << invoice;
    // Voids are stored as negative payments, so summing PaymentAmount already takes them off.
    ASSERT_EQ(row.BalanceDue, row.TotalAmount - payments) << "step " << step << ", invoice " << invoice;
    ASSERT_EQ(row.Status, expectedStatus) << "step " << step << ", invoice " << invoice;
  }

  // Numbers stay unique per invoice: payments and voids 1..n, added items without repeats.
  for (int invoice : invoices) {
    // COUNT − COUNT(DISTINCT) is 0 with no repeats, and MAX − COUNT is then 0 only when the
    // numbers run 1..n. Numbers 1,2,4 give 3 − 3 + 4 − 3 = 1, and no payments give 0.
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT PaymentNumber) + IFNULL(MAX(PaymentNumber), 0) "
                                 "- COUNT(*) FROM InvoicePayments WHERE InvoiceNumber = %1")
                      .arg(invoice)),
        "0");
    // Added items are numbered without repeats, but gaps are allowed, since items get deleted.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT DetailNumber) FROM InvoiceDetails "
                                       "WHERE InvoiceNumber = %1")
                            .arg(invoice)),
              "0");
  }
}

}  // namespace
