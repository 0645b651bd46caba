/*
 * This page lets the user pick an EFTS month, write that month's upload file or print its report,
 * and see the files written so far. Choosing a day in the calendar passes through
 * EFTSDateSelectionChanged to SelectEFTSMonth, which sets FMonth, shows the month's bounds and
 * enables the buttons. The file and report commands both read FMonth, so they always act on the
 * month last selected. The sessions grid is refilled from LoadEFTSSessions on entry and after each
 * file is written, through a proxy that centres every cell.
 */
#include "efts/widgets/EFTSPage.h"

#include "efts/EFTSFile.h"
#include "platform/Clock.h"
#include "platform/widgets/CommandGuard.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/ReportsBox.h"
#include "session/Session.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// This uses the default locale's short form, the same form the date boxes and the grid columns
// use.
QString ShortDate(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

// Every cell of the sessions grid is centred.
class CentredCells : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Only the alignment role is replaced; every other role passes unchanged to the wrapped model.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return QIdentityProxyModel::data(index, role);
  }
};

// The columns the sessions grid shows, under their captions: the dates and counts as text,
// the total as money.
Dataset SessionsGridRows(const Dataset& sessions) {
  Dataset grid;
  grid.columns = {QStringLiteral("Generated"), QStringLiteral("Begin Date"), QStringLiteral("End Date"),
                  QStringLiteral("Sites"),     QStringLiteral("Records"),    QStringLiteral("Total")};
  // The kinds run parallel to the columns: only Total is Money, and the other cells arrive already
  // formatted as text.
  grid.kinds = {FieldKind::Text, FieldKind::Text, FieldKind::Text, FieldKind::Text, FieldKind::Text, FieldKind::Money};
  const auto field = [&](const QVariantList& row, const char* name) {
    // The column is found by name on each call, so the order of the columns in the sessions table
    // does not matter here.
    const int column = sessions.ColumnIndex(QString::fromLatin1(name));
    return Field(sessions.kinds[column], row[column], sessions.columns[column]);
  };
  // A null date gives an empty cell rather than the text of an invalid date.
  const auto day = [](const Field& f) { return f.IsNull() ? QString() : ShortDate(f.AsDateTime().date()); };
  for (const QVariantList& row : sessions.rows) {
    const Field generated = field(row, "GeneratedDate");
    // Generated keeps its time of day, while the begin and end columns show the day only.
    grid.rows.append(
        QVariantList{generated.IsNull() ? QString() : QLocale().toString(generated.AsDateTime(), QLocale::ShortFormat),
                     day(field(row, "BeginDate")), day(field(row, "EndDate")), field(row, "SiteCount").AsString(),
                     field(row, "RecordsCount").AsString(), QVariant::fromValue(field(row, "TotalAmount").AsMoney())});
  }
  return grid;
}

}  // namespace

EFTSPage::EFTSPage(Session& session, ReportOutput& output, QWidget* parent)
    : QWidget(parent), session_(session), FReport(session, output) {
  setObjectName(QStringLiteral("EFTSPage"));
  // The file box is built first, because the layout below adds FileGenerationGroupBox, which
  // BuildFileGeneration creates.
  BuildFileGeneration();

  ReportsGroupBox = new QGroupBox(QStringLiteral("Reports"), this);
  ReportsGroupBox->setObjectName(QStringLiteral("ReportsGroupBox"));
  EFTSReports = new ReportsBox(session, output, ReportsBoxNames::EFTSPanel(), ReportsGroupBox);
  auto* reportsLayout = new QVBoxLayout(ReportsGroupBox);
  reportsLayout->addWidget(EFTSReports);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Stretch factors 3 and 2 give the file box three fifths of the spare width.
  layout->addWidget(FileGenerationGroupBox, 3);
  layout->addWidget(ReportsGroupBox, 2);
}

