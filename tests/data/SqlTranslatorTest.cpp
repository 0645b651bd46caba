/*
 * Tests TranslateToSqlite, which rewrites SQL Server tokens into SQLite while leaving literals,
 * comments and quoted names alone, and SplitStatements, which splits on ";" outside them. Fixed
 * cases pin each rewrite and each quoting rule. A seeded random test builds SELECT statements from
 * tricky pieces, runs them through a real SQLite connection and requires every value and column
 * name back unchanged. A last case shows the clock written for plain SQLite.
 */
#include "data/SqlTranslator.h"

#include "data/SqliteConnection.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// tsql is the input and sqlite the exact expected translation, with spacing kept.
struct Case {
  const char* tsql;
  const char* sqlite;
};

TEST(SqlTranslator, RewritesSqlServerTokensOutsideLiterals) {
  // N prefixes are dropped, and GETDATE() in any case or spacing becomes tv_getdate(). ISNULL
  // becomes IFNULL and LEN becomes LENGTH. SET option lines vanish but keep their line breaks, and
  // a SET TRANSACTION statement vanishes along with its ";". TRAN and TRANSACTION words are
  // dropped. INFORMATION_SCHEMA.Tables becomes a subquery over sqlite_master. DATEPART wraps
  // strftime in casts, and CONVERT(date, x) becomes date( x) with the original space kept. An
  // UPDATE's SET is untouched, as are CONVERT(int, ...) and TOP.
  const Case cases[] = {
      {"SELECT * FROM Staff WHERE Username = N'O''Brien'", "SELECT * FROM Staff WHERE Username = 'O''Brien'"},
      {"SELECT N'GETDATE() ISNULL( N''x'''", "SELECT 'GETDATE() ISNULL( N''x'''"},
      {"INSERT INTO T VALUES (1, GETDATE(), getdate ( ))", "INSERT INTO T VALUES (1, tv_getdate(), tv_getdate())"},
      {"WHERE isnull(Status,'') <> N'Paid'", "WHERE IFNULL(Status,'') <> 'Paid'"},
      {"SELECT LEN(Name) FROM T", "SELECT LENGTH(Name) FROM T"},
      {"SET QUOTED_IDENTIFIER ON\r\nSET ANSI_NULLS OFF\r\nSELECT 1", "\r\n\r\nSELECT 1"},
      {"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED; BEGIN TRANSACTION;", " BEGIN;"},
      {"BEGIN TRAN\r\nCOMMIT TRANSACTION;\r\nROLLBACK TRANSACTION", "BEGIN\r\nCOMMIT;\r\nROLLBACK"},
      {"UPDATE T\r\nSET Status = N'x'", "UPDATE T\r\nSET Status = 'x'"},
      {"SELECT [Name] AS [Customer Name] FROM T", "SELECT [Name] AS [Customer Name] FROM T"},
      {"SELECT * FROM INFORMATION_SCHEMA.Tables WHERE TABLE_NAME = 'X'",
       "SELECT * FROM (SELECT name AS TABLE_NAME, 'main' AS TABLE_CATALOG, 'main' AS TABLE_SCHEMA, "
       "'BASE TABLE' AS TABLE_TYPE FROM sqlite_master WHERE type = 'table') WHERE TABLE_NAME = 'X'"},
      {"SELECT DATEPART(yy, DateGenerated) AS Y",
       "SELECT CAST(CAST(strftime('%Y', DateGenerated) AS INTEGER) AS INTEGER) AS Y"},
      {"SELECT DATEPART(m, MAX(d)) ", "SELECT CAST(CAST(strftime('%m', MAX(d)) AS INTEGER) AS INTEGER) "},
      {"SELECT DATEPART(d, CONVERT(date, x)) ", "SELECT CAST(CAST(strftime('%d', date( x)) AS INTEGER) AS INTEGER) "},
      {"SELECT CONVERT(int, x)", "SELECT CONVERT(int, x)"},  // left for SQLite to report
      {"-- N'x' GETDATE()\nSELECT 1", "-- N'x' GETDATE()\nSELECT 1"},
      {"SELECT 'it''s' + N'' FROM T", "SELECT 'it''s' + '' FROM T"},
      {"SELECT TOP 5 * FROM T", "SELECT TOP 5 * FROM T"},  // left for SQLite to report
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tsql);
    // Latin-1 is enough here; the quoting cases below use UTF-8 for "é".
    EXPECT_EQ(TranslateToSqlite(QString::fromLatin1(c.tsql)), QString::fromLatin1(c.sqlite));
  }
}

