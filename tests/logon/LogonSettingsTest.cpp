/*
 * Tests how logon settings files are found, read and turned into a connection string, and how the
 * data module loads them and reports failures. A fixture sends the log into a file through a
 * properties file, so a test can compare the exact log lines that a lookup or a failure writes. A
 * table of cases writes a document beside the program, at the machine path held in the settings,
 * or at both, then checks the file chosen, the accounts read and the connection string. Other
 * tests cover defaults, damaged files with their reasons, an embedded database named relative to
 * the settings file, and the file's cipher and Windows-1252 text, checked independently through
 * OpenSSL.
 */
#include "logon/LogonSettings.h"

#include "logon/DM.h"
#include "data/EmbeddedDatabase.h"
#include "data/Error.h"
#include "logon/LogonSettingsFile.h"
#include "platform/Logging.h"
#include "platform/Settings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {

// A logon settings file holding exactly this XML text.
void WriteSettings(const QString& path, const QString& xml) { WriteBytes(path, EncryptSettingsText(xml)); }

// The machine settings key holds the path that is used when no file exists at the given path.
void SetMachinePath(const QString& path) {
  Settings::MachineVarnelKey()->setValue(QStringLiteral("LogonSettingsPath"), path);
}

// Typical connection settings of a site, to be placed in a document.
QString ConnectionSettings(const QString& inner) {
  // Wraps the given elements in a ConnectionSettings element.
  return QStringLiteral("<ConnectionSettings>") + inner + QStringLiteral("</ConnectionSettings>");
}
// Every connection field is set here, so the cases that use it can compare against the full
// expected string.
const QString kSite = ConnectionSettings(
    QStringLiteral("<DataSource>srv\\SQL</DataSource><InitialCatalog>Varnel</InitialCatalog><UserId>app</UserId>"
                   "<Password>secret</Password><ConnectTimeout>15</ConnectTimeout><Encrypt>false</Encrypt>"));
// MED has no Description, so an account with missing optional fields is also read.
const QString kTwoAccounts = QStringLiteral(
    "<LogonAccounts>"
    "<LogonAccount><Username>ILL</Username><Password>illpw</Password><Description>Main</Description></LogonAccount>"
    "<LogonAccount><Username>MED</Username><Password>medpw</Password></LogonAccount>"
    "</LogonAccounts>");

// Wraps the given elements in the LogonSettings root element.
QString Document(const QString& inner) {
  return QStringLiteral("<LogonSettings>") + inner + QStringLiteral("</LogonSettings>");
}

// The connection string the settings must give, with its keys in this order. Encrypt becomes True
// or False, and arguments left empty give empty values, e.g. "User ID=;".
QString ExpectedConnection(const QString& user, const QString& password, const QString& catalog, const QString& source,
                           int timeout, bool encrypt) {
  return QStringLiteral(
             "Provider=SQLOLEDB;Persist Security Info=True;User ID=%1;Password=%2;Initial Catalog=%3;"
             "Data Source=%4;Connect Timeout=%5;Use Encryption for Data=%6;")
      .arg(user, password, catalog, source)
      .arg(timeout)
      .arg(encrypt ? QStringLiteral("True") : QStringLiteral("False"));
}

// Sends the log into a file through a properties file written with log4d's keys and class
// names, as sites have them.
class LogonSettingsLog : public testing::Test {
 protected:
  // The properties name a file appender and the pattern "%p %c - %m%n", so each log line reads as
  // level, logger, a dash and the message, e.g. "INFO LogonSettings - Searching for logon settings
  // path".
  void SetUp() override {
    logFile_ = InHome(QStringLiteral("tallyvex.log"));
    const QString properties = InHome(QStringLiteral("Tallyvex.log4d.props"));
    WriteBytes(properties, QStringLiteral("log4d.rootLogger=DEBUG,Log\n"
                                          "log4d.appender.Log=TLogFileAppender\n"
                                          "log4d.appender.Log.fileName=%1\n"
                                          "log4d.appender.Log.layout=TLogPatternLayout\n"
                                          "log4d.appender.Log.layout.pattern=%p %c - %m%n\n")
                               .arg(logFile_)
                               .toUtf8());
    ConfigureLoggingFrom(properties);
  }
  // Logging is configured from an empty path after each test instead of from this fixture's
  // properties file.
  void TearDown() override { ConfigureLoggingFrom(QString()); }

