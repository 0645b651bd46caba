/*
 * Reads report project files into named templates, fills a chosen template with parameters and
 * data sets through Mustache, and writes project files. Open parses the XML into templates_ and
 * marks the project active. SetParam, SetDataset and Relate then gather the context, and Render
 * builds a Mustache object from them and renders the report's template to HTML. Open starts by
 * calling Close, which also clears parameters, data sets and relations, so these must be set after
 * Open, not before. The free functions find project files and produce their XML text in the form
 * Open reads.
 */
#include "reports/ReportProject.h"

#include "data/Error.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "reports/CellText.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <kainjow/mustache.hpp>

namespace mustache = kainjow::mustache;

namespace {

// A project file is small; anything far larger is not one of ours.
constexpr qint64 kMaximumProjectSize = 16 * 1024 * 1024;

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

std::string Utf8(const QString& text) { return text.toStdString(); }

// A template value: empty text is false, as Mustache templates expect, so that
// "{{#Address2}}{{Address2}}<br/>{{/Address2}}" leaves out an empty line; it prints as nothing.
mustache::data Value(const QString& text) {
  return text.isEmpty() ? mustache::data(false) : mustache::data(Utf8(text));
}

// Escapes for HTML with numeric references only, which every HTML reader knows.
std::string EscapeHtml(const std::string& text) {
  // Works byte by byte on the UTF-8 text. The five replaced characters are single ASCII bytes, so
  // multibyte characters pass through unchanged. Render installs it as the template's escape, so
  // it applies to {{double}} values but not {{{triple}}} ones.
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The money columns' sums as currency text, by column name.
mustache::object Totals(const Dataset& data, const QList<int>& rows) {
  // Only Money columns get an entry, so a name for any other column finds nothing under _totals.
  // Each sum covers just the given rows; for a detail list those are the rows that match one
  // master row.
  mustache::object totals;
  for (int c = 0; c < data.columns.size(); ++c) {
    if (data.kinds[c] != FieldKind::Money) continue;
    Money sum;
    for (const int r : rows) sum += CellField(data, r, c).AsMoney();
    totals[Utf8(data.columns[c])] = Utf8(sum.ToCurrency());
  }
  return totals;
}

// Joins the key cells' text with a separator character, so a key of several columns compares as
// one string. A master row and a detail row match when every key column's text is equal, e.g.
// Account "12" and Branch "3" give the same key on both sides.
QString KeyOf(const Dataset& data, int row, const QList<int>& keyColumns) {
  QStringList values;
  for (const int c : keyColumns) values << CellField(data, row, c).AsString();
  return values.join(QChar(0x1f));
}

QList<int> KeyColumns(const Dataset& data, const QStringList& names, const QString& datasetName) {
  QList<int> columns;
  for (const QString& name : names) {
    const int column = data.ColumnIndex(name);
    // A relation that names a column missing from either data set fails the whole Render with this
    // error; it does not just match nothing.
    if (column < 0) throw AppError(QStringLiteral("The data set %1 has no column %2").arg(datasetName, name));
    columns << column;
  }
  return columns;
}

// One data set's rows under Name, with Name_count and Name_totals, into Target.
void AddRows(mustache::data& target, const QString& name, const Dataset& data, const QList<int>& rows,
             const std::function<void(mustache::data&, int)>& addRelated) {
  // For Name "rows" this sets rows (the list), rows_count (the count as text, e.g. "3") and
  // rows_totals. Each row maps every column to its grid text before addRelated adds nested lists
  // to the same row object, so a detail named like a master column replaces that column's value.
  mustache::data list{mustache::data::type::list};
  for (const int r : rows) {
    mustache::data row{mustache::data::type::object};
    for (int c = 0; c < data.columns.size(); ++c) row.set(Utf8(data.columns[c]), Value(CellText(data, r, c)));
    if (addRelated) addRelated(row, r);
    list.push_back(row);
  }
  target.set(Utf8(name), list);
  target.set(Utf8(name + QStringLiteral("_count")), Utf8(QString::number(rows.size())));
  target.set(Utf8(name + QStringLiteral("_totals")), mustache::data(Totals(data, rows)));
}

QList<int> AllRows(const Dataset& data) {
  QList<int> rows;
  for (int r = 0; r < data.RowCount(); ++r) rows << r;
  return rows;
}

}  // namespace

void ReportProject::Open() {
  // Closing first drops any earlier templates, parameters, data sets and relations, so an Open
  // that throws leaves the project inactive and empty.
  Close();
  QFile file(projectFile_);
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(
        QStringLiteral("The report project %1 cannot be opened: %2").arg(Shown(projectFile_), file.errorString()));
  // The size is checked after opening, so an unreadable file reports its own error first. An
  // oversized file is refused before any parsing.
  if (file.size() > kMaximumProjectSize)
    throw AppError(QStringLiteral("%1 is not a Tallyvex report project.").arg(Shown(projectFile_)));
  QXmlStreamReader xml(&file);
  QMap<QString, Report> reports;
  const auto notOurs = [&](const QString& detail) {
    return AppError(QStringLiteral("%1 is not a Tallyvex report project (%2).").arg(Shown(projectFile_), detail));
  };
  // The first start element must be the root. A file that is not XML at all reports the parser's
  // error instead.
  if (!xml.readNextStartElement() || xml.name() != kReportProjectRoot)
    throw notOurs(xml.hasError() ? xml.errorString()
                                 : QStringLiteral("its first element is not %1").arg(kReportProjectRoot));
  while (xml.readNextStartElement()) {
    // Children other than Report are skipped whole, so unknown elements do not stop the reading.
    if (xml.name() != QLatin1String("Report")) {
      xml.skipCurrentElement();
      continue;
    }
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    Report report;
    report.title = xml.attributes().value(QLatin1String("title")).toString();
    report.landscape = xml.attributes().value(QLatin1String("orientation")) == QLatin1String("landscape");
    // If a report has several Template children, the last one wins; a report without one keeps an
    // empty template.
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("Template"))
        report.templateText = xml.readElementText();
      else
        xml.skipCurrentElement();
    }
    // The name is checked only after the children are read, so the line given is where that Report
    // element ends.
    if (name.isEmpty()) throw notOurs(QStringLiteral("a report without a name at line %1").arg(xml.lineNumber()));
    // A later report with the same name replaces the earlier one.
    reports.insert(name, report);
  }
  // readNextStartElement also stops at an error, so the end of the loop does not prove the file
  // was complete. This check catches truncated or malformed XML.
  if (xml.hasError()) throw notOurs(QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber()));
  // Templates and the active flag are set only once the whole file has parsed.
  templates_ = std::move(reports);
  active_ = true;
}

