/*
 * Reads in-memory result sets by column name and converts each value to the form the caller asks
 * for. FieldByName finds the column regardless of letter case and wraps the row's value in a
 * Field. Each As method starts from StoredKind, so text held in a typed column is parsed rather
 * than cast. Text that cannot be read throws an AppError naming the value and the field.
 */
#include "data/Dataset.h"

#include "data/Error.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

int Dataset::ColumnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Field Dataset::FieldByName(int row, const QString& name) const {
  const int column = ColumnIndex(name);
  if (column < 0) throw AppError(QStringLiteral("Field '%1' not found").arg(name));
  const QVariant value = row < RowCount() ? rows[row][column] : QVariant();
  return Field(kinds[column], value, columns[column]);
}

QDateTime ParseDatabaseDateTime(const QString& text) {
  QString t = text.trimmed();
  // Eight characters with no dash is SQL Server's yyyyMMdd form, and ten characters is a plain ISO
  // date; both become midnight.
  if (t.size() == 8 && !t.contains(QLatin1Char('-')))
    return QDateTime(QDate::fromString(t, QStringLiteral("yyyyMMdd")), QTime(0, 0));
  if (t.size() == 10) return QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
  // A space between date and time becomes the T that Qt's ISO parser wants. The form with
  // milliseconds is tried first.
  t.replace(QLatin1Char(' '), QLatin1Char('T'));
  QDateTime moment = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!moment.isValid()) moment = QDateTime::fromString(t, Qt::ISODate);
  return moment;
}

namespace {
// The workstation's long time format as people read it: Qt's long format also names the time
// zone ("t"), which a date-time read from the database does not carry.
QString LongTimeFormat(const QLocale& locale) {
  // Drops each run of t together with the blanks before it, so a format such as h:mm:ss AP t
  // becomes h:mm:ss AP.
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
  return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}
}  // namespace

FieldKind Field::StoredKind() const { return value_.typeId() == QMetaType::QString ? FieldKind::Text : kind_; }

QString Field::AsString() const {
  if (IsNull()) return {};
  switch (StoredKind()) {
    case FieldKind::Money:
      return value_.value<Money>().ToSqlText();
    case FieldKind::Float:
      // Fifteen significant digits, so a stored 0.1 prints as 0.1 rather than its binary
      // expansion.
      return QString::number(value_.toDouble(), 'g', 15);
    case FieldKind::DateTime: {
      const QDateTime moment = value_.toDateTime();
      const QLocale locale;
      // A time of exactly midnight shows the date alone, the same as a date-only value.
      if (moment.time() == QTime(0, 0)) return locale.toString(moment.date(), QLocale::ShortFormat);
      return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
             locale.toString(moment.time(), LongTimeFormat(locale));
    }
    default:
      return value_.toString();
  }
}

qint64 Field::AsInteger() const {
  if (IsNull()) return 0;
  switch (StoredKind()) {
    case FieldKind::Integer:
      return value_.toLongLong();
    case FieldKind::Float:
      // Rounded half away from zero: 2.5 reads as 3 and -2.5 as -3.
      return static_cast<qint64>(std::llround(value_.toDouble()));
    case FieldKind::Money:
      // Integer division truncates toward zero, so money of 1.75 reads as 1 and -1.75 as -1.
      return value_.value<Money>().Units() / Money::kScale;
    default:
      break;
  }
  bool ok = false;
  // Text such as "12.0" or "1,000" is not an integer here and throws.
  const qint64 number = value_.toString().trimmed().toLongLong(&ok);
  if (!ok)
    throw AppError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(value_.toString(), name_));
  return number;
}

double Field::AsFloat() const {
  if (IsNull()) return 0.0;
  const FieldKind kind = StoredKind();
  if (kind == FieldKind::Money) return value_.value<Money>().ToDouble();
  if (kind != FieldKind::Text) return value_.toDouble();
  bool ok = false;
  // The text must use "." as the decimal point, whatever the workstation's settings.
  const double number = value_.toString().trimmed().toDouble(&ok);
  if (!ok)
    throw AppError(
        QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(value_.toString(), name_));
  return number;
}

Money Field::AsMoney() const {
  if (IsNull()) return Money();
  switch (StoredKind()) {
    case FieldKind::Money:
      return value_.value<Money>();
    case FieldKind::Integer:
      return Money::FromWhole(value_.toLongLong());
    case FieldKind::Float: {
      // Through the shortest decimal text, so that 0.1 stored as a double reads as 0.1.
      if (auto money = Money::Parse(QString::number(value_.toDouble(), 'g', 15))) return *money;
      // Reached only when Money::Parse rejects that text.
      return Money::FromDouble(value_.toDouble());
    }
    default:
      break;
  }
  if (auto money = Money::Parse(value_.toString())) return *money;
  // SQL Server stores an empty text written into a money column as 0.
  if (kind_ == FieldKind::Money && value_.toString().trimmed().isEmpty()) return Money();
  throw AppError(QStringLiteral("'%1' is not a valid currency value for field '%2'").arg(value_.toString(), name_));
}

QDateTime Field::AsDateTime() const {
  if (IsNull()) return {};
  if (StoredKind() == FieldKind::DateTime) return value_.toDateTime();
  // Text in any column, including one declared as a date-time, goes through ParseDatabaseDateTime.
  const QDateTime moment = ParseDatabaseDateTime(value_.toString());
  if (!moment.isValid())
    throw AppError(QStringLiteral("'%1' is not a valid date and time for field '%2'").arg(value_.toString(), name_));
  return moment;
}
