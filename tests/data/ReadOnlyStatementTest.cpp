// Statements that may only read (the report runs): both backends refuse anything that writes
// or holds a second statement, and leave the database untouched.
#include "data/Error.h"
#include "data/OdbcConnection.h"
#include "data/SqliteConnection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<Connection> Backend(const QString& kind, const QString& path) {
  if (kind == QLatin1String("odbc")) {
    OdbcConnection::Settings settings;
    settings.driver = QStringLiteral("SQLite3");
    settings.database = path;
    return std::make_unique<OdbcConnection>(settings);
  }
  return std::make_unique<SqliteConnection>(path);
}

class ReadOnlyStatement : public testing::TestWithParam<const char*> {};

TEST_P(ReadOnlyStatement, ReadsButNeverWrites) {
  TestDatabase db;
  db.Exec(QStringLiteral("INSERT INTO Staff (Username) VALUES (N'keep')"));
  auto backend = Backend(QString::fromLatin1(GetParam()), db.Path());

  const BatchResult read =
      backend->RunReadOnly(QStringLiteral("SELECT Username FROM Staff WHERE Username = N'keep';  -- done"));
  ASSERT_EQ(read.data.RowCount(), 1);
  EXPECT_EQ(read.data.rows[0][0].toString(), QStringLiteral("keep"));

  const char* const writers[] = {
      "UPDATE Staff SET Username = N'gone'",
      "SELECT 1;\r\nDELETE FROM Staff",
      "WITH x AS (SELECT N'new' AS u) INSERT INTO Staff (Username) SELECT u FROM x",
      "DELETE FROM Staff; SELECT 1",
  };
  for (const char* writer : writers) {
    SCOPED_TRACE(writer);
    EXPECT_THROW(backend->RunReadOnly(QString::fromLatin1(writer)), NotReadOnlyError);
  }
  // SQL Server would run these one after the other without a ";"; SQLite finds them no
  // statement at all. Either way nothing runs.
  EXPECT_THROW(backend->RunReadOnly(QStringLiteral("SELECT 1 AS a COMMIT DELETE FROM Staff")), DatabaseError);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Staff")), QStringLiteral("1"));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Username FROM Staff")), QStringLiteral("keep"));
  // A failing statement is the database's error, not a refusal.
  try {
    backend->RunReadOnly(QStringLiteral("SELECT Nope FROM Staff"));
    FAIL() << "the statement must fail";
  } catch (const NotReadOnlyError&) {
    FAIL() << "a bad column is no refusal";
  } catch (const DatabaseError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("Nope"))) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadOnlyStatement, testing::Values("embedded", "odbc"));

}  // namespace
