/*
 * Holds the print table: Create takes a result's columns under unique names, AppendRows and
 * AppendRow/Set fill rows, and the lower-cased name index resolves every column lookup. Each
 * stored value is converted to its column's kind, and two free functions derive the unique column
 * names and the data file's headings.
 */
#include "printing/PrintTable.h"

#include "data/Error.h"

#include <QSet>

namespace {

// A value in the column's own kind; a value already of that kind is taken as it is.
QVariant ConvertTo(FieldKind kind, const Field& value) {
  // A null field stays null in any column. A value of the column's kind is kept as it is unless it
  // is stored as text; text is converted.
  if (value.IsNull()) return {};
  if (value.Kind() == kind && value.Value().typeId() != QMetaType::QString) return value.Value();
  switch (kind) {
    case FieldKind::Integer:
      return value.AsInteger();
    case FieldKind::Float:
      return value.AsFloat();
    case FieldKind::Money:
      return QVariant::fromValue(value.AsMoney());
    case FieldKind::DateTime:
      return value.AsDateTime();
    case FieldKind::Text:
      // A Text column, like any kind not listed, takes the value as a string.
      break;
  }
  return value.AsString();
}

// Only a to z change; accented and other characters stay as they are.
QString UpperAsciiLetters(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return text;
}

}  // namespace

QStringList PrintColumnNames(const QStringList& resultNames) {
  QStringList names;
  QSet<QString> taken;
  for (const QString& name : resultNames) {
    QString unique = name;
    // The check ignores letter case: Name, name, NAME become Name, name_1, NAME_2.
    for (int n = 1; taken.contains(unique.toLower()); ++n) unique = name + QStringLiteral("_%1").arg(n);
    taken.insert(unique.toLower());
    names.append(unique);
  }
  return names;
}

QStringList PrintColumnLabels(const QStringList& columnNames) {
  QHash<QString, int> counters;  // stem -> its counter
  QStringList labels;
  for (const QString& name : columnNames) {
    const QString stem = UpperAsciiLetters(name.left(10));
    if (!counters.contains(stem)) {
      counters.insert(stem, 0);
      labels.append(stem);
      continue;
    }
    // The counter is kept per eight-character stem, so INVOICENUM and INVOICENAM, each met twice,
    // number on together: INVOICEN_1, then INVOICEN_2.
    const QString shortStem = stem.left(8);
    const int counter = counters.contains(shortStem) ? counters.value(shortStem) + 1 : 1;
    counters.insert(shortStem, counter);
    labels.append(shortStem + QStringLiteral("_%1").arg(counter));
  }
  return labels;
}

void PrintTable::Create(const Dataset& structure) {
  data_ = Dataset();
  index_.clear();
  data_.columns = PrintColumnNames(structure.columns);
  data_.kinds = structure.kinds;
  for (int i = 0; i < data_.columns.size(); ++i) index_.insert(data_.columns[i].toLower(), i);
}

void PrintTable::EnsureColumn(const QString& name, FieldKind kind) {
  if (ColumnIndex(name) >= 0) return;
  // The new column's index is the old column count, which keeps the index in step with the column
  // list.
  index_.insert(name.toLower(), static_cast<int>(data_.columns.size()));
  data_.columns.append(name);
  data_.kinds.append(kind);
  // Pads the existing rows so every row stays as wide as the column list.
  for (QVariantList& row : data_.rows) row.append(QVariant());
}

int PrintTable::ColumnIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

void PrintTable::AppendRows(const Dataset& source) {
  // Runs the source names through the same renaming as Create, so a repeated source column lands
  // in its suffixed table column.
  const QStringList names = PrintColumnNames(source.columns);
  QList<int> targets;
  for (const QString& name : names) targets.append(ColumnIndex(name));
  for (const QVariantList& sourceRow : source.rows) {
    QVariantList row(data_.columns.size());
    for (int c = 0; c < targets.size(); ++c) {
      const int target = targets[c];
      if (target >= 0) row[target] = ConvertTo(data_.kinds[target], Field(source.kinds[c], sourceRow[c], names[c]));
    }
    data_.rows.append(row);
  }
}

void PrintTable::AppendRow() { data_.rows.append(QVariantList(data_.columns.size())); }

void PrintTable::Set(const QString& column, const Field& value) {
  const int target = ColumnIndex(column);
  if (target < 0) throw AppError(QStringLiteral("Field '%1' not found").arg(column));
  // Needs a row appended first; only the last row is written.
  data_.rows.last()[target] = ConvertTo(data_.kinds[target], value);
}

QVariant PrintTable::Value(int row, const QString& column) const {
  const int c = ColumnIndex(column);
  return c < 0 ? QVariant() : data_.rows.at(row).at(c);
}
