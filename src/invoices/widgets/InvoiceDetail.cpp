/*
 * Shows one invoice in a dialog: its header, its borrower, and its payments, items and tracking
 * history in three grids, all read into view_ by ReadInvoiceView for the invoice number in InvNo,
 * which must be set before the dialog is shown. Every button, menu action and double-click goes
 * through RunCommand. Commands that change the invoice call InvoiceLedger inside ChangeAndReload,
 * which reads view_ again and redraws everything, whether the change succeeded or failed.
 * PaymentField and ItemField look values up in view_ by the grid's row number. Each grid's
 * arrangement is stored before every rebuild and on every close.
 */
#include "invoices/widgets/InvoiceDetail.h"

#include "charges/widgets/Billing.h"
#include "invoices/Ledger.h"
#include "invoices/widgets/ItemDetail.h"
#include "invoices/widgets/VoidNote.h"
#include "platform/Ui.h"
#include "platform/widgets/CommandGuard.h"
#include "printing/InvoicePrinter.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/GridLayouts.h"
#include "session/InvoiceStatus.h"
#include "session/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A column of a list as a grid shows it: the result's column, its caption, and whether a
// date-time is shown with its time (as text) rather than as the day only.
struct ShownColumn {
  const char* name;
  const char* caption;
  bool withTime = false;
};

// Builds a dataset that holds only the listed columns, in the listed order, with each caption as
// the column name. A listed column that the source lacks gets index -1 and becomes a Text column
// that is null in every row. For example, {"TrackingDate", "Date", true} gives a Text column
// "Date" that holds each row's date-time formatted by Field::AsString.
Dataset ShownColumns(const Dataset& source, std::initializer_list<ShownColumn> columns) {
  Dataset shown;
  QList<int> indexes;
  for (const ShownColumn& column : columns) {
    indexes << source.ColumnIndex(QString::fromLatin1(column.name));
    shown.columns << QString::fromLatin1(column.caption);
    // Text for a with-time column, because it now holds formatted strings, and Text for a missing
    // column, because there is no source kind to copy; otherwise the source's kind is kept.
    shown.kinds << (column.withTime || indexes.last() < 0 ? FieldKind::Text : source.kinds[indexes.last()]);
  }
  for (const QVariantList& row : source.rows) {
    QVariantList values;
    int c = 0;
    for (const ShownColumn& column : columns) {
      // indexes was filled in the same order as columns, so c keeps each value under its own
      // caption.
      const int index = indexes[c++];
      if (index < 0)
        values << QVariant();
      else if (column.withTime)
        values << Field(source.kinds[index], row[index], source.columns[index]).AsString();
      else
        values << row[index];
    }
    shown.rows << values;
  }
  return shown;
}

// Shows a list in its grid in the user's arrangement: the arrangement in use is stored before
// the columns are rebuilt (a grid without columns stores nothing) and applied again after, so
// it survives the reload after every change and the next run finds it.
void ShowInGrid(DataGrid& grid, const QString& viewName, Dataset data) {
  StoreGridLayout(viewName, grid);
  grid.SetDataset(std::move(data));
  RestoreGridLayout(viewName, grid);
}

// One row at a time can be selected and columns cannot be dragged into a new order. The custom
// context-menu policy lets the form open its own popup on a right-click.
DataGrid* ReadOnlyGrid(const char* name) {
  auto* grid = new DataGrid;
  grid->setObjectName(QString::fromLatin1(name));
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->horizontalHeader()->setSectionsMovable(false);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  return grid;
}

// Mouse-selectable, so the user can select a displayed value, such as the invoice number or an
// amount.
QLabel* ValueLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QLineEdit* ReadOnlyField(const char* name) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  return field;
}

QLineEdit* EntryField(const char* name, int maxLength) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setMaxLength(maxLength);
  return field;
}

// Editable, so the user can type a value that is not in the list. NoInsert keeps typed text out of
// the list, and the line edit holds at most 50 characters.
QComboBox* ChoiceField(const char* name) {
  auto* box = new QComboBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setMaxLength(50);
  return box;
}

