#pragma once
#include "platform/Log.h"

#include <QString>
#include <memory>
#include <vector>

class QDomElement;

// One database login of a site on a server that serves several sites. Username is also the
// site code that the logon dialog offers.
class TLogonAccount {
 public:
  QString Username, Password, Description;
};

// The logon accounts in file order; the list owns them.
class TLogonAccountList {
 public:
  void Add(std::unique_ptr<TLogonAccount> Item);
  void Insert(int Index, std::unique_ptr<TLogonAccount> Item);
  // The account at a zero-based index; raises an error for an index outside the list.
  TLogonAccount* Items(int Index) const;
  int Count() const;

 private:
  std::vector<std::unique_ptr<TLogonAccount>> items_;
};

// The logon settings file: the database server, the database, the default login and the
// per-site logins, read from the encrypted file "Logon.dbc" next to the program, else from
// the file named by the machine-wide Varnel value "LogonSettingsPath".
class TLogonSettings {
 public:
  // Locates, decrypts and reads the file; raises an AppError whose message is the reason
  // when it cannot.
  explicit TLogonSettings(const QString& AFilename);
  TLogonSettings(const TLogonSettings&) = delete;
  TLogonSettings& operator=(const TLogonSettings&) = delete;

  QString Product() const { return FProduct; }
  QString DataSource() const { return FDataSource; }
  QString InitialCatalog() const { return FInitialCatalog; }
  QString UserID() const { return FUserID; }
  QString Password() const { return FPassword; }
  int ConnectTimeout() const { return FConnectTimeout; }
  bool Encrypt() const { return FEncrypt; }

  TLogonAccountList& LogonAccounts() { return FLogonAccounts; }
  // The account in use; none means the default login (UserID and Password).
  TLogonAccount* SelectedLogonAccount() const { return FSelectedLogonAccount; }
  void SetSelectedLogonAccount(TLogonAccount* Account) { FSelectedLogonAccount = Account; }

  // The connection string of the current account.
  QString ConnectionString() const;

  // The path of the file that was loaded (the given one, or the machine-wide one).
  QString FileName() const { return FFileName; }

 private:
  QString ReadLogonSettingsPath() const;
  void Load(const QString& Text);
  void LoadConnectionSettings(const QDomElement& Settings);
  void LoadLogonAccounts(const QDomElement& Accounts);
  void CheckChecksum(const QString& Checksum) const;

  Log FLog{"LogonSettings"};
  QString FProduct = QStringLiteral("KeldaVarnel");
  QString FDataSource;
  QString FInitialCatalog;
  QString FUserID;
  QString FPassword;
  int FConnectTimeout = 30;
  bool FEncrypt = false;
  TLogonAccountList FLogonAccounts;
  TLogonAccount* FSelectedLogonAccount = nullptr;
  QString FFileName;
};