void ReportProject::Close() {
  templates_.clear();
  params_.clear();
  datasets_.clear();
  relations_.clear();
  active_ = false;
}

void ReportProject::Relate(const QString& master, const QString& detail, const QStringList& keyColumns) {
  // Relations are only recorded here. Key columns are checked at Render, and a relation whose
  // detail data set was never set is ignored there.
  relations_.append({master, detail, keyColumns});
}

RenderedReport ReportProject::Render(const QString& reportName) const {
  if (!active_) throw AppError(QStringLiteral("The report project %1 is not open.").arg(Shown(projectFile_)));
  const auto found = templates_.constFind(reportName);
  if (found == templates_.constEnd())
    throw AppError(
        QStringLiteral("The report project %1 has no report named \"%2\".").arg(Shown(projectFile_), reportName));
  const Report& report = *found;

  mustache::data context{mustache::data::type::object};
  // Parameters go in first. The fixed names set next (ReportName, ReportTitle, PrintedDate)
  // replace a parameter of the same name, and so does any data set of that name added below.
  for (auto it = params_.cbegin(); it != params_.cend(); ++it) context.set(Utf8(it.key()), Value(it.value()));
  context.set("ReportName", Utf8(reportName));
  context.set("ReportTitle", Utf8(report.title.isEmpty() ? reportName : report.title));
  context.set("PrintedDate", Utf8(QLocale().toString(Clock::Today(), QLocale::ShortFormat)));

  for (auto it = datasets_.cbegin(); it != datasets_.cend(); ++it) {
    const QString& name = it.key();
    const Dataset& data = it.value();
    QList<Relation> details;
    for (const Relation& relation : relations_)
      if (relation.master == name && datasets_.contains(relation.detail)) details << relation;
    std::function<void(mustache::data&, int)> addRelated;
    if (!details.isEmpty()) {
      // For each master row, every detail row is matched on the key columns, and the matches are
      // nested under that row with no further relation, so nesting is one level deep. The detail
      // also appears on its own at the top level, because the outer loop visits every data set.
      addRelated = [&](mustache::data& row, int r) {
        for (const Relation& relation : details) {
          const Dataset& detail = datasets_[relation.detail];
          // Example: with master rows keyed A and B and detail rows keyed A, A and C, row A gets a
          // list of two detail rows, and B gets an empty list with count "0".
          const QString key = KeyOf(data, r, KeyColumns(data, relation.keyColumns, name));
          const QList<int> detailKeys = KeyColumns(detail, relation.keyColumns, relation.detail);
          QList<int> matching;
          for (int d = 0; d < detail.RowCount(); ++d)
            if (KeyOf(detail, d, detailKeys) == key) matching << d;
          AddRows(row, relation.detail, detail, matching, {});
        }
      };
    }
    AddRows(context, name, data, AllRows(data), addRelated);
  }

  mustache::mustache tmpl{Utf8(report.templateText)};
  tmpl.set_custom_escape(EscapeHtml);
  const auto broken = [&](const std::string& why) {
    return AppError(QStringLiteral("The report \"%1\" of the report project %2 cannot be used: %3")
                        .arg(reportName, Shown(projectFile_), QString::fromStdString(why)));
  };
  // The first check catches a template that failed to parse. The second catches errors that the
  // render itself reports.
  if (!tmpl.is_valid()) throw broken(tmpl.error_message());
  const std::string html = tmpl.render(context);
  if (!tmpl.is_valid()) throw broken(tmpl.error_message());
  return {reportName, report.title.isEmpty() ? reportName : report.title, QString::fromStdString(html),
          report.landscape};
}