// addItems makes the first item current, so the index and the edit text are cleared afterwards.
// The box then starts empty rather than showing the first choice.
void SetChoices(QComboBox* box, const QStringList& choices) {
  box->clear();
  box->addItems(choices);
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

}  // namespace

// Builds the three tabs in the order Payments, Items, Tracking. The information panel on the left
// has a fixed width, and the borrower panel takes the rest of the fixed 900x680 window.
TInvoiceDetailForm::TInvoiceDetailForm(Session& session, InvoiceLedger& ledger, InvoicePrinter& printer,
                                       QWidget* parent)
    : QDialog(parent), session_(session), ledger_(ledger), printer_(printer) {
  setObjectName(QStringLiteral("InvoiceDetailForm"));
  setWindowTitle(QStringLiteral("Invoice Details"));

  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PaymentsTab = BuildPaymentsTab();
  ItemsTab = BuildItemsTab();
  TrackingTab = BuildTrackingTab();
  PageControl->addTab(PaymentsTab, QStringLiteral("&Payments"));
  PageControl->addTab(ItemsTab, QStringLiteral("Invoice &Items"));
  PageControl->addTab(TrackingTab, QStringLiteral("Invoice &Tracking"));

  auto* top = new QHBoxLayout;
  top->addWidget(BuildInformation());
  top->addWidget(BuildCustomer(), 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(PageControl, 1);
  setFixedSize(900, 680);
}

// Wraps the member command so that it runs through RunCommand, the same path the double-click and
// showEvent use.
void TInvoiceDetailForm::Connect(QPushButton* button, void (TInvoiceDetailForm::*command)()) {
  connect(button, &QPushButton::clicked, this,
          [this, command] { RunCommand([this, command] { (this->*command)(); }); });
}

void TInvoiceDetailForm::Connect(QAction* action, void (TInvoiceDetailForm::*command)()) {
  connect(action, &QAction::triggered, this, [this, command] { RunCommand([this, command] { (this->*command)(); }); });
}

// Widgets only; the values are filled in by ShowHeader.
QWidget* TInvoiceDetailForm::BuildInformation() {
  auto* group = new QGroupBox(QStringLiteral("Invoice Information"));
  group->setObjectName(QStringLiteral("InvoiceInformationGroup"));
  InvoiceNumber = ValueLabel("InvoiceNumber");
  Generated = ValueLabel("Generated");
  BeginDate = ValueLabel("BeginDate");
  EndDate = ValueLabel("EndDate");
  TotalAmount = ValueLabel("TotalAmount");
  TotalPayments = ValueLabel("TotalPayments");
  BalanceDue = ValueLabel("BalanceDue");
  CurrentStatus = ValueLabel("CurrentStatus");
  PrintButton = new QPushButton(QStringLiteral("Print Invoice"));
  PrintButton->setObjectName(QStringLiteral("PrintButton"));
  CancelButton = new QPushButton(QStringLiteral("Cancel Invoice"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // With autoDefault off, focus never makes Print or Cancel the dialog's default button, so Enter
  // pressed in an entry field does not trigger either one.
  CancelButton->setAutoDefault(false);
  PrintButton->setAutoDefault(false);
  Connect(PrintButton, &TInvoiceDetailForm::PrintButtonClick);
  Connect(CancelButton, &TInvoiceDetailForm::CancelButtonClick);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Invoice:"), InvoiceNumber);
  form->addRow(QStringLiteral("Generated:"), Generated);
  form->addRow(QStringLiteral("Begin Date:"), BeginDate);
  form->addRow(QStringLiteral("End Date:"), EndDate);
  form->addRow(QStringLiteral("Total Amount:"), TotalAmount);
  form->addRow(QStringLiteral("Total Payments:"), TotalPayments);
  form->addRow(QStringLiteral("Balance Due:"), BalanceDue);
  form->addRow(QStringLiteral("Current Status:"), CurrentStatus);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(PrintButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(group);
  layout->addLayout(form);
  layout->addStretch();
  layout->addLayout(buttons);
  group->setFixedWidth(300);
  return group;
}

// SymbolLabel and NameLabel get no caption here; RefreshQueries sets both, and chooses which
// fields are visible, from the session's process type.
QWidget* TInvoiceDetailForm::BuildCustomer() {
  CustomerGroup = new QGroupBox(QStringLiteral("Borrower"));
  CustomerGroup->setObjectName(QStringLiteral("CustomerGroup"));
  Symbol = ReadOnlyField("Symbol");
  CustomerName = ReadOnlyField("CustomerName");
  Number = ReadOnlyField("Number");
  Phone = ReadOnlyField("Phone");
  Fax = ReadOnlyField("Fax");
  auto address = [](const char* name) {
    auto* field = new QPlainTextEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    field->setLineWrapMode(QPlainTextEdit::NoWrap);
    field->setFixedHeight(72);
    return field;
  };
  ShippingAddress = address("ShippingAddress");
  BillingAddress = address("BillingAddress");
  ArticleBillingCategory = ReadOnlyField("ArticleBillingCategory");
  LoanBillingCategory = ReadOnlyField("LoanBillingCategory");
  Department = ReadOnlyField("Department");
  DoclineEFTS = new QCheckBox(QStringLiteral("Docline EFTS"));
  DoclineEFTS->setObjectName(QStringLiteral("DoclineEFTS"));
  OverrideQSF = new QCheckBox(QStringLiteral("Override QSF"));
  OverrideQSF->setObjectName(QStringLiteral("OverrideQSF"));
  // The boxes ignore the mouse and never take focus, so they only display the stored flags and the
  // user cannot tick them.
  for (QCheckBox* box : {DoclineEFTS, OverrideQSF}) {
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
  }

  SymbolLabel = new QLabel;
  SymbolLabel->setBuddy(Symbol);
  NameLabel = new QLabel;
  NameLabel->setBuddy(CustomerName);
  DepartmentLabel = new QLabel(QStringLiteral("Department:"));
  auto* grid = new QGridLayout(CustomerGroup);
  grid->addWidget(SymbolLabel, 0, 0);
  grid->addWidget(Symbol, 0, 1);
  grid->addWidget(NameLabel, 0, 2);
  grid->addWidget(CustomerName, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Number:")), 1, 0);
  grid->addWidget(Number, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Phone:")), 1, 2);
  grid->addWidget(Phone, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Fax:")), 2, 2);
  grid->addWidget(Fax, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("Shipping  Address:")), 3, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Billing  Address:")), 3, 2, 1, 2);
  grid->addWidget(ShippingAddress, 4, 0, 1, 2);
  grid->addWidget(BillingAddress, 4, 2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Article Billing Category:")), 5, 0);
  grid->addWidget(ArticleBillingCategory, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("Loan Billing Category:")), 5, 2);
  grid->addWidget(LoanBillingCategory, 5, 3);
  grid->addWidget(DepartmentLabel, 6, 0);
  grid->addWidget(Department, 6, 1);
  grid->addWidget(DoclineEFTS, 6, 2);
  grid->addWidget(OverrideQSF, 6, 3);
  return CustomerGroup;
}

// The validator allows an optional minus sign, digits and at most two decimals. The Add Payment
// button starts disabled and follows the text through UpdateAddPaymentButton. For example, "-3"
// passes the validator, but the button stays disabled because the amount is not above zero.
QWidget* TInvoiceDetailForm::BuildPaymentsTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("PaymentsTab"));
  PaymentAmount = EntryField("PaymentAmount", 32);
  PaymentAmount->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d+(\\.\\d{0,2})?")), PaymentAmount));
  ReferenceNumber = EntryField("ReferenceNumber", 50);
  PaymentMethod = ChoiceField("PaymentMethod");
  PaymentNote = EntryField("PaymentNote", 100);
  AddPaymentButton = new QPushButton(QStringLiteral("Add Payment"));
  AddPaymentButton->setObjectName(QStringLiteral("AddPaymentButton"));
  AddPaymentButton->setEnabled(false);
  AddPaymentButton->setAutoDefault(false);
  connect(PaymentAmount, &QLineEdit::textChanged, this, &TInvoiceDetailForm::UpdateAddPaymentButton);
  Connect(AddPaymentButton, &TInvoiceDetailForm::AddPaymentButtonClick);

  PaymentsGrid = ReadOnlyGrid("PaymentsGrid");
  PaymentsPopup = new QMenu(this);
  VoidPaymentItem = PaymentsPopup->addAction(QStringLiteral("&Void Payment"));
  VoidPaymentItem->setObjectName(QStringLiteral("VoidPaymentItem"));
  Connect(VoidPaymentItem, &TInvoiceDetailForm::VoidPaymentClick);
  // The Void action's enabled state is worked out from the current row just before the menu pops
  // up. The requested position is in viewport coordinates, so it is mapped from the viewport.
  connect(PaymentsGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PaymentsPopupOpening();
    PaymentsPopup->popup(PaymentsGrid->viewport()->mapToGlobal(at));
  });

  auto* entry = new QGridLayout;
  auto addEntry = [&](int row, int column, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    entry->addWidget(label, row, column);
    entry->addWidget(field, row, column + 1);
  };
  addEntry(0, 0, QStringLiteral("Payment &Amount:"), PaymentAmount);
  addEntry(0, 2, QStringLiteral("Check/&Reference:"), ReferenceNumber);
  addEntry(1, 0, QStringLiteral("Payment &Method:"), PaymentMethod);
  addEntry(1, 2, QStringLiteral("Payment &Note:"), PaymentNote);
  entry->addWidget(AddPaymentButton, 1, 4);
  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(entry);
  layout->addWidget(PaymentsGrid, 1);
  return tab;
}

// The Add Item button follows both the amount and the type text, because ItemEntryComplete judges
// the two together.
QWidget* TInvoiceDetailForm::BuildItemsTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("ItemsTab"));
  ItemsGrid = ReadOnlyGrid("ItemsGrid");
  ItemsPopup = new QMenu(this);
  EditItem = ItemsPopup->addAction(QStringLiteral("&Edit"));
  EditItem->setObjectName(QStringLiteral("EditItem"));
  DeleteItem = ItemsPopup->addAction(QStringLiteral("&Delete"));
  DeleteItem->setObjectName(QStringLiteral("DeleteItem"));
  Connect(EditItem, &TInvoiceDetailForm::EditItemClick);
  Connect(DeleteItem, &TInvoiceDetailForm::DeleteItemClick);
  connect(ItemsGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ItemsPopupOpening();
    ItemsPopup->popup(ItemsGrid->viewport()->mapToGlobal(at));
  });
  // A double-click edits the current item just like the Edit menu action.
  connect(ItemsGrid, &QAbstractItemView::doubleClicked, this, [this] { RunCommand([this] { EditItemClick(); }); });

  DetailAmount = EntryField("DetailAmount", 32);
  DetailAmount->setAlignment(Qt::AlignRight);
  DetailType = ChoiceField("DetailType");
  DetailNote = EntryField("DetailNote", 100);
  AddItemButton = new QPushButton(QStringLiteral("Add Item"));
  AddItemButton->setObjectName(QStringLiteral("AddItemButton"));
  AddItemButton->setEnabled(false);
  AddItemButton->setAutoDefault(false);
  connect(DetailAmount, &QLineEdit::textChanged, this, &TInvoiceDetailForm::UpdateAddItemButton);
  connect(DetailType, &QComboBox::editTextChanged, this, &TInvoiceDetailForm::UpdateAddItemButton);
  Connect(AddItemButton, &TInvoiceDetailForm::AddItemButtonClick);

  auto* entry = new QHBoxLayout;
  auto addEntry = [&](const QString& caption, QWidget* field, int stretch) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    entry->addWidget(label);
    entry->addWidget(field, stretch);
  };
  addEntry(QStringLiteral("&Amount:"), DetailAmount, 1);
  addEntry(QStringLiteral("&Type:"), DetailType, 2);
  addEntry(QStringLiteral("&Note:"), DetailNote, 3);
  entry->addWidget(AddItemButton);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(ItemsGrid, 1);
  layout->addLayout(entry);
  return tab;
}

