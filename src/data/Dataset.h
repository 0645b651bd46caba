#pragma once
#include "data/Money.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

// How a column's values are read: what the database declared (or, for a computed column of
// the embedded database, what its values hold).
enum class FieldKind { Text, Integer, Float, Money, DateTime };

class Field;

// A result set read into memory. Values are null QVariants for NULL, QString for text,
// qlonglong for integers, double for floats, Money for money and QDateTime for date-times.
struct Dataset {
  QStringList columns;
  QList<FieldKind> kinds;
  QList<QVariantList> rows;

  // The first column of that name, ignoring letter case; -1 when there is none.
  int ColumnIndex(const QString& name) const;
  int RowCount() const { return static_cast<int>(rows.size()); }
  // The field of a row by column name; throws "Field '{Name}' not found" when the result has
  // no such column. A row past the last reads as NULL.
  Field FieldByName(int row, const QString& name) const;
};

Q_DECLARE_METATYPE(Money)

// One value of a dataset row, read the way the program asks for it. NULL reads as empty
// text, 0 or no date.
class Field {
 public:
  Field(FieldKind kind, QVariant value, QString name) : kind_(kind), value_(std::move(value)), name_(std::move(name)) {}

  bool IsNull() const { return value_.isNull(); }
  FieldKind Kind() const { return kind_; }
  QString AsString() const;
  qint64 AsInteger() const;
  double AsFloat() const;
  Money AsMoney() const;
  QDateTime AsDateTime() const;
  const QVariant& Value() const { return value_; }

 private:
  // The kind the value is read by: a value the column declares as a number, money or date
  // but that the database holds as text (SQLite accepts any text in any column) is read as
  // text, so that a value that is no number or date is reported rather than read as 0.
  FieldKind StoredKind() const;

  FieldKind kind_;
  QVariant value_;
  QString name_;
};

// Converts database text to a date-time: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.mmm]" or
// "YYYYMMDD"; an invalid QDateTime when the text is none of these.
QDateTime ParseDatabaseDateTime(const QString& text);
