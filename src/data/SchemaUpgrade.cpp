#include "data/SchemaUpgrade.h"

#include "data/Connection.h"
#include "data/EmbeddedDatabase.h"
#include "data/Error.h"
#include "platform/FileSaving.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>

namespace {

QString Quoted(const QString& text) {
  QString doubled = text;
  doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QStringList FirstColumn(Connection& database, const QString& sql) {
  const Dataset data = database.Run(sql).data;
  QStringList values;
  for (const QVariantList& row : data.rows) values << row.value(0).toString();
  return values;
}

int SchemaVersion(Connection& database) {
  const QStringList version = FirstColumn(database, QStringLiteral("PRAGMA user_version"));
  const int stored = version.value(0).toInt();
  return stored == 0 ? 1 : stored;
}

// The CREATE INDEX statements of the current schema, by index name.
QMap<QString, QString> SchemaIndexes() {
  static const QRegularExpression createIndex(QStringLiteral("^CREATE (?:UNIQUE )?INDEX (\\w+) ON [^;]+"),
                                              QRegularExpression::MultilineOption);
  QMap<QString, QString> indexes;
  auto matches = createIndex.globalMatch(EmbeddedSchemaText());
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    indexes.insert(match.captured(1), match.captured(0));
  }
  return indexes;
}

// Rebuilds a table with the declaration SQLite keeps for it changed by Rewrite, copying every
// row (the new column types convert the values as an insert would) and recreating its indexes
// as they were. Nothing happens when the declaration does not change.
void RebuildTable(Connection& database, const QString& table, const std::function<QString(const QString&)>& rewrite) {
  const QString declaration =
      FirstColumn(database,
                  QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = %1").arg(Quoted(table)))
          .value(0);
  const QString rebuilt = rewrite(declaration);
  if (declaration.isEmpty() || rebuilt == declaration) return;
  const QStringList indexes = FirstColumn(
      database,
      QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = %1 AND sql IS NOT NULL")
          .arg(Quoted(table)));
  const QString old = table + QStringLiteral("BeforeUpgrade");
  // Views and triggers keep naming the table; the rebuilt one takes its place under that name.
  database.Run(QStringLiteral("PRAGMA legacy_alter_table = ON"));
  database.Run(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, old));
  database.Run(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
  database.Run(rebuilt);
  database.Run(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(table, old));
  database.Run(QStringLiteral("DROP TABLE %1").arg(old));
  for (const QString& index : indexes) database.Run(index);
}

// Makes the indexes the schema names exactly the schema's: a missing one is created, one
// declared differently is dropped and created again. Indexes the schema does not name stay.
void MatchSchemaIndexes(Connection& database) {
  const QMap<QString, QString> wanted = SchemaIndexes();
  for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
    const QString existing =
        FirstColumn(
            database,
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = %1").arg(Quoted(it.key())))
            .value(0);
    if (existing == it.value()) continue;
    if (!existing.isEmpty()) database.Run(QStringLiteral("DROP INDEX %1").arg(it.key()));
    database.Run(it.value());
  }
}

// Version 2: requests link to invoices through an integer column, and the indexes no longer
// lead with the process type, whose few values made SQLite read most of a table.
void UpgradeToVersion2(Connection& database) {
  static const QRegularExpression textInvoiceNumber(QStringLiteral("\\bInvoiceNumber\\s+TEXT(\\s+COLLATE\\s+NOCASE)?"),
                                                    QRegularExpression::CaseInsensitiveOption);
  RebuildTable(database, QStringLiteral("Transactions"), [](QString declaration) {
    return declaration.replace(textInvoiceNumber, QStringLiteral("InvoiceNumber INTEGER"));
  });
  database.Run(QStringLiteral("DROP INDEX IF EXISTS ixTransactionsProcess"));
  MatchSchemaIndexes(database);
}

// Takes a consistent copy of the database through SQLite itself (whatever its journal holds),
// written beside the target and renamed into place only when complete.
void BackUp(Connection& database, const QString& backupPath) {
  SaveFile backup(backupPath);
  database.Run(QStringLiteral("VACUUM INTO %1").arg(Quoted(backup.TemporaryPath())));
  backup.Commit();
}

// Ends the upgrade's transaction without keeping anything. SQLite has already rolled back
// after some errors (a full disk); then there is nothing left to end.
void RollBack(Connection& database) {
  try {
    database.Run(QStringLiteral("ROLLBACK"));
  } catch (const AppError&) {
  }
}

}  // namespace

QString UpgradeBackupPath(const QString& databasePath, int oldVersion) {
  return databasePath + QStringLiteral(".schema-%1.bak").arg(oldVersion);
}

void UpgradeEmbeddedDatabase(Connection& database, const QString& databasePath) {
  const int version = SchemaVersion(database);
  if (version == kEmbeddedSchemaVersion) return;
  const QString shownPath = QDir::toNativeSeparators(databasePath);
  if (version > kEmbeddedSchemaVersion)
    throw DatabaseError(QStringLiteral("The database %1 was made by a newer version of Tallyvex (schema version %2; "
                                       "this program knows up to %3).")
                            .arg(shownPath)
                            .arg(version)
                            .arg(kEmbeddedSchemaVersion));
  try {
    BackUp(database, UpgradeBackupPath(databasePath, version));
    database.Run(QStringLiteral("BEGIN IMMEDIATE"));
    try {
      // Another workstation may have upgraded the file meanwhile.
      const int current = SchemaVersion(database);
      if (current < 2) UpgradeToVersion2(database);
      database.Run(QStringLiteral("PRAGMA user_version = %1").arg(kEmbeddedSchemaVersion));
      database.Run(QStringLiteral("COMMIT"));
    } catch (...) {
      RollBack(database);
      throw;
    }
  } catch (const AppError& error) {
    throw DatabaseError(QStringLiteral("Unable to upgrade the database %1 to schema version %2: %3")
                            .arg(shownPath)
                            .arg(kEmbeddedSchemaVersion)
                            .arg(error.Message()));
  }
}