QWidget* TInvoiceDetailForm::BuildTrackingTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("TrackingTab"));
  TrackingGrid = ReadOnlyGrid("TrackingGrid");
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(TrackingGrid);
  return tab;
}

// ---------------------------------------------------------------------------------------------
// Showing and loading

void TInvoiceDetailForm::showEvent(QShowEvent* event) {
  // Cancelled is cleared each time the dialog is shown, so it is true only if CancelButtonClick
  // succeeded during this showing.
  QDialog::showEvent(event);
  Cancelled = false;
  RunCommand([this] { RefreshQueries(); });
}

// Runs on every close, whether accepted or rejected, so arrangement changes made since the last
// reload are still kept.
void TInvoiceDetailForm::done(int result) {
  StoreGridLayout(PaymentsView, *PaymentsGrid);
  StoreGridLayout(ItemsView, *ItemsGrid);
  StoreGridLayout(TrackingView, *TrackingGrid);
  QDialog::done(result);
}

void TInvoiceDetailForm::RefreshQueries() {
  // InvoiceNumber still shows the invoice loaded last. The Payments tab is brought forward only
  // when a different invoice is opened, so a reload after a change keeps the user on the tab they
  // were using.
  if (InvoiceNumber->text() != InvNo) PageControl->setCurrentWidget(PaymentsTab);
  // Lending sessions show the Symbol/Institution captions and the two checkboxes; other sessions
  // show the Username/Name captions and the department.
  const bool lending = session_.CurrentProcessType.IsLending();
  DepartmentLabel->setVisible(!lending);
  Department->setVisible(!lending);
  DoclineEFTS->setVisible(lending);
  OverrideQSF->setVisible(lending);
  ShippingAddress->clear();
  BillingAddress->clear();
  SymbolLabel->setText(lending ? QStringLiteral("Sy&mbol:") : QStringLiteral("Userna&me:"));
  NameLabel->setText(lending ? QStringLiteral("Institutio&n") : QStringLiteral("&Name:"));

  // view_ is replaced before anything is drawn from it. If the read throws, the old view_ and the
  // widgets built from it stay as they were, apart from the addresses cleared above.
  view_ = ReadInvoiceView(session_, session_.CurrentProcessType, InvNo);
  InvoiceNumber->setText(InvNo);
  ShowInvoice();
  // Runs after every successful reload, so the entry fields are empty again after each change.
  ResetEntryFields();
}

