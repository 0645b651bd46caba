#include "data/Money.h"

#include "data/Error.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
[[noreturn]] void RefuseOverflow() {
  throw AppError(QStringLiteral("The amount is too large to be calculated exactly."));
}

QString TooManyDigits(const QString& what, const QString& text) {
  return QStringLiteral(
             "The %1 %2 has more digits than the database stores exactly; amounts up to "
             "99999999999.9999 are kept.")
      .arg(what, text);
}

// Rounds units of ten-thousandths to whole hundredths, halves to even; result in hundredths.
std::int64_t ToHundredthsHalfEven(std::int64_t units) {
  const std::int64_t quotient = units / 100;
  const std::int64_t remainder = units % 100;  // same sign as units
  const std::int64_t magnitude = std::llabs(remainder);
  std::int64_t result = quotient;
  const std::int64_t away = units < 0 ? -1 : 1;
  if (magnitude > 50 || (magnitude == 50 && (quotient % 2 != 0))) result += away;
  return result;
}

QString DigitsWithPoint(std::int64_t hundredths, QChar point) {
  const bool negative = hundredths < 0;
  const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(hundredths) : std::uint64_t(hundredths);
  QString text = QString::number(magnitude / 100) + point +
                 QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
  return negative ? QLatin1Char('-') + text : text;
}
}  // namespace

Money Money::SumOfProducts(std::initializer_list<Factors> products, Money addend) {
  // Each product of two ten-thousandth counts is in units of 1e-8; 128 bits hold any sum of
  // a few of them exactly, so rounding happens once, at the end.
  constexpr __int128 kProductScale = kScale;
  __int128 total = static_cast<__int128>(addend.units_) * kProductScale;
  for (const auto& [left, right] : products) total += static_cast<__int128>(left.units_) * right.units_;
  __int128 quotient = total / kProductScale;
  const __int128 remainder = total % kProductScale;  // same sign as total
  const __int128 magnitude = remainder < 0 ? -remainder : remainder;
  if (magnitude * 2 > kProductScale || (magnitude * 2 == kProductScale && quotient % 2 != 0))
    quotient += total < 0 ? -1 : 1;
  if (quotient > std::numeric_limits<std::int64_t>::max() || quotient < std::numeric_limits<std::int64_t>::min())
    RefuseOverflow();
  return Money(static_cast<std::int64_t>(quotient));
}

Money Money::SumOfProducts(std::initializer_list<Factors> products) { return SumOfProducts(products, Money()); }

Money Money::operator+(Money other) const {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(units_, other.units_, &sum)) RefuseOverflow();
  return Money(sum);
}

Money Money::operator-(Money other) const {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(units_, other.units_, &difference)) RefuseOverflow();
  return Money(difference);
}

Money Money::ParseChecked(const QString& text, const QString& what) {
  const std::optional<Money> amount = Parse(text);
  if (!amount) throw AppError(QStringLiteral("The %1 '%2' is not a valid amount.").arg(what, text));
  if (!amount->IsStorable()) throw AppError(TooManyDigits(what, QStringLiteral("'%1'").arg(text)));
  return *amount;
}

Money Money::FromDouble(double value) {
  return Money(static_cast<std::int64_t>(std::llround(value * kScale)));
}

std::optional<Money> Money::Parse(QStringView text) {
  text = text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool negative = false;
  qsizetype i = 0;
  if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
    negative = text[0] == QLatin1Char('-');
    ++i;
  }
  std::int64_t whole = 0;
  int wholeDigits = 0;
  for (; i < text.size() && text[i].isDigit(); ++i, ++wholeDigits) {
    if (whole > (INT64_MAX / kScale) / 10) return std::nullopt;  // beyond what Money holds
    whole = whole * 10 + text[i].digitValue();
  }
  std::int64_t fraction = 0;
  int fractionDigits = 0;
  int beyond = -1;      // the fifth decimal digit, for rounding
  bool beyondRest = false;  // any non-zero digit after the fifth
  if (i < text.size() && text[i] == QLatin1Char('.')) {
    for (++i; i < text.size() && text[i].isDigit(); ++i, ++fractionDigits) {
      const int digit = text[i].digitValue();
      if (fractionDigits < 4) fraction = fraction * 10 + digit;
      else if (fractionDigits == 4) beyond = digit;
      else if (digit != 0) beyondRest = true;
    }
  }
  if (i != text.size() || wholeDigits + fractionDigits == 0) return std::nullopt;
  for (int d = std::min(fractionDigits, 4); d < 4; ++d) fraction *= 10;
  std::int64_t units = whole * kScale + fraction;
  if (beyond > 5 || (beyond == 5 && (beyondRest || units % 2 != 0))) ++units;
  return Money(negative ? -units : units);
}

std::optional<Money> Money::ParseLocal(QStringView text, const QLocale& locale) {
  QString cleaned;
  const QString symbol = locale.currencySymbol();
  QString source = text.trimmed().toString();
  if (!symbol.isEmpty()) source.remove(symbol);
  const QString group = locale.groupSeparator();
  const QString decimal = locale.decimalPoint();
  bool negative = false;
  if (source.startsWith(QLatin1Char('(')) && source.endsWith(QLatin1Char(')'))) {
    negative = true;
    source = source.mid(1, source.size() - 2);
  }
  for (qsizetype i = 0; i < source.size(); ++i) {
    const QString rest = source.mid(i);
    if (!decimal.isEmpty() && rest.startsWith(decimal)) {
      cleaned += QLatin1Char('.');
      i += decimal.size() - 1;
    } else if (!group.isEmpty() && rest.startsWith(group)) {
      i += group.size() - 1;
    } else if (source[i] == locale.negativeSign().front()) {
      cleaned += QLatin1Char('-');
    } else if (!source[i].isSpace()) {
      cleaned += source[i];
    }
  }
  auto value = Parse(cleaned);
  if (value && negative) return -*value;
  return value;
}

QString Money::ToSqlText() const {
  if (!IsStorable()) throw AppError(TooManyDigits(QStringLiteral("amount"), PlainText()));
  return PlainText();
}

QString Money::PlainText() const {
  const bool negative = units_ < 0;
  const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(units_) : std::uint64_t(units_);
  QString text = QString::number(magnitude / kScale);
  std::uint64_t fraction = magnitude % kScale;
  if (fraction != 0) {
    QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    text += QLatin1Char('.') + digits;
  }
  return negative ? QLatin1Char('-') + text : text;
}

QString Money::ToFixed2(const QLocale& locale) const {
  const QString point = locale.decimalPoint();
  return DigitsWithPoint(ToHundredthsHalfEven(units_), point.isEmpty() ? QLatin1Char('.') : point.front());
}

QString Money::ToCurrency(const QLocale& locale) const {
  const std::int64_t hundredths = ToHundredthsHalfEven(units_);
  // Through the locale's own currency rendering; hundredths are exact in a double well
  // beyond any amount an invoice holds.
  return locale.toCurrencyString(static_cast<double>(hundredths) / 100.0, QString(), 2);
}
