// The billing-charges window through its real widgets.
#include "charges/widgets/Billing.h"

#include "ChargesFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Every test starts from request 500 with one stored Standard Charges line (base 1, per page 0.15,
// quantity 11, total 3.15). The other lines come from the usual site's defaults when the window
// opens.
class BillingFormTest : public ChargesTest {
 public:
  void SetUp() override {
    ChargesTest::SetUp();
    AddUsualSite();
    AddRequest({});
    AddStoredLine(500, "Standard Charges", "1", "0.15", "11", "3.15");
  }

  // The window opened for a request, as its caller shows it.
  std::unique_ptr<TBillingForm> Opened(const QString& tn = QStringLiteral("500")) {
    auto form = std::make_unique<TBillingForm>(session);
    form->tn = tn;
    form->show();
    QCoreApplication::processEvents();
    return form;
  }

  // Looks up by object name and returns null when no such child exists.
  static QLineEdit* Edit(TBillingForm& form, const char* name) {
    return form.findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  static QComboBox* Selector(TBillingForm& form, const char* name) {
    return form.findChild<QComboBox*>(QString::fromLatin1(name));
  }
  static QString Texts(TBillingForm& form, std::initializer_list<const char*> names) {
    QStringList texts;
    for (const char* name : names) texts << Edit(form, name)->text();
    return texts.join(QLatin1Char('|'));
  }
};

TEST_F(BillingFormTest, OpensWithTheStoredLinesRecalculated) {
  auto form = Opened();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Update Billing Charges (500)"));
  EXPECT_EQ(Texts(*form, {"SCBF", "SCPP", "SCQ", "SCT"}), QStringLiteral("1.00|0.15|11|3.15"));
  EXPECT_EQ(Selector(*form, "SL")->currentText(), QStringLiteral("Regular"));
  EXPECT_EQ(Selector(*form, "SF")->currentText(), QStringLiteral("Mail"));
  EXPECT_EQ(Texts(*form, {"SFBF", "SFPP", "SFQ", "SFT"}), QStringLiteral("3.50|0.00|1|3.50"));
  EXPECT_EQ(Selector(*form, "OF1")->currentText(), QStringLiteral("No Additional Charges (1)"));
  EXPECT_EQ(Selector(*form, "OF2")->count(), 3);  // the empty choice and the two additions
  EXPECT_EQ(Edit(*form, "BillingAmount")->text(), QStringLiteral("6.65"));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("GrandTotalLabel"))->text(), QStringLiteral("Total"));
  EXPECT_TRUE(Edit(*form, "BillingAmount")->isReadOnly());
}

// The masks drop letters, so "1a2.b50" becomes 12.50. The quantity mask takes digits only, so
// "3x4." becomes 34. Rush adds 10.00 (16.65). Scanning then gives 1.00 + 0.15 × 12 = 2.80, for
// 19.45.
TEST_F(BillingFormTest, MasksRefuseLettersAndSelectorsRecalculate) {
  auto form = Opened();
  QLineEdit* base = Edit(*form, "CFBF");
  QTest::keyClicks(base, QStringLiteral("1a2.b50"));
  EXPECT_EQ(base->text(), QStringLiteral("12.50"));
  QLineEdit* quantity = Edit(*form, "OF1Q");
  QTest::keyClicks(quantity, QStringLiteral("3x4."));
  EXPECT_EQ(quantity->text(), QStringLiteral("34"));

  // A selector change recalculates every line: the first additional charge shows its empty
  // choice, so its typed quantity goes.
  Selector(*form, "SL")->setCurrentText(QStringLiteral("Rush"));
  EXPECT_EQ(Texts(*form, {"SLBF", "SLPP", "SLQ", "SLT"}), QStringLiteral("10.00|0.00|1|10.00"));
  EXPECT_EQ(Texts(*form, {"OF1BF", "OF1C", "OF1Q", "OF1T"}), QStringLiteral("|||0.00"));
  EXPECT_EQ(Edit(*form, "BillingAmount")->text(), QStringLiteral("16.65"));
  Selector(*form, "OF1")->setCurrentText(QStringLiteral("Scanning"));
  EXPECT_EQ(Texts(*form, {"OF1BF", "OF1C", "OF1Q", "OF1T"}), QStringLiteral("1.00|0.15|12|2.80"));
  EXPECT_EQ(Edit(*form, "BillingAmount")->text(), QStringLiteral("19.45"));

  // Refresh recalculates the copy fee line to 13.00, and 19.45 + 13.00 = 32.45.
  Edit(*form, "CFPP")->setText(QStringLiteral("0.50"));
  QTest::mouseClick(form->RefreshButton, Qt::LeftButton);
  EXPECT_EQ(Edit(*form, "CFT")->text(), QStringLiteral("13.00"));
  EXPECT_EQ(Edit(*form, "BillingAmount")->text(), QStringLiteral("32.45"));
}

