/*
 * Runs SQL through the ODBC driver manager. The constructor allocates the environment and
 * connection handles, connects with a built connection string, and switches the dialect to SQLite
 * when the reported database name contains it. Run sends a SQL Server batch whole, or translates
 * and splits it for SQLite and sends each statement in turn. RunOne executes one text on its own
 * statement handle and walks every result: the first result with columns becomes the Dataset, and
 * a column-less result supplies its row count. Values are read as UTF-16 text and converted to the
 * kind chosen from the ODBC type or the type name. RunReadOnly puts a single checked statement
 * inside a transaction that it always rolls back.
 */
#include "data/OdbcConnection.h"

#include "data/Error.h"
#include "data/SqlTranslator.h"
#include "data/SqliteConnection.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <vector>

namespace {

// The driver's diagnostic records, one message per line.
QString Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  QStringList messages;
  // Diagnostic records are numbered from 1; the loop stops at the first number the driver does not
  // report.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLWCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text,
                                        static_cast<SQLSMALLINT>(std::size(text)), &length);
    if (!SQL_SUCCEEDED(rc)) break;
    // Only the message text is kept; the SQLSTATE and the native error code are read but dropped.
    messages.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(text)));
  }
  return messages.isEmpty() ? QStringLiteral("Unknown ODBC error") : messages.join(QLatin1Char('\n'));
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
  // SQL_NO_DATA and SQL_SUCCESS_WITH_INFO both pass, so callers must test for the end of data
  // themselves.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw DatabaseError(Diagnostics(handleType, handle));
}

// A value containing ';', '{' or '}', or starting or ending with a blank, is wrapped in braces
// with each '}' doubled: the password "a;b}" is written as "{a;b}}}".
QString Braced(const QString& value) {
  if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')) &&
      value.trimmed() == value)
    return value;
  QString escaped = value;
  escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
  return QLatin1Char('{') + escaped + QLatin1Char('}');
}

std::u16string Utf16(const QString& text) { return text.toStdU16String(); }

FieldKind KindFromOdbc(SQLSMALLINT type, const QString& typeName) {
  const QString name = typeName.toLower();
  // The type name is checked before the ODBC type code, so a column named money or smallmoney is a
  // Money whatever code the driver reports for it.
  if (name == QLatin1String("money") || name == QLatin1String("smallmoney")) return FieldKind::Money;
  switch (type) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return FieldKind::Money;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
      // SQL_BIT is read as an integer, so a flag arrives as 0 or 1.
      return FieldKind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return FieldKind::Float;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
      return FieldKind::DateTime;
    default:
      break;
  }
  // A driver that hands on the declared type (SQLite's) tells money and dates by name.
  bool known = false;
  const FieldKind kind = KindFromDeclaredType(typeName, &known);
  return known ? kind : FieldKind::Text;
}

QVariant Convert(const QString& text, FieldKind kind) {
  switch (kind) {
    case FieldKind::Integer: {
      bool ok = false;
      const qlonglong number = text.toLongLong(&ok);
      // Each conversion that fails keeps the original text instead of losing the value.
      return ok ? QVariant::fromValue(number) : QVariant(text);
    }
    case FieldKind::Float: {
      bool ok = false;
      const double number = text.toDouble(&ok);
      return ok ? QVariant(number) : QVariant(text);
    }
    case FieldKind::Money:
      if (auto money = Money::Parse(text)) return QVariant::fromValue(*money);
      return text;
    case FieldKind::DateTime: {
      const QDateTime moment = ParseDatabaseDateTime(text);
      return moment.isValid() ? QVariant(moment) : QVariant(text);
    }
    case FieldKind::Text:
      break;
  }
  return text;
}

// Reads one column of the current row as text; nothing for NULL.
std::optional<QString> ReadText(SQLHSTMT statement, SQLUSMALLINT column) {
  QString value;
  // 4096 wide characters per call. A longer value comes back in pieces, each ending in a
  // terminator, which is why each piece is read up to its end and appended.
  std::vector<SQLWCHAR> buffer(4096);
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement, column, SQL_C_WCHAR, buffer.data(),
                                    static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR)), &indicator);
    if (rc == SQL_NO_DATA) break;
    Check(rc, SQL_HANDLE_STMT, statement);
    // The NULL indicator is checked after the call succeeds and before the buffer is read, because
    // a NULL leaves no text in it.
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    value += QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()));
    if (rc == SQL_SUCCESS) break;  // SQL_SUCCESS_WITH_INFO: more of a long value follows
  }
  return value;
}

}  // namespace

