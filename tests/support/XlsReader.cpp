/*
 * Reads a workbook back by running a short Python script with the xlrd library under python3, then
 * parses the JSON it prints into XlsRead. Only the first sheet is dumped, each cell as a kind
 * word, a value and its number format, with dates already formatted as text. KindOf maps the kind
 * words onto the enum. If the process fails to start, times out or exits nonzero, only the error
 * is set and no rows are filled.
 */
#include "support/XlsReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Prints the first sheet as JSON: its name, the sheet count, and per row a list of
// [kind, value, number format].
const char* const kReaderScript = R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
kinds = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_BLANK: "empty", xlrd.XL_CELL_TEXT: "text",
         xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date"}
rows = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        kind = kinds.get(cell.ctype, "other")
        value = cell.value
        if kind == "date":
            value = "%04d-%02d-%02dT%02d:%02d:%02d" % xlrd.xldate_as_tuple(value, book.datemode)
        fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
        row.append([kind, value, fmt])
    rows.append(row)
json.dump({"sheet": sheet.name, "sheets": book.nsheets, "rows": rows}, sys.stdout)
)PY";

// Debian's interpreter, where the bootstrap installs the reader, before any other on the path.
QString Python() {
  // Looks in /usr/bin first and falls back to the search path only when no python3 is found there.
  const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

XlsCellRead::Kind KindOf(const QString& word) {
  if (word == QLatin1String("empty")) return XlsCellRead::Kind::Empty;
  if (word == QLatin1String("text")) return XlsCellRead::Kind::Text;
  if (word == QLatin1String("number")) return XlsCellRead::Kind::Number;
  if (word == QLatin1String("date")) return XlsCellRead::Kind::Date;
  return XlsCellRead::Kind::Other;
}

}  // namespace

// Gives one entry per column of the row, empty for non-text cells, so the indices line up with
// Cell(row, column); row must be a valid index.
QStringList XlsRead::Texts(int row) const {
  QStringList texts;
  for (const XlsCellRead& cell : rows.at(row))
    texts.append(cell.kind == XlsCellRead::Kind::Text ? cell.value.toString() : QString());
  return texts;
}

XlsRead ReadXls(const QString& path) {
  XlsRead result;
  QProcess reader;
  reader.start(Python(), {QStringLiteral("-c"), QString::fromUtf8(kReaderScript), path});
  // Waits at most five minutes; the message carries the file, Qt's process error and whatever the
  // script wrote to stderr.
  if (!reader.waitForFinished(300000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    result.error = QStringLiteral("python3-xlrd could not read %1 (run scripts/bootstrap): %2 %3")
                       .arg(path, reader.errorString(), QString::fromUtf8(reader.readAllStandardError()));
    return result;
  }
  // Output that is not a JSON object yields an empty object, so the name stays empty, the count 0
  // and there are no rows.
  const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
  result.sheetName = book.value(QStringLiteral("sheet")).toString();
  result.sheetCount = book.value(QStringLiteral("sheets")).toInt();
  for (const QJsonValue& rowValue : book.value(QStringLiteral("rows")).toArray()) {
    QList<XlsCellRead> row;
    for (const QJsonValue& cellValue : rowValue.toArray()) {
      const QJsonArray cell = cellValue.toArray();
      row.append({KindOf(cell.at(0).toString()), cell.at(1).toVariant(), cell.at(2).toString()});
    }
    result.rows.append(row);
  }
  return result;
}
