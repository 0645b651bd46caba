/*
 * Tests the invoice details window as a user drives it: header and address fields for each process
 * type, which tab is shown, payments and voids, adding, editing and deleting items, cancelling the
 * invoice, a failed change and printing. The fixture adds a Borrowing invoice 1 and a Lending
 * invoice 6, then builds one form on the shared session, ledger and printer. Open sets InvNo and
 * shows the form, which loads that invoice. Dialogs are answered by callbacks given to WhenModal
 * before the action that opens them, and message boxes by the queued ui.answers. Results are
 * checked both on the widgets and in the database.
 */
#include "invoices/widgets/InvoiceDetail.h"

#include "InvoiceWindowsFixture.h"
#include "charges/widgets/Billing.h"
#include "invoices/widgets/ItemDetail.h"
#include "invoices/widgets/VoidNote.h"
#include "reports/widgets/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The details window as the program creates it, on a Borrowing invoice 1 of ann O'Brien
// (requests 101 of 5.00 and 102 of 7.50) and a Lending invoice 6 of the Lake Library.
class InvoiceDetailFormTest : public InvoiceWindowTest {
 protected:
  void SetUp() override {
    InvoiceWindowTest::SetUp();
    // Ann's shipping address has only a street line. Her billing address has an empty second line,
    // which the window must skip.
    AddPatron(QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("O'Brien"), {QStringLiteral("1 Main St")},
              {QStringLiteral("PO Box 5"), QString(), QStringLiteral("Springfield"), QStringLiteral("IL"),
               QStringLiteral("62701")});
    AddLibrary(QStringLiteral("LAKE"), 1, QStringLiteral("Lake Library"), QStringLiteral("Yes"), QStringLiteral("No"));
    // Invoice 1 totals 5 + 7.50 = 12.50, the figure the later balance checks start from.
    AddInvoiceOf(1, ProcessType::Borrowing(), QStringLiteral("ann"), 0,
                 {{101, "5", "Journal of Things"}, {102, "7.5", "Atlas"}});
    AddInvoiceOf(6, ProcessType::Lending(), QStringLiteral("LAKE"), 1, {{106, "9", "Loan"}});
    form = std::make_unique<TInvoiceDetailForm>(session, ledger, printer);
  }
  void TearDown() override {
    // Destroys the form before the base fixture tears down the session, ledger and printer it was
    // built on.
    form.reset();
    InvoiceWindowTest::TearDown();
  }

  void Open(const QString& invoice) {
    form->InvNo = invoice;
    // The load happens on show, and ProcessEvents lets it finish before the test reads any widget.
    form->show();
    ProcessEvents();
  }

