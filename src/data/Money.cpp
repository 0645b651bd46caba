/*
 * Implements Money's arithmetic, parsing and formatting on a signed count of ten-thousandths. Sums
 * and differences use checked 64-bit addition and subtraction and raise an AppError when the
 * result would wrap. SumOfProducts forms exact products in the file's own 128-bit Wide type, sums
 * them and rounds once, half to even. Parse reads plain decimal text and rounds a fifth decimal
 * half to even; ParseLocal first turns locale-formatted input into that plain form, and
 * ParseChecked adds the storable-range check. PlainText writes the shortest exact text used for
 * SQL, while ToFixed2 and ToCurrency first round to hundredths, half to even.
 */
#include "data/Money.h"

#include "data/Error.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
// A signed 128-bit integer in two's complement, with just what exact products need; written
// out because the compilers the program builds with do not share a 128-bit type.
struct Wide {
  // The upper 64 bits, whose top bit is the sign; low holds the lower 64 bits.
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  // The exact product of two signed 64-bit numbers.
  static Wide Product(std::int64_t a, std::int64_t b) {
    const bool negative = (a < 0) != (b < 0);
    // Magnitudes are taken in unsigned arithmetic, so INT64_MIN becomes 2^63 without signed
    // overflow; the sign is applied only at the end.
    const std::uint64_t x = a < 0 ? std::uint64_t(0) - std::uint64_t(a) : std::uint64_t(a);
    const std::uint64_t y = b < 0 ? std::uint64_t(0) - std::uint64_t(b) : std::uint64_t(b);
    const std::uint64_t x0 = x & 0xffffffffu, x1 = x >> 32, y0 = y & 0xffffffffu, y1 = y >> 32;
    // Schoolbook multiplication on 32-bit halves: for x = 2^32+2 and y = 3*2^32+4, p00 = 8, p01 =
    // 6, p10 = 4 and p11 = 3, giving high 3 and low 10*2^32+8.
    const std::uint64_t p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    // Gathers every term that lands at bit 32 and above. Each of the three parts is below 2^32, so
    // the sum cannot overflow, and its own carry moves into high on the next line.
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    const Wide product{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu)};
    return negative ? -product : product;
  }
  bool IsNegative() const { return (high >> 63) != 0; }
  Wide operator-() const {
    // Two's complement negation: invert every bit, then add one with carry.
    const Wide inverted{~high, ~low};
    return inverted + Wide{0, 1};
  }
  Wide operator+(const Wide& other) const {
    // An unsigned sum that comes out smaller than an operand has wrapped, which means one carry
    // goes into high.
    const std::uint64_t sum = low + other.low;
    return {high + other.high + (sum < low ? 1 : 0), sum};
  }
  // Long division of a non-negative value by a divisor below 2^32, 32 bits at a time.
  Wide DividedBy(std::uint64_t divisor, std::uint64_t& remainder) const {
    // Four 32-bit limbs, most significant first.
    const std::uint64_t limbs[4] = {high >> 32, high & 0xffffffffu, low >> 32, low & 0xffffffffu};
    std::uint64_t quotient[4] = {};
    remainder = 0;
    for (int i = 0; i < 4; ++i) {
      // The remainder is always below the divisor, and the divisor is below 2^32, so this shift
      // cannot overflow and every quotient limb stays below 2^32.
      const std::uint64_t current = (remainder << 32) | limbs[i];
      quotient[i] = current / divisor;
      remainder = current % divisor;
    }
    return {(quotient[0] << 32) | quotient[1], (quotient[2] << 32) | quotient[3]};
  }
};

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
  // C++ division truncates toward zero, so for a negative count the quotient is rounded toward
  // zero and the remainder is negative.
  const std::int64_t quotient = units / 100;
  const std::int64_t remainder = units % 100;  // same sign as units
  const std::int64_t magnitude = std::llabs(remainder);
  std::int64_t result = quotient;
  const std::int64_t away = units < 0 ? -1 : 1;
  // 12350 gives quotient 123 and remainder 50; 123 is odd, so the result is 124. 12250 stays at
  // 122. -12350 gives -123 and remainder -50, so the result is -124.
  if (magnitude > 50 || (magnitude == 50 && (quotient % 2 != 0))) result += away;
  return result;
}

QString DigitsWithPoint(std::int64_t hundredths, QChar point) {
  const bool negative = hundredths < 0;
  // The magnitude is built in unsigned arithmetic so that the most negative count is handled; for
  // example, -5 hundredths is written as "-0.05".
  const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(hundredths) : std::uint64_t(hundredths);
  QString text =
      QString::number(magnitude / 100) + point + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
  return negative ? QLatin1Char('-') + text : text;
}
}  // namespace

