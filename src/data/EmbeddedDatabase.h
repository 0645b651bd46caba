#pragma once
#include <QString>

// The embedded database's schema (db/schema.sql, compiled into the program).
QString EmbeddedSchemaText();

// Creates an SQLite database file holding the schema. Refuses an existing file unless
// overwrite is set; a file that is only half written is removed again.
void CreateEmbeddedDatabase(const QString& path, bool overwrite = false);
