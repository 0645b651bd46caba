/*
 * Tests the item-detail and void-note dialogs by setting or typing into their widgets, then
 * checking button state, titles, kept original values and the result code each dialog finishes
 * with. The item dialog takes the fixture's session, and one test fills InvoiceDetails before
 * building it, because the offered item types are expected to come from those rows.
 */
#include "InvoiceWindowsFixture.h"
#include "invoices/widgets/ItemDetail.h"
#include "invoices/widgets/VoidNote.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using InvoiceDialogsTest = InvoiceWindowTest;

// Each row sets both fields on the same dialog. The amount and the type must both be non-blank,
// and the type may not be "transaction" in any letter case or with surrounding blanks. A negative
// amount such as "-1" with "Credit" still enables the button.
TEST_F(InvoiceDialogsTest, TheItemDialogConfirmsOnlyAnAmountWithATypeOtherThanTheRequestType) {
  const struct {
    const char* amount;
    const char* type;
    bool enabled;
  } cases[] = {
      {"5", "Fee", true},          {"5", "Transaction", false}, {"5", " transaction ", false},
      {"5", "TRANSACTION", false}, {"", "Fee", false},          {"   ", "Fee", false},
      {"5", "  ", false},          {"-1", "Credit", true},
  };
  // The button is expected to follow each text change at once, with no event processing between
  // the setters and the check.
  TItemDetailForm dialog(session);
  for (const auto& c : cases) {
    dialog.DetailAmount->setText(QString::fromLatin1(c.amount));
    dialog.DetailType->setEditText(QString::fromLatin1(c.type));
    EXPECT_EQ(dialog.DetailButton->isEnabled(), c.enabled) << c.amount << " / " << c.type;
  }
}

TEST_F(InvoiceDialogsTest, TheItemDialogOffersTheLiveItemTypesAndKeepsWhatItShowedFirst) {
  session.SetBillingMode(QStringLiteral("TEST"));
  db.Exec(
      QStringLiteral("INSERT INTO InvoiceDetails (InvoiceNumber, DetailType, DetailNumber, ItemAmount) VALUES "
                     "(1, N'Postage', 1, 2), (1, N'Fee', 2, 1), (1, N'Transaction', 7, 1), (2, N'Fee', 1, 1)"));
  db.Exec(
      QStringLiteral("INSERT INTO TestModeInvoiceDetails (InvoiceNumber, DetailType, DetailNumber, ItemAmount) "
                     "VALUES (1, N'Test only', 1, 2)"));
  TItemDetailForm dialog(session);
  QStringList types;
  for (int i = 0; i < dialog.DetailType->count(); ++i) types << dialog.DetailType->itemText(i);
  // The rows hold Postage, Fee, Transaction and Fee again, plus a TestModeInvoiceDetails row,
  // while the mode is TEST. The expectation is each type from InvoiceDetails once, alphabetically,
  // without "Transaction" and without "Test only".
  EXPECT_EQ(types, QStringList({"Fee", "Postage"}));

  // Mode 1 with SetItem before show() gives the update wording. Changing the note afterwards must
  // leave OriginalNote as SetItem set it.
  dialog.Mode = 1;
  dialog.SetItem(QStringLiteral("Fee"), QStringLiteral("2.00"), QStringLiteral("note"));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Update Item Detail"));
  EXPECT_EQ(dialog.DetailButton->text(), QStringLiteral("Update Item"));
  EXPECT_TRUE(dialog.DetailButton->isEnabled());
  dialog.DetailNote->setText(QStringLiteral("changed"));
  EXPECT_EQ(dialog.OriginalType, QStringLiteral("Fee"));
  EXPECT_EQ(dialog.OriginalAmount, QStringLiteral("2.00"));
  EXPECT_EQ(dialog.OriginalNote, QStringLiteral("note"));

  // A dialog left in its default mode shows the add wording, and its button starts disabled
  // because both fields are empty.
  TItemDetailForm adding(session);
  adding.show();
  EXPECT_EQ(adding.windowTitle(), QStringLiteral("Add Item Detail"));
  EXPECT_EQ(adding.DetailButton->text(), QStringLiteral("Add Item"));
  EXPECT_FALSE(adding.DetailButton->isEnabled());
}

TEST_F(InvoiceDialogsTest, TheVoidNoteTakesAnyTextBlanksIncluded) {
  TVoidNoteForm dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Void Payment Confirmation"));
  EXPECT_FALSE(dialog.VoidButton->isEnabled());
  // keyClicks goes through real key input. A single blank is enough to enable the button, and
  // clearing the note disables it again.
  QTest::keyClicks(dialog.Note, QStringLiteral(" "));
  EXPECT_TRUE(dialog.VoidButton->isEnabled());
  dialog.Note->clear();
  EXPECT_FALSE(dialog.VoidButton->isEnabled());
  EXPECT_EQ(dialog.Note->maxLength(), 100);
}

// Escape and the window frame cancel both dialogs; only their confirm buttons accept.
TEST_F(InvoiceDialogsTest, EscapeAndTheWindowFrameCancel) {
  auto outcome = [](QDialog& dialog, const std::function<void()>& act) {
    // -1 tells a dialog that never finished apart from Rejected (0) and Accepted (1).
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&result](int r) { result = r; });
    dialog.show();
    act();
    return result;
  };
  TVoidNoteForm voidNote;
  voidNote.Note->setText(QStringLiteral("x"));
  EXPECT_EQ(outcome(voidNote, [&] { QTest::keyClick(voidNote.Note, Qt::Key_Escape); }), QDialog::Rejected);
  EXPECT_EQ(outcome(voidNote, [&] { voidNote.close(); }), QDialog::Rejected);
  EXPECT_EQ(outcome(voidNote, [&] { QTest::keyClick(voidNote.Note, Qt::Key_Return); }), QDialog::Accepted);

  TItemDetailForm item(session);
  // "Fee" with "1" meets the first test's rule, so the button is enabled before it is clicked.
  item.SetItem(QStringLiteral("Fee"), QStringLiteral("1"), QString());
  EXPECT_EQ(outcome(item, [&] { QTest::keyClick(item.DetailNote, Qt::Key_Escape); }), QDialog::Rejected);
  EXPECT_EQ(outcome(item, [&] { item.close(); }), QDialog::Rejected);
  EXPECT_EQ(outcome(item, [&] { item.DetailButton->click(); }), QDialog::Accepted);
}

}  // namespace
