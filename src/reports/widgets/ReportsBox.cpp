/*
 * Builds a report catalogue panel: a single-column list of reports with a generate button, beside
 * a DataGrid of results with an export button, split side by side. The ReportRunner member is
 * given this box as its result view, so its runs come back through ShowResult and ClearResult into
 * the grid. Button states follow events: a selection enables Generate, and the grid's DataChanged
 * enables Export only when the grid has rows. ReportsBoxNames supplies the object names, so two
 * boxes can coexist.
 */
#include "reports/widgets/ReportsBox.h"

#include "platform/widgets/CommandGuard.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/ExportGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

ReportsBoxNames ReportsBoxNames::ReportsPage() {
  return {QStringLiteral("ReportsListView"), QStringLiteral("GenerateReportButton"),
          QStringLiteral("ReportsGridTableView"), QStringLiteral("ExportDataButton")};
}

ReportsBoxNames ReportsBoxNames::EFTSPanel() {
  return {QStringLiteral("EFTSReportsListView"), QStringLiteral("EFTSGenerateReportButton"),
          QStringLiteral("EFTSReportsGridTableView"), QStringLiteral("ETFSExportDataButton")};
}

ReportsBox::ReportsBox(Session& session, ReportOutput& output, const ReportsBoxNames& names, QWidget* parent)
    : QWidget(parent), runner_(session, *this, output) {
  ListView = new QTreeWidget;
  ListView->setObjectName(names.listView);
  ListView->setColumnCount(1);
  ListView->setHeaderLabels({QStringLiteral("Report")});
  ListView->setHeaderHidden(true);
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setAlternatingRowColors(true);

  GenerateButton = new QPushButton(QStringLiteral("&Generate Report"));
  GenerateButton->setObjectName(names.generateButton);
  // Stays disabled until a report is selected; ListViewClick keeps it in step with the selection.
  GenerateButton->setEnabled(false);

  Grid = new DataGrid;
  Grid->setObjectName(names.grid);
  ExportButton = new QPushButton(QStringLiteral("&Export Data"));
  ExportButton->setObjectName(names.exportButton);
  // Stays disabled until the grid reports rows through DataChanged.
  ExportButton->setEnabled(false);

  auto* listSide = new QWidget;
  auto* listLayout = new QVBoxLayout(listSide);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(ListView, 1);
  listLayout->addWidget(GenerateButton);

  auto* gridSide = new QWidget;
  auto* gridLayout = new QVBoxLayout(gridSide);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(Grid, 1);
  auto* exportRow = new QHBoxLayout;
  exportRow->addStretch();
  exportRow->addWidget(ExportButton);
  gridLayout->addLayout(exportRow);

  auto* splitter = new QSplitter;
  splitter->addWidget(listSide);
  splitter->addWidget(gridSide);
  // Only the grid side is given a stretch factor, so extra width on resize goes to it; 260 and 780
  // are the starting widths.
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({260, 780});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);

  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { ListViewClick(); });
  // Activating an item, for example by double-click or Enter, generates the report just as the
  // button does.
  connect(ListView, &QTreeWidget::itemActivated, this, [this] { RunCommand([this] { GenerateReportButtonClick(); }); });
  connect(GenerateButton, &QPushButton::clicked, this, [this] { RunCommand([this] { GenerateReportButtonClick(); }); });
  connect(ExportButton, &QPushButton::clicked, this, [this] { RunCommand([this] { ExportDataButtonClick(); }); });
  // Export follows the grid's rows, so a cleared grid disables it again.
  connect(Grid, &DataGrid::DataChanged, this, [this] { ExportButton->setEnabled(Grid->HasRows()); });
}

void ReportsBox::LoadReportList() {
  // The list's updates stay suspended while it refills, also when reading fails.
  ListView->setUpdatesEnabled(false);
  // The destructor resumes updates even if the runner throws while the list refills.
  struct ResumeUpdates {
    QTreeWidget* list;
    ~ResumeUpdates() { list->setUpdatesEnabled(true); }
  } resume{ListView};
  ListView->clear();
  for (const ReportListEntry& entry : runner_.LoadReportList())
    new QTreeWidgetItem(ListView, {entry.ReportName, entry.ReportNumber});
  // After clear no item is current, so this call disables Generate until the user picks a report
  // again.
  ListViewClick();
}

void ReportsBox::ShowResult(const Dataset& rows) { Grid->SetDataset(rows); }

void ReportsBox::ClearResult() { Grid->Clear(); }

void ReportsBox::ListViewClick() {
  // A current item can exist without being selected, so both conditions are required.
  GenerateButton->setEnabled(ListView->currentItem() && ListView->currentItem()->isSelected());
}

void ReportsBox::GenerateReportButtonClick() {
  const QTreeWidgetItem* item = ListView->currentItem();
  // The same check is repeated here because itemActivated reaches this method without going
  // through the button's enabled state.
  if (!item || !item->isSelected()) return;
  runner_.GenerateReport(item->text(0), item->text(1));
}

// The top-level window owns the save dialog.
void ReportsBox::ExportDataButtonClick() { ExportGrid(*Grid, window()); }
