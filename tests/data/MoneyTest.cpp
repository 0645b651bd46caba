/*
 * Checks a fixed-point money type that counts ten-thousandths of a unit, so "12.5" is 125000
 * units. The tests cover parsing of SQL decimal text and locale text, and formatting as SQL text,
 * as two decimals and as currency. They also cover exact addition, a sum of products that rounds
 * only once, and AppError on overflow or on amounts the database cannot store. Each test builds
 * its own values through Parse, FromUnits or FromWhole and shares no state.
 */
#include "data/Money.h"
#include "data/Error.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// units is compared only for valid rows; invalid rows carry 0 and it is never read.
struct ParseCase {
  const char* text;
  bool valid;
  qint64 units;
};

TEST(Money, ParsesSqlDecimalText) {
  // Digits past the fourth round half to even. "1.00005" lies exactly between 10000 and 10001 and
  // goes to the even 10000, "1.00015" goes to 10002, "1.000051" is past half and gives 10001, and
  // "-0.00005" gives 0. Spaces, a "+" and a bare side of the point are accepted; a comma, an
  // exponent, a lone sign or point, and a second point are refused.
  const ParseCase cases[] = {
      {"12.5", true, 125000},   {"10", true, 100000},      {"-3.25", true, -32500}, {"0.0001", true, 1},
      {" 7.10 ", true, 71000},  {"+2", true, 20000},       {".5", true, 5000},      {"5.", true, 50000},
      {"1.00005", true, 10000},  // half to even
      {"1.00015", true, 10002}, {"1.000051", true, 10001}, {"-0.00005", true, 0},   {"12.5000", true, 125000},
      {"", false, 0},           {"abc", false, 0},         {"1,5", false, 0},       {"1e2", false, 0},
      {"-", false, 0},          {"12.5.1", false, 0},      {".", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto money = Money::Parse(QString::fromLatin1(c.text));
    // ASSERT leaves the test on a mismatch, so the dereference below never meets an empty result.
    ASSERT_EQ(money.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(money->Units(), c.units);
    }
  }
}

TEST(Money, ParsesTextTypedWithTheLocale) {
  const QLocale german(QLocale::German, QLocale::Germany);
  // In the German locale "." groups thousands and "," is the decimal point, so "1.234,50" is
  // 1234.50, that is 12345000 units.
  EXPECT_EQ(Money::ParseLocal(u"1.234,50", german)->Units(), 12345000);
  EXPECT_EQ(Money::ParseLocal(u"12,5", german)->Units(), 125000);
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(Money::ParseLocal(u"$1,234.50", us)->Units(), 12345000);
  EXPECT_EQ(Money::ParseLocal(u"-4.25", us)->Units(), -42500);
  // Text that is not a number gives an empty optional rather than zero.
  EXPECT_FALSE(Money::ParseLocal(u"ten", us).has_value());
}

struct FormatCase {
  qint64 units;
  const char* sql;
  const char* fixed;
};

TEST(Money, FormatsPlainSqlTextAndFixedTwoDecimals) {
  // The SQL form drops trailing zeros, and the point too for whole amounts. The fixed form rounds
  // to cents half to even: 50 units (0.005) gives 0.00, 150 gives 0.02, 250 (0.025) also gives
  // 0.02, and -150 gives -0.02.
  const FormatCase cases[] = {
      {125000, "12.5", "12.50"},  {100000, "10", "10.00"},
      {-32500, "-3.25", "-3.25"}, {0, "0", "0.00"},
      {1, "0.0001", "0.00"},      {50, "0.005", "0.00"},  // half to even: 0
      {150, "0.015", "0.02"},     {250, "0.025", "0.02"},
      {-150, "-0.015", "-0.02"},  {12345678, "1234.5678", "1234.57"},
      {5000, "0.5", "0.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    const Money money = Money::FromUnits(c.units);
    EXPECT_EQ(money.ToSqlText(), QLatin1String(c.sql));
    EXPECT_EQ(money.ToFixed2(), QLatin1String(c.fixed));
  }
}

TEST(Money, FormatsCurrencyWithTwoDecimals) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(Money::FromUnits(12345000).ToCurrency(us), QStringLiteral("$1,234.50"));
  EXPECT_EQ(Money::FromUnits(50000).ToCurrency(us), QStringLiteral("$5.00"));
  // Only the digits are checked, so the form of the sign is left to the locale.
  EXPECT_TRUE(Money::FromUnits(-50000).ToCurrency(us).contains(QStringLiteral("5.00")));
  // With a locale, ToFixed2 uses its decimal comma here without any grouping.
  EXPECT_EQ(Money::FromUnits(12345000).ToFixed2(QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1234,50"));
}

TEST(Money, ArithmeticIsExact) {
  Money sum;
  // Ten additions of 1000 units make exactly 10000, equal to one whole unit, with no drift from
  // binary fractions.
  for (int i = 0; i < 10; ++i) sum += *Money::Parse(u"0.1");
  EXPECT_EQ(sum, Money::FromWhole(1));
  EXPECT_EQ(*Money::Parse(u"0.1") + *Money::Parse(u"0.2"), *Money::Parse(u"0.3"));
  EXPECT_LT(*Money::Parse(u"-1"), Money());
}

}  // namespace

namespace {

Money M(const char* text) { return *Money::Parse(QString::fromLatin1(text)); }

// A formula with products is rounded once, at the end, halves to even; its terms are exact.
TEST(Money, SumOfProductsRoundsOnceHalfToEven) {
  // SumOfProducts adds a*b, c*d and the addend at full precision and rounds to four decimals at
  // the end.
  struct Case {
    Money a, b, c, d, addend;
    const char* expected;
  };
  // For example, 2.5 * 0.0003 = 0.00075 lies halfway and goes to the even 0.0008. Adding two
  // products of 0.00005 gives 0.0001; rounding each one first would give 0. The last two rows use
  // 9e18 units, whose products pass 64 bits before the result fits.
  const Case cases[] = {
      {M("2.5"), M("0.0003"), Money(), Money(), M("1"), "1.0008"},        // 0.00075 -> 0.0008
      {M("1.5"), M("0.0003"), Money(), Money(), Money(), "0.0004"},       // 0.00045 -> 0.0004
      {M("0.0001"), M("0.5"), M("0.0001"), M("0.5"), Money(), "0.0001"},  // two halves add before rounding
      {M("-2.5"), M("0.0003"), Money(), Money(), Money(), "-0.0008"},
      {M("10"), M("0.25"), M("40"), M("0.15"), M("2"), "10.5"},  // 10 pages at .25, 40 at .15, base fee 2
      // Products beyond 64 bits on the way, within range at the end.
      {M("900000000000000"), M("0.5"), Money(), Money(), Money(), "450000000000000"},
      {M("-900000000000000"), M("0.9999"), M("0.0001"), M("0.5"), Money(), "-899910000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Money::SumOfProducts({{c.a, c.b}, {c.c, c.d}}, c.addend), M(c.expected));
  }
  // 900000000000000 * 10 is 9e19 units, above the int64 maximum of about 9.22e18, so the final
  // result throws.
  EXPECT_THROW(Money::SumOfProducts({{M("900000000000000"), M("10")}}), AppError);
}

// Sums never wrap around, and no amount is written that the database would not give back
// exactly: the embedded database keeps fifteen significant digits of an amount with decimals.
TEST(Money, ArithmeticAndStoredAmountsAreChecked) {
  // 9e18 units is just under the int64 maximum, so any doubling overflows.
  const Money huge = Money::FromUnits(9'000'000'000'000'000'000);
  EXPECT_THROW(huge + huge, AppError);
  EXPECT_THROW(-huge - huge, AppError);
  Money total = huge;
  EXPECT_THROW(total += huge, AppError);
  // A failed += leaves the left operand unchanged.
  EXPECT_EQ(total, huge);
  // The int64 minimum has no positive counterpart, so negating it throws.
  EXPECT_THROW(-Money::FromUnits(std::numeric_limits<std::int64_t>::min()), AppError);

  struct Case {
    const char* text;
    bool stored;
  };
  // The limit is magnitude 99999999999.9999 (11 whole digits and 4 decimals); whole amounts above
  // it, such as 100000000000, are refused too.
  const Case cases[] = {
      {"99999999999.9999", true},   {"-99999999999.9999", true}, {"12345678901.2345", true}, {"100000000000", false},
      {"123456789012.3456", false}, {"-100000000000", false},    {"900000000000000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Money amount = *Money::Parse(QString::fromLatin1(c.text));
    EXPECT_EQ(amount.IsStorable(), c.stored);
    if (c.stored) {
      EXPECT_EQ(amount.ToSqlText(), QString::fromLatin1(c.text));
      EXPECT_EQ(Money::ParseChecked(QString::fromLatin1(c.text), "item amount"), amount);
      continue;
    }
    // ToSqlText throws for an amount outside the limit, so it can never be written out.
    EXPECT_THROW(amount.ToSqlText(), AppError);
    try {
      // The label passed here is placed into the message, as in "The item amount '...'".
      Money::ParseChecked(QString::fromLatin1(c.text), "item amount");
      ADD_FAILURE() << "accepted";
    } catch (const AppError& error) {
      EXPECT_EQ(error.Message(),
                QStringLiteral("The item amount '%1' has more digits than the database stores exactly; "
                               "amounts up to 99999999999.9999 are kept.")
                    .arg(QString::fromLatin1(c.text)));
    }
  }
}

}  // namespace