void EFTSPage::BuildFileGeneration() {
  FileGenerationGroupBox = new QGroupBox(QStringLiteral("File Generation"), this);
  FileGenerationGroupBox->setObjectName(QStringLiteral("FileGenerationGroupBox"));

  EFTSDate = new QCalendarWidget(FileGenerationGroupBox);
  EFTSDate->setObjectName(QStringLiteral("EFTSDate"));
  EFTSDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  EFTSDate->setGridVisible(true);
  connect(EFTSDate, &QCalendarWidget::selectionChanged, this,
          [this] { RunCommand([this] { EFTSDateSelectionChanged(); }); });

  EFTSBeginDateLabel = new QLabel(QStringLiteral("Begin Date:"), FileGenerationGroupBox);
  EFTSBeginDateLabel->setObjectName(QStringLiteral("EFTSBeginDateLabel"));
  EFTSBeginDate = new QLineEdit(FileGenerationGroupBox);
  EFTSBeginDate->setObjectName(QStringLiteral("EFTSBeginDate"));
  EFTSBeginDate->setReadOnly(true);
  EFTSEndDateLabel = new QLabel(QStringLiteral("End Date:"), FileGenerationGroupBox);
  EFTSEndDateLabel->setObjectName(QStringLiteral("EFTSEndDateLabel"));
  EFTSEndDate = new QLineEdit(FileGenerationGroupBox);
  EFTSEndDate->setObjectName(QStringLiteral("EFTSEndDate"));
  EFTSEndDate->setReadOnly(true);

  GenerateEFTSButton = new QPushButton(QStringLiteral("Generate EFTS File"), FileGenerationGroupBox);
  GenerateEFTSButton->setObjectName(QStringLiteral("GenerateEFTSButton"));
  connect(GenerateEFTSButton, &QPushButton::clicked, this,
          [this] { RunCommand([this] { GenerateEFTSButtonClick(); }); });
  GenerateEFTSReportButton = new QPushButton(QStringLiteral("Generate EFTS Report"), FileGenerationGroupBox);
  GenerateEFTSReportButton->setObjectName(QStringLiteral("GenerateEFTSReportButton"));
  connect(GenerateEFTSReportButton, &QPushButton::clicked, this,
          [this] { RunCommand([this] { GenerateEFTSReportButtonClick(); }); });

  PreviousEFTSListViewLabel =
      new QLabel(QStringLiteral("Previously Generated EFTS File Information"), FileGenerationGroupBox);
  PreviousEFTSListViewLabel->setObjectName(QStringLiteral("PreviousEFTSListViewLabel"));
  EFTSSessionsGrid = new DataGrid(FileGenerationGroupBox);
  EFTSSessionsGrid->setObjectName(QStringLiteral("EFTSSessionsGrid"));
  // The proxy wraps the grid's own model, so the view reads every cell through CentredCells.
  auto* centred = new CentredCells(EFTSSessionsGrid);
  centred->setSourceModel(EFTSSessionsGrid->Model());
  EFTSSessionsGrid->setModel(centred);
  // Sorting and column moving are off, so the rows stay in the order the sessions query returned
  // them, newest first.
  EFTSSessionsGrid->setSortingEnabled(false);
  EFTSSessionsGrid->horizontalHeader()->setSectionsMovable(false);
  EFTSSessionsGrid->setWordWrap(false);
  EFTSSessionsGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  EFTSSessionsGrid->horizontalHeader()->setStretchLastSection(true);

  // Room for the longest short date.
  const int dateWidth = EFTSBeginDate->fontMetrics().horizontalAdvance(ShortDate(QDate(2000, 12, 28))) + 16;
  // The extra 16 pixels beyond the text width are added so the frame of the line edit does not
  // clip the date.
  for (QLineEdit* date : {EFTSBeginDate, EFTSEndDate}) date->setMinimumWidth(dateWidth);
  auto* dates = new QFormLayout;
  dates->addRow(EFTSBeginDateLabel, EFTSBeginDate);
  dates->addRow(EFTSEndDateLabel, EFTSEndDate);
  auto* commands = new QVBoxLayout;
  commands->addLayout(dates);
  commands->addWidget(GenerateEFTSButton);
  commands->addWidget(GenerateEFTSReportButton);
  commands->addStretch();
  auto* month = new QHBoxLayout;
  month->addWidget(EFTSDate);
  month->addLayout(commands);

  auto* layout = new QVBoxLayout(FileGenerationGroupBox);
  layout->addLayout(month);
  layout->addWidget(PreviousEFTSListViewLabel);
  layout->addWidget(EFTSSessionsGrid, 1);
}