// Walks the focus chain from SC, skipping widgets without tab focus or not visible in the form. It
// stops when the chain returns to SC, or after 40 steps so a chain that never returns cannot loop
// forever.
TEST_F(BillingFormTest, TabsRowByRowThenTotalNoteAndButtons) {
  auto form = Opened();
  QStringList order;
  QWidget* widget = Selector(*form, "SC");
  for (int i = 0; i < 40 && order.size() < 40; ++i) {
    order << widget->objectName();
    widget = widget->nextInFocusChain();
    while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(form.get()))
      widget = widget->nextInFocusChain();
    if (widget == Selector(*form, "SC")) break;
  }
  // Expects four rows with base, per page, quantity and total, then three additional rows with C
  // in the per-page slot, then the total, note and buttons.
  QStringList expected;
  for (const char* row : {"SC", "CF", "SL", "SF"})
    for (const char* field : {"", "BF", "PP", "Q", "T"})
      expected << QString::fromLatin1(row) + QString::fromLatin1(field);
  for (const char* row : {"OF1", "OF2", "OF3"})
    for (const char* field : {"", "BF", "C", "Q", "T"})
      expected << QString::fromLatin1(row) + QString::fromLatin1(field);
  expected << QStringLiteral("BillingAmount") << QStringLiteral("BillingNote") << QStringLiteral("RefreshButton")
           << QStringLiteral("UpdateButton") << QStringLiteral("CancelButton");
  EXPECT_EQ(order, expected);
}

// The table is snapshotted first, so the comparison afterwards covers both the escaped and the
// cancelled window.
TEST_F(BillingFormTest, EscapeAndCancelCloseWithoutSaving) {
  const QString before = Rows(QStringLiteral("SELECT * FROM BillingDetails")).join(QLatin1Char('\n'));
  auto escaped = Opened();
  QTest::keyClick(escaped.get(), Qt::Key_Escape);
  EXPECT_EQ(escaped->result(), QDialog::Rejected);
  EXPECT_FALSE(escaped->isVisible());

  auto cancelled = Opened();
  QTest::mouseClick(cancelled->CancelButton, Qt::LeftButton);
  EXPECT_EQ(cancelled->result(), QDialog::Rejected);
  EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM BillingDetails")).join(QLatin1Char('\n')), before);
}

// Rush makes the total 6.65 + 10.00 = 16.65. SavingCharges receives it exactly once, after the
// single Yes/No overwrite question. The note is stored with the amount, and the seven detail rows
// replace the stored ones.
TEST_F(BillingFormTest, UpdateSavesAsksBeforeOverwritingAndHandsTheTotalToTheCaller) {
  auto form = Opened();
  QList<Money> totals;
  form->SavingCharges = [&](Money total) { totals << total; };
  Selector(*form, "SL")->setCurrentText(QStringLiteral("Rush"));
  Edit(*form, "BillingNote")->setText(QStringLiteral("Patron's rush"));
  ui.answers.push_back(MsgResult::Yes);
  QTest::mouseClick(form->UpdateButton, Qt::LeftButton);

  EXPECT_EQ(form->result(), QDialog::Accepted);
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(ui.MessageBoxes()[0].text, QStringLiteral("Do you want to overwrite the billing details for this item?"));
  EXPECT_EQ(ui.MessageBoxes()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(totals, QList<Money>{*Money::Parse(u"16.65")});
  EXPECT_EQ(Rows(QStringLiteral("SELECT Amount, Note FROM Billing")),
            QStringList{QStringLiteral("16.65|Patron's rush")});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM BillingDetails")), QStringList{QStringLiteral("7")});
}

// The trigger makes every History insert abort with "disk full", so the save fails after the Yes.
// The second box shows that reason. The callback never runs, and Billing has no row.
TEST_F(BillingFormTest, AFailedSaveIsShownAndTheWindowStaysOpenWithoutOk) {
  auto form = Opened();
  bool called = false;
  form->SavingCharges = [&](Money) { called = true; };
  db.Exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON History BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  ui.answers.push_back(MsgResult::Yes);
  QTest::mouseClick(form->UpdateButton, Qt::LeftButton);

  EXPECT_NE(form->result(), QDialog::Accepted);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(called);
  ASSERT_EQ(ui.MessageBoxes().size(), 2);
  EXPECT_TRUE(ui.MessageBoxes()[1].text.contains(QLatin1String("disk full")));
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Billing")), QStringList{QStringLiteral("0")});
}

// In TEST mode, Update shows one information box and rejects the window. No overwrite question is
// asked and nothing is written.
TEST_F(BillingFormTest, TestModeRefusesToSave) {
  session.SetBillingMode(QStringLiteral("TEST"));
  auto form = Opened();
  QTest::mouseClick(form->UpdateButton, Qt::LeftButton);
  EXPECT_EQ(form->result(), QDialog::Rejected);
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_EQ(ui.MessageBoxes()[0].caption, QStringLiteral("Test Mode"));
  EXPECT_EQ(ui.MessageBoxes()[0].icon, MsgIcon::Information);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Billing")), QStringList{QStringLiteral("0")});
}

// No request 404 exists in the site. The extra processEvents lets the queued close run, and the
// message names the number.
TEST_F(BillingFormTest, ARequestThatCannotBeReadClosesTheWindowWithAMessage) {
  auto form = Opened(QStringLiteral("404"));
  QCoreApplication::processEvents();
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  EXPECT_TRUE(ui.MessageBoxes()[0].text.contains(QLatin1String("404")));
}

}  // namespace
