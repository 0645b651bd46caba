#pragma once
#include <QString>

class Connection;

// The version of the embedded schema this program creates (db/schema.sql sets it) and works
// with. Version 1 is the schema before versions were kept (user_version 0).
constexpr int kEmbeddedSchemaVersion = 2;

// The copy of the database file kept before an upgrade: "<file>.schema-<old version>.bak".
QString UpgradeBackupPath(const QString& databasePath, int oldVersion);

// Brings an embedded database made by an earlier version of the program up to the current
// schema, so that a site keeps every row: first a backup copy of the file, then every step in
// one transaction, which a failure rolls back entirely. A current database is left alone; one
// made by a newer program is refused with a message, since this program does not know its
// tables. Two workstations opening an old database together upgrade it once.
void UpgradeEmbeddedDatabase(Connection& database, const QString& databasePath);
