/*
 * Implements the invoice search dialog and the InvoiceSearchWindows launcher. The dialog keeps the
 * results statement in searchQuery_ and its last rows in results_. A search builds the statement
 * from the criteria fields, and RunSearch or ReloadResults runs it and fills ResultsGrid. Opening
 * a row hands its invoice to the shared details window, runs that window modally, and reloads the
 * results when the status changed or the invoice was cancelled. Buttons, the F5 shortcut, the menu
 * action and the delayed first activation all run their work through RunCommand.
 */
#include "invoices/widgets/SearchInvoices.h"

#include "data/Error.h"
#include "data/Query.h"
#include "invoices/InvoiceDetails.h"
#include "invoices/Ledger.h"
#include "invoices/widgets/InvoiceDetail.h"
#include "invoices/widgets/ItemDetail.h"
#include "platform/Ui.h"
#include "platform/widgets/CommandGuard.h"
#include "printing/InvoicePrinter.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/GridLayouts.h"
#include "session/InvoiceStatus.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The day a date field shows when it is empty: its minimum, shown as a blank.
const QDate kNoDate(1900, 1, 1);

// With digitsOnly set, the validator accepts an empty text or any run of digits and nothing else.
QLineEdit* CriterionField(const char* name, bool digitsOnly = false) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  if (digitsOnly)
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), field));
  return field;
}

// The minimum date is shown as a blank through the special value text, so a field left at kNoDate
// looks empty and DateOf reads it as no criterion.
QDateEdit* DateField(const char* name) {
  auto* field = new QDateEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setCalendarPopup(true);
  field->setMinimumDate(kNoDate);
  field->setSpecialValueText(QStringLiteral(" "));
  field->setDate(kNoDate);
  return field;
}

// kNoDate becomes a null QDate; any other date passes through unchanged.
QDate DateOf(const QDateEdit* field) { return field->date() == kNoDate ? QDate() : field->date(); }

}  // namespace

TSearchInvoicesForm::TSearchInvoicesForm(Session& session, InvoiceLedger& ledger, TInvoiceDetailForm& details,
                                         InvoicePrinter& printer, QWidget* parent)
    : QDialog(parent), session_(session), ledger_(ledger), details_(details), printer_(printer) {
  setObjectName(QStringLiteral("SearchInvoicesForm"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);

  InvoicesTotal = new QLabel;
  InvoicesTotal->setObjectName(QStringLiteral("InvoicesTotal"));
  // The summary and the print button stay hidden until a search in search mode finds rows.
  InvoicesTotal->hide();
  SearchButton = new QPushButton(QStringLiteral("&Search"));
  SearchButton->setObjectName(QStringLiteral("SearchButton"));
  SearchButton->setDefault(true);
  ClearSearchButton = new QPushButton(QStringLiteral("&Clear Search"));
  ClearSearchButton->setObjectName(QStringLiteral("ClearSearchButton"));
  // Without auto-default, Enter keeps triggering SearchButton while either of these buttons has
  // focus.
  ClearSearchButton->setAutoDefault(false);
  PrintButton = new QPushButton(QStringLiteral("&Print Invoices"));
  PrintButton->setObjectName(QStringLiteral("PrintButton"));
  PrintButton->setAutoDefault(false);
  PrintButton->hide();
  Connect(SearchButton, &TSearchInvoicesForm::SearchButtonClick);
  Connect(ClearSearchButton, &TSearchInvoicesForm::ClearSearchButtonClick);
  Connect(PrintButton, &TSearchInvoicesForm::PrintButtonClick);

  ResultsGrid = new DataGrid;
  ResultsGrid->setObjectName(QStringLiteral("ResultsGrid"));
  ResultsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ResultsGrid->setTextElideMode(Qt::ElideRight);
  ResultsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  ResultsPopup = new QMenu(this);
  AddInvoiceItemToAll = ResultsPopup->addAction(QStringLiteral("Add Invoice Item to All..."));
  AddInvoiceItemToAll->setObjectName(QStringLiteral("AddInvoiceItemToAll"));
  connect(AddInvoiceItemToAll, &QAction::triggered, this,
          [this] { RunCommand([this] { AddInvoiceItemToAllClick(); }); });
  // The menu only pops up over a row; a click on empty grid space shows nothing.
  connect(ResultsGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (ResultsGrid->indexAt(at).isValid()) ResultsPopup->popup(ResultsGrid->viewport()->mapToGlobal(at));
  });
  connect(ResultsGrid, &QAbstractItemView::doubleClicked, this,
          [this] { RunCommand([this] { OpenSelectedInvoice(); }); });

  // The header's menu ends with the way back to the default arrangement.
  FMenuItem = AddResetViewMenuItem(ResultsView, *ResultsGrid);

  SearchProgress = new QProgressBar;
  SearchProgress->setObjectName(QStringLiteral("SearchProgress"));
  // The range matches the percent values that ShowProgress and the printer callback supply.
  SearchProgress->setRange(0, 100);
  SearchProgress->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(InvoicesTotal);
  buttons->addStretch();
  buttons->addWidget(SearchButton);
  buttons->addWidget(ClearSearchButton);
  buttons->addWidget(PrintButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildCriteria());
  layout->addLayout(buttons);
  layout->addWidget(ResultsGrid, 1);
  layout->addWidget(SearchProgress);
  resize(860, 600);

  // F5 searches again (in results-only mode: lists the supplied statement's invoices again).
  auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(refresh, &QShortcut::activated, this, [this] {
    RunCommand([this] {
      // In search mode F5 rebuilds the statement from the fields. Otherwise the supplied statement
      // runs again, with the grid left filled until the new rows arrive.
      if (Mode == 0)
        SearchButtonClick();
      else
        ReloadResults();
    });
  });
}