  QStringList LogLines() const {
    QFile file(logFile_);
    // With no log file yet, there are no lines.
    if (!file.open(QIODevice::ReadOnly)) return {};
    // SkipEmptyParts drops the empty piece after the final newline, so the count equals the number
    // of logged lines.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QString logFile_;
};

// The settings tests derive from the log fixture so that each one can read its own log lines.
class LogonSettingsTest : public LogonSettingsLog {};

}  // namespace

// Where the file is found, how its values are read, and the connection string they give.
TEST_F(LogonSettingsTest, EdgeCasesOfTheFile) {
  enum class Where { Given, MachineOnly, GivenAndMachine };
  struct Case {
    const char* name;
    Where where;
    QString xml;
    // Holds the index of the account to select before the connection string is read.
    int selectAccount;  // -1: the default login
    QString connection;
    QStringList accounts;
  };
  // The string the full kSite values give: user app, catalog Varnel, source srv\SQL, time-out 15,
  // no encryption.
  const QString defaults = ExpectedConnection(QStringLiteral("app"), QStringLiteral("secret"), QStringLiteral("Varnel"),
                                              QStringLiteral("srv\\SQL"), 15, false);
  // Going by these cases, the file at the given path wins over the machine path, and the machine
  // path is used only when the given file is absent. A time-out that is not a number becomes 30.
  // Encrypt is true for 1 or true in any letter case, but not for yes or 0. Element names must
  // match their case exactly, and the last of repeated sections wins. A value holding a semicolon
  // or starting with a quote is put in double quotes, with inner quotes doubled, e.g. a;b"c
  // becomes "a;b""c".
  const Case cases[] = {
      {"the file beside the program wins over the machine path",
       Where::GivenAndMachine,
       Document(kSite),
       -1,
       defaults,
       {}},
      {"the machine path is used when there is no file beside the program",
       Where::MachineOnly,
       Document(kSite),
       -1,
       defaults,
       {}},
      {"a time-out that is not a whole number gives 30",
       Where::Given,
       Document(ConnectionSettings(QStringLiteral("<ConnectTimeout>abc</ConnectTimeout>"))),
       -1,
       ExpectedConnection({}, {}, {}, {}, 30, false),
       {}},
      {"Encrypt 1 is true",
       Where::Given,
       Document(ConnectionSettings(QStringLiteral("<Encrypt>1</Encrypt>"))),
       -1,
       ExpectedConnection({}, {}, {}, {}, 30, true),
       {}},
      {"Encrypt TRUE is true",
       Where::Given,
       Document(ConnectionSettings(QStringLiteral("<Encrypt>TRUE</Encrypt>"))),
       -1,
       ExpectedConnection({}, {}, {}, {}, 30, true),
       {}},
      {"Encrypt yes is false",
       Where::Given,
       Document(ConnectionSettings(QStringLiteral("<Encrypt>yes</Encrypt>"))),
       -1,
       ExpectedConnection({}, {}, {}, {}, 30, false),
       {}},
      {"Encrypt 0 is false",
       Where::Given,
       Document(ConnectionSettings(QStringLiteral("<Encrypt>0</Encrypt>"))),
       -1,
       ExpectedConnection({}, {}, {}, {}, 30, false),
       {}},
      {"no LogonAccounts: no accounts, the default login", Where::Given, Document(kSite), -1, defaults, {}},
      {"bytes after the end tag are ignored",
       Where::Given,
       Document(kSite) + QStringLiteral("\x01<junk &"),
       -1,
       defaults,
       {}},
      {"element names in another letter case are ignored",
       Where::Given,
       Document(
           ConnectionSettings(QStringLiteral("<userid>app</userid><DATASOURCE>x</DATASOURCE><Password>pw</Password>"))),
       -1,
       ExpectedConnection({}, QStringLiteral("pw"), {}, {}, 30, false),
       {}},
      {"a selected account brings its own user and password",
       Where::Given,
       Document(kSite + kTwoAccounts),
       1,
       ExpectedConnection(QStringLiteral("MED"), QStringLiteral("medpw"), QStringLiteral("Varnel"),
                          QStringLiteral("srv\\SQL"), 15, false),
       {QStringLiteral("ILL"), QStringLiteral("MED")}},
      {"the last ConnectionSettings and LogonAccounts win",
       Where::Given,
       Document(
           ConnectionSettings(QStringLiteral("<DataSource>first</DataSource>")) + kTwoAccounts + kSite +
           QStringLiteral("<LogonAccounts><LogonAccount><Username>LAST</Username></LogonAccount></LogonAccounts>")),
       -1,
       defaults,
       {QStringLiteral("LAST")}},
      {"an account without a user name is skipped",
       Where::Given,
       Document(kSite + QStringLiteral("<LogonAccounts><LogonAccount><Password>x</Password></LogonAccount>"
                                       "<LogonAccount><Username>ILL</Username></LogonAccount></LogonAccounts>")),
       -1,
       defaults,
       {QStringLiteral("ILL")}},
      {"a value with a semicolon is quoted",
       Where::Given,
       Document(ConnectionSettings(QStringLiteral("<UserId>app</UserId><Password>a;b\"c</Password>"))),
       -1,
       ExpectedConnection(QStringLiteral("app"), QStringLiteral("\"a;b\"\"c\""), {}, {}, 30, false),
       {}},
      {"a value that starts with a quote is quoted",
       Where::Given,
       Document(ConnectionSettings(QStringLiteral("<UserId>app</UserId><Password>'pw</Password>"))),
       -1,
       ExpectedConnection(QStringLiteral("app"), QStringLiteral("\"'pw\""), {}, {}, 30, false),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both locations are rebuilt for every case.
    const QString given = InHome(QStringLiteral("program/Logon.dbc"));
    const QString machine = InHome(QStringLiteral("machine/Logon.dbc"));
    // Files from the previous case are removed, so a case sees only what it writes itself.
    QFile::remove(given);
    QFile::remove(machine);
    SetMachinePath(machine);
    if (c.where == Where::GivenAndMachine) {
      WriteSettings(given, c.xml);
      // The machine file gets a different data source, so the connection string would show it if
      // it were read instead of the given file.
      WriteSettings(machine, Document(ConnectionSettings(QStringLiteral("<DataSource>machine</DataSource>"))));
    } else {
      WriteSettings(c.where == Where::MachineOnly ? machine : given, c.xml);
    }

    // The settings are built from the path beside the program; the machine path is reached only as
    // the fallback.
    TLogonSettings settings(given);
    // FileName reports the file that was actually loaded.
    EXPECT_EQ(settings.FileName(), c.where == Where::MachineOnly ? machine : given);
    QStringList accounts;
    for (int i = 0; i < settings.LogonAccounts().Count(); ++i) accounts << settings.LogonAccounts().Items(i)->Username;
    EXPECT_EQ(accounts, c.accounts);
    // Selecting an account replaces the user and password in the connection string with the
    // account's own, as the MED case shows.
    if (c.selectAccount >= 0) settings.SetSelectedLogonAccount(settings.LogonAccounts().Items(c.selectAccount));
    EXPECT_EQ(settings.ConnectionString(), c.connection);
  }
}

// An empty root element gives defaults: the built-in product name, a 30-second time-out, no
// encryption, no accounts and no selection. A full document gives every field back.
TEST_F(LogonSettingsTest, MissingDefaultsAndEveryField) {
  const QString path = InHome(QStringLiteral("Logon.dbc"));
  WriteSettings(path, Document(QString()));
  TLogonSettings empty(path);
  EXPECT_EQ(empty.Product(), QLatin1String("KeldaVarnel"));
  EXPECT_EQ(empty.ConnectTimeout(), 30);
  EXPECT_FALSE(empty.Encrypt());
  EXPECT_EQ(empty.LogonAccounts().Count(), 0);
  EXPECT_EQ(empty.SelectedLogonAccount(), nullptr);

  WriteSettings(path, Document(QStringLiteral("<Product>Other</Product>") + kSite + kTwoAccounts));
  TLogonSettings full(path);
  EXPECT_EQ(full.Product(), QLatin1String("Other"));
  EXPECT_EQ(full.DataSource(), QLatin1String("srv\\SQL"));
  EXPECT_EQ(full.InitialCatalog(), QLatin1String("Varnel"));
  EXPECT_EQ(full.UserID(), QLatin1String("app"));
  EXPECT_EQ(full.Password(), QLatin1String("secret"));
  EXPECT_EQ(full.ConnectTimeout(), 15);
  ASSERT_EQ(full.LogonAccounts().Count(), 2);
  EXPECT_EQ(full.LogonAccounts().Items(0)->Password, QLatin1String("illpw"));
  EXPECT_EQ(full.LogonAccounts().Items(0)->Description, QLatin1String("Main"));
  // An index past the last account throws AppError instead of returning an item.
  EXPECT_THROW(full.LogonAccounts().Items(2), AppError);
}

// An account with no Username is logged with two ERROR lines after the lines that record the
// search, the machine path and the file being loaded.
TEST_F(LogonSettingsTest, MachineFileAndASkippedAccountAreLogged) {
  const QString machine = InHome(QStringLiteral("machine/Logon.dbc"));
  WriteSettings(machine, Document(kSite + QStringLiteral("<LogonAccounts><LogonAccount/></LogonAccounts>")));
  SetMachinePath(machine);
  // Nothing exists at this path, so the machine file is used.
  TLogonSettings settings(InHome(QStringLiteral("absent/Logon.dbc")));
  EXPECT_EQ(LogLines(), (QStringList{
                            QStringLiteral("INFO LogonSettings - Searching for logon settings path"),
                            QStringLiteral("DEBUG LogonSettings - Default logon settings path is ") + machine,
                            QStringLiteral("DEBUG LogonSettings - Loading logon settings from ") + machine,
                            QStringLiteral("ERROR LogonSettings - Error loading logon account"),
                            QStringLiteral("ERROR LogonSettings - The logon account has no Username"),
                        }));
}

// When no file is found anywhere, the data module prefixes the reason with "Unable to load logon
// settings: " and keeps no settings object.
TEST_F(LogonSettingsTest, NoFileAnywhereReachesTheDataModuleWithItsLogLines) {
  TVarnelDM dm;
  try {
    dm.InitializeLogonSettings(InHome(QStringLiteral("Logon.dbc")));
    FAIL() << "no error raised";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Message(), QLatin1String("Unable to load logon settings: Unable to locate a logon settings file"));
  }
  EXPECT_EQ(dm.LogonSettings(), nullptr);
  // The machine key cannot be opened here, so the default path is logged as empty before the final
  // error.
  EXPECT_EQ(LogLines(), (QStringList{
                            QStringLiteral("INFO LogonSettings - Searching for logon settings path"),
                            QStringLiteral("DEBUG LogonSettings - Unable to open key to read LogonSettingsPath"),
                            QStringLiteral("DEBUG LogonSettings - Default logon settings path is "),
                            QStringLiteral("ERROR LogonSettings - Unable to locate a logon settings file"),
                        }));
}