void TInvoiceDetailForm::ShowInvoice() {
  // Only tracking dates keep their time of day; the payment date is shown with the source's own
  // kind.
  ShowInGrid(*TrackingGrid, TrackingView,
             ShownColumns(view_.Tracking, {{"TrackingDate", "Date", true}, {"Status", "Status"}, {"Staff", "Staff"}}));
  ShowInGrid(*PaymentsGrid, PaymentsView,
             ShownColumns(view_.Payments, {{"PaymentNumber", "Payment Number"},
                                           {"PaymentAmount", "Payment Amount"},
                                           {"PaymentDate", "Payment Date"},
                                           {"PaymentMethod", "Payment Method"},
                                           {"ReferenceNumber", "Reference Number"},
                                           {"PaymentNotes", "Payment Notes"},
                                           {"Staff", "Staff"}}));
  ShowInGrid(*ItemsGrid, ItemsView,
             ShownColumns(view_.Items, {{"DetailNumber", "Number"},
                                        {"DetailType", "Type"},
                                        {"Citation", "Citation/Note"},
                                        {"ILLNumber", "ILL Number"},
                                        {"ItemAmount", "Amount"}}));
  // Replacing the choices also clears any typed method or type; ResetEntryFields runs right after
  // in any case.
  SetChoices(PaymentMethod, view_.PaymentMethods);
  SetChoices(DetailType, view_.DetailTypes);
  ShowHeader(view_.Header);
}

