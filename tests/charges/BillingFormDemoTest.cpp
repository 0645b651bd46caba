// The billing-charges window on the demo site, opened by transaction number as the invoice
// details window opens it.
#include "charges/widgets/Billing.h"

#include "data/DatabaseConnection.h"
#include "data/EmbeddedDatabase.h"
#include "platform/Clock.h"
#include "platform/widgets/ScriptedUi.h"
#include "session/Session.h"
#include "support/TestEnvironment.h"
#include "tools/DemoSite.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test builds a fresh demo database in the test home. The locale is fixed to US English, so
// amounts are formatted with a '.' decimal point, and the clock is fixed so the demo data and any
// saving see the same time.
class BillingFormDemoTest : public testing::Test {
 public:
  void SetUp() override {
    previousLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Clock::SetFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    SetCurrentUi(&ui);
    const QString path = InHome(QStringLiteral("demo.db"));
    CreateEmbeddedDatabase(path);
    FillDemoSite(path);
    connection.ConnectionString = QStringLiteral("Data Source=sqlite:") + path;
    connection.Open();
    session.SessionUsername = QStringLiteral("demo");
  }
  // Undoes SetUp's global changes in reverse order; the locale in effect before the test is
  // restored.
  void TearDown() override {
    SetCurrentUi(nullptr);
    Clock::Reset();
    QLocale::setDefault(previousLocale_);
  }

  // Sets tn before show, as the invoice window does, since the form loads the request when shown.
  // processEvents runs work queued by showing.
  std::unique_ptr<TBillingForm> Opened(const char* tn) {
    auto form = std::make_unique<TBillingForm>(session);
    form->tn = QString::fromLatin1(tn);
    form->show();
    QCoreApplication::processEvents();
    return form;
  }
  // Joins selector, base, per-page, quantity and total with '|', for example
  // "Rush|10.00|0.00|1|10.00".
  static QString Line(TBillingForm& form, ChargeLine line) {
    const TBillingForm::LineWidgets& w = form.Line(line);
    return QStringList{w.Selector->currentText(), w.Base->text(), w.PerPage->text(), w.Quantity->text(),
                       w.Total->text()}
        .join(QLatin1Char('|'));
  }
  // Returns the first column of the first row as text, or an empty string when the query returns
  // no rows.
  QString Scalar(const QString& sql) {
    const Dataset data = connection.Run(sql).data;
    return data.rows.isEmpty() ? QString() : Field(data.kinds[0], data.rows[0][0], data.columns[0]).AsString();
  }

  ScriptedUi ui;
  DatabaseConnection connection;
  // Declared after connection, so members are built in that order and the session gets an already
  // constructed connection.
  Session session{connection};

 private:
  QLocale previousLocale_;
};

// The stored Rush line of 10.00 plus the standard 6.25 gives 16.25. Switching to Regular, at 0.00,
// saves 6.25, and reopening shows the saved lines and the note.
TEST_F(BillingFormDemoTest, AChangedServiceLevelIsSavedAndShownWhenOpenedAgain) {
  auto form = Opened("1002");
  EXPECT_EQ(Line(*form, ChargeLine::SC), QStringLiteral("Standard Charges|0.00|0.15|35|6.25"));
  EXPECT_EQ(Line(*form, ChargeLine::SL), QStringLiteral("Rush|10.00|0.00|1|10.00"));
  EXPECT_EQ(form->BillingAmount->text(), QStringLiteral("16.25"));  // what the demo site billed

  form->Line(ChargeLine::SL).Selector->setCurrentText(QStringLiteral("Regular"));
  // Answers the overwrite question that Update asks for a request with stored lines.
  ui.answers.push_back(MsgResult::Yes);
  QTest::mouseClick(form->UpdateButton, Qt::LeftButton);
  ASSERT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Amount FROM Billing WHERE TransactionNumber = 1002")),
            QStringLiteral("6.25"));

  auto again = Opened("1002");
  EXPECT_EQ(Line(*again, ChargeLine::SC), QStringLiteral("Standard Charges|0.00|0.15|35|6.25"));
  EXPECT_EQ(Line(*again, ChargeLine::SL), QStringLiteral("Regular|0.00|0.00|1|0.00"));
  EXPECT_EQ(again->BillingAmount->text(), QStringLiteral("6.25"));
  EXPECT_EQ(again->BillingNote->text(), QStringLiteral("Charged to the department's grant"));
}

// Request 1004 has no stored lines: its fields open empty and Update asks nothing. It then writes
// seven detail rows, one per charge line of the window, and adds a history entry.
TEST_F(BillingFormDemoTest, ARequestWithoutStoredLinesGetsThemWithoutBeingAsked) {
  auto form = Opened("1004");
  EXPECT_EQ(Line(*form, ChargeLine::SC), QStringLiteral("Standard Charges||||0.00"));
  form->Line(ChargeLine::SC).Base->setText(QStringLiteral("0.00"));
  form->Line(ChargeLine::SC).Quantity->setText(QStringLiteral("8"));
  form->Line(ChargeLine::OF1).Selector->setCurrentText(QStringLiteral("Publisher's Permission Fee"));
  EXPECT_EQ(form->BillingAmount->text(), QStringLiteral("6.80"));
  QTest::mouseClick(form->UpdateButton, Qt::LeftButton);
  ASSERT_EQ(form->result(), QDialog::Accepted);
  EXPECT_TRUE(ui.MessageBoxes().isEmpty());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM BillingDetails WHERE TransactionNumber = 1004")),
            QStringLiteral("7"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Entry FROM History WHERE TransactionNumber = 1004")),
            QStringLiteral("Billing Details Added"));
}

}  // namespace
