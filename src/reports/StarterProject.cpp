/*
 * Builds starter report definitions for the billing reports of the catalogue. ReadReportCatalogue
 * lists each billing report with its joined statement. StarterColumns runs that statement
 * read-only, with its placeholders filled from their defaults, to learn its columns. StarterReport
 * turns those columns into an HTML table template with a header, a totals row and a row count,
 * using the names that Render fills. Its ReportDefinition is the form that ReportProjectText
 * writes.
 */
#include "reports/StarterProject.h"

#include "data/DatabaseConnection.h"
#include "data/Error.h"
#include "data/Query.h"
#include "reports/ReportCatalogue.h"

namespace {

// More columns than this do not fit a portrait page.
constexpr int kPortraitColumns = 6;

// The header is filled from parameters (the site's LocalInfo columns) and from ReportTitle and
// PrintedDate, which Render adds itself. The GeneralAddress2 line and its break are left out when
// that value is empty.
const char kHeader[] =
    "<html>\n<head>\n<style>\n"
    "  body { font-family: sans-serif; font-size: 9pt; }\n"
    "  th { background-color: #dde4ee; text-align: left; }\n"
    "  td.number, th.number { text-align: right; }\n"
    "</style>\n</head>\n<body>\n"
    "<table width=\"100%\">\n<tr>\n"
    "  <td><b style=\"font-size: 13pt\">{{LibraryName}}</b><br/>{{InstitutionName}}<br/>\n"
    "      {{GeneralAddress1}}<br/>{{#GeneralAddress2}}{{GeneralAddress2}}<br/>{{/GeneralAddress2}}\n"
    "      {{GeneralCity}} {{GeneralState}} {{GeneralZip}}</td>\n"
    "  <td align=\"right\" valign=\"top\"><b style=\"font-size: 13pt\">{{ReportTitle}}</b><br/>Printed "
    "{{PrintedDate}}</td>\n"
    "</tr>\n</table>\n<br/>\n";

// Numeric kinds get a class that the header's style aligns to the right; other kinds get no class
// attribute.
QString CellClass(FieldKind kind) {
  return kind == FieldKind::Money || kind == FieldKind::Integer || kind == FieldKind::Float
             ? QStringLiteral(" class=\"number\"")
             : QString();
}

}  // namespace

ReportDefinition StarterReport(const QString& internalName, const QString& title, const Dataset& columns) {
  QString html = QString::fromLatin1(kHeader);
  html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>");
  // Headings are HTML-escaped because they enter the template as literal markup. The cell
  // placeholders below use the raw column name as the Mustache key that Render sets for each row.
  for (int c = 0; c < columns.columns.size(); ++c)
    html += QStringLiteral("<th%1>%2</th>").arg(CellClass(columns.kinds[c]), columns.columns[c].toHtmlEscaped());
  html += QStringLiteral("</tr>\n</thead>\n{{#rows}}\n<tr>");
  for (int c = 0; c < columns.columns.size(); ++c)
    html += QStringLiteral("<td%1>{{%2}}</td>").arg(CellClass(columns.kinds[c]), columns.columns[c]);
  html += QStringLiteral("</tr>\n{{/rows}}\n");
  // The totals row appears only when some column is Money. It labels the first column Total unless
  // that column is itself Money, e.g. columns Name, Date, Amount give Total, blank,
  // {{rows_totals.Amount}}.
  if (columns.kinds.contains(FieldKind::Money)) {
    html += QStringLiteral("<tr>");
    for (int c = 0; c < columns.columns.size(); ++c) {
      if (columns.kinds[c] == FieldKind::Money)
        html += QStringLiteral("<td class=\"number\"><b>{{rows_totals.%1}}</b></td>").arg(columns.columns[c]);
      else if (c == 0)
        html += QStringLiteral("<td><b>Total</b></td>");
      else
        html += QStringLiteral("<td></td>");
    }
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n<p>{{rows_count}} rows</p>\n</body>\n</html>\n");
  // More than six columns make the report landscape: six columns stay portrait, seven turn
  // landscape.
  return {internalName, title, html, columns.columns.size() > kPortraitColumns};
}

Dataset StarterColumns(DatabaseConnection& connection, const QString& statement) {
  QString filled;
  // The answer is never empty, since a missing default becomes "0". So ReplaceTags cannot stop
  // early, and any result other than Done means an unclosed placeholder.
  const TagsResult result = ReplaceTags(statement, filled, [](const QString&, const QString& defaultValue) {
    return std::optional<QString>(defaultValue.isEmpty() ? QStringLiteral("0") : defaultValue);
  });
  if (result != TagsResult::Done)
    throw AppError(QStringLiteral("The report query has a placeholder \"<#\" without its closing \">\""));
  // StarterReport uses only the names and kinds of the columns, not the rows returned.
  return connection.RunReadOnly(filled).data;
}

QList<CatalogueReport> ReadReportCatalogue(DatabaseConnection& connection) {
  Query q(connection);
  // Only the Billing category is read, in ReportNumber order. ReportStatement joins the row's four
  // query pieces into one statement.
  q.SQL.Add(QStringLiteral("SELECT * FROM ReportQueries WHERE ReportCategory = N'Billing' ORDER BY ReportNumber"));
  q.Open();
  QList<CatalogueReport> reports;
  for (q.First(); !q.Eof(); q.Next())
    reports.append({q.FieldByName(QStringLiteral("ReportNumber")).AsString(),
                    q.FieldByName(QStringLiteral("ReportName")).AsString(),
                    q.FieldByName(QStringLiteral("InternalReportName")).AsString(), ReportStatement(q)});
  return reports;
}