// A cancelled status is shown bold and red. Any other status gets a normal font and an empty style
// sheet, so the look of a cancelled invoice shown earlier does not carry over.
void TInvoiceDetailForm::ShowHeader(const InvoiceHeader& header) {
  Generated->setText(header.Generated);
  BeginDate->setText(header.BeginDate);
  EndDate->setText(header.EndDate);
  TotalAmount->setText(header.TotalAmount.ToCurrency());
  TotalPayments->setText(header.TotalPayments.ToCurrency());
  BalanceDue->setText(header.BalanceDue.ToCurrency());
  CurrentStatus->setText(header.Status);
  const bool cancelled = IsCancelledStatus(header.Status);
  QFont font = CurrentStatus->font();
  font.setBold(cancelled);
  CurrentStatus->setFont(font);
  CurrentStatus->setStyleSheet(cancelled ? QStringLiteral("color: red;") : QString());

  Symbol->setText(header.Symbol);
  CustomerName->setText(header.Name);
  Number->setText(header.Number);
  Phone->setText(header.Phone);
  Fax->setText(header.Fax);
  ShippingAddress->setPlainText(header.ShippingAddress.join(QLatin1Char('\n')));
  BillingAddress->setPlainText(header.BillingAddress.join(QLatin1Char('\n')));
  ArticleBillingCategory->setText(header.ArticleBillingCategory);
  LoanBillingCategory->setText(header.LoanBillingCategory);
  Department->setText(header.Department);
  DoclineEFTS->setChecked(header.DoclineEfts);
  OverrideQSF->setChecked(header.OverrideQsf);
}

