/*
 * Runs the billing reports listed in the ReportQueries table. GenerateReport reads the catalogue
 * row for a report number, joins its four query columns into one statement and asks the user for
 * each placeholder value. It then runs the statement only when it is a read-only SELECT and shows
 * the rows in the result view. Finally it prints the report project named by the row, with the
 * site's LocalInfo columns as parameters. The runner keeps its rows in QGenReport; CloseReport
 * empties that query and the result view together.
 */
#include "reports/ReportCatalogue.h"

#include "data/Error.h"
#include "data/SqlText.h"
#include "platform/Ui.h"
#include "reports/ReportProject.h"
#include "session/Session.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Either piece of a statement: literal text, or a placeholder as written ("<#Name,Default>").
struct Piece {
  QString text;
  bool placeholder = false;
};

// The statement cut into literal text and placeholders; false when a "<#" is never closed.
bool SplitPlaceholders(const QString& input, QList<Piece>& pieces) {
  // For "a <#X,1> b" the pieces are "a ", the placeholder "<#X,1>" and " b"; a literal piece
  // always follows the last placeholder, even when it is empty.
  qsizetype position = 0;
  while (true) {
    const qsizetype start = input.indexOf(QLatin1String("<#"), position);
    if (start < 0) break;
    // The first '>' after "<#" closes the placeholder, so a default value cannot contain '>'.
    const qsizetype end = input.indexOf(QLatin1Char('>'), start + 2);
    if (end < 0) return false;
    pieces.append({input.mid(position, start - position), false});
    pieces.append({input.mid(start, end - start + 1), true});
    position = end + 1;
  }
  pieces.append({input.mid(position), false});
  return true;
}

}  // namespace

TagsResult ReplaceTags(
    const QString& Input, QString& Output,
    const std::function<std::optional<QString>(const QString& name, const QString& defaultValue)>& Ask) {
  QList<Piece> pieces;
  if (!SplitPlaceholders(Input, pieces)) return TagsResult::Unclosed;
  QMap<QString, QString> answers;
  QString output;
  for (const Piece& piece : pieces) {
    if (!piece.placeholder) {
      output += piece.text;
      continue;
    }
    // Answers are kept by the exact placeholder text, so a repeated placeholder is asked once.
    // "<#A>" and "<#A,1>" are different texts and are asked separately.
    if (!answers.contains(piece.text)) {
      const QString body = piece.text.mid(2, piece.text.size() - 3);
      // The name ends at the first comma, and the rest is the default: "<#Count,5>" gives the name
      // "Count" and the default "5", and later commas stay in the default.
      const qsizetype comma = body.indexOf(QLatin1Char(','));
      const QString name = comma < 0 ? body : body.left(comma);
      const QString defaultValue = comma < 0 ? QString() : body.mid(comma + 1);
      // A cancelled prompt (no value) takes the default. An empty result, typed or from a missing
      // default, stops the whole statement and leaves Output unchanged.
      const QString answer = Ask(name, defaultValue).value_or(defaultValue);
      if (answer.isEmpty()) return TagsResult::Stopped;
      // The answer is stored after FixSingleQuotes, because it is placed into SQL text.
      answers.insert(piece.text, FixSingleQuotes(answer));
    }
    output += answers.value(piece.text);
  }
  Output = output;
  return TagsResult::Done;
}

bool ProcessTags(Ui& ui, const QString& Input, QString& Output) {
  const TagsResult result = ReplaceTags(Input, Output, [&ui](const QString& name, const QString& defaultValue) {
    return ui.InputBox(QStringLiteral("Enter variable information"), QStringLiteral("Enter value for %1:").arg(name),
                       defaultValue);
  });
  // Only an unclosed placeholder shows a message; a stop by the user returns false silently.
  if (result == TagsResult::Unclosed)
    ui.MessageBox(
        nullptr,
        QStringLiteral("The report query has a placeholder \"<#\" without its closing \">\" and cannot be run.\r\n"
                       "Check the BillingReports table to verify the query syntax."),
        QStringLiteral("Report Error"), MsgIcon::Error);
  return result == TagsResult::Done;
}