TEST(SqlTranslator, PassesAStatementThatNeedsNoRewritingThroughAsItIs) {
  const QString statement =
      QString::fromLatin1("SELECT * FROM Transactions WHERE TransactionNumber = 12 AND 'N''x' <> \"n\"");
  const QString translated = TranslateToSqlite(statement);
  EXPECT_EQ(translated, statement);
  // isSharedWith passes only if the result holds the same string data, which shows that input
  // needing no change comes back without being rebuilt.
  EXPECT_TRUE(translated.isSharedWith(statement)) << "the statement was copied";
}

// Quoted names and literals are read as SQLite reads them: "..." and `...` with their quote
// doubled inside, [...] up to the first "]" (SQLite knows no "]]" escape), so a quote inside a
// name never opens a literal, and nothing inside a literal is rewritten.
TEST(SqlTranslator, OddQuotingKeepsEveryLiteralAsItIs) {
  // In "[x]]'" the name ends at the first "]", so the apostrophe opens a literal that is left
  // alone. "éN" is one name, so the apostrophe after it opens a plain literal and the N is kept.
  const Case cases[] = {
      {"SELECT `it's`, N'GETDATE()'", "SELECT `it's`, 'GETDATE()'"},
      {"SELECT `a``b'`, N'ISNULL(x'", "SELECT `a``b'`, 'ISNULL(x'"},
      {"SELECT \"x\"\"'y\", N'GETDATE()'", "SELECT \"x\"\"'y\", 'GETDATE()'"},
      {"SELECT [it's] + N'LEN(x)'", "SELECT [it's] + 'LEN(x)'"},
      {"SELECT [x]]' GETDATE() '", "SELECT [x]]' GETDATE() '"},  // "[x]" then a stray "]" for SQLite to refuse
      {"SELECT ']' + [a'b] + N'GETDATE()'", "SELECT ']' + [a'b] + 'GETDATE()'"},
      {"SELECT N'a' AS \"N'b\", GETDATE()", "SELECT 'a' AS \"N'b\", tv_getdate()"},
      {"SELECT \"--\", `/*`, GETDATE()", "SELECT \"--\", `/*`, tv_getdate()"},
      {"/* it's */ SELECT GETDATE() -- it's", "/* it's */ SELECT tv_getdate() -- it's"},
      {"SELECT `x GETDATE()", "SELECT `x GETDATE()"},  // unterminated: the rest is the name
      {"SELECT 'x GETDATE()", "SELECT 'x GETDATE()"},
      {"SELECT \xC3\xA9N'GETDATE()'", "SELECT \xC3\xA9N'GETDATE()'"},  // one SQLite name, then a literal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tsql);
    EXPECT_EQ(TranslateToSqlite(QString::fromUtf8(c.tsql)), QString::fromUtf8(c.sqlite));
  }
  // Semicolons inside backtick, double-quote and bracket names do not split, and each piece keeps
  // its leading space.
  EXPECT_EQ(SplitStatements(QStringLiteral("SELECT `a;b`; SELECT \"c;\"\"d\"; SELECT [e;]")),
            (QStringList{QStringLiteral("SELECT `a;b`"), QStringLiteral(" SELECT \"c;\"\"d\""),
                         QStringLiteral(" SELECT [e;]")}));
}