// Every button is wired through RunCommand, so its command runs under the same guard as the menu
// action and the shortcut.
void TSearchInvoicesForm::Connect(QPushButton* button, void (TSearchInvoicesForm::*command)()) {
  connect(button, &QPushButton::clicked, this,
          [this, command] { RunCommand([this, command] { (this->*command)(); }); });
}

QWidget* TSearchInvoicesForm::BuildCriteria() {
  CriteriaGroup = new QGroupBox;
  CriteriaGroup->setObjectName(QStringLiteral("CriteriaGroup"));
  BeginDate = DateField("BeginDate");
  EndDate = DateField("EndDate");
  InvoiceNumber = CriterionField("InvoiceNumber");
  TransactionNumber = CriterionField("TransactionNumber", true);
  ILLNumber = CriterionField("ILLNumber", true);
  Citation = CriterionField("Citation");
  Name = CriterionField("Name");
  Symbol = CriterionField("Symbol");
  CheckRefNumber = CriterionField("CheckRefNumber");
  OnlyUnpaid = new QCheckBox(QStringLiteral("Only &Unpaid"));
  OnlyUnpaid->setObjectName(QStringLiteral("OnlyUnpaid"));
  IncludeCancelled = new QCheckBox(QStringLiteral("Include Cancelle&d"));
  IncludeCancelled->setObjectName(QStringLiteral("IncludeCancelled"));
  // Checking one of the two boxes clears the other; both may still be unchecked.
  connect(OnlyUnpaid, &QCheckBox::toggled, this, [this](bool on) {
    if (on) IncludeCancelled->setChecked(false);
  });
  connect(IncludeCancelled, &QCheckBox::toggled, this, [this](bool on) {
    if (on) OnlyUnpaid->setChecked(false);
  });

  // These labels are left without text here; FormShow gives them their wording for the process
  // type.
  NameLabel = new QLabel;
  SymbolLabel = new QLabel;
  auto* grid = new QGridLayout(CriteriaGroup);
  // setBuddy lets the mnemonic in the label's text move focus to its field.
  auto add = [&](int row, int column, QLabel* label, QWidget* field) {
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
  };
  add(0, 0, new QLabel(QStringLiteral("Sta&rt Date")), BeginDate);
  add(0, 2, new QLabel(QStringLiteral("&End Date")), EndDate);
  add(0, 4, new QLabel(QStringLiteral("&Invoice")), InvoiceNumber);
  add(1, 0, new QLabel(QStringLiteral("&Transaction")), TransactionNumber);
  add(1, 2, new QLabel(QStringLiteral("I&LL")), ILLNumber);
  add(1, 4, new QLabel(QStringLiteral("Citati&on")), Citation);
  add(2, 0, NameLabel, Name);
  add(2, 2, SymbolLabel, Symbol);
  add(2, 4, new QLabel(QStringLiteral("Check/Ref")), CheckRefNumber);
  grid->addWidget(OnlyUnpaid, 3, 1);
  grid->addWidget(IncludeCancelled, 3, 3);
  return CriteriaGroup;
}

