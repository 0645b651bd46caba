#pragma once
#include "data/Query.h"

#include <QList>
#include <functional>
#include <optional>
#include <QString>

class ReportOutput;
class Session;
class Ui;

// One report of the site's catalogue as a report list shows it: the name as the item's text,
// the number as its first sub-item.
struct ReportListEntry {
  QString ReportName;
  QString ReportNumber;
};

// The grid that shows a report run's rows. The page that owns the grid implements it and
// hands itself to its runner.
class ReportResultView {
 public:
  virtual ~ReportResultView() = default;
  virtual void ShowResult(const Dataset& rows) = 0;
  // The report query closed: the grid is emptied.
  virtual void ClearResult() = 0;
};

// The placeholder prompts of a report statement: "<#Name>" or "<#Name,Default>". Each distinct
// placeholder (as written, letter case counting) is asked for once, in the order of first
// appearance, through the input box "Enter variable information" / "Enter value for {Name}:"
// with Default offered; Cancel gives Default. Every occurrence is replaced by the answer as
// typed, apostrophes doubled so that an answer cannot end the statement's literal early; the
// answers themselves are not scanned again. Returns false, asking nothing further, at an empty
// answer; and, with a message and without asking, when a "<#" has no closing ">".
bool ProcessTags(Ui& ui, const QString& Input, QString& Output);

// The placeholder scan behind ProcessTags, with the question put to Ask (name, default; no
// answer is a Cancel, which takes the default). Unclosed when a "<#" is never closed (nothing is
// asked); Stopped at the first empty answer.
enum class TagsResult { Done, Stopped, Unclosed };
TagsResult ReplaceTags(
    const QString& Input, QString& Output,
    const std::function<std::optional<QString>(const QString& name, const QString& defaultValue)>& Ask);

// The report catalogue and the runs of one report page (the Reports page, the EFTS panel's
// report box): each page has its own runner, with the page's grid as the result view and the
// program's report output (the print preview).
class ReportRunner {
 public:
  ReportRunner(Session& session, ReportResultView& resultView, ReportOutput& output);

  // The reports of the current process type (of the logon site on a shared server), sorted by
  // name as the lists show them. Closes the report query and empties the result grid, also
  // when reading fails.
  QList<ReportListEntry> LoadReportList();

  // Runs the catalogue report ReportNumber: prompts, the statement (one read-only SELECT), the
  // rows into the result grid, the status text, and the report of the project file
  // "{ProgramFolder}Reports/{InternalReportName}.rav" with the site's information as
  // parameters. ReportName is the list's text and is not used.
  void GenerateReport(const QString& ReportName, const QString& ReportNumber);

  // Closes the report query (the result grid empties).
  void CloseReport();

  // The report query: its rows stay for export after a run.
  Query QGenReport;

  // The folder that holds the report project files; the program's own "Reports" folder
  // unless a test sets another.
  QString ReportsFolder;

  // The project file of a catalogue report.
  QString ReportFile(const QString& InternalReportName) const;

 private:
  Session& session_;
  ReportResultView& resultView_;
  ReportOutput& output_;
};

// The reports of the session's process type (of the logon site on a shared server), sorted by
// name whatever the letter case.
QList<ReportListEntry> ReadReportList(Session& session);

// Opens the catalogue row of report ReportNumber (of the logon site on a shared server) into
// Row; false when there is none. Raises an error when ReportNumber is no number.
bool OpenCatalogueRow(Session& session, const QString& ReportNumber, Query& row);

// Opens a report statement's rows: one statement that begins with SELECT and cannot change
// data. False, with nothing run, otherwise.
bool OpenReportRows(const QString& statement, Query& rows);

// The refusal of a statement that OpenReportRows does not run.
QString ReportNotAllowedText();

// A catalogue row's statement: ReportQuery1 to ReportQuery4 joined with one blank each (an
// empty piece still gets its blank).
QString ReportStatement(const Query& catalogueRow);

// Lays the rows of a catalogue report's run out with the report InternalReportName of the
// project file ReportFile, the site's LocalInfo columns as parameters, and presents it through
// Output. Raises an error naming the report when the project cannot be read.
void PresentReportRows(Session& session, const QString& ReportFile, const QString& InternalReportName,
                       const Dataset& rows, ReportOutput& output);

// The status text after a run that returned RowCount rows.
QString RowsReturnedText(int RowCount);
