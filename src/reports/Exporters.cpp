/*
 * Turns a result data set into the content of an export file. ExportContent picks a writer by
 * format. The HTML, text and CSV writers put the column headings first, then every row, and take
 * each value from ValueText. ValueText gives numbers in plain form and falls back to the grid's
 * text for everything else. XML writes the same values but dates as ISO. XLS hands the column
 * names and rows to XlsWorkbook. ExportDataset builds the whole content in memory before passing
 * it to SaveFileAtomically.
 */
#include "reports/Exporters.h"

#include "platform/FileSaving.h"
#include "printing/XlsWriter.h"
#include "reports/CellText.h"

#include <QXmlStreamWriter>

namespace {

// A cell as a number where it is one (money exactly, "12.5"), otherwise as the grid shows it.
QString ValueText(const Dataset& data, int row, int column) {
  const Field field = CellField(data, row, column);
  if (field.IsNull()) return {};
  switch (field.Kind()) {
    case FieldKind::Money:
      // Money goes out in its SQL text form rather than the currency format, so no currency sign
      // or grouping is written.
      return field.AsMoney().ToSqlText();
    case FieldKind::Integer:
      return QString::number(field.AsInteger());
    case FieldKind::Float:
      // Fifteen significant digits in 'g' form: 0.30000000000000004 is written as 0.3, and 1e20 as
      // 1e+20.
      return QString::number(field.AsFloat(), 'g', 15);
    default:
      // Dates and text fall back to the grid text, so dates here follow the workstation's short
      // date format.
      return CellText(data, row, column);
  }
}

// The text export: headings and rows, fields separated by tabs, lines by CR LF. A tab or line
// break inside a value becomes a blank, so every row stays one line of as many fields.
// Comma-separated values: a field holding a comma, a double quote or a line break is quoted,
// its double quotes doubled; lines end with CR LF.
QByteArray CsvContent(const Dataset& data) {
  // Quotes only when needed: the value say "hi", ok becomes "say ""hi"", ok" with the surrounding
  // quotes added.
  const auto field = [](const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
      return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
  };
  QStringList lines;
  QStringList headings;
  for (const QString& column : data.columns) headings << field(column);
  lines << headings.join(QLatin1Char(','));
  for (int r = 0; r < data.RowCount(); ++r) {
    QStringList fields;
    for (int c = 0; c < data.columns.size(); ++c) fields << field(ValueText(data, r, c));
    lines << fields.join(QLatin1Char(','));
  }
  // The last line also ends with CR LF; the text is encoded as UTF-8.
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray TextContent(const Dataset& data) {
  // Each tab, CR or LF is replaced by one blank, so "a\r\nb" becomes "a  b" with two blanks, and
  // every line keeps as many tab-separated fields as there are columns.
  const auto clean = [](QString text) {
    for (QChar& c : text)
      if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return text;
  };
  QStringList lines;
  QStringList headings;
  for (const QString& column : data.columns) headings << clean(column);
  lines << headings.join(QLatin1Char('\t'));
  for (int r = 0; r < data.RowCount(); ++r) {
    QStringList fields;
    for (int c = 0; c < data.columns.size(); ++c) fields << clean(ValueText(data, r, c));
    lines << fields.join(QLatin1Char('\t'));
  }
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray HtmlContent(const Dataset& data) {
  QString html = QStringLiteral(
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>Report</title>\n</head>\n<body>\n"
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>");
  // Headings and values are HTML-escaped, so characters such as < and & in the data cannot break
  // the table markup.
  for (const QString& column : data.columns) html += QStringLiteral("<th>%1</th>").arg(column.toHtmlEscaped());
  html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
  for (int r = 0; r < data.RowCount(); ++r) {
    html += QStringLiteral("<tr>");
    for (int c = 0; c < data.columns.size(); ++c) {
      // Alignment follows the column's kind, not the value, so an empty cell in a number column is
      // still right-aligned.
      const QString align = IsNumberKind(data.kinds[c]) ? QStringLiteral(" align=\"right\"") : QString();
      html += QStringLiteral("<td%1>%2</td>").arg(align, ValueText(data, r, c).toHtmlEscaped());
    }
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
  return html.toUtf8();
}

QString KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Integer:
      return QStringLiteral("integer");
    case FieldKind::Float:
      return QStringLiteral("float");
    case FieldKind::Money:
      return QStringLiteral("money");
    case FieldKind::DateTime:
      return QStringLiteral("datetime");
    default:
      return QStringLiteral("text");
  }
}

// <Export><Columns><Column name=".." type=".."/>...</Columns><Row><Field name="..">value</Field>...</Row>...</Export>
// with dates as ISO date-times, so that the file reads back without the workstation's formats.
QByteArray XmlContent(const Dataset& data) {
  QByteArray content;
  QXmlStreamWriter xml(&content);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("Export"));
  xml.writeStartElement(QStringLiteral("Columns"));
  for (int c = 0; c < data.columns.size(); ++c) {
    // Attributes written next attach to this empty element, up to the next element or text.
    xml.writeEmptyElement(QStringLiteral("Column"));
    xml.writeAttribute(QStringLiteral("name"), data.columns[c]);
    xml.writeAttribute(QStringLiteral("type"), KindName(data.kinds[c]));
  }
  xml.writeEndElement();
  for (int r = 0; r < data.RowCount(); ++r) {
    xml.writeStartElement(QStringLiteral("Row"));
    for (int c = 0; c < data.columns.size(); ++c) {
      const Field field = CellField(data, r, c);
      xml.writeStartElement(QStringLiteral("Field"));
      xml.writeAttribute(QStringLiteral("name"), data.columns[c]);
      // A null gets null="true" and no text, which keeps it distinct from an empty string with no
      // attribute.
      if (field.IsNull())
        xml.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
      else if (field.Kind() == FieldKind::DateTime)
        xml.writeCharacters(field.AsDateTime().toString(Qt::ISODate));
      else
        xml.writeCharacters(ValueText(data, r, c));
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return content;
}

}  // namespace

QString ExportExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::Xls:
      return QStringLiteral("xls");
    case ExportFormat::Html:
      return QStringLiteral("html");
    case ExportFormat::Xml:
      return QStringLiteral("xml");
    case ExportFormat::Csv:
      return QStringLiteral("csv");
    default:
      return QStringLiteral("txt");
  }
}

QByteArray ExportContent(const Dataset& data, ExportFormat format) {
  switch (format) {
    case ExportFormat::Html:
      return HtmlContent(data);
    case ExportFormat::Xml:
      return XmlContent(data);
    case ExportFormat::Text:
      return TextContent(data);
    case ExportFormat::Csv:
      return CsvContent(data);
    case ExportFormat::Xls:
      // Xls leaves the switch to reach the workbook call below.
      break;
  }
  // The column names serve as the heading row of the sheet.
  return XlsWorkbook(data.columns, data);
}

void ExportDataset(const Dataset& data, const QString& path, ExportFormat format) {
  SaveFileAtomically(path, ExportContent(data, format));
}