void TSearchInvoicesForm::SetCaption(const QString& Caption) {
  FCaption = Caption;
  setWindowTitle(Caption);
}

// The old rows are dropped before the statement changes, so the grid never shows rows from a
// different statement.
void TSearchInvoicesForm::SetSearchQuery(const QString& Query) {
  results_ = Dataset();
  ResultsGrid->Clear();
  searchQuery_ = Query;
}

SearchCriteria TSearchInvoicesForm::Criteria() const {
  SearchCriteria criteria;
  // Dates left at the blank minimum are passed on as null dates.
  criteria.BeginDate = DateOf(BeginDate);
  criteria.EndDate = DateOf(EndDate);
  criteria.InvoiceNumber = InvoiceNumber->text();
  criteria.TransactionNumber = TransactionNumber->text();
  criteria.ILLNumber = ILLNumber->text();
  criteria.Citation = Citation->text();
  criteria.Name = Name->text();
  criteria.Symbol = Symbol->text();
  criteria.CheckRefNumber = CheckRefNumber->text();
  criteria.OnlyUnpaid = OnlyUnpaid->isChecked();
  criteria.IncludeCancelled = IncludeCancelled->isChecked();
  return criteria;
}

// ---------------------------------------------------------------------------------------------
// Showing

void TSearchInvoicesForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
  // The first activation comes once the window is up, from the message loop, so that a
  // single result opens over a visible window.
  QTimer::singleShot(0, this, [this] { RunCommand([this] { FormActivate(); }); });
}

// Runs on every show. Results-only mode hides the criteria and the search buttons, along with any
// summary or print button from earlier.
void TSearchInvoicesForm::FormShow() {
  const bool search = Mode == 0;
  CriteriaGroup->setVisible(search);
  SearchButton->setVisible(search);
  ClearSearchButton->setVisible(search);
  if (!search) {
    InvoicesTotal->hide();
    PrintButton->hide();
  }
  // Lending process types label the fields as institution and symbol; the others label them as
  // last name and username.
  const bool lending = FProcessType.IsLending();
  NameLabel->setText(lending ? QStringLiteral("Institutio&n") : QStringLiteral("Last &Name"));
  SymbolLabel->setText(lending ? QStringLiteral("Sy&mbol") : QStringLiteral("Userna&me"));
  AddInvoiceItemToAll->setEnabled(true);
  RestoreGridLayout(ResultsView, *ResultsGrid);
}

void TSearchInvoicesForm::FormActivate() {
  setWindowTitle(FCaption);
  // Init limits the first search to a single run per dialog. The window title is still set on
  // every activation.
  if (Init) return;
  Init = true;
  // A fresh search-mode dialog has no statement yet, so nothing runs until a search is made.
  // Results-only mode has its statement set by ShowResults.
  if (searchQuery_.isEmpty()) return;
  RunSearch();
  OpenSingleResult();
}

