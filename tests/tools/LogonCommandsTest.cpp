/*
 * Exercises the administrator command runner in process and checks what it leaves on disk. Each
 * test calls RunAdminCommand through Admin, which captures the exit code and both output streams.
 * It then inspects the file through TLogonSettings, DecryptSettingsFile or its raw bytes. A good
 * write-logon run is read back field by field, bad options must give exit code 2 with the usage
 * text and create nothing, and --force must replace a file without leaving other files beside it.
 * Values of only blanks or with a control character throw AppError before any file appears.
 */
#include "tools/Commands.h"

#include "data/Error.h"
#include "logon/LogonSettings.h"
#include "logon/LogonSettingsFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Outcome of one in-process run: the exit code plus everything the command wrote to its out and
// err streams.
struct AdminRun {
  int code;
  QString out;
  QString err;
};

AdminRun Admin(const QStringList& arguments) {
  QString out;
  QString err;
  QTextStream outStream(&out);
  QTextStream errStream(&err);
  const int code = RunAdminCommand(arguments, outStream, errStream);
  // QTextStream buffers its writes, so both streams are flushed before the strings are copied into
  // the result; without this out and err could come back short or empty.
  outStream.flush();
  errStream.flush();
  return {code, out, err};
}

}  // namespace

TEST(LogonCommands, FileWrittenByTheToolIsReadBackWithEveryField) {
  const QString file = InHome(QStringLiteral("Logon.dbc"));
  // The password mixes ';', a space, a euro sign and XML markup characters. The first account has
  // a colon inside its description, so only the first two colons split USER:PASSWORD:DESCRIPTION.
  // The second keeps the blanks around its password and has no description.
  const AdminRun run = Admin(
      {QStringLiteral("write-logon"), file, QStringLiteral("--data-source"), QStringLiteral("srv\\SQL2019"),
       QStringLiteral("--catalog=Varnel"), QStringLiteral("--user"), QStringLiteral("tallyvex"),
       QStringLiteral("--password"), QStringLiteral("a;b \u20AC<&>"), QStringLiteral("--timeout"), QStringLiteral("45"),
       QStringLiteral("--encrypt"), QStringLiteral("--account"), QStringLiteral("ILL:illpw:Main library: north"),
       QStringLiteral("--account"), QStringLiteral("MED: med pw ")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();

  TLogonSettings settings(file);
  // No option names the product, so write-logon must fill this field in by itself.
  EXPECT_EQ(settings.Product(), QLatin1String("KeldaVarnel"));
  EXPECT_EQ(settings.DataSource(), QLatin1String("srv\\SQL2019"));
  EXPECT_EQ(settings.InitialCatalog(), QLatin1String("Varnel"));
  EXPECT_EQ(settings.UserID(), QLatin1String("tallyvex"));
  EXPECT_EQ(settings.Password(), QStringLiteral("a;b \u20AC<&>"));
  EXPECT_EQ(settings.ConnectTimeout(), 45);
  EXPECT_TRUE(settings.Encrypt());
  ASSERT_EQ(settings.LogonAccounts().Count(), 2);
  const TLogonAccount* first = settings.LogonAccounts().Items(0);
  const TLogonAccount* second = settings.LogonAccounts().Items(1);
  EXPECT_EQ(first->Username, QLatin1String("ILL"));
  EXPECT_EQ(first->Password, QLatin1String("illpw"));
  EXPECT_EQ(first->Description, QLatin1String("Main library: north"));
  EXPECT_EQ(second->Username, QLatin1String("MED"));
  EXPECT_EQ(second->Password, QLatin1String(" med pw "));
  EXPECT_EQ(second->Description, QString());
  // The password is quoted because it contains ';', and --encrypt appears as Use Encryption for
  // Data=True.
  EXPECT_EQ(settings.ConnectionString(),
            QStringLiteral(
                "Provider=SQLOLEDB;Persist Security Info=True;User ID=tallyvex;Password=\"a;b \u20AC<&>\";"
                "Initial Catalog=Varnel;Data Source=srv\\SQL2019;Connect Timeout=45;Use Encryption for Data=True;"));

  const AdminRun shown = Admin({QStringLiteral("show-logon"), file});
  EXPECT_EQ(shown.code, 0);
  // show-logon prints the decrypted file contents followed by exactly one newline; the Password
  // element shows the markup characters stored as entities.
  EXPECT_EQ(shown.out, DecryptSettingsFile(file) + QLatin1Char('\n'));
  EXPECT_TRUE(shown.out.startsWith(QLatin1String("<LogonSettings>")));
  EXPECT_TRUE(shown.out.contains(QStringLiteral("<Password>a;b \u20AC&lt;&amp;&gt;</Password>")))
      << shown.out.toStdString();
}

TEST(LogonCommands, BadOptionsAreRefusedWithTheUsageAndNothingIsWritten) {
  const QString file = InHome(QStringLiteral("Logon.dbc"));
  const QString existing = InHome(QStringLiteral("Existing.dbc"));
  // A file written beforehand lets the last step prove that a refused replacement without --force
  // leaves its bytes untouched.
  ASSERT_EQ(Admin({QStringLiteral("write-logon"), existing, QStringLiteral("--data-source=old")}).code, 0);
  const QByteArray existingBytes = [&] {
    QFile f(existing);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  struct Case {
    QStringList arguments;
    const char* problem;
  };
  // Every case must end with code 2; for example --timeout=-1 is refused like a non-number, and
  // --account=:pw is refused for its empty user name.
  const Case cases[] = {
      {{QStringLiteral("write-logon"), file}, "--data-source is missing"},
      {{QStringLiteral("write-logon"), QStringLiteral("--data-source=x")}, "give exactly one FILE"},
      {{QStringLiteral("write-logon"), file, QStringLiteral("--data-source")}, "option --data-source needs a value"},
      {{QStringLiteral("write-logon"), file, QStringLiteral("--data-source=x"), QStringLiteral("--timeout=abc")},
       "--timeout takes a whole number of seconds"},
      {{QStringLiteral("write-logon"), file, QStringLiteral("--data-source=x"), QStringLiteral("--timeout=-1")},
       "--timeout takes a whole number of seconds"},
      {{QStringLiteral("write-logon"), file, QStringLiteral("--data-source=x"), QStringLiteral("--account=nopassword")},
       "--account takes USER:PASSWORD[:DESCRIPTION]"},
      {{QStringLiteral("write-logon"), file, QStringLiteral("--data-source=x"), QStringLiteral("--account=:pw")},
       "--account takes USER:PASSWORD[:DESCRIPTION]"},
      {{QStringLiteral("write-logon"), file, QStringLiteral("--data-source=x"), QStringLiteral("--user=a"),
        QStringLiteral("--user=b")},
       "--user may be given only once"},
      {{QStringLiteral("write-logon"), file, QStringLiteral("--data-source=x"), QStringLiteral("--colour=red")},
       "unknown option --colour=red"},
      {{QStringLiteral("write-logon"), existing, QStringLiteral("--data-source=new")},
       "exists; give --force to replace it"},
      {{QStringLiteral("show-logon")}, "give exactly one FILE"},
      {{QStringLiteral("hash-password"), QStringLiteral("a"), QStringLiteral("b")}, "give at most one PASSWORD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    const AdminRun run = Admin(c.arguments);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains(QLatin1String(c.problem))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("usage: tallyvex-admin")));
    // Checked after each case, since any refused run could still have left the target file behind.
    EXPECT_FALSE(QFile::exists(file));
  }
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), existingBytes);
}

TEST(LogonCommands, ForceReplacesAFileAndTheFolderHoldsNoTemporaryFile) {
  const QString file = InHome(QStringLiteral("site/Logon.dbc"));
  // The target sits in its own subfolder, so the check below can list that folder alone and see
  // only the final file, with no temporary or leftover copy.
  QDir().mkpath(InHome(QStringLiteral("site")));
  ASSERT_EQ(Admin({QStringLiteral("write-logon"), file, QStringLiteral("--data-source=old")}).code, 0);
  ASSERT_EQ(Admin({QStringLiteral("write-logon"), file, QStringLiteral("--data-source=sqlite:demo.db"),
                   QStringLiteral("--force")})
                .code,
            0);
  EXPECT_EQ(TLogonSettings(file).DataSource(), QLatin1String("sqlite:demo.db"));
  EXPECT_EQ(QDir(InHome(QStringLiteral("site"))).entryList(QDir::Files), QStringList{QStringLiteral("Logon.dbc")});
}

TEST(LogonCommands, HashPasswordPrintsTheStaffTableHash) {
  const AdminRun run = Admin({QStringLiteral("hash-password"), QStringLiteral("abc")});
  EXPECT_EQ(run.code, 0);
  // One PASSWORD argument prints a single line, the hash followed by a newline; two arguments are
  // refused in the bad-options test.
  EXPECT_EQ(run.out, QLatin1String("14418015260210791762141506312540225127114\n"));
}
TEST(LogonCommands, ValueOfOnlyBlanksIsRefusedAsTheReaderWouldLoseIt) {
  const QString file = InHome(QStringLiteral("Logon.dbc"));
  // This refusal is thrown as AppError rather than returned as code 2, and Admin does not catch
  // it, so the test expects the throw and then checks that no file was written.
  EXPECT_THROW(
      Admin({QStringLiteral("write-logon"), file, QStringLiteral("--data-source=x"), QStringLiteral("--password=   ")}),
      AppError);
  EXPECT_FALSE(QFile::exists(file));
}

TEST(LogonCommands, ValueWithAControlCharacterIsRefusedAsTheReaderWouldTakeItForDamage) {
  const QString file = InHome(QStringLiteral("Logon.dbc"));
  // A tab inside a value takes the same path as a blank-only value: AppError is thrown and no file
  // is created.
  EXPECT_THROW(Admin({QStringLiteral("write-logon"), file, QStringLiteral("--data-source=x"),
                      QStringLiteral("--password=a\tb")}),
               AppError);
  EXPECT_FALSE(QFile::exists(file));
}
