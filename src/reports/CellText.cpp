/*
 * Reads result cells as Fields and formats them for display; CellText reads through CellField, so
 * both agree on a cell's kind and value.
 */
#include "reports/CellText.h"

#include <QLocale>

Field CellField(const Dataset& data, int row, int column) {
  return Field(data.kinds[column], data.rows[row][column], data.columns[column]);
}

QString CellText(const Dataset& data, int row, int column) {
  const Field field = CellField(data, row, column);
  if (field.IsNull()) return {};
  switch (field.Kind()) {
    case FieldKind::Money:
      return field.AsMoney().ToCurrency();
    case FieldKind::DateTime:
      // Only the date part is shown; any time of day is dropped.
      return QLocale().toString(field.AsDateTime().date(), QLocale::ShortFormat);
    default:
      return field.AsString();
  }
}

bool IsNumberKind(FieldKind kind) {
  return kind == FieldKind::Money || kind == FieldKind::Integer || kind == FieldKind::Float;
}