// A machine value that is not a single text is logged as unreadable and of the wrong type, and the
// default path then stays empty.
TEST_F(LogonSettingsTest, MachineValueOfTheWrongKindIsLoggedAndLeavesTheEmptyPath) {
  // A list is what the settings stand-in gives for a value that is not one text.
  Settings::MachineVarnelKey()->setValue(QStringLiteral("LogonSettingsPath"),
                                         QStringList{QStringLiteral("a"), QStringLiteral("b")});
  // The construction throws because no file is found at either location.
  EXPECT_THROW(TLogonSettings(InHome(QStringLiteral("Logon.dbc"))), AppError);
  EXPECT_EQ(LogLines(), (QStringList{
                            QStringLiteral("INFO LogonSettings - Searching for logon settings path"),
                            QStringLiteral("DEBUG LogonSettings - Error reading LogonSettingsPath"),
                            QStringLiteral("DEBUG LogonSettings - Invalid data type for 'LogonSettingsPath'"),
                            QStringLiteral("DEBUG LogonSettings - Default logon settings path is "),
                            QStringLiteral("ERROR LogonSettings - Unable to locate a logon settings file"),
                        }));
}

// Damaged files give a reason, never a crash; the reason and the log lines reach the caller.
TEST_F(LogonSettingsTest, DamagedFilesGiveTheirReason) {
  // valid is the encrypted document for kSite, cut below to make damaged files.
  const QByteArray valid = EncryptSettingsText(Document(kSite));
  LogonSettingsContent written;
  written.DataSource = QStringLiteral("srv\\SQL");
  // The written checksum covers srv\SQL, so changing one character of the value after writing
  // leaves a mismatch.
  const QByteArray changedValue =
      EncryptSettingsText(LogonSettingsXml(written).replace(QStringLiteral("srv\\SQL"), QStringLiteral("srw\\SQL")));
  // 70000 padding characters push the file past the 65536-byte limit named in its reason.
  const QByteArray oversized = EncryptSettingsText(
      Document(kSite + QStringLiteral("<Padding>%1</Padding>").arg(QString(70000, QLatin1Char('x')))));
  // 64 fixed bytes form eight whole 8-byte blocks, so they pass the length check and must fail at
  // a later step.
  QByteArray random(64, '\0');
  for (int i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 73 + 41) % 256);
  struct Case {
    const char* name;
    QByteArray bytes;
    QString reason;  // empty: the XML parser's own reason, whatever its wording
  };
  // 13 bytes fail the block check at once, while 16 bytes are two whole blocks and fail only in
  // the XML parser. Nesting deeper than 8 levels, any entity declaration, and control characters
  // in a value are refused with their own reasons. For a value the reason names the element and
  // the character code, e.g. a tab gives code 9.
  const Case cases[] = {
      {"zero length", QByteArray(), QStringLiteral("The logon settings file is empty")},
      {"not whole cipher blocks", valid.left(13),
       QStringLiteral("The logon settings file is damaged: its length of 13 bytes is not a whole number of 8-byte "
                      "cipher blocks")},
      {"truncated at a block boundary", valid.left(16), {}},
      {"random bytes", random, {}},
      {"text that is not XML", EncryptSettingsText(QStringLiteral("<LogonSettings><Product></LogonSettings>")), {}},
      {"no end tag", EncryptSettingsText(QStringLiteral("<LogonSettings><Product>x</Product>")), {}},
      {"a value that does not match the written checksum", changedValue,
       QStringLiteral("The logon settings file is damaged: its settings do not match its checksum")},
      {"larger than any settings file", oversized,
       QStringLiteral("The logon settings file is damaged: its %1 bytes are more than a logon settings file holds "
                      "(at most 65536)")
           .arg(oversized.size())},
      {"nested deeper than the format",
       EncryptSettingsText(Document(QStringLiteral("<a>").repeated(5000) + QStringLiteral("</a>").repeated(5000))),
       QStringLiteral("The logon settings file is damaged: its elements are nested more than 8 deep")},
      {"entities that expand to megabytes",
       EncryptSettingsText(QStringLiteral("<!DOCTYPE LogonSettings [<!ENTITY x \"%1\">]>").arg(QString(1000, u'y')) +
                           Document(QStringLiteral("<Product>%1</Product>").arg(QStringLiteral("&x;").repeated(5000)))),
       QStringLiteral("The logon settings file is damaged: it declares entities, which no logon settings file holds")},
      {"a control character in the data source",
       EncryptSettingsText(Document(ConnectionSettings(QStringLiteral("<DataSource>srv\tSQL</DataSource>")))),
       QStringLiteral("The logon settings file is damaged: its DataSource holds a control character (code 9)")},
      {"a C1 control character in the catalog",
       EncryptSettingsText(Document(ConnectionSettings(QStringLiteral("<InitialCatalog>Var\x81nel</InitialCatalog>")))),
       QStringLiteral("The logon settings file is damaged: its InitialCatalog holds a control character (code 129)")},
      {"a control character in one account's password",
       EncryptSettingsText(Document(kSite + QStringLiteral("<LogonAccounts><LogonAccount><Username>ILL</Username>"
                                                           "<Password>a\x7F"
                                                           "b</Password></LogonAccount></LogonAccounts>"))),
       QStringLiteral("The logon settings file is damaged: its Password holds a control character (code 127)")},
  };
  // A single path is reused and overwritten by each case.
  const QString path = InHome(QStringLiteral("Logon.dbc"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log file grows across cases, so only the lines added by this case are checked.
    const qsizetype linesBefore = LogLines().size();
    WriteBytes(path, c.bytes);
    TVarnelDM dm;
    QString message;
    try {
      // Every case must fail, and the message must start with the data module's prefix.
      dm.InitializeLogonSettings(path);
    } catch (const AppError& error) {
      message = error.Message();
    }
    const QString prefix = QStringLiteral("Unable to load logon settings: ");
    ASSERT_TRUE(message.startsWith(prefix)) << message.toStdString();
    const QString reason = message.mid(prefix.size());
    if (!c.reason.isEmpty()) {
      // For cases without a fixed reason, only a non-blank reason is required, since the parser's
      // wording is not fixed.
      EXPECT_EQ(reason, c.reason);
    }
    EXPECT_FALSE(reason.trimmed().isEmpty());
    const QStringList lines = LogLines().mid(linesBefore);
    ASSERT_GE(lines.size(), 2);
    // Each failure writes a generic ERROR line and then its reason as the very last line, the same
    // reason that reaches the caller.
    EXPECT_EQ(lines[lines.size() - 2], QLatin1String("ERROR LogonSettings - Error loading logon settings"));
    EXPECT_EQ(lines.last(), QStringLiteral("ERROR LogonSettings - ") + reason);
  }
}

