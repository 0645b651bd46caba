/*
 * Turns the logon connection string into an open backend and passes every statement through it.
 * Open parses the string, picks SQLite or ODBC from the data source, adopts the backend with its
 * lock-wait callback tied to WaitNotice, then runs AfterConnect and closes again if that fails.
 * Run and RunReadOnly refuse a closed connection and hold a WaitEnd guard, so a reported wait is
 * always ended. Close drops the backend and resets the transaction state.
 */
#include "data/DatabaseConnection.h"

#include "data/Error.h"
#include "data/OdbcConnection.h"
#include "data/SchemaUpgrade.h"
#include "data/SqliteConnection.h"

#include <QDir>

// Example: Password="a""b"; User Id=x gives password = a"b and user id = x. Leading blanks of a
// value are skipped but trailing ones are kept. Text after a closing quote up to the next ";" is
// dropped. A repeated key keeps its last value. Parsing stops at the first segment with no "=".
QMap<QString, QString> ParseConnectionString(const QString& text) {
  QMap<QString, QString> values;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const qsizetype equals = text.indexOf(QLatin1Char('='), i);
    if (equals < 0) break;
    const QString key = text.mid(i, equals - i).trimmed().toLower();
    i = equals + 1;
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    QString value;
    if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
      const QChar quote = text[i++];
      while (i < n) {
        if (text[i] == quote) {
          if (i + 1 < n && text[i + 1] == quote) {
            value += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      while (i < n && text[i] != QLatin1Char(';')) ++i;
    } else {
      const qsizetype end = text.indexOf(QLatin1Char(';'), i);
      value = text.mid(i, (end < 0 ? n : end) - i);
      i = end < 0 ? n : end;
    }
    if (i < n && text[i] == QLatin1Char(';')) ++i;
    if (!key.isEmpty()) values.insert(key, value);
  }
  return values;
}

// Blanks at either end also force quotes, because the parser skips leading ones. Only double
// quotes are doubled, since the result is wrapped in double quotes: a;b becomes "a;b".
QString QuoteConnectionStringValue(const QString& value) {
  const bool needsQuotes = value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('"')) ||
                           value.startsWith(QLatin1Char('\'')) || value.trimmed() != value;
  if (!needsQuotes) return value;
  QString doubled = value;
  doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + doubled + QLatin1Char('"');
}

void DatabaseConnection::Open() {
  if (backend_) return;
  const QMap<QString, QString> values = ParseConnectionString(ConnectionString);
  const QString dataSource = values.value(QStringLiteral("data source"));
  if (dataSource.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
    QString path = dataSource.mid(7);
    if (QDir::isRelativePath(path) && !BaseFolder.isEmpty()) path = QDir(BaseFolder).filePath(path);
    auto embedded = std::make_unique<SqliteConnection>(path);
    // An error here comes before Adopt, so the connection stays closed.
    UpgradeEmbeddedDatabase(*embedded, path);
    Adopt(std::move(embedded));
  } else {
    OdbcConnection::Settings settings;
    settings.driver = qEnvironmentVariable("TALLYVEX_ODBC_DRIVER", QStringLiteral("FreeTDS"));
    settings.server = dataSource;
    settings.database = values.value(QStringLiteral("initial catalog"));
    settings.user = values.value(QStringLiteral("user id"));
    settings.password = values.value(QStringLiteral("password"));
    bool ok = false;
    const int timeout = values.value(QStringLiteral("connect timeout")).toInt(&ok);
    // A missing or non-numeric timeout falls back to 30 seconds. Encryption is on only for the
    // text True, in any letter case.
    settings.loginTimeoutSeconds = ok ? timeout : 30;
    settings.encrypt =
        values.value(QStringLiteral("use encryption for data")).compare(QLatin1String("True"), Qt::CaseInsensitive) ==
        0;
    settings.extra = qEnvironmentVariable("TALLYVEX_ODBC_OPTIONS");
    Adopt(std::make_unique<OdbcConnection>(settings));
  }
  RunAfterConnect();
}

void DatabaseConnection::Attach(std::unique_ptr<Connection> backend) {
  // Closing first counts a new session, so transaction guards of the previous backend stop acting
  // on this one.
  Close();
  Adopt(std::move(backend));
  RunAfterConnect();
}

DatabaseConnection::WaitEnd::~WaitEnd() {
  if (!connection.waiting_) return;
  connection.waiting_ = false;
  if (connection.WaitNotice) connection.WaitNotice(false);
}

void DatabaseConnection::Adopt(std::unique_ptr<Connection> backend) {
  backend_ = std::move(backend);
  backend_->WaitingForLock = [this] {
    waiting_ = true;
    if (WaitNotice) WaitNotice(true);
  };
}

void DatabaseConnection::RunAfterConnect() {
  if (!AfterConnect) return;
  try {
    AfterConnect();
  } catch (...) {
    // A failed AfterConnect leaves the connection closed rather than half set up, and the error
    // still reaches the caller of Open or Attach.
    Close();
    throw;
  }
}

void DatabaseConnection::Close() {
  backend_.reset();
  transactionDepth_ = 0;
  transactionDoomed_ = false;
  ++session_;
}

// With no backend the answer is SQL Server, so QuotedDate on a closed connection gives the
// yyyyMMdd form.
Dialect DatabaseConnection::GetDialect() const { return backend_ ? backend_->GetDialect() : Dialect::SqlServer; }

BatchResult DatabaseConnection::Run(const QString& batch) {
  if (!backend_) throw DatabaseError(QStringLiteral("The database connection is not open"));
  // Built before the call, so its destructor reports the end of a lock wait even when the
  // statement throws.
  const WaitEnd waitEnd{*this};
  return backend_->Run(batch);
}

BatchResult DatabaseConnection::RunReadOnly(const QString& statement) {
  if (!backend_) throw DatabaseError(QStringLiteral("The database connection is not open"));
  if (transactionDepth_ > 0) throw AppError(QStringLiteral("A read-only statement cannot run inside a transaction"));
  const WaitEnd waitEnd{*this};
  return backend_->RunReadOnly(statement);
}

QString DatabaseConnection::QuotedDate(const QDate& date) const {
  return QLatin1Char('\'') + DateText(GetDialect(), date) + QLatin1Char('\'');
}
