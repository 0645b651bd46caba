#include "logon/LogonSettings.h"

#include "data/DatabaseConnection.h"
#include "data/Error.h"
#include "logon/LogonSettingsFile.h"
#include "platform/Settings.h"

#include <QDomDocument>
#include <QFileInfo>

#include <cmath>

namespace {

// Damage found in the file: it refuses the whole file, even inside one account.
class DamagedSettingsError : public AppError {
 public:
  using AppError::AppError;
};

// The text of one setting's element. A control character there came from damage to the file
// (a flipped bit garbles a whole cipher block), never from its writer, so the file is refused
// rather than used with a garbled server name or password.
QString SettingText(const QDomElement& element) {
  const QString text = element.text();
  const qsizetype at = FirstCharacterSettingsCannotHold(text);
  if (at >= 0)
    throw DamagedSettingsError(
        QStringLiteral("The logon settings file is damaged: its %1 holds a control character (code %2)")
            .arg(element.tagName())
            .arg(text[at].unicode()));
  return text;
}

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// "ConnectTimeout": a whole number of seconds; anything else gives 30.
int TimeoutValue(const QString& text) {
  bool ok = false;
  const int seconds = text.trimmed().toInt(&ok);
  return ok ? seconds : 30;
}

// "Encrypt": "true" or "false" in any letter case, or a number where 0 is false and any other
// number true; anything else gives false.
bool EncryptValue(const QString& text) {
  const QString value = text.trimmed();
  if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok && std::isfinite(number) && number != 0;
}

// One account from its "LogonAccount" element. An account without a user name could never
// be chosen as a site nor log on, so it counts as unusable.
std::unique_ptr<TLogonAccount> AccountFromElement(const QDomElement& element) {
  auto account = std::make_unique<TLogonAccount>();
  for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    const QString name = child.tagName();
    if (name == QLatin1String("Username"))
      account->Username = SettingText(child);
    else if (name == QLatin1String("Password"))
      account->Password = SettingText(child);
    else if (name == QLatin1String("Description"))
      account->Description = SettingText(child);
  }
  if (account->Username.isEmpty()) throw AppError(QStringLiteral("The logon account has no Username"));
  return account;
}

// A value as the connection string carries it: as it is, unless it would not read back the
// same (a ";" would end it early, a leading quote or blank would be taken as quoting).
QString ConnectionValue(const QString& value) { return QuoteConnectionStringValue(value); }

}  // namespace

void TLogonAccountList::Add(std::unique_ptr<TLogonAccount> Item) { items_.push_back(std::move(Item)); }

void TLogonAccountList::Insert(int Index, std::unique_ptr<TLogonAccount> Item) {
  if (Index < 0 || Index > Count()) throw AppError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  items_.insert(items_.begin() + Index, std::move(Item));
}

TLogonAccount* TLogonAccountList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw AppError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return items_[static_cast<size_t>(Index)].get();
}

int TLogonAccountList::Count() const { return static_cast<int>(items_.size()); }

TLogonSettings::TLogonSettings(const QString& AFilename) {
  QString path = AFilename;
  if (FileExists(path)) {
    FLog.Info(QStringLiteral("Specified logon settings path exists"));
  } else {
    FLog.Info(QStringLiteral("Searching for logon settings path"));
    path = ReadLogonSettingsPath();
    FLog.Debug(QStringLiteral("Default logon settings path is ") + path);
    if (!FileExists(path)) {
      const QString message = QStringLiteral("Unable to locate a logon settings file");
      FLog.Error(message);
      throw AppError(message);
    }
  }
  FLog.Debug(QStringLiteral("Loading logon settings from ") + path);
  try {
    Load(DecryptSettingsFile(path));
  } catch (const AppError& error) {
    FLog.Error(QStringLiteral("Error loading logon settings"));
    FLog.Error(error.Message());
    throw;
  }
  FFileName = path;
}

// The machine-wide "LogonSettingsPath"; the empty path when it cannot be read.
QString TLogonSettings::ReadLogonSettingsPath() const {
  const auto key = Settings::MachineVarnelKey();
  if (key->status() != QSettings::NoError || (key->childKeys().isEmpty() && key->childGroups().isEmpty())) {
    FLog.Debug(QStringLiteral("Unable to open key to read LogonSettingsPath"));
    return {};
  }
  const QVariant value = key->value(QStringLiteral("LogonSettingsPath"));
  if (!value.isValid()) return {};  // no such value: the empty path, as for an empty one
  if (value.typeId() != QMetaType::QString) {
    FLog.Debug(QStringLiteral("Error reading LogonSettingsPath"));
    FLog.Debug(QStringLiteral("Invalid data type for 'LogonSettingsPath'"));
    return {};
  }
  return value.toString();
}

