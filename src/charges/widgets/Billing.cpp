/*
 * A fixed-size dialog showing one request's charges as a grid of seven charge lines with a grand
 * total, a note and Refresh, Update and Cancel buttons, backed by a BillingCharges object. On
 * first show it loads the request tn and recalculates. Each recalculation copies the widgets'
 * texts into the sheet (ReadFields), lets BillingCharges compute on them and copies the results
 * back (WriteFields). Selector changes, Refresh and Update run through RunCommand. Update
 * recalculates, asks what to do with stored lines, then saves together with SavingCharges.
 */
#include "charges/widgets/Billing.h"

#include "platform/Ui.h"
#include "platform/widgets/CommandGuard.h"
#include "session/Session.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Amounts as "1234.56" with the workstation's decimal separator; a credit may be negative.
QLineEdit* MoneyEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAlignment(Qt::AlignRight);
  // Escaped because a point is a regex metacharacter; the pattern accepts "12" or "12.50", and
  // only exactly two decimals after the separator.
  const QString point = QRegularExpression::escape(QLocale().decimalPoint());
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d+(%1\\d{2})?").arg(point)), edit));
  return edit;
}

QLineEdit* QuantityEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAlignment(Qt::AlignCenter);
  // Whole numbers only, with no sign.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+")), edit));
  return edit;
}