void TInvoiceDetailForm::ResetEntryFields() {
  // "0" is not above zero, so the Add Payment button is disabled until an amount is typed.
  PaymentAmount->setText(QStringLiteral("0"));
  ReferenceNumber->clear();
  PaymentMethod->setEditText(QString());
  PaymentNote->clear();
  DetailAmount->setText(Money().ToFixed2(QLocale()));
  DetailType->setEditText(QString());
  DetailNote->clear();
}

void TInvoiceDetailForm::UpdateAddPaymentButton() {
  // Enabled only when Money::Parse accepts the text and the amount is above zero.
  const std::optional<Money> amount = Money::Parse(PaymentAmount->text());
  AddPaymentButton->setEnabled(amount && *amount > Money());
}

void TInvoiceDetailForm::UpdateAddItemButton() {
  AddItemButton->setEnabled(ItemEntryComplete(DetailAmount->text(), DetailType->currentText()));
}

// ---------------------------------------------------------------------------------------------
// Commands

void TInvoiceDetailForm::ChangeAndReload(const std::function<void()>& change) {
  try {
    change();
  } catch (...) {
    ReloadAfterFailure();
    throw;
  }
  RefreshQueries();
}

void TInvoiceDetailForm::ReloadAfterFailure() {
  // The window shows what the database holds after the failure; the failure's own error is the
  // one reported, so a reload failing as well does not hide it.
  try {
    RefreshQueries();
  } catch (...) {
  }
}

// Returns -1 when the grid has no current cell or when the current row is not selected. Callers
// treat -1 as nothing to act on.
int TInvoiceDetailForm::SelectedRow(const DataGrid* grid) {
  const QModelIndex current = grid->currentIndex();
  if (!current.isValid() || !grid->selectionModel()->isRowSelected(current.row(), QModelIndex())) return -1;
  return current.row();
}

// row must be a valid row of view_.Payments and name must be one of its columns; no check is made
// here.
Field TInvoiceDetailForm::PaymentField(int row, const QString& name) const {
  const Dataset& data = view_.Payments;
  const int column = data.ColumnIndex(name);
  return Field(data.kinds[column], data.rows[row][column], name);
}