void EFTSPage::ProcessTypeChosen() {
  // With today at 15 March 2024, the previous month is 1 to 29 February. Its last day is before
  // today, so both commands start out enabled.
  SelectEFTSMonth(FirstOfPreviousMonth(Clock::Today()));
  LoadEFTSSessions();
  EFTSReports->LoadReportList();
}

void EFTSPage::SelectEFTSMonth(const QDate& Date) {
  // FMonth is set before the calendar moves, so anything that reads SelectedMonth during the move
  // already sees the new month.
  FMonth = EFTSMonth::Of(Date);
  // Moving the calendar by code can emit selectionChanged. While the flag is set,
  // EFTSDateSelectionChanged returns at once instead of re-entering this method.
  EFTSDateChangeOverride = true;
  EFTSDate->setCurrentPage(FMonth.BeginDate.year(), FMonth.BeginDate.month());
  EFTSDate->setSelectedDate(Date);
  EFTSDateChangeOverride = false;
  // Every day of the month is shown selected.
  EFTSDate->setDateTextFormat(QDate(), QTextCharFormat());
  QTextCharFormat selected;
  selected.setBackground(EFTSDate->palette().brush(QPalette::Highlight));
  selected.setForeground(EFTSDate->palette().brush(QPalette::HighlightedText));
  // The loop includes EndDate, so every day from the first to the last of the month is painted.
  for (QDate day = FMonth.BeginDate; day <= FMonth.EndDate; day = day.addDays(1))
    EFTSDate->setDateTextFormat(day, selected);

  EFTSBeginDate->setText(ShortDate(FMonth.BeginDate));
  EFTSEndDate->setText(ShortDate(FMonth.EndDate));
  // For February 2024 the buttons are enabled from 1 March on; for the current month they stay
  // disabled.
  GenerateEFTSButton->setEnabled(FMonth.IsOver(Clock::Today()));
  // The report is offered for exactly the months the file is offered for.
  GenerateEFTSReportButton->setEnabled(GenerateEFTSButton->isEnabled());
}

// The :: calls the free LoadEFTSSessions declared in EFTSSessions.h, not this member of the same
// name.
void EFTSPage::LoadEFTSSessions() { EFTSSessionsGrid->SetDataset(SessionsGridRows(::LoadEFTSSessions(session_))); }

void EFTSPage::EFTSDateSelectionChanged() {
  // This guard ignores selection changes made by SelectEFTSMonth itself.
  if (EFTSDateChangeOverride) return;
  SelectEFTSMonth(EFTSDate->selectedDate());
}

void EFTSPage::GenerateEFTSButtonClick() {
  // The window handles clicks while the file is written; none of them may start another run
  // or change the month.
  setEnabled(false);
  // The guard re-enables the page however the call ends, including when GenerateEFTSFile throws;
  // in that case the grid is not reloaded.
  const auto enable = qScopeGuard([this] { setEnabled(true); });
  EFTSFile(session_).GenerateEFTSFile(FMonth.BeginDate, FMonth.EndDate);
  // The reload shows the row of the file just written.
  LoadEFTSSessions();
}

// The report covers the same FMonth bounds as the file command.
void EFTSPage::GenerateEFTSReportButtonClick() { FReport.GenerateEFTSReport(FMonth.BeginDate, FMonth.EndDate); }
