#include "data/EmbeddedDatabase.h"

#include "data/Error.h"
#include "data/SqliteConnection.h"
#include "platform/FileSaving.h"

#include <QDir>
#include <QFile>

namespace {

void WriteSchema(const QString& path) {
  SqliteConnection database(path, true);
  // One transaction: one write to the disk instead of one per table.
  database.Run(QStringLiteral("BEGIN IMMEDIATE"));
  database.Run(EmbeddedSchemaText());
  database.Run(QStringLiteral("COMMIT"));
}

// A journal or write-ahead log left beside the replaced database belongs to it; SQLite would
// apply it to the new one.
void RemoveJournalsOf(const QString& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

QString EmbeddedSchemaText() {
  QFile file(QStringLiteral(":/db/schema.sql"));
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("The database schema is missing from the program"));
  return QString::fromUtf8(file.readAll());
}

void CreateEmbeddedDatabase(const QString& path, bool overwrite, const std::function<void(const QString&)>& fill) {
  const bool exists = QFile::exists(path);
  if (exists && !overwrite) throw AppError(QStringLiteral("%1 already exists; it is left as it is").arg(path));
  SaveFile file(path);
  try {
    WriteSchema(file.TemporaryPath());
    if (fill) fill(file.TemporaryPath());
  } catch (const AppError& error) {
    // The database's own messages ("database or disk is full") do not say which file.
    RemoveJournalsOf(file.TemporaryPath());
    throw AppError(QStringLiteral("Unable to create %1: %2").arg(QDir::toNativeSeparators(path), error.Message()));
  }
  RemoveJournalsOf(file.TemporaryPath());
  file.Commit();
  if (exists) RemoveJournalsOf(path);
}