QString OdbcConnection::ConnectionStringFor(const Settings& s) {
  QString text = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
                     .arg(s.driver, Braced(s.server), Braced(s.database), Braced(s.user), Braced(s.password));
  // SQL Server's own drivers read "Encrypt", FreeTDS reads "Encryption"; each ignores the
  // other's keyword, so an encrypted connection is required whichever driver is used.
  if (s.encrypt) text += QStringLiteral("Encrypt=yes;Encryption=require;");
  // Extra pairs are appended last, ending in ';' so the string stays well formed.
  if (!s.extra.isEmpty()) text += s.extra.endsWith(QLatin1Char(';')) ? s.extra : s.extra + QLatin1Char(';');
  return text;
}

OdbcConnection::OdbcConnection(const Settings& settings) {
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    throw DatabaseError(QStringLiteral("Unable to start the ODBC driver manager"));
  env_ = env;
  // ODBC requires the environment's version to be set before a connection handle is allocated from
  // it.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  Check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env);
  dbc_ = dbc;
  // The login timeout only affects a connection made after it is set, so it comes before
  // SQLDriverConnectW.
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(settings.loginTimeoutSeconds)), 0);
  const std::u16string connectionString = Utf16(ConnectionStringFor(settings));
  const SQLRETURN rc =
      SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(connectionString.c_str())),
                        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    // Diagnostics belong to the connection handle, so they are read before that handle is freed.
    const QString message = Diagnostics(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    // The members are cleared so that they do not keep handles that have already been freed.
    dbc_ = env_ = nullptr;
    throw DatabaseError(message);
  }
  SQLWCHAR name[128] = {};
  SQLSMALLINT length = 0;
  // SQLGetInfoW takes the buffer size in bytes, hence sizeof rather than a character count. Any
  // name without "SQLite" keeps the default SQL Server dialect.
  if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof(name), &length)) &&
      QString::fromUtf16(reinterpret_cast<const char16_t*>(name))
          .contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
    dialect_ = Dialect::Sqlite;
}

OdbcConnection::~OdbcConnection() {
  if (dbc_) {
    // The connection is disconnected before its handle is freed, because ODBC refuses to free a
    // connected handle.
    SQLDisconnect(static_cast<SQLHDBC>(dbc_));
    SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
  }
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(env_));
}

BatchResult OdbcConnection::Run(const QString& batch) {
  BatchResult result;
  // haveData is shared across every statement of the batch, so only the first result with columns
  // is kept as data.
  bool haveData = false;
  if (dialect_ == Dialect::SqlServer) {
    RunOne(batch, haveData, result);
  } else {
    // SQLite's driver runs one statement per call.
    for (const QString& statement : SplitStatements(TranslateToSqlite(batch, SqliteTarget::PlainSqlite)))
      RunOne(statement, haveData, result);
  }
  return result;
}