// Same preconditions as PaymentField, for view_.Items.
Field TInvoiceDetailForm::ItemField(int row, const QString& name) const {
  const Dataset& data = view_.Items;
  const int column = data.ColumnIndex(name);
  return Field(data.kinds[column], data.rows[row][column], name);
}

void TInvoiceDetailForm::AddPaymentButtonClick() {
  const std::optional<Money> amount = Money::Parse(PaymentAmount->text());
  // Repeats the button's own enable check. Text that is not a positive amount ends the command
  // without writing anything.
  if (!amount || *amount <= Money()) return;
  ChangeAndReload([&] {
    ledger_.AddInvoicePayment(InvNo, *amount, PaymentMethod->currentText(), ReferenceNumber->text(),
                              PaymentNote->text());
  });
}

// Enables Void only for a selected payment that passes IsVoidablePayment on the values loaded in
// view_. Those values can be out of date, and VoidInvoicePayment checks the database again.
void TInvoiceDetailForm::PaymentsPopupOpening() {
  const int row = SelectedRow(PaymentsGrid);
  VoidPaymentItem->setEnabled(
      row >= 0 && InvoiceLedger::IsVoidablePayment(PaymentField(row, QStringLiteral("PaymentAmount")).AsMoney(),
                                                   PaymentField(row, QStringLiteral("PaymentMethod")).AsString(),
                                                   PaymentField(row, QStringLiteral("ReferenceNumber")).AsString(),
                                                   PaymentField(row, QStringLiteral("PaymentNotes")).AsString()));
}

void TInvoiceDetailForm::VoidPaymentClick() {
  // The enabled state is worked out again here instead of relying on the state set when the menu
  // opened.
  PaymentsPopupOpening();
  const int row = SelectedRow(PaymentsGrid);
  if (row < 0 || !VoidPaymentItem->isEnabled()) return;
  TVoidNoteForm dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The number and amount come from the row that was selected before the note dialog opened. The
  // ledger refuses the void if that payment has since gone or can no longer be voided.
  const QString payment = PaymentField(row, QStringLiteral("PaymentNumber")).AsString();
  const Money amount = PaymentField(row, QStringLiteral("PaymentAmount")).AsMoney();
  ChangeAndReload([&] { ledger_.VoidInvoicePayment(InvNo, payment, amount, dialog.Note->text()); });
}