bool IsReportProjectFile(const QString& path) {
  // The cheaper checks come first: the ending, ignoring letter case, and then only the first start
  // element. A file that cannot be opened does not count as a project.
  if (!path.endsWith(QLatin1String(".rav"), Qt::CaseInsensitive)) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&file);
  return xml.readNextStartElement() && xml.name() == kReportProjectRoot;
}

QString ProgramReportsFolder() { return Paths::ExecutableFolder() + QStringLiteral("Reports"); }

QString ReportProjectFile(const QString& folder, const QString& reportName) {
  // Joins the parts with '/' and converts to the platform's separators, e.g. folder
  // "C:/App/Reports" and report "Aging" give "C:\App\Reports\Aging.rav" on Windows.
  return QDir::toNativeSeparators(folder + QLatin1Char('/') + reportName + QStringLiteral(".rav"));
}

QByteArray ReportProjectText(const QList<ReportDefinition>& reports) {
  QByteArray text;
  QXmlStreamWriter xml(&text);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(kReportProjectRoot);
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  // Each report becomes a Report element with the attributes Open reads. Open treats any
  // orientation other than "landscape" as portrait.
  for (const ReportDefinition& report : reports) {
    xml.writeStartElement(QStringLiteral("Report"));
    xml.writeAttribute(QStringLiteral("name"), report.name);
    xml.writeAttribute(QStringLiteral("title"), report.title);
    xml.writeAttribute(QStringLiteral("orientation"),
                       report.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    xml.writeStartElement(QStringLiteral("Template"));
    // CDATA keeps the template readable for the site that edits it (the writer splits a "]]>").
    xml.writeCDATA(report.templateText);
    xml.writeEndElement();
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return text;
}