bool OpenCatalogueRow(Session& session, const QString& ReportNumber, Query& row) {
  bool isNumber = false;
  // The number is checked to be an integer before its trimmed text is placed in the SQL, so " 12 "
  // becomes 12 and "12;x" raises an AppError.
  ReportNumber.trimmed().toLongLong(&isNumber);
  if (!isNumber) throw AppError(QStringLiteral("'%1' is not a report number").arg(ReportNumber));
  row.Close();
  row.SQL.Clear();
  row.SQL.Add(QStringLiteral("SELECT * from ReportQueries "));
  row.SQL.Add(QStringLiteral(" WHERE ReportCategory = 'Billing' "));
  row.SQL.Add(QStringLiteral(" AND ReportNumber = %1").arg(ReportNumber.trimmed()));
  if (session.SharedServer) row.SQL.Add(QStringLiteral(" AND NVTGC = '%1'").arg(FixSingleQuotes(session.SessionNVTGC)));
  row.Open();
  // True when the catalogue has a matching row.
  return !row.Eof();
}

bool OpenReportRows(const QString& statement, Query& rows) {
  rows.Close();
  rows.SQL.Clear();
  rows.SQL.Add(statement);
  // The SQL is set before this check. The first six characters are compared ignoring case, so "
  // select" with a leading blank is refused.
  if (statement.left(6).toUpper() != QLatin1String("SELECT")) return false;
  try {
    rows.OpenReadOnly();
  } catch (const NotReadOnlyError&) {
    return false;
  }
  return true;
}

QString ReportStatement(const Query& catalogueRow) {
  QStringList pieces;
  // The four parts are joined with a blank, so words split across two columns are not glued
  // together.
  for (const char* column : {"ReportQuery1", "ReportQuery2", "ReportQuery3", "ReportQuery4"})
    pieces << catalogueRow.FieldByName(QString::fromLatin1(column)).AsString();
  return pieces.join(QLatin1Char(' '));
}

QString ReportNotAllowedText() {
  return QStringLiteral(
      "Report not allowed.  Report queries must be select statements.\r"
      "Check the BillingReports table to verify the query syntax.");
}

QString RowsReturnedText(int RowCount) {
  // 0 gives "0 rows returned." and 1 gives "1 row returned".
  return RowCount == 1 ? QStringLiteral("1 row returned") : QStringLiteral("%1 rows returned.").arg(RowCount);
}

ReportRunner::ReportRunner(Session& session, ReportResultView& resultView, ReportOutput& output)
    : QGenReport(session.Connection),
      ReportsFolder(ProgramReportsFolder()),
      session_(session),
      resultView_(resultView),
      output_(output) {}

QString ReportRunner::ReportFile(const QString& InternalReportName) const {
  return ReportProjectFile(ReportsFolder, InternalReportName);
}

void ReportRunner::CloseReport() {
  // The query is closed and the result view emptied together, so the view never shows rows of a
  // closed query.
  QGenReport.Close();
  resultView_.ClearResult();
}

QList<ReportListEntry> ReportRunner::LoadReportList() {
  // The result grid empties at every process-type switch, whether or not the list loads.
  struct CloseAfter {
    ReportRunner& runner;
    // Runs from the destructor, so it also runs when ReadReportList throws.
    ~CloseAfter() { runner.CloseReport(); }
  } closeAfter{*this};
  return ReadReportList(session_);
}

