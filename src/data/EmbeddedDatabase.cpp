#include "data/EmbeddedDatabase.h"

#include "data/Error.h"
#include "data/SqliteConnection.h"

#include <QFile>

QString EmbeddedSchemaText() {
  QFile file(QStringLiteral(":/db/schema.sql"));
  if (!file.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("The database schema is missing from the program"));
  return QString::fromUtf8(file.readAll());
}

void CreateEmbeddedDatabase(const QString& path, bool overwrite) {
  if (QFile::exists(path)) {
    if (!overwrite) throw AppError(QStringLiteral("%1 already exists; it is left as it is").arg(path));
    if (!QFile::remove(path)) throw AppError(QStringLiteral("Unable to replace %1").arg(path));
  }
  try {
    SqliteConnection database(path, true);
    // One transaction: one write to the disk instead of one per table.
    database.Run(QStringLiteral("BEGIN IMMEDIATE"));
    database.Run(EmbeddedSchemaText());
    database.Run(QStringLiteral("COMMIT"));
  } catch (...) {
    QFile::remove(path);
    throw;
  }
}