// The settings file names its embedded database relative to its own folder.
TEST_F(LogonSettingsTest, DataModuleOpensTheEmbeddedDatabaseBesideTheFile) {
  const QString folder = InHome(QStringLiteral("site"));
  QDir().mkpath(folder);
  CreateEmbeddedDatabase(QDir(folder).filePath(QStringLiteral("demo.db")));
  WriteSettings(QDir(folder).filePath(QStringLiteral("Logon.dbc")),
                Document(ConnectionSettings(QStringLiteral("<DataSource>sqlite:demo.db</DataSource>"))));
  TVarnelDM dm;
  // Loading the settings copies their connection string into the connection and makes the file's
  // folder its base folder, without connecting.
  EXPECT_TRUE(dm.InitializeLogonSettings(QDir(folder).filePath(QStringLiteral("Logon.dbc"))));
  ASSERT_NE(dm.LogonSettings(), nullptr);
  EXPECT_EQ(dm.VarnelConnection.ConnectionString, dm.LogonSettings()->ConnectionString());
  EXPECT_EQ(QDir(dm.VarnelConnection.BaseFolder), QDir(folder));
  EXPECT_FALSE(dm.VarnelConnection.Connected());
  dm.VarnelConnection.Open();  // finds demo.db beside the settings file, not in the working folder
  // Opening then finds demo.db through the base folder.
  EXPECT_TRUE(dm.VarnelConnection.Connected());
}