// Random literals, each under a randomly quoted name, run through the translator into SQLite:
// every value and every column name comes back exactly as written.
TEST(SqlTranslator, RandomLiteralsAndQuotedNamesRoundTripThroughSqlite) {
  // The pieces mix quote characters, tokens that the translator rewrites, comment openers,
  // separators and plain text, so random joins hit quoting edges.
  static const char* const kPieces[] = {"'",
                                        "''",
                                        "\"",
                                        "`",
                                        "[",
                                        "]",
                                        "]]",
                                        "N'",
                                        "n'",
                                        "GETDATE()",
                                        "getdate ( )",
                                        "ISNULL(",
                                        "LEN(",
                                        "DATEPART(yy, d)",
                                        "DATENAME(month, d)",
                                        "--",
                                        "/*",
                                        "*/",
                                        ";",
                                        "\r\n",
                                        "\n",
                                        "SET QUOTED_IDENTIFIER ON",
                                        "INFORMATION_SCHEMA.Tables",
                                        "BEGIN TRAN",
                                        " ",
                                        "a",
                                        "Z9",
                                        "\xC3\xA9",
                                        "\t",
                                        "@x",
                                        "#t",
                                        "$"};
  // A fixed seed makes every run produce the same statements, so a failure repeats with the same
  // trace.
  std::mt19937 random(20261212);
  // pick returns a number from 0 to below - 1.
  const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  const auto text = [&] {
    QString t;
    // Each text has 0 to 6 pieces and may be empty.
    for (int n = pick(7); n > 0; --n) t += QString::fromUtf8(kPieces[pick(std::size(kPieces))]);
    return t;
  };
  SqliteConnection database(InHome(QStringLiteral("fuzz.db")), true);
  for (int round = 0; round < 1500; ++round) {
    QStringList values;
    QStringList names;
    QStringList columns;
    // Each round builds 1 to 3 columns.
    for (int column = pick(3) + 1; column > 0; --column) {
      const QString value = text();
      QString literal = value;
      // The literal doubles apostrophes and sometimes takes an N prefix, while value keeps the
      // unescaped text expected back.
      literal.replace(QLatin1Char('\''), QStringLiteral("''"));
      literal = (pick(2) ? QStringLiteral("N'") : QStringLiteral("'")) + literal + QLatin1Char('\'');
      // The column number keeps the name non-empty and different from the other names in the
      // round.
      QString name = text() + QString::number(column);
      QString quoted;
      switch (pick(3)) {
        case 0:
          // Double quotes and backticks are doubled inside their own quoting. A bracket name
          // cannot hold "]", so it is removed from the expected name as well.
          quoted =
              QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
          break;
        case 1:
          quoted = QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
          break;
        default:
          name.remove(QLatin1Char(']'));
          quoted = QLatin1Char('[') + name + QLatin1Char(']');
      }
      // A comment between columns, made safe for its own kind.
      const QString comment = pick(2) ? QStringLiteral(" /*%1*/ ").arg(text().remove(QStringLiteral("*/")))
                                      : QStringLiteral(" --%1\n").arg(text().remove(QLatin1Char('\n')));
      values << value;
      names << name;
      columns << literal + comment + QStringLiteral("AS ") + quoted;
    }
    const QString statement = QStringLiteral("SELECT ") + columns.join(QStringLiteral(",\r\n"));
    SCOPED_TRACE(statement.toStdString());
    BatchResult result;
    // ASSERT ends the test at the first failing round, so the later checks never read a missing
    // result.
    ASSERT_NO_THROW(result = database.Run(statement));
    ASSERT_EQ(result.data.rows.size(), 1);
    // SQLite reports each alias with its quoting removed, so it must equal the raw name.
    EXPECT_EQ(result.data.columns, names);
    QStringList read;
    for (const QVariant& v : result.data.rows[0]) read << v.toString();
    // Reading each value as text must reproduce the unescaped literal exactly.
    ASSERT_EQ(read, values);
  }
}

TEST(SqlTranslator, WritesTheClockAsPlainSqliteForOtherPrograms) {
  // The PlainSqlite target writes the current local time through strftime with fractional seconds
  // instead of tv_getdate().
  EXPECT_EQ(TranslateToSqlite(QStringLiteral("SELECT GETDATE()"), SqliteTarget::PlainSqlite),
            QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')"));
}

TEST(SqlTranslator, SplitsBatchesOutsideLiterals) {
  // The ";" inside the literal does not split, and the trailing whitespace and comment after the
  // last ";" produce no piece.
  EXPECT_EQ(SplitStatements(QStringLiteral("SELECT ';'; SELECT 2;\r\n -- done\r\n")),
            (QStringList{QStringLiteral("SELECT ';'"), QStringLiteral(" SELECT 2")}));
}

}  // namespace
