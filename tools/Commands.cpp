/*
 * Implements the administrator tool's commands behind one entry point, RunAdminCommand, which
 * picks a handler by the first argument and passes it the rest. Each handler parses its arguments
 * with ParseOptions, checks the positional count and its own rules, and on any misuse returns 2
 * through UsageError with the usage text on the error stream. On success a handler prints one line
 * per file or result to the output stream and returns 0. write-report-projects alone also returns
 * 1, when a requested report number is missing from the catalogue. Exceptions raised by the
 * database, file and settings calls are not caught here and reach the caller.
 */
#include "tools/Commands.h"

#include "data/DatabaseConnection.h"
#include "data/EmbeddedDatabase.h"
#include "data/Error.h"
#include "efts/EFTSReport.h"
#include "data/SqliteConnection.h"
#include "logon/LogonSettingsFile.h"
#include "logon/Password.h"
#include "platform/FileSaving.h"
#include "reports/StarterProject.h"
#include "tools/CommandOptions.h"
#include "tools/DemoSite.h"
#include "tools/InvoiceProjects.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <functional>

namespace {

// Printed after every usage error and on help; the command's own problem line comes before it.
const char kUsage[] =
    "usage: tallyvex-admin COMMAND [OPTIONS]\n"
    "\n"
    "  init-db PATH [--demo] [--force]\n"
    "      Creates an embedded database at PATH. --demo fills it with a demo site;\n"
    "      --force replaces an existing file.\n"
    "\n"
    "  write-logon FILE --data-source SOURCE [--catalog NAME] [--user USER]\n"
    "                   [--password PASSWORD] [--timeout SECONDS] [--encrypt]\n"
    "                   [--account USER:PASSWORD[:DESCRIPTION]]... [--force]\n"
    "      Writes an encrypted logon settings file (normally Logon.dbc next to the program).\n"
    "      SOURCE is a SQL Server name, or sqlite:PATH for an embedded database (a relative\n"
    "      PATH is taken from the file's folder). Each --account adds a site login; its\n"
    "      password cannot hold \":\". --timeout defaults to 30 seconds. --force replaces an\n"
    "      existing file.\n"
    "\n"
    "  show-logon FILE\n"
    "      Prints the decrypted XML of a logon settings file.\n"
    "\n"
    "  write-invoice-projects FOLDER [--force]\n"
    "      Writes the built-in invoice documents, one report project per process type\n"
    "      (BorrowingInvoice.rav, DocDelInvoice.rav, LendingInvoice.rav), into FOLDER, the\n"
    "      site's documents folder. Name one in the key BillingMonthlyInvoice{ProcessType}\n"
    "      and printing lays the invoices out itself. An existing file is kept unless\n"
    "      --force is given.\n"
    "\n"
    "  hash-password [PASSWORD]\n"
    "      Prints the password's hash as the Staff table stores it. Without PASSWORD the\n"
    "      first line of the standard input is hashed.\n";

int UsageError(QTextStream& err, const QString& command, const QString& problem) {
  err << command << ": " << problem << "\n" << kUsage;
  return 2;
}

// Takes no value options, so "--demo=yes" fails: the '=' stops it from counting as a flag and no
// value name matches, which gives "unknown option". The demo filler is handed over as a callback
// only with --demo; otherwise an empty std::function is passed.
int InitDb(const QStringList& args, QTextStream& out, QTextStream& err) {
  const QString command = QStringLiteral("init-db");
  const ParsedOptions options = ParseOptions(args, {}, {QStringLiteral("demo"), QStringLiteral("force")});
  if (!options.error.isEmpty()) return UsageError(err, command, options.error);
  if (options.positional.isEmpty()) return UsageError(err, command, QStringLiteral("PATH is missing"));
  if (options.positional.size() > 1) return UsageError(err, command, QStringLiteral("only one PATH may be given"));
  const QString path = options.positional[0];
  const bool demo = options.flags.contains(QStringLiteral("demo"));
  CreateEmbeddedDatabase(path, options.flags.contains(QStringLiteral("force")),
                         demo ? FillDemoSite : std::function<void(const QString&)>());
  out << "Created " << path << (demo ? " with the demo site" : "") << Qt::endl;
  return 0;
}

int WriteLogon(const QStringList& args, QTextStream& out, QTextStream& err) {
  const QString command = QStringLiteral("write-logon");
  const ParsedOptions options =
      ParseOptions(args,
                   {QStringLiteral("data-source"), QStringLiteral("catalog"), QStringLiteral("user"),
                    QStringLiteral("password"), QStringLiteral("timeout"), QStringLiteral("account")},
                   {QStringLiteral("encrypt"), QStringLiteral("force")});
  if (!options.error.isEmpty()) return UsageError(err, command, options.error);
  if (options.positional.size() != 1) return UsageError(err, command, QStringLiteral("give exactly one FILE"));
  // ParseOptions keeps repeated options, so a second --user is refused here rather than letting
  // Value quietly take the first one; only --account may repeat.
  for (const QString& single : {QStringLiteral("data-source"), QStringLiteral("catalog"), QStringLiteral("user"),
                                QStringLiteral("password"), QStringLiteral("timeout")}) {
    if (options.All(single).size() > 1)
      return UsageError(err, command, QStringLiteral("--%1 may be given only once").arg(single));
  }
  const QString file = options.positional[0];
  LogonSettingsContent content;
  content.DataSource = options.Value(QStringLiteral("data-source"));
  if (content.DataSource.isEmpty()) return UsageError(err, command, QStringLiteral("--data-source is missing"));
  content.InitialCatalog = options.Value(QStringLiteral("catalog"));
  content.UserID = options.Value(QStringLiteral("user"));
  content.Password = options.Value(QStringLiteral("password"));
  content.Encrypt = options.flags.contains(QStringLiteral("encrypt"));
  // Without --timeout, ConnectTimeout keeps whatever LogonSettingsContent starts with. toInt
  // rejects text such as "30s", and a negative count is refused, but 0 passes.
  if (!options.All(QStringLiteral("timeout")).isEmpty()) {
    bool ok = false;
    content.ConnectTimeout = options.Value(QStringLiteral("timeout")).toInt(&ok);
    if (!ok || content.ConnectTimeout < 0)
      return UsageError(err, command, QStringLiteral("--timeout takes a whole number of seconds"));
  }
  // Example: "clerk:pw:Front desk: evenings" gives user "clerk", password "pw" and description
  // "Front desk: evenings". "clerk:pw" leaves the description empty, while ":pw" and "clerk" fail
  // the first-colon check. An empty password, as in "clerk:", is accepted.
  for (const QString& text : options.All(QStringLiteral("account"))) {
    // USER:PASSWORD[:DESCRIPTION]; the description may hold further colons.
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    if (first <= 0)
      return UsageError(err, command,
                        QStringLiteral("--account takes USER:PASSWORD[:DESCRIPTION], not \"%1\"").arg(text));
    const qsizetype second = text.indexOf(QLatin1Char(':'), first + 1);
    TLogonAccount account;
    account.Username = text.left(first);
    account.Password = second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
    account.Description = second < 0 ? QString() : text.mid(second + 1);
    content.Accounts << account;
  }
  // Checked only once every argument is valid, so a bad argument is reported even when the file
  // exists.
  if (QFileInfo::exists(file) && !options.flags.contains(QStringLiteral("force")))
    return UsageError(err, command, file + QStringLiteral(" exists; give --force to replace it"));
  WriteLogonSettingsFile(file, content);
  out << "Wrote " << file << Qt::endl;
  return 0;
}

int ShowLogon(const QStringList& args, QTextStream& out, QTextStream& err) {
  const ParsedOptions options = ParseOptions(args, {}, {});
  if (!options.error.isEmpty()) return UsageError(err, QStringLiteral("show-logon"), options.error);
  if (options.positional.size() != 1)
    return UsageError(err, QStringLiteral("show-logon"), QStringLiteral("give exactly one FILE"));
  out << DecryptSettingsFile(options.positional[0]) << Qt::endl;
  return 0;
}

// With no argument, one line is read from standard input; at end of input readLine yields an empty
// string, which is hashed like any other.
int HashPasswordCommand(const QStringList& args, QTextStream& out, QTextStream& err, QTextStream& in) {
  const ParsedOptions options = ParseOptions(args, {}, {});
  if (!options.error.isEmpty()) return UsageError(err, QStringLiteral("hash-password"), options.error);
  if (options.positional.size() > 1)
    return UsageError(err, QStringLiteral("hash-password"), QStringLiteral("give at most one PASSWORD"));
  // Read from the input, a password stays out of the shell's history and the process list.
  const QString password = options.positional.isEmpty() ? in.readLine() : options.positional[0];
  out << HashPassword(password) << Qt::endl;
  return 0;
}

// The first positional argument is the database file and the second is the folder. The folder is
// checked before the database is opened. --report may repeat, and each value is compared as text
// with a catalogue ReportNumber.
int WriteReportProjects(const QStringList& args, QTextStream& out, QTextStream& err) {
  const QString command = QStringLiteral("write-report-projects");
  const ParsedOptions options = ParseOptions(args, {QStringLiteral("report")}, {QStringLiteral("force")});
  if (!options.error.isEmpty()) return UsageError(err, command, options.error);
  if (options.positional.size() != 2) return UsageError(err, command, QStringLiteral("give DATABASE and FOLDER"));
  const QString folder = options.positional[1];
  if (!QFileInfo(folder).isDir())
    return UsageError(err, command, QStringLiteral("the folder %1 does not exist").arg(folder));
  const QStringList wanted = options.All(QStringLiteral("report"));
  DatabaseConnection database;
  database.Attach(std::make_unique<SqliteConnection>(options.positional[0]));
  // Writes a project unless the site has one there already (and --force is not given).
  const auto write = [&](const QString& name, const std::function<ReportDefinition()>& report) {
    const QString file = QDir(folder).filePath(name + QStringLiteral(".rav"));
    if (QFileInfo::exists(file) && !options.flags.contains(QStringLiteral("force"))) {
      out << "Kept " << file << " (give --force to replace it)" << Qt::endl;
      return;
    }
    SaveFileAtomically(file, ReportProjectText({report()}));
    out << "Wrote " << file << Qt::endl;
  };
  QStringList found;
  for (const CatalogueReport& report : ReadReportCatalogue(database)) {
    if (!wanted.isEmpty() && !wanted.contains(report.ReportNumber)) continue;
    found << report.ReportNumber;
    write(report.InternalReportName, [&] {
      return StarterReport(report.InternalReportName, report.ReportName, StarterColumns(database, report.Statement));
    });
  }
  // The EFTS panel's own report, which is not in the catalogue.
  if (wanted.isEmpty()) write(EFTSReport::ReportName, EFTSStarterReport);
  for (const QString& number : wanted)
    if (!found.contains(number)) err << command << ": no billing report numbered " << number << Qt::endl;
  // Example: --report=6 --report=99 finds 6 but not 99, so found has one entry against two wanted
  // and the result is 1. With no --report, every catalogue report is written and the result is 0.
  return found.size() == wanted.size() || wanted.isEmpty() ? 0 : 1;
}

// Keeping and forcing are decided inside WriteInvoiceProjects, and this only reports each file's
// outcome. A run that keeps every file still exits with 0.
int WriteInvoiceProjectsCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  const QString command = QStringLiteral("write-invoice-projects");
  const ParsedOptions options = ParseOptions(args, {}, {QStringLiteral("force")});
  if (!options.error.isEmpty()) return UsageError(err, command, options.error);
  if (options.positional.size() != 1) return UsageError(err, command, QStringLiteral("give exactly one FOLDER"));
  const QString folder = options.positional[0];
  if (!QFileInfo(folder).isDir())
    return UsageError(err, command, QStringLiteral("the folder %1 does not exist").arg(folder));
  for (const InvoiceProjectFile& file : WriteInvoiceProjects(folder, options.flags.contains(QStringLiteral("force")))) {
    if (file.written)
      out << "Wrote " << file.path << Qt::endl;
    else
      out << "Kept " << file.path << " (give --force to replace it)" << Qt::endl;
  }
  return 0;
}

}  // namespace