Money Money::SumOfProducts(std::initializer_list<Factors> products, Money addend) {
  // Each product of two ten-thousandth counts is in units of 1e-8; 128 bits hold any sum of
  // a few of them exactly, so rounding happens once, at the end.
  Wide total = Wide::Product(addend.units_, kScale);
  for (const auto& [left, right] : products) total = total + Wide::Product(left.units_, right.units_);
  const bool negative = total.IsNegative();
  constexpr auto scale = static_cast<std::uint64_t>(kScale);
  std::uint64_t remainder = 0;
  // The magnitude is divided rather than the signed value, so halves round to even the same way on
  // both sides of zero before the sign is put back.
  Wide quotient = (negative ? -total : total).DividedBy(scale, remainder);
  // 0.0003 x 0.5 is 3 x 5000 = 15000, which divides into quotient 1 and remainder 5000. That is
  // exactly half, and 1 is odd, so the result is 2 (0.0002). For 0.0001 x 0.5 the quotient is 0,
  // which is even, so the result stays 0.
  if (remainder * 2 > scale || (remainder * 2 == scale && (quotient.low & 1) != 0)) quotient = quotient + Wide{0, 1};
  // A magnitude that needs more than 63 bits cannot become a Money.
  if (quotient.high != 0 || quotient.low > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    RefuseOverflow();
  const auto units = static_cast<std::int64_t>(quotient.low);
  return Money(negative ? -units : units);
}

Money Money::SumOfProducts(std::initializer_list<Factors> products) { return SumOfProducts(products, Money()); }

Money Money::operator+(Money other) const {
  std::int64_t sum = 0;
  // The compiler's checked addition reports whether the result wrapped; such a sum is refused
  // rather than returned.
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
  // A value can parse correctly and still not be storable, so this check is separate from Parse.
  if (!amount->IsStorable()) throw AppError(TooManyDigits(what, QStringLiteral("'%1'").arg(text)));
  return *amount;
}

Money Money::FromDouble(double value) { return Money(static_cast<std::int64_t>(std::llround(value * kScale))); }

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
  int beyond = -1;          // the fifth decimal digit, for rounding
  bool beyondRest = false;  // any non-zero digit after the fifth
  if (i < text.size() && text[i] == QLatin1Char('.')) {
    for (++i; i < text.size() && text[i].isDigit(); ++i, ++fractionDigits) {
      const int digit = text[i].digitValue();
      // The first four decimals build the count of ten-thousandths. The fifth decimal is kept for
      // rounding, and any later decimals only record whether something non-zero follows.
      if (fractionDigits < 4)
        fraction = fraction * 10 + digit;
      else if (fractionDigits == 4)
        beyond = digit;
      else if (digit != 0)
        beyondRest = true;
    }
  }
  // Trailing characters are refused, and so is text with no digit at all, such as "-" or "."; "5."
  // and ".5" are accepted.
  if (i != text.size() || wholeDigits + fractionDigits == 0) return std::nullopt;
  // Pads the fraction to four places: "12.5" gives fraction 5, which becomes 5000, for 125000
  // units.
  for (int d = std::min(fractionDigits, 4); d < 4; ++d) fraction *= 10;
  std::int64_t units = whole * kScale + fraction;
  // "0.00015" gives 1 unit and a fifth decimal of 5 with nothing after it. The count is odd, so it
  // becomes 2; "0.00005" stays 0. The sign is applied after rounding, so negative values round the
  // same way.
  if (beyond > 5 || (beyond == 5 && (beyondRest || units % 2 != 0))) ++units;
  return Money(negative ? -units : units);
}

std::optional<Money> Money::ParseLocal(QStringView text, const QLocale& locale) {
  QString cleaned;
  const QString symbol = locale.currencySymbol();
  QString source = text.trimmed().toString();
  // Every occurrence of the symbol is removed, wherever it stands in the text.
  if (!symbol.isEmpty()) source.remove(symbol);
  const QString group = locale.groupSeparator();
  const QString decimal = locale.decimalPoint();
  bool negative = false;
  // Surrounding parentheses mark a negative amount, as accounting formats show it.
  if (source.startsWith(QLatin1Char('(')) && source.endsWith(QLatin1Char(')'))) {
    negative = true;
    source = source.mid(1, source.size() - 2);
  }
  for (qsizetype i = 0; i < source.size(); ++i) {
    // Separators can be longer than one character, so each position is compared against the rest
    // of the text.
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
  // In an English (US) locale, "($1,234.50)" loses the "$", is marked negative, has its comma
  // dropped and becomes "1234.50", which parses to -12345000 units.
  auto value = Parse(cleaned);
  if (value && negative) return -*value;
  return value;
}

QString Money::ToSqlText() const {
  // An amount outside the storable range is refused before any text is produced, so it never
  // reaches a statement.
  if (!IsStorable()) throw AppError(TooManyDigits(QStringLiteral("amount"), PlainText()));
  return PlainText();
}

QString Money::PlainText() const {
  const bool negative = units_ < 0;
  const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(units_) : std::uint64_t(units_);
  // 125000 units become "12" plus the fraction 5000. It is formatted as "5000" and trimmed to "5",
  // giving "12.5"; 5 units become "0005", giving "0.0005". With no fraction, no point is written.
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
  // Only the first character of the locale's decimal point is used, and a point is used when the
  // locale gives none.
  return DigitsWithPoint(ToHundredthsHalfEven(units_), point.isEmpty() ? QLatin1Char('.') : point.front());
}

QString Money::ToCurrency(const QLocale& locale) const {
  // 12345 units (1.2345) become 123 hundredths here, so the double passed to the locale already
  // holds the rounded value. An empty symbol argument leaves the locale's own currency symbol.
  const std::int64_t hundredths = ToHundredthsHalfEven(units_);
  // Through the locale's own currency rendering; hundredths are exact in a double well
  // beyond any amount an invoice holds.
  return locale.toCurrencyString(static_cast<double>(hundredths) / 100.0, QString(), 2);
}