  template <class T>
  T* Find(const char* name) {
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    if (!widget) ADD_FAILURE() << "no widget " << name;
    return widget;
  }
  QString Text(const char* label) { return Find<QLabel>(label)->text(); }
  // Clears the field, then types key by key so the validators and change handlers run as they
  // would for a user.
  static void Type(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  void Select(const char* grid, int row) {
    Find<DataGrid>(grid)->selectRow(row);
    ProcessEvents();
  }
  // Opens the payments grid's menu on a row and says whether "Void Payment" may be chosen.
  bool Voidable(int row) {
    Select("PaymentsGrid", row);
    // The popup handler is called directly because that is where the enabled state of "Void
    // Payment" is set.
    form->PaymentsPopupOpening();
    return Find<QAction>("VoidPaymentItem")->isEnabled();
  }
  void Pay(const QString& amount, const QString& notes = QString()) {
    Type(Find<QLineEdit>("PaymentAmount"), amount);
    Type(Find<QLineEdit>("PaymentNote"), notes);
    Find<QPushButton>("AddPaymentButton")->click();
  }
  void AddItem(const QString& amount, const QString& type, const QString& note = QString()) {
    Type(Find<QLineEdit>("DetailAmount"), amount);
    Find<QComboBox>("DetailType")->setEditText(type);
    Type(Find<QLineEdit>("DetailNote"), note);
    Find<QPushButton>("AddItemButton")->click();
  }
  QStringList Items() {
    // Sorting by type, then number, lists added Credit and Fee items before the Transaction items
    // of the requests.
    return db.Rows(
        QStringLiteral("SELECT DetailNumber, DetailType, ItemAmount, Citation FROM InvoiceDetails "
                       "WHERE InvoiceNumber = 1 ORDER BY DetailType, DetailNumber"));
  }

  std::unique_ptr<TInvoiceDetailForm> form;
};

TEST_F(InvoiceDetailFormTest, TheHeaderFollowsTheProcessType) {
  Open(QStringLiteral("1"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Invoice Details"));
  EXPECT_EQ(Text("InvoiceNumber"), QStringLiteral("1"));
  EXPECT_EQ(Text("TotalAmount"), QStringLiteral("$12.50"));
  EXPECT_EQ(Text("TotalPayments"), QStringLiteral("$0.00"));
  EXPECT_EQ(Text("BalanceDue"), QStringLiteral("$12.50"));
  EXPECT_EQ(Text("CurrentStatus"), QStringLiteral("Invoice Generated"));
  EXPECT_EQ(Text("BeginDate"), QStringLiteral("11/1/26"));
  EXPECT_EQ(form->SymbolLabel->text(), QStringLiteral("Userna&me:"));
  EXPECT_EQ(form->NameLabel->text(), QStringLiteral("&Name:"));
  EXPECT_EQ(Find<QLineEdit>("Symbol")->text(), QStringLiteral("ann"));
  EXPECT_EQ(Find<QLineEdit>("CustomerName")->text(), QStringLiteral("Ann O'Brien"));
  EXPECT_EQ(Find<QLineEdit>("Number")->text(), QStringLiteral("7"));
  EXPECT_EQ(Find<QLineEdit>("Department")->text(), QStringLiteral("Chemistry"));
  // No city, state or zip: only the street line.
  EXPECT_EQ(Find<QPlainTextEdit>("ShippingAddress")->toPlainText(), QStringLiteral("1 Main St"));
  // The empty second billing line is dropped, and the city line reads "Springfield, IL 62701".
  EXPECT_EQ(Find<QPlainTextEdit>("BillingAddress")->toPlainText(), QStringLiteral("PO Box 5\nSpringfield, IL 62701"));
  EXPECT_FALSE(Find<QLineEdit>("Department")->isHidden());
  EXPECT_TRUE(Find<QCheckBox>("DoclineEFTS")->isHidden());
  EXPECT_EQ(form->ItemsGrid->Model()->rowCount(), 2);
  EXPECT_EQ(form->ItemsGrid->Model()->DisplayText(1, 4), QStringLiteral("$7.50"));
  EXPECT_EQ(form->TrackingGrid->Model()->DisplayText(2, 1), QStringLiteral("Invoice Generated"));
  // Hidden first so that the next Open shows the form again and reloads it.
  form->hide();

  session.CurrentProcessType = ProcessType::Lending();
  Open(QStringLiteral("6"));
  EXPECT_EQ(form->SymbolLabel->text(), QStringLiteral("Sy&mbol:"));
  EXPECT_EQ(form->NameLabel->text(), QStringLiteral("Institutio&n"));
  EXPECT_EQ(Find<QLineEdit>("Symbol")->text(), QStringLiteral("LAKE"));
  EXPECT_EQ(Find<QLineEdit>("CustomerName")->text(), QStringLiteral("Lake Library"));
  EXPECT_EQ(Find<QLineEdit>("Number")->text(), QStringLiteral("1"));
  // A lone "," is no address line.
  EXPECT_EQ(Find<QPlainTextEdit>("ShippingAddress")->toPlainText(), QStringLiteral("Library Road 1"));
  EXPECT_EQ(Find<QPlainTextEdit>("BillingAddress")->toPlainText(), QStringLiteral("Accounts\nLake City"));
  // The Department field is shown only for Borrowing, and the DoclineEFTS box only for Lending.
  EXPECT_TRUE(Find<QLineEdit>("Department")->isHidden());
  EXPECT_FALSE(Find<QCheckBox>("DoclineEFTS")->isHidden());
  EXPECT_TRUE(Find<QCheckBox>("DoclineEFTS")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("OverrideQSF")->isChecked());
}

TEST_F(InvoiceDetailFormTest, TheTabStaysForTheSameInvoiceAndGoesBackToPaymentsForAnother) {
  Open(QStringLiteral("1"));
  auto* tabs = Find<QTabWidget>("PageControl");
  tabs->setCurrentWidget(form->ItemsTab);
  AddItem(QStringLiteral("1"), QStringLiteral("Fee"));
  EXPECT_EQ(tabs->currentWidget(), form->ItemsTab);
  form->hide();
  // Reopening the same invoice keeps the Items tab. Opening invoice 6 afterwards goes back to
  // Payments.
  Open(QStringLiteral("1"));
  EXPECT_EQ(tabs->currentWidget(), form->ItemsTab);
  form->hide();
  session.CurrentProcessType = ProcessType::Lending();
  Open(QStringLiteral("6"));
  EXPECT_EQ(tabs->currentWidget(), form->PaymentsTab);
}

TEST_F(InvoiceDetailFormTest, AddPaymentNeedsAPositiveAmount) {
  Open(QStringLiteral("1"));
  auto* button = Find<QPushButton>("AddPaymentButton");
  EXPECT_EQ(Find<QLineEdit>("PaymentAmount")->text(), QStringLiteral("0"));
  EXPECT_FALSE(button->isEnabled());
  // Empty text, a lone sign, negative values, zero and non-numbers all keep Add Payment disabled.
  for (const char* text : {"", "-", "-5", "0", "0.00", "abc"}) {
    Type(Find<QLineEdit>("PaymentAmount"), QString::fromLatin1(text));
    EXPECT_FALSE(button->isEnabled()) << text;
  }
  // The field takes no more than two decimals.
  Type(Find<QLineEdit>("PaymentAmount"), QStringLiteral("0.015"));
  EXPECT_EQ(Find<QLineEdit>("PaymentAmount")->text(), QStringLiteral("0.01"));
  EXPECT_TRUE(button->isEnabled());
}

TEST_F(InvoiceDetailFormTest, PaymentsAndVoidsChangeTheFiguresAndOnlyPlainPaymentsAreVoidable) {
  Open(QStringLiteral("1"));
  // The reference holds quotes, brackets, a percent sign and an underscore, and must be stored
  // exactly as typed.
  Type(Find<QLineEdit>("ReferenceNumber"), QStringLiteral("CHK '7' [a] 100%_"));
  Find<QComboBox>("PaymentMethod")->setEditText(QStringLiteral("Cheque"));
  Pay(QStringLiteral("10"));
  // 12.50 - 10 = 2.50 still due, so the status becomes Partial Payment.
  EXPECT_EQ(Text("BalanceDue"), QStringLiteral("$2.50"));
  EXPECT_EQ(Text("TotalPayments"), QStringLiteral("$10.00"));
  EXPECT_EQ(Text("CurrentStatus"), QStringLiteral("Partial Payment"));
  EXPECT_EQ(Find<QLineEdit>("PaymentAmount")->text(), QStringLiteral("0"));
  // The method typed is added to the choices once.
  EXPECT_EQ(Find<QComboBox>("PaymentMethod")->count(), 1);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ReferenceNumber FROM InvoicePayments")),
            QStringLiteral("CHK '7' [a] 100%_"));

  ASSERT_TRUE(Voidable(0));
  // The callback is registered before the trigger below opens the note dialog. A note of a single
  // space is enough to void.
  WhenModal<TVoidNoteForm>([](TVoidNoteForm* dialog) {
    QTest::keyClicks(dialog->Note, QStringLiteral(" "));
    dialog->VoidButton->click();
  });
  Find<QAction>("VoidPaymentItem")->trigger();
  EXPECT_EQ(Text("TotalPayments"), QStringLiteral("$0.00"));
  EXPECT_EQ(Text("BalanceDue"), QStringLiteral("$12.50"));
  // A void adds a reversing row instead of removing the payment, so there are two rows and the
  // totals return to $0.00 and $12.50.
  EXPECT_EQ(form->PaymentsGrid->Model()->rowCount(), 2);
  EXPECT_FALSE(Voidable(0));  // voided
  EXPECT_FALSE(Voidable(1));  // the void itself

  // This note mentions "(VOID)", yet row 2 stays voidable, so voidability does not depend on the
  // note text.
  Pay(QStringLiteral("2.5"), QStringLiteral("paid late (VOID) was a mistake"));
  EXPECT_TRUE(Voidable(2));
  Pay(QStringLiteral("10"));
  // 2.50 + 10 = 12.50 pays the invoice in full.
  EXPECT_EQ(Text("CurrentStatus"), QStringLiteral("Paid"));

  // Cancelling the note dialog voids nothing.
  WhenModal<TVoidNoteForm>([](TVoidNoteForm* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  Select("PaymentsGrid", 3);
  Find<QAction>("VoidPaymentItem")->trigger();
  // Escape in the note dialog leaves the four rows (payment, void, 2.50, 10) unchanged, with no
  // message box.
  EXPECT_EQ(form->PaymentsGrid->Model()->rowCount(), 4);
  EXPECT_TRUE(ui.MessageBoxes().isEmpty());
}

TEST_F(InvoiceDetailFormTest, AddedItemsAreRoundedToCentsAndNeverOfTheRequestType) {
  Open(QStringLiteral("1"));
  auto* button = Find<QPushButton>("AddItemButton");
  Find<QComboBox>("DetailType")->setEditText(QStringLiteral("Fee"));
  // A blank amount, or an item type of "Transaction" in any case or spacing, or a blank type,
  // keeps Add Item disabled.
  Type(Find<QLineEdit>("DetailAmount"), QStringLiteral(" "));
  EXPECT_FALSE(button->isEnabled());
  Type(Find<QLineEdit>("DetailAmount"), QStringLiteral("1"));
  for (const char* type : {"transaction", " TRANSACTION ", "Transaction", "  "}) {
    Find<QComboBox>("DetailType")->setEditText(QString::fromLatin1(type));
    EXPECT_FALSE(button->isEnabled()) << type;
  }
  // Amounts are rounded to cents, with halves rounded away from zero: 2.346 becomes 2.35, -2.344
  // becomes -2.34, and 2.345 becomes 2.35. The total is 12.50 + 2.35 - 2.34 + 2.35 = 14.86.
  AddItem(QStringLiteral("2.346"), QStringLiteral("Fee"), QStringLiteral("O'Brien's [rush] 10%"));
  AddItem(QStringLiteral("-2.344"), QStringLiteral("Credit"));
  AddItem(QStringLiteral("2.345"), QStringLiteral("Fee"));
  EXPECT_EQ(Items(), QStringList({"2|Credit|-2.34|", "1|Fee|2.35|O'Brien's [rush] 10%", "3|Fee|2.35|",
                                  "101|Transaction|5|Journal of Things", "102|Transaction|7.5|Atlas"}));
  EXPECT_EQ(Text("TotalAmount"), QStringLiteral("$14.86"));
  // Each type added once appears once among the choices.
  EXPECT_EQ(Find<QComboBox>("DetailType")->count(), 2);  // Credit, Fee
}

TEST_F(InvoiceDetailFormTest, EditingAnItemCallsTheFormOfTheChangeAndDeletingAsksFirst) {
  Open(QStringLiteral("1"));
  AddItem(QStringLiteral("2"), QStringLiteral("Fee"), QStringLiteral("first"));
  const int feeRow = 0;  // items are listed by number: 1, then the requests 101 and 102

  // Answers the item dialog that EditItem opens on the fee row, checking that it opens in update
  // mode.
  auto edit = [&](const QString& amount, const QString& note) {
    WhenModal<TItemDetailForm>([amount, note](TItemDetailForm* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Update Item Detail"));
      EXPECT_EQ(dialog->DetailButton->text(), QStringLiteral("Update Item"));
      EXPECT_TRUE(dialog->DetailButton->isEnabled());
      dialog->DetailAmount->setText(amount);
      dialog->DetailNote->setText(note);
      dialog->DetailButton->click();
    });
    Select("ItemsGrid", feeRow);
    Find<QAction>("EditItem")->trigger();
  };
  const int before = Tracking(1).size();
  // Changing only the note logs a plain "updated" line. Changing the amount logs both the old and
  // the new amount.
  edit(QStringLiteral("2.00"), QStringLiteral("second"));
  EXPECT_EQ(Tracking(1).mid(before), QStringList{"Item 1 updated"});
  edit(QStringLiteral("3.00"), QStringLiteral("second"));
  EXPECT_EQ(Tracking(1).mid(before + 1), QStringList{"Item 1 amount changed from $2.00 to $3.00"});
  EXPECT_EQ(Items()[0], QStringLiteral("1|Fee|3|second"));
  // 12.50 + 3.00 for the fee gives $15.50.
  EXPECT_EQ(Text("TotalAmount"), QStringLiteral("$15.50"));

  // An unchanged dialog changes nothing.
  edit(QStringLiteral("3.00"), QStringLiteral("second"));
  EXPECT_EQ(Tracking(1).size(), before + 2);

  // Row 1 is request 101: it can be edited but not deleted.
  Select("ItemsGrid", 1);
  form->ItemsPopupOpening();
  EXPECT_FALSE(Find<QAction>("DeleteItem")->isEnabled());
  EXPECT_TRUE(Find<QAction>("EditItem")->isEnabled());
  Select("ItemsGrid", feeRow);
  form->ItemsPopupOpening();
  ASSERT_TRUE(Find<QAction>("DeleteItem")->isEnabled());
  // The first confirmation is answered No and deletes nothing. The second is answered Yes and
  // removes the fee, leaving only the two requests.
  ui.answers = {MsgResult::No, MsgResult::Yes};
  Find<QAction>("DeleteItem")->trigger();
  EXPECT_EQ(Items().size(), 3);
  Find<QAction>("DeleteItem")->trigger();
  EXPECT_EQ(Items().size(), 2);
  ASSERT_EQ(ui.MessageBoxes().size(), 2);
  EXPECT_EQ(ui.MessageBoxes()[0].text,
            QStringLiteral(
                "This will permanently delete the selected item detail.\r\n\r\nAre you sure you want to continue?"));
  EXPECT_EQ(ui.MessageBoxes()[0].caption, QStringLiteral("Confirm Item Detail Deletion"));
  EXPECT_EQ(Tracking(1).last(), QStringLiteral("Item 1 for $3.00 deleted"));
}

TEST_F(InvoiceDetailFormTest, ARequestItemIsEditedThroughItsChargesAndTheItemFollowsTheSavedTotal) {
  Open(QStringLiteral("1"));
  // Cancelled: nothing changes.
  WhenModal<TBillingForm>([](TBillingForm* billing) { billing->CancelButton->click(); });
  Select("ItemsGrid", 0);
  form->EditItem->trigger();
  EXPECT_EQ(Items()[0], QStringLiteral("101|Transaction|5|Journal of Things"));

  QString saved;
  WhenModal<TBillingForm>([&saved](TBillingForm* billing) {
    EXPECT_EQ(billing->tn, QStringLiteral("101"));
    // Refresh recomputes the billing amount from the new base before Update saves it. The item
    // then follows the saved 6.25, making a total of 6.25 + 7.50 = 13.75.
    billing->Line(ChargeLine::SC).Base->setText(QStringLiteral("6.25"));
    billing->RefreshButton->click();
    saved = billing->BillingAmount->text();
    billing->UpdateButton->click();
  });
  // A double click edits as well.
  Select("ItemsGrid", 0);
  // A double click on a row edits it the same way the menu action does.
  emit form->ItemsGrid->doubleClicked(form->ItemsGrid->currentIndex());
  EXPECT_EQ(saved, QStringLiteral("6.25"));
  EXPECT_EQ(Items()[0], QStringLiteral("101|Transaction|6.25|Journal of Things"));
  EXPECT_EQ(Text("TotalAmount"), QStringLiteral("$13.75"));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Amount FROM Billing WHERE TransactionNumber = 101")),
            QStringLiteral("6.25"));
}

TEST_F(InvoiceDetailFormTest, CancellingAsksClosesAndLeavesTheStatusShown) {
  // The button is enabled by hand so the test can drive it directly.
  form->CancelButton->setEnabled(true);
  Open(QStringLiteral("1"));
  // Answering No keeps the window open and the invoice unchanged. Answering Yes closes the window,
  // marks Cancelled and records the status, while the balance stays at 12.50.
  ui.answers = {MsgResult::No};
  form->CancelButton->click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Cancelled);
  ui.answers = {MsgResult::Yes};
  form->CancelButton->click();
  EXPECT_EQ(ui.MessageBoxes()[1].text, QStringLiteral("Are you sure you want to cancel invoice 1?"));
  EXPECT_EQ(ui.MessageBoxes()[1].caption, QStringLiteral("Confirm Cancel"));
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->Cancelled);
  EXPECT_EQ(Text("CurrentStatus"), QStringLiteral("Cancelled"));
  EXPECT_EQ(Invoice(1).Status, QStringLiteral("Cancelled"));
  EXPECT_EQ(Invoice(1).BalanceDue, Amount("12.5"));

  Open(QStringLiteral("1"));
  // Reopening resets Cancelled, and a cancelled status is shown in bold red.
  EXPECT_FALSE(form->Cancelled);
  EXPECT_TRUE(form->CurrentStatus->font().bold());
  EXPECT_EQ(form->CurrentStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(InvoiceDetailFormTest, AFailedChangeIsShownAndTheWindowShowsWhatTheDatabaseHolds) {
  Open(QStringLiteral("1"));
  AddItem(QStringLiteral("2"), QStringLiteral("Fee"));
  // Another workstation deletes the item and takes a payment meanwhile.
  ledger.DeleteInvoiceDetail(QStringLiteral("1"), QStringLiteral("1"));
  ledger.AddInvoicePayment(QStringLiteral("1"), Amount("1"), QString(), QString(), QString());
  WhenModal<TItemDetailForm>([](TItemDetailForm* dialog) {
    dialog->DetailAmount->setText(QStringLiteral("3.00"));
    dialog->DetailButton->click();
  });
  Select("ItemsGrid", 0);
  // Editing the deleted item fails with one error box. The form then reloads to what the database
  // holds: two request items, $1.00 paid and 12.50 - 1 = $11.50 due.
  form->EditItem->trigger();

  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(ui.MessageBoxes()[0].icon, MsgIcon::Error);
  EXPECT_EQ(form->ItemsGrid->Model()->rowCount(), 2);
  EXPECT_EQ(Text("TotalPayments"), QStringLiteral("$1.00"));
  EXPECT_EQ(Text("BalanceDue"), QStringLiteral("$11.50"));
}

TEST_F(InvoiceDetailFormTest, PrintInvoiceWritesTheInvoiceAndTheGridsKeepTheirArrangement) {
  Open(QStringLiteral("1"));
  form->PrintButton->click();
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(QFile::exists(printer.DataFileName()));
  QStringList printed;
  const PrintTable& table = printer.PrintInvoicesMemData();
  for (int row = 0; row < table.RowCount(); ++row)
    printed << table.Value(row, QStringLiteral("InvoiceNumber")).toString();
  // Each print row repeats its invoice number, so duplicates are removed before checking that only
  // invoice 1 was printed.
  printed.removeDuplicates();
  EXPECT_EQ(printed, QStringList{"1"});

  // A column hidden in the items grid stays hidden through the reload after a change and in
  // the next run's window.
  form->ItemsGrid->horizontalHeader()->hideSection(3);
  AddItem(QStringLiteral("1"), QStringLiteral("Fee"));
  EXPECT_TRUE(form->ItemsGrid->horizontalHeader()->isSectionHidden(3));
  // The first window is closed before the next one is built and shown.
  form->reject();
  TInvoiceDetailForm next(session, ledger, printer);
  next.InvNo = QStringLiteral("1");
  next.show();
  ProcessEvents();
  EXPECT_TRUE(next.ItemsGrid->horizontalHeader()->isSectionHidden(3));
  EXPECT_FALSE(next.PaymentsGrid->horizontalHeader()->isSectionHidden(3));
}

}  // namespace