void TInvoiceDetailForm::CancelButtonClick() {
  // Nothing is written unless the user answers Yes.
  if (CurrentUi().MessageBox(this, QStringLiteral("Are you sure you want to cancel invoice %1?").arg(InvNo),
                             QStringLiteral("Confirm Cancel"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
    return;
  // Does not use ChangeAndReload, because a successful cancel closes the dialog instead of
  // reloading it. Only a failure reloads, and it rethrows the error.
  try {
    ledger_.UpdateInvoiceTracking(InvNo, InvoiceStatus::Cancelled, QString());
  } catch (...) {
    ReloadAfterFailure();
    throw;
  }
  // Cancelled and the status label are set only after the status write has succeeded.
  Cancelled = true;
  CurrentStatus->setText(InvoiceStatus::Cancelled);
  accept();
}

void TInvoiceDetailForm::PrintButtonClick() { printer_.PrintSingleInvoice(InvNo); }

// Returns without a write when ItemEntryComplete rejects the typed amount or type.
void TInvoiceDetailForm::AddItemButtonClick() {
  if (!ItemEntryComplete(DetailAmount->text(), DetailType->currentText())) return;
  const Money amount = TypedItemAmount(DetailAmount->text());
  // The field shows the amount as it will be saved, formatted to two decimals.
  DetailAmount->setText(amount.ToFixed2(QLocale()));
  const QString type = DetailType->currentText();
  const QString note = DetailNote->text();
  // The item number is chosen by AddInvoiceDetail, and no ILL number is given.
  ChangeAndReload([&] { ledger_.AddInvoiceDetail(InvNo, type, amount, note, QString()); });
}

// Edit is always enabled, and EditItemClick itself ignores a click with no row. Delete is offered
// only for items that are not Transaction items, matching DeleteInvoiceDetail, which never touches
// a request item.
void TInvoiceDetailForm::ItemsPopupOpening() {
  const int row = SelectedRow(ItemsGrid);
  EditItem->setEnabled(true);
  DeleteItem->setEnabled(row >= 0 &&
                         ItemField(row, QStringLiteral("DetailType")).AsString() != InvoiceItemType::Transaction);
}

// Transaction items are edited through the billing form for that transaction number. All other
// items are edited in the item dialog, and their changes are saved through one of the two
// ModifyInvoiceDetail forms.
void TInvoiceDetailForm::EditItemClick() {
  const int row = SelectedRow(ItemsGrid);
  if (row < 0) return;
  const QString detail = ItemField(row, QStringLiteral("DetailNumber")).AsString();
  const QString type = ItemField(row, QStringLiteral("DetailType")).AsString();

  if (type == InvoiceItemType::Transaction) {
    // The request's charges and the item's new amount are saved together: the item follows
    // the charges in the same transaction, or neither changes.
    TBillingForm billing(session_, this);
    billing.tn = detail;
    const QString invoice = InvNo;
    // invoice and detail are locals captured by reference; they outlive the callback because
    // billing.exec() returns before this method does.
    billing.SavingCharges = [&](Money total) { ledger_.ModifyInvoiceDetail(invoice, detail, total); };
    // The dialog is reloaded only when the billing form is accepted.
    if (billing.exec() == QDialog::Accepted) RefreshQueries();
    return;
  }

  TItemDetailForm dialog(session_, this);
  dialog.Mode = 1;
  dialog.SetItem(type, ItemField(row, QStringLiteral("ItemAmount")).AsMoney().ToFixed2(QLocale()),
                 ItemField(row, QStringLiteral("Citation")).AsString());
  if (dialog.exec() != QDialog::Accepted) return;
  const QString newType = dialog.DetailType->currentText();
  const QString newAmount = dialog.DetailAmount->text();
  const QString newNote = dialog.DetailNote->text();
  // Changes are found by comparing texts. "5.0" edited to "5.00" therefore counts as an amount
  // change even though the value is the same.
  const bool typeChanged = newType != dialog.OriginalType;
  const bool amountChanged = newAmount != dialog.OriginalAmount;
  const bool noteChanged = newNote != dialog.OriginalNote;
  // If nothing changed, nothing is written.
  if (!typeChanged && !amountChanged && !noteChanged) return;
  const Money amount = TypedItemAmount(newAmount);
  ChangeAndReload([&] {
    // With only the amount changed, the amount-only form is used, which always rewrites the totals
    // and the status. Any change to the type or the note uses the full rewrite, which moves the
    // totals only when the amount differs. For example, a changed note alone leaves the totals
    // untouched.
    if (amountChanged && !typeChanged && !noteChanged)
      ledger_.ModifyInvoiceDetail(InvNo, detail, amount);
    else
      ledger_.ModifyInvoiceDetail(InvNo, detail, newType, amount, newNote, QString());
  });
}

void TInvoiceDetailForm::DeleteItemClick() {
  const int row = SelectedRow(ItemsGrid);
  // Checks the Transaction type again, because the Delete action's enabled state was set when the
  // menu opened.
  if (row < 0 || ItemField(row, QStringLiteral("DetailType")).AsString() == InvoiceItemType::Transaction) return;
  const QString detail = ItemField(row, QStringLiteral("DetailNumber")).AsString();
  if (CurrentUi().MessageBox(this,
                             QStringLiteral("This will permanently delete the selected item detail.\r\n\r\n"
                                            "Are you sure you want to continue?"),
                             QStringLiteral("Confirm Item Detail Deletion"), MsgIcon::Question,
                             MsgButtons::YesNo) != MsgResult::Yes)
    return;
  // The number is read before the confirmation box opens, so the item selected at the time of the
  // click is the one deleted.
  ChangeAndReload([&] { ledger_.DeleteInvoiceDetail(InvNo, detail); });
}