// The written text is decrypted independently of the program's reader: triple DES in CBC mode,
// with the key taken from the first 24 bytes of the key material and the IV from the next 8.
TEST(LogonSettingsFile, WrittenTextIsTheDocumentInWindows1252FilledToWholeBlocks) {
  LogonSettingsContent content;
  content.DataSource = QStringLiteral("srv");
  content.Password = QStringLiteral("\u20AC\u00E9");  // euro sign (0x80) and e acute (0xE9)
  content.Accounts << TLogonAccount{QStringLiteral("ILL"), QStringLiteral("pw"), QStringLiteral("Main")};
  const QByteArray cipher = EncryptSettingsText(LogonSettingsXml(content));

  // Decrypted here with the cipher's plain definition, independently of the program's reader.
  const QByteArray material = LogonSettingsKeyMaterial();
  // Key and IV together need 32 bytes.
  ASSERT_GE(material.size(), 32);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  ASSERT_EQ(EVP_DecryptInit_ex(context, EVP_des_ede3_cbc(), nullptr,
                               reinterpret_cast<const unsigned char*>(material.constData()),
                               reinterpret_cast<const unsigned char*>(material.constData() + 24)),
            1);
  // Padding is turned off, because the file fills its last block with spaces instead of standard
  // padding, and those bytes must stay visible for the checks below.
  EVP_CIPHER_CTX_set_padding(context, 0);
  QByteArray plain(cipher.size(), '\0');
  int length = 0;
  int finalLength = 0;
  ASSERT_EQ(
      EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                        reinterpret_cast<const unsigned char*>(cipher.constData()), static_cast<int>(cipher.size())),
      1);
  ASSERT_EQ(EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + length, &finalLength), 1);
  EVP_CIPHER_CTX_free(context);

  // The cipher text is a whole number of 8-byte blocks.
  EXPECT_EQ(cipher.size() % 8, 0);
  EXPECT_TRUE(plain.startsWith("<LogonSettings>"));
  // 16 is the length of the closing tag "</LogonSettings>", so end falls just past it.
  const qsizetype end = plain.indexOf("</LogonSettings>") + 16;
  // Fewer than 8 bytes follow the closing tag, and all of them are spaces, the filler up to the
  // block boundary.
  EXPECT_LT(plain.size() - end, 8);
  EXPECT_EQ(plain.mid(end), QByteArray(plain.size() - end, ' '));
  // The euro sign and e acute appear as the single bytes 0x80 and 0xE9, so the text is
  // Windows-1252, not UTF-8.
  for (const char* element :
       {"<Product>KeldaVarnel</Product>", "<ConnectionSettings>", "<DataSource>srv</DataSource>",
        "<InitialCatalog></InitialCatalog>", "<UserId></UserId>", "<Password>\x80\xE9</Password>",
        "<ConnectTimeout>30</ConnectTimeout>", "<Encrypt>false</Encrypt>", "<LogonAccounts>", "<LogonAccount>",
        "<Username>ILL</Username>", "<Password>pw</Password>", "<Description>Main</Description>"})
    EXPECT_TRUE(plain.contains(element)) << element;
}

