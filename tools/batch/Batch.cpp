/*
 * Runs the tallyvex-batch commands generate, print, report and efts, each doing without a window
 * the work of the program's own operations. A command parses its own options together with the
 * shared logon options and checks everything it can before logging on. It then builds a
 * BatchLogon, which covers connection, version, site, staff member, operating mode and access,
 * makes its process type current with Choose, and calls the operations. Command-line problems are
 * thrown as UsageProblem and end with the usage text and exit code 2; refusals and failures are
 * AppError and end with exit code 1. Status and progress go to the error stream through
 * ConsoleStatus, and the ConsoleUi that RunBatchCommand installs answers the operations'
 * questions.
 */
#include "tools/batch/Batch.h"

#include "data/Dataset.h"
#include "data/Error.h"
#include "generation/BillingPeriod.h"
#include "generation/GenerationRun.h"
#include "invoices/Ledger.h"
#include "logon/DM.h"
#include "logon/StaffLogon.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "session/Session.h"
#include "session/SiteChecks.h"
#include "printing/InvoicePrinter.h"
#include "reports/Exporters.h"
#include "reports/InvoiceDocument.h"
#include "reports/ReportCatalogue.h"
#include "reports/widgets/ReportPreview.h"
#include "generation/SessionsList.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "efts/EFTSFile.h"
#include "tools/CommandOptions.h"
#include "tools/ConsoleUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Printed for help, for an empty command and after every usage problem; the exit codes it lists
// are the ones RunBatchCommand returns.
const char kUsage[] =
    "usage: tallyvex-batch COMMAND [OPTIONS] LOGON-OPTIONS\n"
    "\n"
    "  generate PROCESS-TYPE [--end YYYY-MM-DD] [--dry-run]\n"
    "      Generates the invoices of the current billing period of Borrowing, \"Document\n"
    "      Delivery\" or Lending, from the day after the last session to --end (default:\n"
    "      yesterday). Prints the period, the pending figures and the new invoices;\n"
    "      --dry-run prints what would be generated and writes nothing.\n"
    "\n"
    "  print PROCESS-TYPE (--session END-DATE | --invoice NUMBER...) [--data-folder DIR]\n"
    "        [--pdf FILE]\n"
    "      Writes the print data file of a generated session (the one ending on END-DATE,\n"
    "      YYYY-MM-DD) or of the given invoices, as the window's Print does, into the\n"
    "      site's print data folder or DIR. Cancelled invoices of a session are left out.\n"
    "      --pdf also lays the invoices out, one per page, with the built-in invoice\n"
    "      document that the site's invoice document list names, into FILE.\n"
    "\n"
    "  report PROCESS-TYPE REPORT [--set NAME=VALUE]... [--csv FILE] [--xls FILE]\n"
    "         [--pdf FILE [--reports-folder DIR]]\n"
    "      Runs a catalogue report, given by number or by name, and writes its rows as\n"
    "      CSV or xls, or its layout (the report's project in the program's Reports folder\n"
    "      or DIR) as PDF; at least one of the three. Each placeholder of its statement\n"
    "      takes the --set answer of its name, else its default; one with neither stops\n"
    "      the command.\n"
    "\n"
    "  efts --output FILE [--month YYYY-MM] [--again] [--accept-problems]\n"
    "      Writes the EFTS upload file of a month (default: the previous month) to FILE and\n"
    "      records it as the EFTS panel does. A month that already has a file is refused\n"
    "      unless --again is given; requests the clearing service may reject (no ILL number,\n"
    "      characters the file cannot hold) stop the command unless --accept-problems is.\n"
    "\n"
    "  Logon options (every command):\n"
    "    --user NAME               the staff member's user name\n"
    "    --password-stdin          read the password from the first line of standard input\n"
    "    --password-file FILE      read it from FILE, which only its owner may read\n"
    "    --logon FILE              the logon settings file (default: Logon.dbc beside the\n"
    "                              program, as the window finds it)\n"
    "    --site SITE               the site of a shared server\n"
    "    --allow-test-mode         run on a site in TEST mode too\n"
    "\n"
    "Exit codes: 0 done, 1 refused or failed, 2 usage.\n";