void TLogonSettings::Load(const QString& Text) {
  // The DOM parser's time grows with the square of the nesting, and declared entities can
  // expand a small file to megabytes; a real file is four deep and declares none.
  CheckSettingsShape(Text);
  QDomDocument document;
  QString reason;
  if (!document.setContent(Text, false, &reason) || document.documentElement().isNull())
    throw AppError(reason.isEmpty() ? QStringLiteral("The logon settings have no root element") : reason);
  QDomElement connectionSettings;
  QDomElement logonAccounts;
  QDomElement checksum;
  const QDomElement root = document.documentElement();
  for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    const QString name = child.tagName();
    if (name == QLatin1String("Product"))
      FProduct = SettingText(child);
    else if (name == QLatin1String("ConnectionSettings"))
      connectionSettings = child;
    else if (name == QLatin1String("LogonAccounts"))
      logonAccounts = child;
    else if (name == kSettingsChecksumElement)
      checksum = child;
  }
  if (!connectionSettings.isNull()) LoadConnectionSettings(connectionSettings);
  if (!logonAccounts.isNull()) LoadLogonAccounts(logonAccounts);
  if (!checksum.isNull()) CheckChecksum(checksum.text().trimmed());
}

// A file written with a checksum holds exactly the settings it was written with.
void TLogonSettings::CheckChecksum(const QString& Checksum) const {
  LogonSettingsContent content;
  content.Product = FProduct;
  content.DataSource = FDataSource;
  content.InitialCatalog = FInitialCatalog;
  content.UserID = FUserID;
  content.Password = FPassword;
  content.ConnectTimeout = FConnectTimeout;
  content.Encrypt = FEncrypt;
  for (int i = 0; i < FLogonAccounts.Count(); ++i) content.Accounts << *FLogonAccounts.Items(i);
  if (Checksum.compare(LogonSettingsChecksum(content), Qt::CaseInsensitive) != 0)
    throw AppError(QStringLiteral("The logon settings file is damaged: its settings do not match its checksum"));
}

void TLogonSettings::LoadConnectionSettings(const QDomElement& Settings) {
  for (QDomElement child = Settings.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    const QString name = child.tagName();
    if (name == QLatin1String("DataSource"))
      FDataSource = SettingText(child);
    else if (name == QLatin1String("InitialCatalog"))
      FInitialCatalog = SettingText(child);
    else if (name == QLatin1String("UserId"))
      FUserID = SettingText(child);
    else if (name == QLatin1String("Password"))
      FPassword = SettingText(child);
    else if (name == QLatin1String("ConnectTimeout"))
      FConnectTimeout = TimeoutValue(SettingText(child));
    else if (name == QLatin1String("Encrypt"))
      FEncrypt = EncryptValue(SettingText(child));
  }
}

void TLogonSettings::LoadLogonAccounts(const QDomElement& Accounts) {
  for (QDomElement child = Accounts.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    if (child.tagName() != QLatin1String("LogonAccount")) continue;
    try {
      FLogonAccounts.Add(AccountFromElement(child));
    } catch (const DamagedSettingsError&) {
      throw;
    } catch (const AppError& error) {
      FLog.Error(QStringLiteral("Error loading logon account"));
      FLog.Error(error.Message());
    }
  }
}

QString TLogonSettings::ConnectionString() const {
  const QString user = FSelectedLogonAccount ? FSelectedLogonAccount->Username : FUserID;
  const QString password = FSelectedLogonAccount ? FSelectedLogonAccount->Password : FPassword;
  return QStringLiteral("Provider=SQLOLEDB;Persist Security Info=True;User ID=") + ConnectionValue(user) +
         QStringLiteral(";Password=") + ConnectionValue(password) + QStringLiteral(";Initial Catalog=") +
         ConnectionValue(FInitialCatalog) + QStringLiteral(";Data Source=") + ConnectionValue(FDataSource) +
         QStringLiteral(";Connect Timeout=") + QString::number(FConnectTimeout) +
         QStringLiteral(";Use Encryption for Data=") + (FEncrypt ? QStringLiteral("True") : QStringLiteral("False")) +
         QStringLiteral(";");
}
