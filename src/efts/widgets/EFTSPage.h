#pragma once
#include "efts/EFTSReport.h"
#include "efts/EFTSSessions.h"

#include <QDate>
#include <QWidget>

class DataGrid;
class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportOutput;
class ReportsBox;
class Session;

// The EFTS panel's contents, shown while the process type is EFTS: the "File Generation" box
// with the month calendar, the month's first and last day, the commands that write the
// month's EFTS upload file and print its EFTS report, and the grid of the files written so
// far; beside it the "Reports" box with the site's EFTS reports. A click on any day of the
// calendar selects that whole month; the commands are offered only for a month that is over.
class EFTSPage : public QWidget {
  Q_OBJECT
 public:
  // Reports go to Output (the print preview).
  EFTSPage(Session& session, ReportOutput& output, QWidget* parent = nullptr);

  // EFTS was chosen on the side bar: the previous month is selected, the sessions grid and
  // the report list reloaded.
  void ProcessTypeChosen();

  // Selects the month of Date in the calendar, shows its first and last day and enables the
  // command when the month is over.
  void SelectEFTSMonth(const QDate& Date);
  // Reloads the grid of the EFTS files written so far, newest first.
  void LoadEFTSSessions();

  // The calendar's selection changed (a click on a day): that day's month is selected.
  void EFTSDateSelectionChanged();
  // Writes the selected month's upload file and reloads the sessions grid.
  void GenerateEFTSButtonClick();
  // Prints the selected month's EFTS report.
  void GenerateEFTSReportButtonClick();

  // The selected month.
  const EFTSMonth& SelectedMonth() const { return FMonth; }
  // The EFTS report run, with its queries and project folder.
  EFTSReport& Report() { return FReport; }

  // True while the program itself moves the calendar: its selection handler then does nothing.
  bool EFTSDateChangeOverride = false;

  QGroupBox* FileGenerationGroupBox;
  QCalendarWidget* EFTSDate;
  QLabel* EFTSBeginDateLabel;
  QLineEdit* EFTSBeginDate;
  QLabel* EFTSEndDateLabel;
  QLineEdit* EFTSEndDate;
  QPushButton* GenerateEFTSButton;
  QPushButton* GenerateEFTSReportButton;
  QLabel* PreviousEFTSListViewLabel;
  DataGrid* EFTSSessionsGrid;
  QGroupBox* ReportsGroupBox;
  ReportsBox* EFTSReports;

 private:
  void BuildFileGeneration();

  Session& session_;
  EFTSReport FReport;
  EFTSMonth FMonth;
};