// Options every command accepts besides its own, added to each ParseOptions call: these take a
// value, and the next list holds the plain flags.
const QStringList kLogonValues = {QStringLiteral("user"), QStringLiteral("password-file"), QStringLiteral("logon"),
                                  QStringLiteral("site")};
const QStringList kLogonFlags = {QStringLiteral("password-stdin"), QStringLiteral("allow-test-mode")};

// A type of its own, apart from AppError, so that RunBatchCommand can answer a malformed command
// line with the usage text and exit code 2.
struct UsageProblem {
  QString text;
};

// A refusal: the command stops with this message and exit code 1.
AppError Refused(const QString& text) { return AppError(text); }

QString ReadPassword(const ParsedOptions& options, QTextStream& in) {
  const bool fromStdin = options.flags.contains(QStringLiteral("password-stdin"));
  const QString file = options.Value(QStringLiteral("password-file"));
  // True both when neither source is given and when both are, and either case is a usage problem.
  if (fromStdin == !file.isEmpty())
    throw UsageProblem{QStringLiteral("give the password with exactly one of --password-stdin and --password-file")};
  // Only the first line of standard input is read as the password.
  if (fromStdin) return in.readLine();
  const QFileInfo info(file);
  if (!info.isFile()) throw Refused(QStringLiteral("The password file %1 does not exist.").arg(file));
#ifndef Q_OS_WIN
  // Any read or write bit for the group or for others refuses the file, so a file with mode 640 is
  // refused and one with mode 600 is read.
  const QFileDevice::Permissions others =
      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  if (info.permissions() & others)
    throw Refused(
        QStringLiteral("The password file %1 may be read by others; allow only its owner (chmod 600).").arg(file));
#endif
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) throw Refused(QStringLiteral("The password file %1 cannot be read.").arg(file));
  // Only the first line counts, with its line ending, LF or CR LF, removed.
  return QString::fromUtf8(f.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

// The process type a command names, in any of its spellings, letter case aside.
ProcessType ProcessTypeNamed(const QString& name) {
  // The first type in ProcessType::All() order whose word, display name or key name matches wins;
  // no match is a usage problem.
  for (const ProcessType type : ProcessType::All())
    for (const QString& spelling : {type.Word(), type.DisplayName(), type.KeyName()})
      if (spelling.compare(name, Qt::CaseInsensitive) == 0) return type;
  throw UsageProblem{QStringLiteral("unknown process type \"%1\"").arg(name)};
}

// Where a command reads its password and writes its results, messages and progress.
struct Console {
  QTextStream& in;
  QTextStream& out;
  QTextStream& err;
  // The ConsoleUi that RunBatchCommand makes current; Efts gives it the answers to the EFTS
  // questions.
  ConsoleUi& ui;
};

// The operations' status line and progress bar on the error stream: each new status text on a
// line of its own, then the progress of its step in tenths ("Generating invoices... 40%").
// Progress while no status shows (the window's bar alone) is not written.
class ConsoleStatus {
 public:
  explicit ConsoleStatus(QTextStream& err) : err_(err) {}

  // Sets the session's status and progress callbacks to lambdas that capture this object, so it
  // must outlive every use of the session.
  void Attach(Session& session) {
    session.ShowStatus = [this](const QString& text) { Show(text); };
    session.ShowProgress = [this](int position, int maximum) { Progress(position, maximum); };
  }

 private:
  void Show(const QString& text) {
    // An empty status or a repeat of the current one prints nothing. Either way the status is
    // stored and the tenth is reset, so the next step reports its progress from the start.
    if (!text.isEmpty() && text != status_) err_ << text << Qt::endl;
    status_ = text;
    tenth_ = -1;
  }
  void Progress(int position, int maximum) {
    // A zero or negative maximum, or progress while no status shows, prints nothing and forgets
    // the last tenth printed.
    if (maximum <= 0 || status_.isEmpty()) {
      tenth_ = -1;
      return;
    }
    // The product is taken in 64 bits so a large position cannot overflow. Position 45 of 100
    // gives 450 / 100 = 4, printed as 40%; a position past the maximum is clamped to 10, which
    // prints as 100%.
    const int tenth = static_cast<int>(std::clamp<qint64>(qint64(position) * 10 / maximum, 0, 10));
    // Tenth 0 is never printed and a tenth already printed is not printed again, so one status
    // prints at most ten progress lines.
    if (tenth == 0 || tenth == tenth_) return;
    tenth_ = tenth;
    err_ << status_ << ' ' << tenth * 10 << '%' << Qt::endl;
  }

  QTextStream& err_;
  QString status_;
  int tenth_ = -1;
};

// A staff member logged on to the site as the window's start-up does it.
class BatchLogon {
 public:
  // The user name and the password are taken before the logon settings are read and the database
  // is opened, so a missing user or password source stops the command without connecting.
  BatchLogon(const ParsedOptions& options, Console& console) : status_(console.err) {
    const QString username = options.Value(QStringLiteral("user"));
    if (username.isEmpty()) throw UsageProblem{QStringLiteral("--user is missing")};
    const QString password = ReadPassword(options, console.in);

    dm_.InitializeLogonSettings(options.Value(QStringLiteral("logon")));
    try {
      // A connection failure becomes a refusal that carries the connection's own message.
      dm_.VarnelConnection.Open();
    } catch (const AppError& error) {
      throw Refused(QStringLiteral("Unable to connect to database: ") + error.Message());
    }
    // The session gets the console status right after it is created, before the version check, so
    // status from every later step reaches the error stream.
    session_ = std::make_unique<Session>(dm_.VarnelConnection);
    status_.Attach(*session_);
    if (!VersionAccepted(*session_, ClientVersion()))
      throw Refused(QStringLiteral("The program's version does not match the site's."));

    StaffLogon logon(*session_, dm_);
    // Without --site, a shared server must serve exactly one site, and a database that is not
    // shared takes the first of its site names. A given --site must be one of the names in either
    // case, and only a shared server is switched to it.
    const bool shared = logon.ReadSharedServerSupport();
    const QStringList sites = logon.SiteNames();
    QString site = options.Value(QStringLiteral("site"));
    if (site.isEmpty()) {
      if (shared && sites.size() != 1)
        throw UsageProblem{QStringLiteral("this database serves several sites: give --site")};
      site = sites.value(0);
    } else if (!sites.contains(site)) {
      throw Refused(QStringLiteral("The site %1 is not one of this database's sites (%2).")
                        .arg(site, sites.join(QStringLiteral(", "))));
    }
    if (shared) logon.SwitchSite(site);
    // Each verdict other than Accepted is a refusal with exit code 1.
    switch (logon.CheckStaff(username, password, site)) {
      case StaffLogon::Verdict::AccessDenied:
        throw Refused(QStringLiteral("Access Denied"));
      case StaffLogon::Verdict::InvalidPassword:
        throw Refused(QStringLiteral("Invalid Password"));
      case StaffLogon::Verdict::Accepted:
        break;
    }

    // The operating mode is read after the staff check, and any mode other than LIVE needs
    // --allow-test-mode; the staff member's access is read last, for Choose.
    SetOperatingMode(*session_);
    if (session_->BillingMode != QLatin1String("LIVE") && !options.flags.contains(QStringLiteral("allow-test-mode")))
      throw Refused(QStringLiteral("The site is in TEST mode; give --allow-test-mode to work on its test tables."));
    access_ = ReadStaffAccess(*session_);
  }

  Session& session() { return *session_; }

  // Makes the process type current once the staff member may bill it.
  void Choose(ProcessType type) {
    // The refusal comes before the type is set, so on refusal the session keeps its previous type.
    if (!access_.Allows(type)) throw Refused(QStringLiteral("You do not have access to %1.").arg(type.DisplayName()));
    session_->CurrentProcessType = type;
  }

 private:
  // Declared before session_, so it is constructed first and destroyed after the session whose
  // callbacks point at it.
  ConsoleStatus status_;
  TVarnelDM dm_;
  std::unique_ptr<Session> session_;
  StaffAccess access_;
};

// Stops the command before it writes anything when the folder of an output file is missing,
// so that a mistyped path does not leave the first of a command's files written alone.
void RequireOutputFolders(const QStringList& files) {
  // Empty names stand for options not given and are skipped; only the folder's existence is
  // checked, not whether the file can be written.
  for (const QString& file : files)
    if (!file.isEmpty() && !QFileInfo(file).absoluteDir().exists())
      throw Refused(QStringLiteral("The folder of %1 does not exist.").arg(file));
}

QString IsoDay(const QDate& day) { return day.toString(Qt::ISODate); }

// The command line and the --end date are checked before logging on, so a mistyped command never
// connects.
int Generate(const QStringList& args, Console& console) {
  QTextStream& out = console.out;
  const ParsedOptions options = ParseOptions(args, kLogonValues + QStringList{QStringLiteral("end")},
                                             kLogonFlags + QStringList{QStringLiteral("dry-run")});
  if (!options.error.isEmpty()) throw UsageProblem{options.error};
  if (options.positional.size() != 1) throw UsageProblem{QStringLiteral("give exactly one PROCESS-TYPE")};
  const ProcessType type = ProcessTypeNamed(options.positional[0]);
  // EFTS is refused as a process type here because its charges are not invoiced.
  if (type.IsEFTS()) throw UsageProblem{QStringLiteral("EFTS charges are not invoiced")};
  QDate end;
  if (!options.Value(QStringLiteral("end")).isEmpty()) {
    end = QDate::fromString(options.Value(QStringLiteral("end")), Qt::ISODate);
    if (!end.isValid()) throw UsageProblem{QStringLiteral("--end takes a date as YYYY-MM-DD")};
  }

  BatchLogon logon(options, console);
  Session& session = logon.session();
  logon.Choose(type);

  BillingPeriod period(session);
  // The first period that can be generated. An explicit --end is checked by EndDateRefusal against
  // the period's begin and today; otherwise the period's own end is used.
  const PeriodDates first = period.FirstPeriod();
  if (end.isValid()) {
    const QString refusal = BillingPeriod::EndDateRefusal(first.Begin, end, Clock::Today());
    if (!refusal.isEmpty()) throw Refused(refusal);
  } else {
    end = first.End;
  }
  out << type.DisplayName() << " period: " << IsoDay(first.Begin) << " to " << IsoDay(end) << Qt::endl;
  // A period with nothing to invoice skips the pending query and reports zero invoices.
  const TCurrentEntry pending = first.NothingToInvoice ? TCurrentEntry() : period.GetPendingInvoices(first.Begin, end);
  out << "Pending: " << pending.InvoicesPending << " invoices, " << pending.InvoicesPendingBalanceDue.ToFixed2()
      << Qt::endl;
  // A dry run stops after printing the period and the pending figures, before any ledger or
  // generation run exists.
  if (options.flags.contains(QStringLiteral("dry-run"))) {
    out << "Dry run: nothing was written." << Qt::endl;
    return 0;
  }
  // With no pending invoices the command ends with success and starts no run.
  if (pending.InvoicesPending == 0) {
    out << "Nothing to generate." << Qt::endl;
    return 0;
  }

  InvoiceLedger ledger(session);
  GenerationRun run(session, ledger);
  if (!run.GenerateInvoices(first.Begin, end)) return 1;  // the run has said why
  // The invoices generated for the same begin and end are read back, so the output can list their
  // numbers and the sum of their Total Amount column.
  const Dataset invoices = run.LoadGeneratedInvoices(first.Begin, end);
  const int invoiceColumn = invoices.ColumnIndex(QStringLiteral("Invoice"));
  const int totalColumn = invoices.ColumnIndex(QStringLiteral("Total Amount"));
  QStringList numbers;
  Money total;
  for (const auto& row : invoices.rows) {
    numbers.append(
        Field(invoices.kinds[invoiceColumn], row[invoiceColumn], invoices.columns[invoiceColumn]).AsString());
    total += Field(invoices.kinds[totalColumn], row[totalColumn], invoices.columns[totalColumn]).AsMoney();
  }
  out << "Generated " << numbers.size() << " invoices (" << numbers.join(QStringLiteral(", ")) << "), total "
      << total.ToFixed2() << Qt::endl;
  return 0;
}

// A command's options with the logon options, and its one PROCESS-TYPE.
struct CommandLine {
  ParsedOptions options;
  ProcessType type;
  QStringList rest;  // the positional arguments after the process type
};

// positional counts the process type too: 1 means the type alone, and 2 means the type and one
// more argument, which rest then holds.
CommandLine ParseCommand(const QStringList& args, const QStringList& values, const QStringList& flags, int positional) {
  CommandLine line;
  line.options = ParseOptions(args, kLogonValues + values, kLogonFlags + flags);
  if (!line.options.error.isEmpty()) throw UsageProblem{line.options.error};
  if (line.options.positional.size() != positional)
    throw UsageProblem{positional == 1 ? QStringLiteral("give exactly one PROCESS-TYPE")
                                       : QStringLiteral("give the PROCESS-TYPE and one more argument")};
  line.type = ProcessTypeNamed(line.options.positional[0]);
  line.rest = line.options.positional.mid(1);
  return line;
}

// An option left out gives an empty value and so a usage problem as well; callers ask only for
// options they require.
QDate DateOption(const ParsedOptions& options, const QString& name) {
  const QDate day = QDate::fromString(options.Value(name), Qt::ISODate);
  if (!day.isValid()) throw UsageProblem{QStringLiteral("--%1 takes a date as YYYY-MM-DD").arg(name)};
  return day;
}

// Refuses --pdf unless the invoice document list names exactly one document the PDF output
// lays out: none would leave the file unwritten, and a second would overwrite the first.
void RequireOneBuiltInDocument(const InvoicePrinter& printer, const InvoiceDocumentRenderer& documents,
                               ProcessType type) {
  // Counts the listed documents that the renderer can lay out; exactly one lets the command go on.
  const QStringList listed = printer.ListedDocuments(InvoicePrinter::InvoiceDocumentsStem);
  const auto builtIn =
      std::count_if(listed.begin(), listed.end(), [&](const QString& name) { return documents.Renders(name); });
  if (builtIn == 1) return;
  // The site key named in the messages is the stem followed by the type's key name.
  const QString key = InvoicePrinter::InvoiceDocumentsStem + type.KeyName();
  if (builtIn == 0)
    throw Refused(QStringLiteral("The site key %1 names no built-in invoice document for --pdf; "
                                 "tallyvex-admin write-invoice-projects writes one.")
                      .arg(key));
  throw Refused(QStringLiteral("The site key %1 names %2 built-in invoice documents; --pdf writes one file.")
                    .arg(key)
                    .arg(builtIn));
}

// The choice between --session and --invoice, the session date, each invoice number and the PDF
// folder are all checked before logging on.
int Print(const QStringList& args, Console& console) {
  QTextStream& out = console.out;
  const CommandLine line = ParseCommand(
      args,
      {QStringLiteral("session"), QStringLiteral("invoice"), QStringLiteral("data-folder"), QStringLiteral("pdf")}, {},
      1);
  const ParsedOptions& options = line.options;
  const QStringList invoices = options.All(QStringLiteral("invoice"));
  const bool bySession = !options.Value(QStringLiteral("session")).isEmpty();
  if (bySession == !invoices.isEmpty()) throw UsageProblem{QStringLiteral("give either --session or --invoice")};
  if (line.type.IsEFTS()) throw UsageProblem{QStringLiteral("EFTS charges have no invoices to print")};
  const QDate sessionEnd = bySession ? DateOption(options, QStringLiteral("session")) : QDate();
  QStringList numbers;
  // Each number goes through CheckedNumber, and the checked text is what goes into the IN list
  // later.
  for (const QString& invoice : invoices) numbers.append(CheckedNumber(invoice, QStringLiteral("invoice number")));
  const QString pdf = options.Value(QStringLiteral("pdf"));
  RequireOutputFolders({pdf});

  BatchLogon logon(options, console);
  Session& session = logon.session();
  logon.Choose(line.type);
  // With --pdf the built-in invoice document is laid out into the file; every other document
  // of the list stays with the desktop, which is not opened here.
  PdfOutput pdfOutput(pdf);
  // The PDF output and its document printer exist even without --pdf, but only an InvoicePrinter
  // built with pdfDocuments lays invoices out; the optional lets the two constructors share one
  // name.
  InvoiceDocumentPrinter pdfDocuments(pdfOutput);
  std::optional<InvoicePrinter> printing;
  if (pdf.isEmpty()) {
    printing.emplace(session);
  } else {
    printing.emplace(session, pdfDocuments);
    // With --pdf the invoice document list must name exactly one built-in document before anything
    // is written.
    RequireOneBuiltInDocument(*printing, pdfDocuments, line.type);
  }
  InvoicePrinter& printer = *printing;
  const QString folder = options.Value(QStringLiteral("data-folder"));
  if (folder.isEmpty()) {
    // Without --data-folder the site's print data path is read. A given folder must exist and is
    // used as an absolute path with a trailing slash.
    printer.LoadPrintDataPath();
  } else {
    if (!QFileInfo(folder).isDir()) throw Refused(QStringLiteral("The folder %1 does not exist.").arg(folder));
    printer.FPrintDataPath = QDir(folder).absolutePath() + QLatin1Char('/');
  }

  if (bySession) {
    SessionsList sessions(session);
    sessions.LoadGeneratedEntries();
    // The first generated session whose end date equals the given day is chosen; LoadEntryDetails
    // fills the entry's Query, which PrintInvoices then reads.
    const auto found = std::find_if(sessions.MainEntryList.begin(), sessions.MainEntryList.end(),
                                    [&](const ListEntryPtr& entry) { return entry->EndDate == sessionEnd; });
    if (found == sessions.MainEntryList.end())
      throw Refused(QStringLiteral("No %1 session ends on %2.").arg(line.type.DisplayName(), IsoDay(sessionEnd)));
    sessions.LoadEntryDetails(**found);
    printer.PrintInvoices((*found)->Query);
  } else {
    // The invoices as the search window lists them, in the order given.
    Query listed(session.Connection);
    listed.SQL.Add(
        QStringLiteral("SELECT InvoiceNumber AS Invoice, Status FROM %1").arg(session.Tables.InvoiceSessionsTable));
    listed.SQL.Add(QStringLiteral(" WHERE InvoiceNumber IN (%1)").arg(numbers.join(QStringLiteral(", "))));
    listed.SQL.Add(QStringLiteral(" AND ProcessType = N'%1'").arg(line.type.Word()));
    listed.Open();
    // A number given twice, an invoice of another process type or one this site does not have
    // makes the count differ, and the command is refused.
    if (listed.RecordCount() != numbers.size())
      throw Refused(
          QStringLiteral("Not every invoice given is a %1 invoice of this site.").arg(line.type.DisplayName()));
    printer.PrintInvoices(listed.Data(), [](int) {});
  }
  out << "Wrote " << printer.DataFileName() << Qt::endl;
  if (!pdf.isEmpty()) out << "Wrote " << pdf << Qt::endl;
  return 0;
}

// Needs the process type and the report. The output files, their folders and the --set answers are
// checked before logging on.
int Report(const QStringList& args, Console& console) {
  QTextStream& out = console.out;
  const CommandLine line = ParseCommand(args,
                                        {QStringLiteral("set"), QStringLiteral("csv"), QStringLiteral("xls"),
                                         QStringLiteral("pdf"), QStringLiteral("reports-folder")},
                                        {}, 2);
  const ParsedOptions& options = line.options;
  const QString csv = options.Value(QStringLiteral("csv"));
  const QString xls = options.Value(QStringLiteral("xls"));
  const QString pdf = options.Value(QStringLiteral("pdf"));
  if (csv.isEmpty() && xls.isEmpty() && pdf.isEmpty())
    throw UsageProblem{QStringLiteral("give --csv FILE, --xls FILE or --pdf FILE")};
  const QString reportsFolder = options.Value(QStringLiteral("reports-folder"));
  if (!reportsFolder.isEmpty() && pdf.isEmpty()) throw UsageProblem{QStringLiteral("--reports-folder goes with --pdf")};
  RequireOutputFolders({csv, xls, pdf});
  QMap<QString, QString> answers;
  for (const QString& set : options.All(QStringLiteral("set"))) {
    const qsizetype equals = set.indexOf(QLatin1Char('='));
    // A --set without '=' or with nothing before it is a usage problem. The value after the first
    // '=' may be empty or hold further '=' signs, and a later --set of the same name replaces the
    // earlier one.
    if (equals <= 0) throw UsageProblem{QStringLiteral("--set takes NAME=VALUE")};
    answers.insert(set.left(equals), set.mid(equals + 1));
  }

  BatchLogon logon(options, console);
  Session& session = logon.session();
  logon.Choose(line.type);
  const QString wanted = line.rest[0];
  QString number;
  // A report matches by exact number or by name in any letter case; the loop does not stop at a
  // match, so of several matches the last one in the list is used.
  for (const ReportListEntry& entry : ReadReportList(session))
    if (entry.ReportNumber == wanted || entry.ReportName.compare(wanted, Qt::CaseInsensitive) == 0)
      number = entry.ReportNumber;
  if (number.isEmpty()) throw Refused(QStringLiteral("%1 has no report \"%2\".").arg(line.type.DisplayName(), wanted));

  Query row(session.Connection);
  OpenCatalogueRow(session, number, row);
  const QString internalName = row.FieldByName(QStringLiteral("InternalReportName")).AsString();
  // The project file is looked up in --reports-folder or in the program's Reports folder; its
  // absence matters only for --pdf.
  const QString projectFile =
      ReportProjectFile(reportsFolder.isEmpty() ? ProgramReportsFolder() : reportsFolder, internalName);
  if (!pdf.isEmpty() && !QFileInfo::exists(projectFile))
    throw Refused(QStringLiteral("Report file not found.\n%1").arg(projectFile));
  QString statement;
  QString unanswered;
  // Each placeholder takes its --set answer, and one without an answer keeps its default. The
  // first name that has neither is remembered so the refusal can name it.
  const TagsResult tags = ReplaceTags(ReportStatement(row), statement,
                                      [&](const QString& name, const QString& defaultValue) -> std::optional<QString> {
                                        if (answers.contains(name)) return answers.value(name);
                                        if (defaultValue.isEmpty() && unanswered.isEmpty()) unanswered = name;
                                        return std::nullopt;  // the default
                                      });
  // A missing answer is reported before an unclosed tag or a stopped statement.
  if (!unanswered.isEmpty())
    throw Refused(QStringLiteral("The report asks for %1: give --set %1=VALUE.").arg(unanswered));
  if (tags == TagsResult::Unclosed)
    throw Refused(QStringLiteral("The report's statement has a \"<#\" without its \">\"."));
  if (tags == TagsResult::Stopped) throw Refused(QStringLiteral("An empty answer stops the report."));
  Query rows(session.Connection);
  if (!OpenReportRows(statement, rows)) throw Refused(ReportNotAllowedText());
  // The layout first: of the three, it is the one a site's file can make fail.
  QStringList written;
  if (!pdf.isEmpty()) {
    PdfOutput output(pdf);
    PresentReportRows(session, projectFile, internalName, rows.Data(), output);
    written << pdf;
  }
  // CSV comes before xls, each written only when its file was given, and both export the same
  // rows.
  for (const auto& [file, format] : {std::pair{csv, ExportFormat::Csv}, std::pair{xls, ExportFormat::Xls}}) {
    if (file.isEmpty()) continue;
    ExportDataset(rows.Data(), file, format);
    written << file;
  }
  out << RowsReturnedText(rows.RecordCount()) << " Wrote " << written.join(QStringLiteral(", ")) << Qt::endl;
  return 0;
}

// Takes no process type. The output folder and the month are checked before logging on.
int Efts(const QStringList& args, Console& console) {
  QTextStream& out = console.out;
  ConsoleUi& ui = console.ui;
  const ParsedOptions options =
      ParseOptions(args, kLogonValues + QStringList{QStringLiteral("output"), QStringLiteral("month")},
                   kLogonFlags + QStringList{QStringLiteral("again"), QStringLiteral("accept-problems")});
  if (!options.error.isEmpty()) throw UsageProblem{options.error};
  if (!options.positional.isEmpty()) throw UsageProblem{QStringLiteral("efts takes no PROCESS-TYPE")};
  const QString output = options.Value(QStringLiteral("output"));
  if (output.isEmpty()) throw UsageProblem{QStringLiteral("--output is missing")};
  RequireOutputFolders({output});
  const QDate today = Clock::Today();
  // Without --month the previous month is used: the first of this month moved back by one month.
  QDate begin = QDate(today.year(), today.month(), 1).addMonths(-1);
  if (!options.Value(QStringLiteral("month")).isEmpty()) {
    begin = QDate::fromString(options.Value(QStringLiteral("month")) + QStringLiteral("-01"), Qt::ISODate);
    if (!begin.isValid()) throw UsageProblem{QStringLiteral("--month takes a month as YYYY-MM")};
  }
  // The last day of the month is the day before the first of the next month. A month whose last
  // day is today or later is refused, so on the last day of a month that month is still refused.
  const QDate end = begin.addMonths(1).addDays(-1);
  if (end >= today)
    throw Refused(QStringLiteral("The month %1 is not over yet.").arg(begin.toString(QStringLiteral("yyyy-MM"))));

  BatchLogon logon(options, console);
  logon.Choose(ProcessType::EFTS());
  // The console answers the save prompt with the absolute output path, and the question and
  // warning prompts with the --again and --accept-problems flags, so GenerateEFTSFile needs no
  // person at the keyboard.
  ui.SaveTo(QFileInfo(output).absoluteFilePath());
  ui.Answer(EFTSFile::QuestionCaption, MsgIcon::Question, QStringLiteral("--again"),
            options.flags.contains(QStringLiteral("again")));
  ui.Answer(EFTSFile::QuestionCaption, MsgIcon::Warning, QStringLiteral("--accept-problems"),
            options.flags.contains(QStringLiteral("accept-problems")));
  // A false result ends with exit code 1, and nothing more is printed here.
  if (!EFTSFile(logon.session()).GenerateEFTSFile(begin, end)) return 1;
  out << "Wrote " << output << " for " << IsoDay(begin) << " to " << IsoDay(end) << Qt::endl;
  return 0;
}

}  // namespace