// Help is recognised only as the first argument. With no arguments, the usage goes to the error
// stream with code 2, while help or --help prints it to the output with code 0. "init-db --help"
// reaches InitDb instead, where it is an unknown option.
int RunAdminCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  if (arguments.isEmpty() || arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("help")) {
    (arguments.isEmpty() ? err : out) << kUsage;
    return arguments.isEmpty() ? 2 : 0;
  }
  const QString command = arguments[0];
  const QStringList rest = arguments.mid(1);
  if (command == QLatin1String("init-db")) return InitDb(rest, out, err);
  if (command == QLatin1String("write-logon")) return WriteLogon(rest, out, err);
  if (command == QLatin1String("show-logon")) return ShowLogon(rest, out, err);
  if (command == QLatin1String("write-report-projects")) return WriteReportProjects(rest, out, err);
  if (command == QLatin1String("write-invoice-projects")) return WriteInvoiceProjectsCommand(rest, out, err);
  if (command == QLatin1String("hash-password")) {
    // Standard input is wrapped only for hash-password, the one command that reads it.
    QTextStream in(stdin);
    return HashPasswordCommand(rest, out, err, in);
  }
  // An unknown command prints the usage and returns 2, like any usage error.
  err << "tallyvex-admin: unknown command " << command << "\n" << kUsage;
  return 2;
}