QLabel* HeaderLabel(QWidget* parent, const QString& name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

TBillingForm::TBillingForm(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      session_(session),
      charges_(session) {
  setObjectName(QStringLiteral("BillingForm"));
  setWindowTitle(QStringLiteral("Update Billing Charges"));
  BuildWindow();
}

TBillingForm::LineWidgets TBillingForm::BuildLine(ChargeLine line, const QString& prefix,
                                                  const QString& perPageSuffix) {
  LineWidgets w;
  w.Selector = new QComboBox(this);
  w.Selector->setObjectName(prefix);
  w.Selector->setMinimumWidth(220);
  w.Base = MoneyEdit(this, prefix + QStringLiteral("BF"));
  w.PerPage = MoneyEdit(this, prefix + perPageSuffix);
  w.Quantity = QuantityEdit(this, prefix + QStringLiteral("Q"));
  w.Total = MoneyEdit(this, prefix + QStringLiteral("T"));
  if (line == ChargeLine::SC || line == ChargeLine::CF) {
    w.Selector->addItem(line == ChargeLine::SC ? StandardChargesName : CopyrightFeesName);
  } else {
    using Handler = void (TBillingForm::*)();
    static const Handler kHandlers[] = {&TBillingForm::SLPropertiesChange, &TBillingForm::SFPropertiesChange,
                                        &TBillingForm::OF1PropertiesChange, &TBillingForm::OF2PropertiesChange,
                                        &TBillingForm::OF3PropertiesChange};
    // Relies on the enum order SC, CF, SL, SF, OF1, OF2, OF3: SL (2) picks entry 0 and OF3 (6)
    // picks entry 4, so a line added to the enum between them would shift every handler.
    const Handler handler = kHandlers[static_cast<int>(line) - static_cast<int>(ChargeLine::SL)];
    // currentIndexChanged fires for changes made in code too, hence the signal blockers wherever
    // the window fills or sets selectors.
    connect(w.Selector, &QComboBox::currentIndexChanged, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
  }
  return w;
}

void TBillingForm::BuildWindow() {
  auto* grid = new QGridLayout;
  grid->addWidget(HeaderLabel(this, QStringLiteral("CategoryLabel"), QStringLiteral("Category")), 0, 0);
  grid->addWidget(HeaderLabel(this, QStringLiteral("BaseFeeLabel"), QStringLiteral("Base Fee")), 0, 1);
  grid->addWidget(HeaderLabel(this, QStringLiteral("PerPageFeeLabel"), QStringLiteral("Per Page Fee")), 0, 2);
  grid->addWidget(HeaderLabel(this, QStringLiteral("QuantityLabel"), QStringLiteral("Quantity")), 0, 3);
  grid->addWidget(HeaderLabel(this, QStringLiteral("TotalLabel"), QStringLiteral("Total")), 0, 4);

  struct Names {
    ChargeLine line;
    const char* prefix;
    const char* perPageSuffix;
  };
  // Object names join prefix and suffix, e.g. "SCBF" or "OF1C"; the additional lines name their
  // per-page edit with "C", the others with "PP".
  static const Names kNames[] = {{ChargeLine::SC, "SC", "PP"},  {ChargeLine::CF, "CF", "PP"},
                                 {ChargeLine::SL, "SL", "PP"},  {ChargeLine::SF, "SF", "PP"},
                                 {ChargeLine::OF1, "OF1", "C"}, {ChargeLine::OF2, "OF2", "C"},
                                 {ChargeLine::OF3, "OF3", "C"}};
  QList<QWidget*> tabOrder;
  for (const Names& n : kNames) {
    LineWidgets& w = lines_[static_cast<int>(n.line)];
    w = BuildLine(n.line, QString::fromLatin1(n.prefix), QString::fromLatin1(n.perPageSuffix));
    // Row 0 holds the headers, so the lines take rows 1 to 7, the separator row 8 and the grand
    // total row 9.
    const int row = static_cast<int>(n.line) + 1;
    int column = 0;
    for (QWidget* widget :
         {static_cast<QWidget*>(w.Selector), static_cast<QWidget*>(w.Base), static_cast<QWidget*>(w.PerPage),
          static_cast<QWidget*>(w.Quantity), static_cast<QWidget*>(w.Total)}) {
      grid->addWidget(widget, row, column++);
      tabOrder << widget;
    }
  }

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  grid->addWidget(separator, kChargeLineCount + 1, 0, 1, 5);

  GrandTotalLabel = new QLabel(QStringLiteral("Total"), this);
  GrandTotalLabel->setObjectName(QStringLiteral("GrandTotalLabel"));
  GrandTotalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  GrandTotalLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: green;"));
  BillingAmount = MoneyEdit(this, QStringLiteral("BillingAmount"));
  // Only WriteFields fills it, from the sheet's computed grand total.
  BillingAmount->setReadOnly(true);
  grid->addWidget(GrandTotalLabel, kChargeLineCount + 2, 0, 1, 4);
  grid->addWidget(BillingAmount, kChargeLineCount + 2, 4);

  auto* noteLabel = new QLabel(QStringLiteral("&Note"), this);
  noteLabel->setObjectName(QStringLiteral("NoteLabel"));
  BillingNote = new QLineEdit(this);
  BillingNote->setObjectName(QStringLiteral("BillingNote"));
  noteLabel->setBuddy(BillingNote);

  RefreshButton = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QString(), this);
  RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
  RefreshButton->setToolTip(QStringLiteral("Refresh"));
  // Not auto-default, so Enter keeps triggering Update, the default button.
  RefreshButton->setAutoDefault(false);
  UpdateButton = new QPushButton(QStringLiteral("&Update"), this);
  UpdateButton->setObjectName(QStringLiteral("UpdateButton"));
  UpdateButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);
  connect(RefreshButton, &QPushButton::clicked, this, [this] { RunCommand([this] { RefreshButtonClick(); }); });
  connect(UpdateButton, &QPushButton::clicked, this, [this] { RunCommand([this] { UpdateButtonClick(); }); });
  // Cancel needs no RunCommand wrapper.
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

  auto* bottom = new QGridLayout;
  bottom->addWidget(noteLabel, 0, 0);
  bottom->addWidget(BillingNote, 1, 0);
  bottom->setColumnStretch(0, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RefreshButton);
  buttons->addWidget(UpdateButton);
  buttons->addWidget(CancelButton);
  bottom->addLayout(buttons, 1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  tabOrder << BillingAmount << BillingNote << RefreshButton << UpdateButton << CancelButton;
  // Chains the widgets row by row, then the total, note and buttons.
  for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TBillingForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Loads only on the first show; showing the dialog again keeps what the fields hold.
  if (shown_) return;
  shown_ = true;
  // loaded becomes true only when FormShow runs to its end. reject is queued so that it runs after
  // showEvent has returned.
  bool loaded = false;
  RunCommand([this, &loaded] {
    FormShow();
    loaded = true;
  });
  // A request that cannot be read leaves nothing to show.
  if (!loaded) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TBillingForm::FormShow() {
  setWindowTitle(QStringLiteral("Update Billing Charges (%1)").arg(tn));
  // When Load fails, the steps below are skipped.
  charges_.Load(tn);
  ShowChoices();
  // After ShowChoices, so the stored selector texts can be found among the refilled choices.
  WriteFields();
  BillingNote->setText(charges_.BillingNote);
  GrandTotalLabel->setText(charges_.GrandTotalCaption());
  // What the stored lines show is worth seeing even when they do not recalculate.
  RunCommand([this] { RecalcAll(); });
}

void TBillingForm::ShowChoices() {
  // Without these blockers, refilling a selector would run its handler and recalculate over values
  // not yet written.
  const QSignalBlocker blockSL(Line(ChargeLine::SL).Selector);
  const QSignalBlocker blockSF(Line(ChargeLine::SF).Selector);
  Line(ChargeLine::SL).Selector->clear();
  Line(ChargeLine::SL).Selector->addItems(charges_.ServiceLevels());
  Line(ChargeLine::SF).Selector->clear();
  Line(ChargeLine::SF).Selector->addItems(charges_.ShippingMethods());
  for (int number = 1; number <= 3; ++number) {
    QComboBox* selector = Line(AdditionalChargeLine(number)).Selector;
    const QSignalBlocker block(selector);
    selector->clear();
    // The empty choice sits first, at index 0, with the text RecalcOF tests for.
    selector->addItem(NoAdditionalCharges(number));
    selector->addItems(charges_.Additions());
  }
}

void TBillingForm::ReadFields() {
  for (ChargeLine line : kAllChargeLines) {
    const LineWidgets& w = Line(line);
    ChargeLineFields& f = charges_.Sheet[line];
    // With no selection the text is empty, which RecalcFixedCharge treats as no charge and clears
    // the line.
    f.Selector = w.Selector->currentText();
    f.Base = w.Base->text();
    f.PerPage = w.PerPage->text();
    f.Quantity = w.Quantity->text();
    f.Total = w.Total->text();
  }
  // Read back so Update parses exactly the total the window shows.
  charges_.Sheet.BillingAmount = BillingAmount->text();
  charges_.BillingNote = BillingNote->text();
}

void TBillingForm::WriteFields() {
  for (ChargeLine line : kAllChargeLines) {
    const LineWidgets& w = Line(line);
    const ChargeLineFields& f = charges_.Sheet[line];
    {
      const QSignalBlocker block(w.Selector);
      // An empty selector text means no selection (a service level the schedule lacks).
      w.Selector->setCurrentIndex(f.Selector.isEmpty() ? -1 : w.Selector->findText(f.Selector, Qt::MatchFixedString));
    }
    w.Base->setText(f.Base);
    w.PerPage->setText(f.PerPage);
    w.Quantity->setText(f.Quantity);
    w.Total->setText(f.Total);
  }
  BillingAmount->setText(charges_.Sheet.BillingAmount);
}

void TBillingForm::RecalcAll() {
  ReadFields();
  try {
    charges_.RecalcAll();
  } catch (...) {
    // The steps that finished before the failure are shown; the error is then passed on to the
    // caller.
    WriteFields();
    throw;
  }
  WriteFields();
}

void TBillingForm::UpdateButtonClick() {
  // In test mode the dialog says so and closes without recalculating.
  if (session_.BillingMode != QLatin1String("LIVE")) {
    CurrentUi().MessageBox(this, BillingCharges::TestModeMessage, QStringLiteral("Test Mode"), MsgIcon::Information);
    reject();
    return;
  }
  // Recalculates so the save uses current totals; a field that is no number stops here, before the
  // question.
  RecalcAll();
  StoredChargeLines stored = StoredChargeLines::None;
  if (charges_.HasStoredChargeLines()) {
    const MsgResult answer =
        CurrentUi().MessageBox(this, QStringLiteral("Do you want to overwrite the billing details for this item?"),
                               QStringLiteral("Confirm"), MsgIcon::Information, MsgButtons::YesNo);
    // Answering No keeps the stored lines rather than cancelling the save.
    stored = answer == MsgResult::Yes ? StoredChargeLines::Overwrite : StoredChargeLines::Keep;
  }
  // If Update throws, accept is skipped and the dialog stays open.
  charges_.Update(stored, SavingCharges);
  accept();
}
