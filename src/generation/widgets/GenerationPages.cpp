/*
 * Builds and drives the two invoice-generation pages. The non-invoiced page holds the
 * current-period frame and the grid of the invoices just generated. The generated page holds a
 * sort row, three TEntryDetail frames and a scroll bar over SessionsList. Every user action is
 * routed through RunCommand. ProcessTypeChanged reloads the list, the scroll bar, the period and
 * the frames. A generation run or a deletion updates SessionsList, the scroll bar and the current
 * period, and then ShowEntries refills the frames from PlanShowEntries and records
 * LastScrollPosition. A ChangedMeanwhileError raised by a run or a deletion is shown as a warning,
 * after which everything is reloaded.
 */
#include "generation/widgets/GenerationPages.h"

#include "session/Session.h"
#include "session/StatusScope.h"
#include "platform/widgets/CommandGuard.h"
#include "data/Error.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/GridLayouts.h"
#include "generation/widgets/EntryFrame.h"
#include "invoices/widgets/SearchInvoices.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "printing/InvoicePrinter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The page's existing vertical layout is reused when it has one; otherwise a new one is created on
// the page.
QVBoxLayout* PageLayout(QWidget* page) {
  if (auto* layout = qobject_cast<QVBoxLayout*>(page->layout())) return layout;
  return new QVBoxLayout(page);
}

QString ShortDate(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }
}  // namespace

// The generated tab is the QObject parent, so this object is destroyed together with that tab.
GenerationPages::GenerationPages(Session& session, InvoiceLedger& ledger, InvoicePrinter& printer,
                                 InvoiceSearchWindows& searchWindows, QWidget* nonInvoicedTab, QWidget* generatedTab)
    : QObject(generatedTab),
      session_(session),
      printer_(printer),
      searchWindows_(searchWindows),
      period_(session),
      run_(session, ledger),
      sessions_(session),
      generatedTab_(generatedTab) {
  BuildNonInvoicedPage(nonInvoicedTab);
  BuildGeneratedPage(generatedTab);
}

void GenerationPages::BuildNonInvoicedPage(QWidget* page) {
  QVBoxLayout* layout = PageLayout(page);
  EntryDetailCurrent = new TEntryDetail(page);
  EntryDetailCurrent->setObjectName(QStringLiteral("EntryDetailCurrent"));
  EntryDetailCurrent->hide();  // until a process type shows its period
  layout->addWidget(EntryDetailCurrent);
  GeneratedInvoicesGrid = new DataGrid(page);
  GeneratedInvoicesGrid->setObjectName(QStringLiteral("GeneratedInvoicesGrid"));
  layout->addWidget(GeneratedInvoicesGrid, 1);

  connect(EntryDetailCurrent, &TEntryDetail::EndDateChanged, this, [this](const QDate& date) {
    RunCommand([&] { EntryDetailCurrentDateEndPropertiesEditValueChanged(date); });
  });
  connect(EntryDetailCurrent, &TEntryDetail::GenerateClicked, this,
          [this] { RunCommand([&] { EntryDetailCurrentGenerateButtonClick(); }); });
}

