#pragma once
#include <QString>
#include <functional>

// The embedded database's schema (db/schema.sql, compiled into the program).
QString EmbeddedSchemaText();

// Creates an SQLite database file holding the schema, and, when Fill is given, lets it add
// rows (it gets the path of the database being built). Refuses an existing file unless
// overwrite is set. The new database is built beside Path and replaces it only when complete:
// on any failure (a full disk, a failed fill) Path is left exactly as it was and the error
// names it.
void CreateEmbeddedDatabase(const QString& path, bool overwrite = false,
                            const std::function<void(const QString& builtPath)>& fill = {});
