#pragma once
#include <QLocale>
#include <QString>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

// A fixed-point amount: a signed 64-bit count of ten-thousandths. Sums and differences are
// exact; stored amounts never pass through a double.
class Money {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Money() = default;
  static constexpr Money FromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
  static constexpr Money FromWhole(std::int64_t whole) { return Money(whole * kScale); }
  // Rounds to the nearest ten-thousandth (halves away from zero). Only for computed products.
  static Money FromDouble(double value);

  // A formula that holds products, evaluated as a whole: the sum of every factor pair's exact
  // product plus the addend, rounded once to the nearest ten-thousandth with halves to even
  // ("2.5 x 0.0003 + 1" is 1.0008). Raises an AppError when the result does not fit.
  using Factors = std::pair<Money, Money>;
  static Money SumOfProducts(std::initializer_list<Factors> products, Money addend);
  static Money SumOfProducts(std::initializer_list<Factors> products);

  // Decimal text with a point, as SQL and the database write it ("12.5", "-3.25", "1e2" no).
  // More than four decimals are rounded half to even. Leading and trailing blanks are allowed.
  static std::optional<Money> Parse(QStringView text);
  // Parse for text that must be an amount: raises "The {what} '{text}' is not a valid amount.",
  // and refuses an amount that is not storable.
  static Money ParseChecked(const QString& text, const QString& what);
  // Text typed by a person: the locale's decimal separator (a point is accepted too), group
  // separators and a currency symbol are allowed.
  static std::optional<Money> ParseLocal(QStringView text, const QLocale& locale = QLocale());

  constexpr std::int64_t Units() const { return units_; }
  double ToDouble() const { return static_cast<double>(units_) / kScale; }
  constexpr bool IsZero() const { return units_ == 0; }

  // The largest amount (either sign) that every database of the program keeps exactly. SQL
  // Server's money type holds far more, but the embedded database stores an amount with
  // decimals as a double, which keeps 15 significant digits: eleven whole digits and four
  // decimals, 99999999999.9999.
  static constexpr std::int64_t kLargestStoredUnits = 999'999'999'999'999;
  constexpr bool IsStorable() const { return units_ >= -kLargestStoredUnits && units_ <= kLargestStoredUnits; }

  // Plain SQL text: point, no thousands separators, no trailing zeros, no point for whole
  // numbers: "12.5", "10", "-3.25". An amount that is not storable raises an AppError, so
  // that it is refused before a statement that would write it is sent.
  QString ToSqlText() const;
  // "###0.00": two decimals with halves to even, at least one integer digit, no grouping;
  // with the locale's decimal separator (the C locale gives a point).
  QString ToFixed2(const QLocale& locale = QLocale::c()) const;
  // The locale's currency format with exactly two decimals ("$1,234.50").
  QString ToCurrency(const QLocale& locale = QLocale()) const;

  // Sums and differences are exact; one that does not fit raises an AppError instead of
  // wrapping around.
  Money operator-() const { return Money() - *this; }
  Money operator+(Money other) const;
  Money operator-(Money other) const;
  Money& operator+=(Money other) { return *this = *this + other; }
  Money& operator-=(Money other) { return *this = *this - other; }
  constexpr auto operator<=>(const Money&) const = default;

 private:
  constexpr explicit Money(std::int64_t units) : units_(units) {}
  QString PlainText() const;
  std::int64_t units_ = 0;
};
