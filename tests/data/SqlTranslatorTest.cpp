#include "data/SqlTranslator.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* tsql;
  const char* sqlite;
};

TEST(SqlTranslator, RewritesSqlServerTokensOutsideLiterals) {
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
      {"SELECT DATEPART(yy, DateGenerated) AS Y", "SELECT CAST(CAST(strftime('%Y', DateGenerated) AS INTEGER) AS INTEGER) AS Y"},
      {"SELECT DATEPART(m, MAX(d)) ", "SELECT CAST(CAST(strftime('%m', MAX(d)) AS INTEGER) AS INTEGER) "},
      {"-- N'x' GETDATE()\nSELECT 1", "-- N'x' GETDATE()\nSELECT 1"},
      {"SELECT 'it''s' + N'' FROM T", "SELECT 'it''s' + '' FROM T"},
      {"SELECT TOP 5 * FROM T", "SELECT TOP 5 * FROM T"},  // left for SQLite to report
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tsql);
    EXPECT_EQ(TranslateToSqlite(QString::fromLatin1(c.tsql)), QString::fromLatin1(c.sqlite));
  }
}

TEST(SqlTranslator, WritesTheClockAsPlainSqliteForOtherPrograms) {
  EXPECT_EQ(TranslateToSqlite(QStringLiteral("SELECT GETDATE()"), SqliteTarget::PlainSqlite),
            QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')"));
}

TEST(SqlTranslator, SplitsBatchesOutsideLiterals) {
  EXPECT_EQ(SplitStatements(QStringLiteral("SELECT ';'; SELECT 2;\r\n -- done\r\n")),
            (QStringList{QStringLiteral("SELECT ';'"), QStringLiteral(" SELECT 2")}));
}

}  // namespace
