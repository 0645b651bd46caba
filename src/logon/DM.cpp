/*
 * Defines the global data module and wires its connection. The constructor hooks
 * VarnelConnectionAfterConnect as the connection's after-connect callback. InitializeLogonSettings
 * loads the settings file and copies its connection string onto the connection. Each later open
 * runs the session-options batch through the shared QDatabaseSettings query.
 */
#include "logon/DM.h"

#include "data/Error.h"
#include "logon/LogonSettings.h"

#include <QFileInfo>

TVarnelDM* VarnelDM = nullptr;

TVarnelDM::TVarnelDM() {
  VarnelConnection.AfterConnect = [this] { VarnelConnectionAfterConnect(); };
}

TVarnelDM::~TVarnelDM() = default;

bool TVarnelDM::InitializeLogonSettings(const QString& AFilename) {
  try {
    auto settings = std::make_unique<TLogonSettings>(AFilename);
    SetConnectionString(settings->ConnectionString(), QFileInfo(settings->FileName()).absolutePath());
    // Moved in last, so a throw from loading leaves FLogonSettings holding whatever it held
    // before.
    FLogonSettings = std::move(settings);
  } catch (const AppError& error) {
    // Rethrown with a prefix rather than returning false, so callers only ever see true or an
    // exception.
    throw AppError(QStringLiteral("Unable to load logon settings: ") + error.Message());
  }
  return true;
}

void TVarnelDM::SetConnectionString(const QString& connectionString, const QString& baseFolder) {
  VarnelConnection.ConnectionString = connectionString;
  VarnelConnection.BaseFolder = baseFolder;
}

void TVarnelDM::VarnelConnectionAfterConnect() {
  // The shared query may still hold an earlier statement or result; closing and clearing it lets
  // this batch replace that statement rather than extend it.
  QDatabaseSettings.Close();
  QDatabaseSettings.SQL.Clear();
  QDatabaseSettings.SQL.Add(QStringLiteral("SET QUOTED_IDENTIFIER ON"));
  QDatabaseSettings.SQL.Add(QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF"));
  QDatabaseSettings.SQL.Add(QStringLiteral("SET ANSI_PADDING OFF"));
  QDatabaseSettings.SQL.Add(QStringLiteral("SET ANSI_NULLS OFF"));
  QDatabaseSettings.SQL.Add(QStringLiteral("SET ANSI_WARNINGS OFF"));
  QDatabaseSettings.SQL.Add(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
  try {
    QDatabaseSettings.ExecSQL();
  } catch (const AppError& error) {
    throw AppError(QStringLiteral("Error setting database connection options: \r\n") + error.Message());
  }
}