int RunBatchCommand(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err) {
  // The ConsoleUi writes to the error stream, and CurrentUiScope makes it the program's UI for the
  // length of this call.
  ConsoleUi consoleUi(err);
  const CurrentUiScope ui(consoleUi);
  Console console{in, out, err, consoleUi};
  // The first argument is the command and the rest go to it; an empty argument list gives an empty
  // command.
  const QString command = arguments.value(0);
  const QStringList args = arguments.mid(1);
  // The program's log records each job as it records the window's work; no password is ever
  // among the arguments.
  const Log log("TallyvexBatch");
  log.Info(QStringLiteral("Batch command: ") + arguments.join(QLatin1Char(' ')));
  try {
    if (command == QLatin1String("generate")) return Generate(args, console);
    if (command == QLatin1String("print")) return Print(args, console);
    if (command == QLatin1String("report")) return Report(args, console);
    if (command == QLatin1String("efts")) return Efts(args, console);
    // No command at all prints the usage and exits with 2; a request for help exits with 0.
    if (command.isEmpty() || command == QLatin1String("help") || command == QLatin1String("--help")) {
      out << kUsage;
      return command.isEmpty() ? 2 : 0;
    }
    throw UsageProblem{QStringLiteral("unknown command \"%1\"").arg(command)};
  } catch (const UsageProblem& problem) {
    log.Error(problem.text);
    err << "tallyvex-batch: " << problem.text << "\n" << kUsage;
    return 2;
  } catch (const AppError& error) {
    log.Error(error.Message());
    err << "tallyvex-batch: " << error.Message() << Qt::endl;
    return 1;
  }
}