// All 256 bytes are decoded and encoded back. 0x80 and 0x9F map to their Windows-1252 characters,
// and the unassigned 0x81 maps to U+0081, so the round trip loses nothing.
TEST(LogonSettingsFile, Windows1252BothWays) {
  QByteArray everyByte;
  for (int b = 0; b < 256; ++b) everyByte.append(static_cast<char>(b));
  const QString text = FromWindows1252(everyByte);
  EXPECT_EQ(text[0x80], QChar(0x20AC));
  EXPECT_EQ(text[0x9F], QChar(0x0178));
  EXPECT_EQ(text[0x81], QChar(0x0081));
  EXPECT_EQ(text[0xE9], QChar(0x00E9));
  bool lossless = false;
  EXPECT_EQ(ToWindows1252(text, &lossless), everyByte);
  EXPECT_TRUE(lossless);
  // A character outside the code page becomes '?' and clears the lossless flag.
  EXPECT_EQ(ToWindows1252(QStringLiteral("a\u4E2Db"), &lossless), QByteArray("a?b"));
  EXPECT_FALSE(lossless);
  // The same character in settings text makes EncryptSettingsText throw instead.
  EXPECT_THROW(EncryptSettingsText(QStringLiteral("<LogonSettings>\u4E2D</LogonSettings>")), AppError);
}