namespace {

// Words that no reading statement needs. SQL Server runs several statements written one after
// the other without a ";", and one of them could end the enclosing transaction (COMMIT) before
// a write; such a statement is refused before it runs. The rollback stays the guard for the rest.
bool HasWritingWord(const QString& statement) {
  static const QStringList kWords = {
      QStringLiteral("COMMIT"),     QStringLiteral("ROLLBACK"), QStringLiteral("BEGIN"),
      QStringLiteral("SAVE"),       QStringLiteral("EXEC"),     QStringLiteral("EXECUTE"),
      QStringLiteral("INSERT"),     QStringLiteral("UPDATE"),   QStringLiteral("DELETE"),
      QStringLiteral("MERGE"),      QStringLiteral("INTO"),     QStringLiteral("DROP"),
      QStringLiteral("CREATE"),     QStringLiteral("ALTER"),    QStringLiteral("TRUNCATE"),
      QStringLiteral("GRANT"),      QStringLiteral("REVOKE"),   QStringLiteral("DENY"),
      QStringLiteral("DECLARE"),    QStringLiteral("SET"),      QStringLiteral("USE"),
      QStringLiteral("DBCC"),       QStringLiteral("WAITFOR"),  QStringLiteral("SHUTDOWN"),
      QStringLiteral("KILL"),       QStringLiteral("BULK"),     QStringLiteral("OPENROWSET"),
      QStringLiteral("RECONFIGURE")};
  // The whole statement's words are matched without regard to case, so "SELECT ... INTO" is caught
  // by INTO and a trailing COMMIT is caught too.
  for (const QString& word : StatementWords(statement))
    if (kWords.contains(word, Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

BatchResult OdbcConnection::RunReadOnly(const QString& text) {
  const QStringList statements =
      SplitStatements(dialect_ == Dialect::SqlServer ? text : TranslateToSqlite(text, SqliteTarget::PlainSqlite));
  if (statements.isEmpty()) throw DatabaseError(QStringLiteral("The statement is empty"));
  if (statements.size() > 1 || HasWritingWord(statements.first()))
    throw NotReadOnlyError(QStringLiteral("The statement is not a single statement that only reads"));
  // The transaction begins before the statement, so any change it makes can be undone by the
  // rollback.
  Run(QStringLiteral("BEGIN TRANSACTION"));
  BatchResult result;
  bool haveData = false;
  try {
    RunOne(statements.first(), haveData, result);
  } catch (...) {
    RollBack();
    throw;
  }
  // The rollback comes before the row-count check, so a refused statement leaves nothing changed.
  // RunOne sets rowsAffected only for a result without columns whose row count the driver reports
  // as zero or more.
  RollBack();
  if (result.rowsAffected >= 0)
    throw NotReadOnlyError(QStringLiteral("The statement is not a single statement that only reads"));
  return result;
}

void OdbcConnection::RollBack() {
  try {
    // On SQL Server the @@TRANCOUNT guard keeps the rollback from failing when an error has
    // already ended the transaction.
    Run(dialect_ == Dialect::SqlServer ? QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")
                                       : QStringLiteral("ROLLBACK"));
  } catch (...) {
    // Leaving because of the statement's own error or refusal: that is the one to report.
  }
}

BatchResult OdbcConnection::RunOne(const QString& statementText, bool& haveData, BatchResult& result) {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  Check(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(dbc_), &statement), SQL_HANDLE_DBC, dbc_);
  // Frees the statement handle on every way out of RunOne, including a throw from Check.
  struct Free {
    SQLHSTMT handle;
    ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, handle); }
  } freeStatement{statement};

  const std::u16string text = Utf16(statementText);
  SQLRETURN rc = SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text.c_str())), SQL_NTS);
  // Executing can return SQL_NO_DATA, for example for an update or delete that touches no rows;
  // then there are no results to walk.
  if (rc == SQL_NO_DATA) return result;
  Check(rc, SQL_HANDLE_STMT, statement);
  // Every result of the batch is consumed, so that an error in a later statement surfaces.
  do {
    SQLSMALLINT columnCount = 0;
    Check(SQLNumResultCols(statement, &columnCount), SQL_HANDLE_STMT, statement);
    // Later results with columns are fetched to the end and discarded, because SQLMoreResults only
    // reaches the next statement's outcome after the current one is drained.
    if (columnCount > 0 && !haveData) {
      Dataset data;
      for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        Check(SQLDescribeColW(statement, c, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength, &type, &size,
                              &decimals, &nullable),
              SQL_HANDLE_STMT, statement);
        SQLWCHAR typeName[128] = {};
        SQLSMALLINT typeNameLength = 0;
        // The return value is not checked. An empty type name falls back to the ODBC type code in
        // KindFromOdbc, and the buffer size is given in bytes.
        SQLColAttributeW(statement, c, SQL_DESC_TYPE_NAME, typeName, sizeof(typeName), &typeNameLength, nullptr);
        data.columns.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(name)));
        data.kinds.append(KindFromOdbc(type, QString::fromUtf16(reinterpret_cast<const char16_t*>(typeName))));
      }
      while ((rc = SQLFetch(statement)) != SQL_NO_DATA) {
        Check(rc, SQL_HANDLE_STMT, statement);
        QVariantList row;
        for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
          const auto value = ReadText(statement, c);
          // kinds was filled in column order above, so c - 1 selects this column's kind.
          row.append(value ? Convert(*value, data.kinds[c - 1]) : QVariant());
        }
        data.rows.append(row);
      }
      result.data = std::move(data);
      haveData = true;
    } else if (columnCount > 0) {
      while ((rc = SQLFetch(statement)) != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, statement);
    } else {
      SQLLEN count = -1;
      // Each column-less result with a known count overwrites the previous one, so the last such
      // count in the batch is the one kept.
      if (SQL_SUCCEEDED(SQLRowCount(statement, &count)) && count >= 0) result.rowsAffected = count;
    }
    rc = SQLMoreResults(statement);
    // The loop ends on SQL_NO_DATA; an error in a later statement of the batch surfaces here as a
    // DatabaseError.
    Check(rc, SQL_HANDLE_STMT, statement);
  } while (rc != SQL_NO_DATA);
  return result;
}