void GenerationPages::BuildGeneratedPage(QWidget* page) {
  QVBoxLayout* layout = PageLayout(page);

  auto* sortRow = new QHBoxLayout;
  auto* sortLabel = new QLabel(QStringLiteral("&Sort By:"), page);
  SortOrderComboBox = new QComboBox(page);
  SortOrderComboBox->setObjectName(QStringLiteral("SortOrderComboBox"));
  SortOrderComboBox->addItems(SessionsList::SortOrderItems());
  // The combo box's index and EntrySortType are the same number, so each change of index can be
  // stored directly.
  SortOrderComboBox->setCurrentIndex(sessions_.EntrySortType);
  sortLabel->setBuddy(SortOrderComboBox);
  SortOrderDownButton = new QToolButton(page);
  SortOrderDownButton->setObjectName(QStringLiteral("SortOrderDownButton"));
  SortOrderDownButton->setArrowType(Qt::DownArrow);
  SortOrderDownButton->setToolTip(QStringLiteral("Descending"));
  SortOrderUpButton = new QToolButton(page);
  SortOrderUpButton->setObjectName(QStringLiteral("SortOrderUpButton"));
  SortOrderUpButton->setArrowType(Qt::UpArrow);
  SortOrderUpButton->setToolTip(QStringLiteral("Ascending"));
  // Only the button for the current direction is shown. Since EntrySortDirection starts at -1,
  // that is the Down (descending) button, and each click flips the direction and swaps the two
  // buttons.
  SortOrderUpButton->hide();
  sortRow->addWidget(sortLabel);
  sortRow->addWidget(SortOrderComboBox);
  sortRow->addWidget(SortOrderDownButton);
  sortRow->addWidget(SortOrderUpButton);
  sortRow->addStretch();
  layout->addLayout(sortRow);

  auto* entryListPanel = new QWidget(page);
  entryListPanel->setObjectName(QStringLiteral("EntryListPanel"));
  auto* panelLayout = new QHBoxLayout(entryListPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  auto* frames = new QVBoxLayout;
  TEntryDetail** frameFields[] = {&EntryDetail1, &EntryDetail2, &EntryDetail3};
  for (int i = 0; i < 3; ++i) {
    auto* frame = new TEntryDetail(entryListPanel);
    frame->setObjectName(QStringLiteral("EntryDetail%1").arg(i + 1));
    frame->hide();
    frames->addWidget(frame);
    *frameFields[i] = frame;
    connect(frame, &TEntryDetail::ViewClicked, this, [this, frame] { RunCommand([&] { ViewButtonClick(frame); }); });
    connect(frame, &TEntryDetail::PrintClicked, this, [this, frame] { RunCommand([&] { PrintButtonClick(frame); }); });
    connect(frame, &TEntryDetail::DeleteClicked, this,
            [this, frame] { RunCommand([&] { DeleteButtonClick(frame); }); });
  }
  frames->addStretch();
  panelLayout->addLayout(frames, 1);
  EntryScrollBar = new QScrollBar(Qt::Vertical, entryListPanel);
  EntryScrollBar->setObjectName(QStringLiteral("EntryScrollBar"));
  // One page of the scroll bar equals the three frames.
  EntryScrollBar->setPageStep(3);
  // The bar stays disabled at 0 until UpdateEntryScrollBar sets its range from the list.
  EntryScrollBar->setRange(0, 0);
  EntryScrollBar->setEnabled(false);
  // Only a finished scroll counts: while the thumb is dragged nothing is reloaded.
  EntryScrollBar->setTracking(false);
  panelLayout->addWidget(EntryScrollBar);
  layout->addWidget(entryListPanel, 1);

  connect(EntryScrollBar, &QScrollBar::valueChanged, this,
          [this](int position) { RunCommand([&] { EntryScrollBarScroll(position); }); });
  connect(SortOrderComboBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { RunCommand([&] { SortOrderComboBoxChange(index); }); });
  connect(SortOrderDownButton, &QToolButton::clicked, this,
          [this] { RunCommand([&] { SortOrderDownButtonClick(); }); });
  connect(SortOrderUpButton, &QToolButton::clicked, this, [this] { RunCommand([&] { SortOrderUpButtonClick(); }); });
}

// ---- The process type and the current period

void GenerationPages::ProcessTypeChanged() {
  // The list must be reloaded first, because the scroll bar reads its size and ShowEntries reads
  // its entries. UpdateEntryScrollBar also puts the position back to 0 before ShowEntries reads
  // it.
  sessions_.LoadGeneratedEntries();
  UpdateEntryScrollBar();
  ShowCurrentEntry(period_.FirstEntry());
  ShowEntries();
}

void GenerationPages::CloseGeneratedInvoicesGrid() { GeneratedInvoicesGrid->Clear(); }

void GenerationPages::FormShowSortOrder() {
  // The blocker keeps the combo box's index change from re-sorting the list.
  const QSignalBlocker blocker(SortOrderComboBox);
  SortOrderComboBox->setCurrentIndex(sessions_.EntrySortType);
}

void GenerationPages::RefreshCurrentEntry(const QDate& begin, const QDate& end) {
  ShowCurrentEntry(period_.CurrentEntryFor(begin, end));
}

void GenerationPages::ShowCurrentEntry(const std::shared_ptr<TCurrentEntry>& entry) {
  currentEntry_ = entry;
  EntryDetailCurrent->LoadCurrentEntry(currentEntry_);
  EntryDetailCurrent->show();
  // Changing the period also empties the grid, so an earlier run's invoices do not stay on screen
  // under a new period.
  CloseGeneratedInvoicesGrid();
}

void GenerationPages::EntryDetailCurrentDateEndPropertiesEditValueChanged(const QDate& newEnd) {
  // currentEntry_ is null until a process type has shown its period.
  if (EntryDetailCurrent->EndDateChangeEventOverride || !currentEntry_) return;
  const QString refusal = BillingPeriod::EndDateRefusal(EntryDetailCurrent->BeginDateBoxDate(), newEnd, Clock::Today());
  if (!refusal.isEmpty()) {
    CurrentUi().MessageBox(session_.OwnerWindow, refusal, BillingPeriod::InvalidDateCaption, MsgIcon::Error);
    // The box is put back to the last accepted end date without emitting a signal, so the put-back
    // date is not checked again.
    EntryDetailCurrent->SetEndDateQuietly(currentEntry_->EndDate);
    return;
  }
  RefreshCurrentEntry(EntryDetailCurrent->BeginDateBoxDate(), newEnd);
}

// ---- The generation run

void GenerationPages::EntryDetailCurrentGenerateButtonClick() {
  if (!currentEntry_) return;
  // The begin date comes from the current period, while the end date comes from the box, which the
  // user may have moved.
  const QDate begin = currentEntry_->BeginDate;
  const QDate end = EntryDetailCurrent->EndDateBoxDate();
  const QString question =
      QStringLiteral("This will generate invoices from %1 to %2.\r\n\r\nAre you sure you want to continue?")
          .arg(ShortDate(begin), ShortDate(end));
  if (CurrentUi().MessageBox(session_.OwnerWindow, question, QStringLiteral("Confirm Invoice Generation"),
                             MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
    return;
  // From here to the end the side bar keeps still: the status texts of the run and of the
  // refresh after it let clicks through, and a switch now would mix two process types.
  const FlagScope generating(session_.IsGeneratingInvoices);
  bool generated = false;
  try {
    // When the run reports false, nothing after it is done. A ChangedMeanwhileError reloads the
    // pages and ends the command.
    generated = run_.GenerateInvoices(begin, end);
  } catch (const ChangedMeanwhileError& error) {
    ShowChangedMeanwhile(error, QStringLiteral("Invoice Generation"));
    return;
  }
  if (!generated) return;

  const ListEntryPtr entry = sessions_.AddGeneratedSession(begin, end);
  // The new session is appended and the list sorted before IndexOf, so the index found is its
  // place in the sorted order.
  sessions_.SortEntries();
  // The next period ends yesterday, as every period offered does: a period that took in
  // today would leave the charges billed later today in no period at all.
  RefreshCurrentEntry(end.addDays(1), Clock::Today().addDays(-1));

  // The new session becomes one of the three visible frames.
  const int index = sessions_.IndexOf(entry);
  UpdateEntryScrollBar();
  // UpdateEntryScrollBar has just put the position at 0. It is then moved without a signal, so
  // valueChanged cannot trigger a second ShowEntries, and ShowEntries, which is not after a
  // scroll, reloads all three frames.
  SetScrollPositionQuietly(SessionsList::PositionShowing(index, EntryScrollBar->value()));
  ShowEntries();

  // This must come after RefreshCurrentEntry, because that call empties the grid.
  LoadGeneratedInvoices(begin, end);
  RestoreGridLayout(GeneratedInvoicesView, *GeneratedInvoicesGrid);

  const QString done = QStringLiteral(
      "The invoices have been generated and are now available for review/printing on the Previous Invoices tab."
      "\r\n\r\nWould you like to switch to the Previous Invoices tab now?");
  if (CurrentUi().MessageBox(session_.OwnerWindow, done, QStringLiteral("Invoice Generation Complete"),
                             MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
    ShowPreviousInvoicesPage();
}

// Another workstation changed the sessions since these pages read them: the operation wrote
// nothing; the user hears why and sees the sessions and the period as they now are.
void GenerationPages::ShowChangedMeanwhile(const ChangedMeanwhileError& error, const QString& caption) {
  // ProcessTypeChanged rereads the sessions and the period.
  CurrentUi().MessageBox(session_.OwnerWindow, error.Message(), caption, MsgIcon::Warning);
  ProcessTypeChanged();
}

void GenerationPages::LoadGeneratedInvoices(const QDate& begin, const QDate& end) {
  GeneratedInvoicesGrid->SetDataset(run_.LoadGeneratedInvoices(begin, end));
}

// Walks up from the generated tab to the first QTabWidget and shows that tab. When no such
// ancestor exists, nothing happens.
void GenerationPages::ShowPreviousInvoicesPage() {
  for (QWidget* w = generatedTab_->parentWidget(); w; w = w->parentWidget()) {
    if (auto* pages = qobject_cast<QTabWidget*>(w)) {
      pages->setCurrentWidget(generatedTab_);
      return;
    }
  }
}

// ---- The sessions list

void GenerationPages::SetScrollPositionQuietly(int position) {
  // The blocker keeps EntryScrollBarScroll from running for this change.
  const QSignalBlocker blocker(EntryScrollBar);
  EntryScrollBar->setValue(position);
}

void GenerationPages::UpdateEntryScrollBar() {
  // When the list does not exist, the scroll bar and the frames keep their previous state.
  if (!sessions_.Exists()) return;
  const EntryScrollRange range = sessions_.ScrollRange();
  {
    const QSignalBlocker blocker(EntryScrollBar);
    EntryScrollBar->setMinimum(0);
    // Without scrolling the position is 0 too, so that a shorter list never shows from a
    // position past its end.
    EntryScrollBar->setMaximum(range.Maximum);
    EntryScrollBar->setValue(0);
  }
  EntryScrollBar->setEnabled(range.Enabled);
  // Frames beyond the number of sessions are hidden.
  EntryDetail1->setVisible(range.VisibleFrames >= 1);
  EntryDetail2->setVisible(range.VisibleFrames >= 2);
  EntryDetail3->setVisible(range.VisibleFrames >= 3);
}

void GenerationPages::ShowEntry(int index, TEntryDetail* frame) {
  // A position past the list's end leaves the frame as it was.
  if (index >= sessions_.MainEntryList.size()) return;
  const ListEntryPtr& entry = sessions_.MainEntryList[index];
  // A session's figures are read only the first time one of the frames shows it.
  if (!entry->Loaded) sessions_.LoadEntryDetails(*entry);
  frame->LoadEntry(entry);
}

void GenerationPages::ShowEntries(bool afterScroll) {
  TEntryDetail* frames[] = {EntryDetail1, EntryDetail2, EntryDetail3};
  const int position = EntryScrollBar->value();
  // The steps run in order, so each Transfer copies a frame before a later step reloads that
  // frame. LastScrollPosition is updated only after all steps have run.
  for (const FrameStep& step : SessionsList::PlanShowEntries(position, sessions_.LastScrollPosition, afterScroll)) {
    if (step.TakeDisplay)
      frames[step.Frame]->Transfer(*frames[step.SourceFrame]);
    else
      ShowEntry(step.Position, frames[step.Frame]);
  }
  sessions_.LastScrollPosition = position;
}

void GenerationPages::EntryScrollBarScroll(int position) {
  // A position equal to the one the frames already show is ignored.
  if (position != sessions_.LastScrollPosition) ShowEntries(true);
}

void GenerationPages::SortOrderComboBoxChange(int index) {
  sessions_.EntrySortType = index;
  sessions_.SortEntries();
  // Sorting keeps the scroll position, but ShowEntries, which is not after a scroll, reloads all
  // three frames.
  ShowEntries();
}

void GenerationPages::SortOrderDownButtonClick() {
  sessions_.EntrySortDirection = -sessions_.EntrySortDirection;
  sessions_.SortEntries();
  ShowEntries();
  SortOrderUpButton->show();
  SortOrderDownButton->hide();
}

void GenerationPages::SortOrderUpButtonClick() {
  sessions_.EntrySortDirection = -sessions_.EntrySortDirection;
  sessions_.SortEntries();
  ShowEntries();
  SortOrderDownButton->show();
  SortOrderUpButton->hide();
}

void GenerationPages::ViewButtonClick(TEntryDetail* frame) {
  const ListEntryPtr entry = frame->ListEntry;
  if (!entry) return;
  searchWindows_.ShowResults(session_.OwnerWindow, SessionsList::ViewCaption(*entry, session_.CurrentProcessType),
                             entry->Query);
  // Changes made in the search window show at once.
  sessions_.LoadEntryDetails(*entry);
  ShowEntries();
}

void GenerationPages::PrintButtonClick(TEntryDetail* frame) {
  const ListEntryPtr entry = frame->ListEntry;
  if (!entry) return;
  const StatusScope status(session_, QStringLiteral("Preparing invoices..."));
  // The status text is shown for the length of the print call.
  printer_.PrintInvoices(entry->Query);
}

void GenerationPages::DeleteButtonClick(TEntryDetail* frame) {
  const ListEntryPtr entry = frame->ListEntry;
  if (!entry) return;
  if (CurrentUi().MessageBox(session_.OwnerWindow,
                             QStringLiteral("This will permanently delete the generated invoices.\r\n\r\n"
                                            "Are you sure you want to continue?"),
                             QStringLiteral("Confirm Generated Invoices Deletion"), MsgIcon::Question,
                             MsgButtons::YesNo) != MsgResult::Yes)
    return;
  // The flag stays set until the handler returns.
  const FlagScope deleting(session_.IsDeletingInvoices);
  // A failed deletion deleted nothing: its error ends the command and the session stays listed.
  try {
    sessions_.DeleteEntry(*entry);
  } catch (const ChangedMeanwhileError& error) {
    ShowChangedMeanwhile(error, QStringLiteral("Generated Invoices Not Deleted"));
    return;
  }
  // When the session was in the list, the scroll bar is reset to position 0 without a signal. In
  // either case, ShowEntries reloads all three frames.
  if (sessions_.RemoveDeletedEntry(entry)) UpdateEntryScrollBar();
  ShowEntries();
  // The deleted period is pending again.
  RefreshCurrentEntry(period_.GetLastEndDate().addDays(1), Clock::Today().addDays(-1));
}