QList<ReportListEntry> ReadReportList(Session& session) {
  Query q(session.Connection);
  q.SQL.Add(QStringLiteral("SELECT ReportNumber, ReportName FROM ReportQueries "));
  q.SQL.Add(QStringLiteral(" WHERE ReportCategory = N'Billing' "));
  q.SQL.Add(QStringLiteral(" and ProcessType = N'%1'").arg(FixSingleQuotes(session.CurrentProcessType.Word())));
  if (session.SharedServer) q.SQL.Add(QStringLiteral(" AND NVTGC = '%1'").arg(FixSingleQuotes(session.SessionNVTGC)));
  q.SQL.Add(QStringLiteral(" ORDER BY ReportNumber "));
  q.Open();
  QList<ReportListEntry> list;
  for (q.First(); !q.Eof(); q.Next())
    list.append({q.FieldByName(QStringLiteral("ReportName")).AsString(),
                 q.FieldByName(QStringLiteral("ReportNumber")).AsString()});
  // The lists show their items sorted by name, alphabetically whatever the letter case.
  std::stable_sort(list.begin(), list.end(), [](const ReportListEntry& a, const ReportListEntry& b) {
    return QString::compare(a.ReportName, b.ReportName, Qt::CaseInsensitive) < 0;
  });
  return list;
}

void ReportRunner::GenerateReport(const QString& ReportName, const QString& ReportNumber) {
  Query QBillingReports(session_.Connection);
  // A report number with no catalogue row returns without a message.
  if (!OpenCatalogueRow(session_, ReportNumber, QBillingReports)) return;

  QString statement;
  // Placeholders are asked before CloseReport, so stopping here leaves the previous result on
  // screen.
  if (!ProcessTags(CurrentUi(), ReportStatement(QBillingReports), statement)) return;
  const QString InternalReportName = QBillingReports.FieldByName(QStringLiteral("InternalReportName")).AsString();

  CloseReport();
  if (!OpenReportRows(statement, QGenReport)) {
    CurrentUi().MessageBox(nullptr, ReportNotAllowedText(), QStringLiteral("Error"), MsgIcon::Error);
    return;
  }

  // Rows are shown and counted before the report file is checked, so a missing file still leaves
  // the grid filled.
  resultView_.ShowResult(QGenReport.Data());
  session_.ShowStatus(RowsReturnedText(QGenReport.RecordCount()));

  const QString reportFile = ReportFile(InternalReportName);
  if (!QFileInfo::exists(reportFile)) {
    CurrentUi().MessageBox(session_.OwnerWindow, QStringLiteral("Report file not found.\r\n%1").arg(reportFile),
                           QStringLiteral("Report Error"), MsgIcon::Error);
    return;
  }
  PresentReportRows(session_, reportFile, InternalReportName, QGenReport.Data(), output_);
}

namespace {

// The site's LocalInfo columns as report parameters.
void SetSiteParameters(Session& session, ReportProject& project) {
  // Each LocalInfo column becomes a parameter of the same name, with its value as text; with no
  // row for the site, no parameter is set.
  Query QLocalInfo(session.Connection);
  QLocalInfo.SQL.Add(
      QStringLiteral("SELECT * FROM LocalInfo WHERE NVTGC = N'%1'").arg(FixSingleQuotes(session.SessionNVTGC)));
  QLocalInfo.Open();
  if (QLocalInfo.Eof()) return;
  for (const QString& column : QLocalInfo.Data().columns)
    project.SetParam(column, QLocalInfo.FieldByName(column).AsString());
  QLocalInfo.Close();
}

}  // namespace

void PresentReportRows(Session& session, const QString& reportFile, const QString& InternalReportName,
                       const Dataset& rows, ReportOutput& output) {
  ReportProject RvProjectMain;
  RvProjectMain.SetProjectFile(reportFile);
  try {
    RvProjectMain.Open();
  } catch (const AppError& error) {
    // An Open failure is raised again with the report's name put in front of the cause.
    throw AppError(QStringLiteral("The report \"%1\" cannot be printed. %2").arg(InternalReportName, error.Message()));
  }
  SetSiteParameters(session, RvProjectMain);
  // The rows are handed to the project under ReportProject::kRows.
  RvProjectMain.SetDataset(ReportProject::kRows, rows);
  RvProjectMain.ExecuteReport(InternalReportName, output);
  RvProjectMain.Close();
}
