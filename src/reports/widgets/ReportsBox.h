#pragma once
#include "reports/ReportCatalogue.h"

#include <QWidget>

class DataGrid;
class QPushButton;
class QTreeWidget;
class ReportOutput;
class Session;

// The object names of one report box's widgets: the Reports page's, or the EFTS panel's.
struct ReportsBoxNames {
  QString listView;
  QString generateButton;
  QString grid;
  QString exportButton;

  static ReportsBoxNames ReportsPage();
  static ReportsBoxNames EFTSPanel();
};

// A report catalogue with its result grid: the list of the current process type's reports,
// "&Generate Report" (enabled while a report is selected), the grid of the last run's rows and
// "&Export Data" (enabled while the grid has rows). The Reports page holds one; the EFTS panel
// holds another with its own names.
class ReportsBox : public QWidget, public ReportResultView {
  Q_OBJECT
 public:
  ReportsBox(Session& session, ReportOutput& output, const ReportsBoxNames& names, QWidget* parent = nullptr);

  // Refills the list for the current process type and empties the grid.
  void LoadReportList();
  ReportRunner& Runner() { return runner_; }

  void ShowResult(const Dataset& rows) override;
  void ClearResult() override;

  QTreeWidget* ListView;
  QPushButton* GenerateButton;
  DataGrid* Grid;
  QPushButton* ExportButton;

 private:
  void ListViewClick();
  void GenerateReportButtonClick();
  void ExportDataButtonClick();

  ReportRunner runner_;
};