void TSearchInvoicesForm::done(int result) {
  // The grid layout is stored on every close, whether the dialog is accepted or rejected.
  StoreGridLayout(ResultsView, *ResultsGrid);
  QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------
// Searching

void TSearchInvoicesForm::SearchButtonClick() {
  SearchCriteria criteria = Criteria();
  criteria.Trim();
  // The trimmed texts are written back, so the fields show exactly what was searched for.
  for (auto [field, text] : {std::pair{InvoiceNumber, criteria.InvoiceNumber},
                             {TransactionNumber, criteria.TransactionNumber},
                             {ILLNumber, criteria.ILLNumber},
                             {Name, criteria.Name},
                             {Symbol, criteria.Symbol},
                             {CheckRefNumber, criteria.CheckRefNumber}})
    field->setText(text);
  // With no criteria at all, the search goes ahead only after a Yes; any other answer leaves the
  // previous results in place.
  if (criteria.IsEmpty() &&
      CurrentUi().MessageBox(this,
                             QStringLiteral("You have not specified any search criteria.  This could result in a large "
                                            "number of results which could take some time to retrieve.\r\n\r\n"
                                            "Are you sure you wish to continue?"),
                             QStringLiteral("No Search Criteria Specified"), MsgIcon::Question,
                             MsgButtons::YesNo) != MsgResult::Yes)
    return;
  searchQuery_ = BuildSearchQuery(session_, FProcessType, criteria);
  // Painting is suspended while the rows load. The catch turns it back on before rethrowing, so a
  // failed query does not leave the grid frozen.
  ResultsGrid->setUpdatesEnabled(false);
  try {
    RunSearch();
  } catch (...) {
    ResultsGrid->setUpdatesEnabled(true);
    throw;
  }
  ResultsGrid->setUpdatesEnabled(true);
  UpdatePrintButton();
  // When exactly one row is found, it opens at once in the details window.
  OpenSingleResult();
}

void TSearchInvoicesForm::RunSearch() {
  // The grid is cleared before the query runs, so a failing query leaves it empty rather than
  // showing stale rows.
  ResultsGrid->Clear();
  Query q(session_.Connection);
  q.SQL.Add(searchQuery_);
  q.Open();
  results_ = q.Data();
  // Only search mode shows the totals summary.
  if (Mode == 0) ShowResultsSummary();
  ResultsGrid->SetDataset(results_);
  RestoreGridLayout(ResultsView, *ResultsGrid);
}

void TSearchInvoicesForm::ShowResultsSummary() {
  InvoicesTotal->setText(ResultsSummary::Of(results_).Text());
  InvoicesTotal->show();
}

void TSearchInvoicesForm::ReloadResults(const QString& selectInvoice) {
  // Does nothing without a statement. Unlike RunSearch, it neither clears the grid first nor
  // updates the summary.
  if (searchQuery_.isEmpty()) return;
  Query q(session_.Connection);
  q.SQL.Add(searchQuery_);
  q.Open();
  results_ = q.Data();
  ResultsGrid->SetDataset(results_);
  RestoreGridLayout(ResultsView, *ResultsGrid);
  const QStringList invoices = ResultInvoices(results_);
  // Selects the first row whose invoice matches regardless of letter case. An empty selectInvoice
  // selects no row.
  for (int row = 0; row < invoices.size(); ++row) {
    if (!selectInvoice.isEmpty() && invoices[row].compare(selectInvoice, Qt::CaseInsensitive) == 0) {
      ResultsGrid->selectRow(row);
      break;
    }
  }
}

// The print button shows only in search mode and only when the last results hold rows.
void TSearchInvoicesForm::UpdatePrintButton() { PrintButton->setVisible(Mode == 0 && !results_.rows.isEmpty()); }

void TSearchInvoicesForm::ClearSearchButtonClick() {
  for (QLineEdit* field : {InvoiceNumber, TransactionNumber, ILLNumber, Citation, Name, Symbol, CheckRefNumber})
    field->clear();
  EmptyDate(BeginDate);
  EmptyDate(EndDate);
  OnlyUnpaid->setChecked(false);
  IncludeCancelled->setChecked(false);
  InvoicesTotal->hide();
  // The statement is dropped too, so F5 in search mode rebuilds it from the now empty fields.
  SetSearchQuery(QString());
  UpdatePrintButton();
}

void TSearchInvoicesForm::EmptyDate(QDateEdit* date) { date->setDate(kNoDate); }

// ---------------------------------------------------------------------------------------------
// Opening an invoice

QString TSearchInvoicesForm::ResultText(int row, const QString& column) const {
  // An unknown column or a row outside the results gives an empty string; otherwise the cell is
  // converted through Field using the column's kind.
  const int index = results_.ColumnIndex(column);
  if (index < 0 || row < 0 || row >= results_.RowCount()) return {};
  return Field(results_.kinds[index], results_.rows[row][index], column).AsString();
}

void TSearchInvoicesForm::OpenSingleResult() {
  // Pending events are handled first, so the window is painted before the details window opens
  // over it.
  CurrentUi().ProcessEvents();
  // Zero rows or several rows leave the choice to the user.
  if (results_.RowCount() != 1) return;
  ResultsGrid->selectRow(0);
  OpenSelectedInvoice();
}

void TSearchInvoicesForm::OpenSelectedInvoice() {
  // The grid's current index decides the row, and with no current index nothing opens.
  const QModelIndex current = ResultsGrid->currentIndex();
  if (!current.isValid()) return;
  const QString invoice = ResultText(current.row(), QStringLiteral("Invoice"));
  const QString status = ResultText(current.row(), QStringLiteral("Status"));
  details_.InvNo = invoice;
  // The details window is shared and reused, so its cancel button is set again for each invoice:
  // disabled for a cancelled one.
  details_.CancelButton->setEnabled(status != InvoiceStatus::Cancelled);
  details_.exec();
  // The row's status from before the window opened is compared with the status the details window
  // shows after it closes. A payment that changes the status, or a cancellation, reloads the rows
  // with this invoice selected again.
  if (status != details_.CurrentStatus->text() || details_.Cancelled) ReloadResults(invoice);
  UpdatePrintButton();
}

// ---------------------------------------------------------------------------------------------
// The commands on the results

void TSearchInvoicesForm::PrintButtonClick() {
  // The bar is reset and shown for the print run, then hidden on success and on failure alike,
  // with the error rethrown.
  SearchProgress->setValue(0);
  SearchProgress->show();
  try {
    printer_.PrintInvoices(results_, [this](int percent) {
      SearchProgress->setValue(percent);
      SearchProgress->repaint();
    });
  } catch (...) {
    HideProgress();
    throw;
  }
  HideProgress();
}

void TSearchInvoicesForm::ShowProgress(int done, int total) {
  SearchProgress->show();
  // Integer percent: 3 done of 8 gives 300 / 8 = 37. A total of 0 gives 0 instead of dividing by
  // zero.
  SearchProgress->setValue(total > 0 ? done * 100 / total : 0);
  SearchProgress->repaint();
}

void TSearchInvoicesForm::HideProgress() {
  SearchProgress->hide();
  SearchProgress->setValue(0);
}

void TSearchInvoicesForm::AddInvoiceItemToAllClick() {
  TItemDetailForm dialog(session_, this);
  // Mode 0 gives the dialog its add wording; its originals are not used here.
  dialog.Mode = 0;
  if (dialog.exec() != QDialog::Accepted) return;
  const QString caption = QStringLiteral("Confirm Invoice Item Addition");
  if (CurrentUi().MessageBox(this,
                             QStringLiteral("The invoice item will be added to all of the displayed items.\r\n\r\n"
                                            "Are you sure you want to continue?"),
                             caption, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
    return;
  const QString type = dialog.DetailType->currentText();
  const Money amount = TypedItemAmount(dialog.DetailAmount->text());
  const QString note = dialog.DetailNote->text();
  const QStringList invoices = ResultInvoices(results_);

  bool AnyInvoiceHasDetailType = false;
  try {
    // The check stops at the first invoice that already has an item of this type, so the progress
    // bar may stop short of 100 before it is hidden.
    for (int row = 0; row < invoices.size() && !AnyInvoiceHasDetailType; ++row) {
      AnyInvoiceHasDetailType = ledger_.InvoiceDetailTypeExists(invoices[row], type);
      ShowProgress(row + 1, invoices.size());
    }
  } catch (...) {
    HideProgress();
    throw;
  }
  HideProgress();
  if (AnyInvoiceHasDetailType &&
      CurrentUi().MessageBox(
          this,
          QStringLiteral("Some of the item(s) displayed already have an invoice item of this type.\r\n\r\n"
                         "Are you sure you want to continue?"),
          caption, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
    return;

  // Whatever happens, the results show afterwards what the invoices now hold.
  auto finish = [this] {
    HideProgress();
    ReloadResults();
  };
  try {
    // The callback receives a count of invoices done, which ShowProgress turns into a percent of
    // the invoices listed.
    AddItemToInvoices(ledger_, invoices, type, amount, note, [&](int done) { ShowProgress(done, invoices.size()); });
  } catch (...) {
    // An error raised inside finish while handling a failure is dropped, so the error rethrown is
    // the one from adding the items.
    try {
      finish();
    } catch (...) {
    }
    throw;
  }
  finish();
}

// ---------------------------------------------------------------------------------------------

void InvoiceSearchWindows::ShowSearch(QWidget* owner) {
  // Each call builds a fresh dialog, which is why Init and the results start empty. The process
  // type is the session's at the moment of the call.
  TSearchInvoicesForm form(session_, ledger_, details_, printer_, owner);
  form.Mode = 0;
  form.SetProcessType(session_.CurrentProcessType);
  form.SetCaption(QStringLiteral("Search %1 Invoices").arg(session_.CurrentProcessType.DisplayName()));
  form.exec();
}

void InvoiceSearchWindows::ShowResults(QWidget* owner, const QString& caption, const QString& statement) {
  TSearchInvoicesForm form(session_, ledger_, details_, printer_, owner);
  form.Mode = 1;
  form.SetProcessType(session_.CurrentProcessType);
  form.SetCaption(caption);
  // The statement is set before exec, so the first activation runs it and opens a single result at
  // once.
  form.SetSearchQuery(statement);
  form.exec();
}
