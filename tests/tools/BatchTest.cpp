// The batch jobs on the demo site: they log on and refuse as the window does, and write what
// the window's own operations write.
#include "data/DatabaseConnection.h"
#include "data/Error.h"
#include "generation/BillingPeriod.h"
#include "generation/GenerationRun.h"
#include "invoices/Ledger.h"
#include "logon/LogonSettingsFile.h"
#include "logon/Password.h"
#include "platform/Clock.h"
#include "platform/widgets/ScriptedUi.h"
#include "session/Session.h"
#include "support/TestEnvironment.h"
#include "tools/batch/Batch.h"
#include "tools/Commands.h"
#include "tools/ToolRun.h"
#include "efts/EFTSFile.h"
#include "generation/SessionsList.h"
#include "printing/InvoicePrinter.h"
#include "reports/InvoiceDocument.h"
#include "reports/ReportCatalogue.h"
#include "reports/widgets/ReportPreview.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// An existing embedded database, opened as the program opens it.
std::unique_ptr<DatabaseConnection> OpenDatabase(const QString& path) {
  auto connection = std::make_unique<DatabaseConnection>();
  // Uses the same sqlite: data source as the logon file written in SetUp, so the test reads the
  // very file the batch command writes.
  connection->ConnectionString = QStringLiteral("Data Source=sqlite:") + path;
  connection->Open();
  return connection;
}

// The window's side of a comparison: the demo staff member's session on a database, with a
// scripted user interface for as long as it lasts.
struct WindowSession {
  // Members are built in declaration order: db before session, so the connection exists when
  // Session takes it by reference, and ui before the body installs it.
  WindowSession(const QString& path, ProcessType type) : db(OpenDatabase(path)), session(*db) {
    SetCurrentUi(&ui);
    // The batch command logs on as the same demo user, so both sides act under one name.
    session.SessionUsername = QStringLiteral("demo");
    session.CurrentProcessType = type;
  }
  // Uninstalls the scripted interface so that nothing later reaches this destroyed object.
  ~WindowSession() { SetCurrentUi(nullptr); }

  std::unique_ptr<DatabaseConnection> db;
  Session session;
  ScriptedUi ui;
};

class BatchTest : public testing::Test {
 protected:
  void SetUp() override {
    // With the clock fixed at 9:00 on 2026-03-10, the first period ends on 2026-03-09, so the
    // expected dates and totals stay constant.
    Clock::SetFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    database_ = InHome(QStringLiteral("demo.db"));
    // Each test gets a fresh demo site in its own home folder, so writes in one test never reach
    // another.
    ASSERT_EQ(RunTool({QStringLiteral("init-db"), database_, QStringLiteral("--demo")}), 0);
    LogonSettingsContent content;
    content.DataSource = QStringLiteral("sqlite:") + database_;
    content.InitialCatalog = QStringLiteral("Demo");
    // Batch always passes this logon file, which is how the command reaches the demo database.
    WriteLogonSettingsFile(logon_, content);
  }

  struct Result {
    int code;
    QString out;
    QString err;
  };
  // Appends the logon file, the demo user and --password-stdin to every call. The password, "demo"
  // unless given, is fed as one line on the input stream, and both output streams are captured as
  // text.
  Result Batch(QStringList args, const QString& password = QStringLiteral("demo")) {
    args << QStringLiteral("--logon") << logon_ << QStringLiteral("--user") << QStringLiteral("demo")
         << QStringLiteral("--password-stdin");
    QString input = password + QLatin1Char('\n');
    QTextStream in(&input);
    Result result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = RunBatchCommand(args, in, out, err);
    return result;
  }

  // Everything the run writes, in a stable order.
  QString Invoices(const QString& path) {
    // Opens a new connection on each call, so the same helper serves both the site and its copy.
    const auto db = OpenDatabase(path);
    QStringList rows;
    for (const char* sql :
         {"SELECT * FROM InvoiceSessions ORDER BY InvoiceNumber", "SELECT * FROM InvoiceDetails ORDER BY 1, 2",
          "SELECT * FROM InvoiceTracking ORDER BY 1, 2, 3",
          "SELECT TransactionNumber, InvoiceNumber FROM Transactions ORDER BY 1"}) {
      // Each table's rows are flattened to pipe-joined text. Ordering by number or by leading
      // columns makes two databases with equal content give equal strings.
      const Dataset data = db->Run(QString::fromLatin1(sql)).data;
      for (const auto& row : data.rows) {
        QStringList values;
        for (const QVariant& v : row) values << v.toString();
        rows << values.join(QLatin1Char('|'));
      }
    }
    // The result is an empty string when none of the four queries returns a row.
    return rows.join(QLatin1Char('\n'));
  }

  QString database_;
  QString logon_ = InHome(QStringLiteral("Logon.dbc"));
};

// Compares the batch generate command with the window's generation run on a copy of the same file.
// A dry run comes first and must leave the tables untouched; then a real run must write exactly
// what the window writes.
TEST_F(BatchTest, GenerateWritesWhatTheWindowsRunWritesAndADryRunWritesNothing) {
  const QString before = Invoices(database_);
  const Result dry = Batch({QStringLiteral("generate"), QStringLiteral("Borrowing"), QStringLiteral("--dry-run")});
  ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
  // With the clock at 2026-03-10, the first Borrowing period runs from 2026-03-01 to the day
  // before today, and its three pending invoices sum to 53.80.
  EXPECT_EQ(dry.out, QStringLiteral("Borrowing period: 2026-03-01 to 2026-03-09\nPending: 3 invoices, 53.80\n"
                                    "Dry run: nothing was written.\n"));
  EXPECT_EQ(Invoices(database_), before);

  // The window's own operation on a copy of the same site.
  const QString copy = InHome(QStringLiteral("window.db"));
  // The copy is taken before the real batch run, so both sides start from the same unwritten
  // state.
  ASSERT_TRUE(QFile::copy(database_, copy));
  {
    // The block scope destroys the session and its connection before the copy is read again.
    WindowSession window(copy, ProcessType::Borrowing());
    Session& session = window.session;
    InvoiceLedger ledger(session);
    // FirstPeriod yields the same begin and end dates the batch prints, so both runs invoice the
    // same charges.
    const PeriodDates period = BillingPeriod(session).FirstPeriod();
    ASSERT_TRUE(GenerationRun(session, ledger).GenerateInvoices(period.Begin, period.End));
  }

  // The process type is given in lower case here and in title case above; both are accepted.
  const Result run = Batch({QStringLiteral("generate"), QStringLiteral("borrowing")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.endsWith(QStringLiteral("Generated 3 invoices (13, 14, 15), total 53.80\n")))
      << run.out.toStdString();
  // Equal text means the same invoice sessions, details, tracking rows and transaction links,
  // invoice numbers included.
  EXPECT_EQ(Invoices(database_), Invoices(copy));
  EXPECT_NE(Invoices(database_), before);
  // The run's status and progress go to the error stream, each status once.
  EXPECT_EQ(run.err.count(QStringLiteral("Generating invoices...\n")), 1) << run.err.toStdString();
  // The progress line carries a percentage after the dots. It therefore does not match the plain
  // status line counted above.
  EXPECT_TRUE(run.err.contains(QStringLiteral("Generating invoices... 100%\n"))) << run.err.toStdString();
}

// Each case is a refusal, and each must leave the invoice tables exactly as they were.
TEST_F(BatchTest, RefusalsStopWithTheirMessageAndNothingIsWritten) {
  const auto db = OpenDatabase(database_);
  DatabaseConnection& site = *db;
  // Adds a second staff member with Lending access only, for the access case. The password is
  // stored through HashPassword so that "pw" logs on.
  site.Run(
      QStringLiteral("INSERT INTO Staff (Username, Password, NVTGC, TallyvexAccessBorrowing, TallyvexAccessDocDel, "
                     "TallyvexAccessLending) VALUES (N'lender', N'%1', N'ILL', N'No', N'No', N'Yes')")
          .arg(HashPassword(QStringLiteral("pw"))));
  // One snapshot serves all cases: after each case, these tables must still equal this state.
  const QString before = Invoices(database_);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QStringList args;
    QString password;
    int code;
    const char* message;
  };
  const QStringList generate = {QStringLiteral("generate"), QStringLiteral("Borrowing")};
  // The unknown and EFTS process types expect exit code 2 and every other refusal expects 1. Each
  // message need only appear somewhere in the error stream.
  const Case cases[] = {
      {"wrong password", [] {}, generate, QStringLiteral("nope"), 1, "Invalid Password"},
      {"no access to the process type", [] {},
       generate + QStringList{QStringLiteral("--user"), QStringLiteral("lender")}, QStringLiteral("pw"), 1,
       "You do not have access to Borrowing."},
      {"an end date of today", [] {}, generate + QStringList{QStringLiteral("--end"), QStringLiteral("2026-03-10")},
       QStringLiteral("demo"), 1, "The end date must be before today's date."},
      {"unknown process type",
       [] {},
       {QStringLiteral("generate"), QStringLiteral("Loans")},
       QStringLiteral("demo"),
       2,
       "unknown process type"},
      {"EFTS", [] {}, {QStringLiteral("generate"), QStringLiteral("EFTS")}, QStringLiteral("demo"), 2, "not invoiced"},
      // The site's own settings last: each stays as its case leaves it.
      {"test mode",
       [&] { site.Run(QStringLiteral("UPDATE Customization SET Value = N'No' WHERE CustKey = N'TallyvexLive'")); },
       generate, QStringLiteral("demo"), 1, "TEST mode"},
      {"version mismatch",
       [&] {
         // Live mode is switched back on first, so this case reaches the version check instead of
         // stopping again at the test-mode refusal.
         site.Run(QStringLiteral("UPDATE Customization SET Value = N'Yes' WHERE CustKey = N'TallyvexLive'"));
         site.Run(QStringLiteral("UPDATE Customization SET Value = N'0.0.0.1' WHERE CustKey = N'VersionTallyvex'"));
       },
       generate, QStringLiteral("demo"), 1, "version does not match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arrange step runs before the command; for most cases it does nothing.
    c.arrange();
    const Result result = Batch(c.args, c.password);
    EXPECT_EQ(result.code, c.code);
    EXPECT_TRUE(result.err.contains(QLatin1String(c.message))) << result.err.toStdString();
    // Compared after every case, so a refusal that writes before stopping is caught at the case
    // that did it.
    EXPECT_EQ(Invoices(database_), before);
  }
}

// The batch print and the window's InvoicePrinter must produce byte-equal data files and the same
// PDF page texts for one session. Then, for each refused print, nothing may be written.
TEST_F(BatchTest, PrintWritesTheDataFileTheWindowsPrintWrites) {
  const QString batchFolder = InHome(QStringLiteral("batch"));
  const QString windowFolder = InHome(QStringLiteral("window"));
  QDir().mkpath(batchFolder);
  QDir().mkpath(windowFolder);
  const QString batchPdf = InHome(QStringLiteral("batch/invoices.pdf"));
  const Result result = Batch({QStringLiteral("print"), QStringLiteral("Lending"), QStringLiteral("--session"),
                               QStringLiteral("2026-02-28"), QStringLiteral("--data-folder"), batchFolder,
                               QStringLiteral("--pdf"), batchPdf});
  ASSERT_EQ(result.code, 0) << result.err.toStdString();

  // The window prints the same session through the same printer, the demo's built-in invoice
  // document laid out into a PDF file.
  WindowSession window(database_, ProcessType::Lending());
  Session& session = window.session;
  SessionsList sessions(session);
  sessions.LoadGeneratedEntries();
  // Picks the Lending session that ends on 2026-02-28, the one the batch chose by --session.
  const auto entry = std::find_if(sessions.MainEntryList.begin(), sessions.MainEntryList.end(),
                                  [](const ListEntryPtr& e) { return e->EndDate == QDate(2026, 2, 28); });
  ASSERT_NE(entry, sessions.MainEntryList.end());
  // Loads the chosen session's invoices into the entry's Query, which PrintInvoices then prints.
  sessions.LoadEntryDetails(**entry);
  const QString windowPdf = InHome(QStringLiteral("window/invoices.pdf"));
  PdfOutput pdf(windowPdf);
  InvoiceDocumentPrinter documents(pdf);
  InvoicePrinter printer(session, documents);
  // Gets a trailing slash because the data file name is appended to the folder directly.
  printer.FPrintDataPath = windowFolder + QLatin1Char('/');
  printer.PrintInvoices((*entry)->Query);
  // Both runs write a data file of this name into their own folder, and the byte comparison
  // catches any difference.
  EXPECT_EQ(ReadBytes(batchFolder + QStringLiteral("/InvoicesLending.xls")),
            ReadBytes(windowFolder + QStringLiteral("/InvoicesLending.xls")));
  // Requiring at least two pages keeps the comparison from passing on empty or trivial output.
  const QStringList pages = PdfPages(batchPdf);
  EXPECT_GT(pages.size(), 1);
  EXPECT_EQ(pages, PdfPages(windowPdf));

  // Without a built-in document in the site's list, --pdf refuses before anything is written.
  window.session.Connection.Run(QStringLiteral(
      "UPDATE Customization SET Value = N'Invoice.docx' WHERE CustKey = N'BillingMonthlyInvoiceLending'"));
  // A fresh empty folder, which must stay empty after each refused print.
  const QString otherFolder = InHome(QStringLiteral("other"));
  QDir().mkpath(otherFolder);
  const Result noDocument = Batch({QStringLiteral("print"), QStringLiteral("Lending"), QStringLiteral("--session"),
                                   QStringLiteral("2026-02-28"), QStringLiteral("--data-folder"), otherFolder,
                                   QStringLiteral("--pdf"), otherFolder + QStringLiteral("/x.pdf")});
  EXPECT_EQ(noDocument.code, 1);
  EXPECT_TRUE(
      noDocument.err.contains(QStringLiteral("BillingMonthlyInvoiceLending names no built-in invoice document")))
      << noDocument.err.toStdString();
  // Neither a data file nor a PDF may appear once the refusal comes.
  EXPECT_TRUE(QDir(otherFolder).isEmpty());
  // Nor is anything written when the PDF file's folder is missing.
  const Result noFolder = Batch({QStringLiteral("print"), QStringLiteral("Lending"), QStringLiteral("--invoice"),
                                 QStringLiteral("11"), QStringLiteral("--data-folder"), otherFolder,
                                 QStringLiteral("--pdf"), InHome(QStringLiteral("no/x.pdf"))});
  // Selects by --invoice 11 instead of a session; the missing PDF folder is still refused before
  // any data file is written.
  EXPECT_EQ(noFolder.code, 1);
  EXPECT_TRUE(noFolder.err.contains(QStringLiteral("does not exist"))) << noFolder.err.toStdString();
  EXPECT_TRUE(QDir(otherFolder).isEmpty());

  // A date on which no Lending session ends is refused, with a message naming both the type and
  // the date.
  const Result missing = Batch({QStringLiteral("print"), QStringLiteral("Lending"), QStringLiteral("--session"),
                                QStringLiteral("2026-02-27"), QStringLiteral("--data-folder"), batchFolder});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("No Lending session ends on 2026-02-27.")))
      << missing.err.toStdString();
}

// Runs a catalogue report by its title with one answer and compares its PDF with the Reports
// page's run of report 2. It then checks the refusals for a missing layout and for an unanswered
// prompt.
TEST_F(BatchTest, ReportWritesItsRowsAndLayoutWithTheAnswersGivenAndStopsWithoutOne) {
  const QString reports = InHome(QStringLiteral("Reports"));
  QDir().mkpath(reports);
  // Writes the report layout files into the folder that --reports-folder points at.
  ASSERT_EQ(RunTool({QStringLiteral("write-report-projects"), database_, reports}), 0);
  const QString file = InHome(QStringLiteral("period.csv"));
  const QString pdf = InHome(QStringLiteral("period.pdf"));
  const QString firstDay = QStringLiteral("First day (YYYY-MM-DD)");
  const Result result =
      Batch({QStringLiteral("report"), QStringLiteral("Borrowing"), QStringLiteral("Borrowing charges of a period"),
             QStringLiteral("--set"), firstDay + QStringLiteral("=2026-02-01"), QStringLiteral("--csv"), file,
             QStringLiteral("--pdf"), pdf, QStringLiteral("--reports-folder"), reports});
  ASSERT_EQ(result.code, 0) << result.err.toStdString();
  // The CSV uses CRLF line ends; skipping empty parts drops the empty piece after the last line.
  const QStringList lines = QString::fromUtf8(ReadBytes(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("BillingDate,TransactionNumber,"))) << lines[0].toStdString();
  // A header line plus N data lines means the output must begin with "N rows returned.".
  EXPECT_TRUE(result.out.startsWith(QStringLiteral("%1 rows returned.").arg(lines.size() - 1)))
      << result.out.toStdString();

  {
    // The Reports page runs the same report with the same answer into the same layout.
    WindowSession window(database_, ProcessType::Borrowing());
    // A result view that discards the grid, since only the PDF output is compared.
    struct Grid : ReportResultView {
      void ShowResult(const Dataset&) override {}
      void ClearResult() override {}
    } grid;
    const QString windowPdf = InHome(QStringLiteral("window-period.pdf"));
    PdfOutput output(windowPdf);
    ReportRunner runner(window.session, grid, output);
    runner.ReportsFolder = reports;
    // The scripted interface answers the first-day prompt with the same date the batch gave by
    // --set.
    window.ui.inputs.push_back(QStringLiteral("2026-02-01"));
    runner.GenerateReport(QString(), QStringLiteral("2"));
    EXPECT_EQ(PdfPages(pdf), PdfPages(windowPdf));
  }

  // A layout the reports folder lacks stops the command before any file is written.
  const QString elsewhere = InHome(QStringLiteral("elsewhere.csv"));
  // Report 1 with a reports folder that does not exist; the refusal must come before the CSV file
  // is created.
  const Result noLayout =
      Batch({QStringLiteral("report"), QStringLiteral("Borrowing"), QStringLiteral("1"), QStringLiteral("--csv"),
             elsewhere, QStringLiteral("--pdf"), InHome(QStringLiteral("x.pdf")), QStringLiteral("--reports-folder"),
             InHome(QStringLiteral("missing"))});
  EXPECT_EQ(noLayout.code, 1);
  EXPECT_TRUE(noLayout.err.contains(QStringLiteral("Report file not found."))) << noLayout.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(elsewhere));

  // A placeholder without a default needs its answer.
  const auto db = OpenDatabase(database_);
  // Adds a placeholder without a default to report 2's stored query. Quotes are doubled for SQL,
  // so the stored text reads WHERE t.Username = N'<#Patron>'.
  db->Run(
      QStringLiteral("UPDATE ReportQueries SET ReportQuery3 = N'WHERE t.Username = N''<#Patron>''' "
                     "WHERE ReportNumber = 2"));
  // Gives no --set, so the command must refuse and name the option that would answer Patron.
  const Result unanswered = Batch(
      {QStringLiteral("report"), QStringLiteral("Borrowing"), QStringLiteral("2"), QStringLiteral("--csv"), file});
  EXPECT_EQ(unanswered.code, 1);
  EXPECT_TRUE(unanswered.err.contains(QStringLiteral("give --set Patron=VALUE"))) << unanswered.err.toStdString();
}

// The batch EFTS command and the panel's file generation, run on a copy, must write the same file
// and record the same number of EFTS sessions. A second run for the same month is refused unless
// --again is given.
TEST_F(BatchTest, EftsWritesThePanelsFileAndRefusesARepeatedMonthUnlessAskedAgain) {
  const QString copy = InHome(QStringLiteral("panel.db"));
  ASSERT_TRUE(QFile::copy(database_, copy));
  const QString batchFile = InHome(QStringLiteral("batch.txt"));
  const Result result = Batch({QStringLiteral("efts"), QStringLiteral("--output"), batchFile});
  ASSERT_EQ(result.code, 0) << result.err.toStdString();
  // With the clock at 2026-03-10, the month written is the previous one, 2026-02-01 to 2026-02-28.
  EXPECT_EQ(result.out, QStringLiteral("Wrote %1 for 2026-02-01 to 2026-02-28\n").arg(batchFile));

  // The panel's operation on a copy of the site, the file chosen in its dialog.
  const QString panelFile = InHome(QStringLiteral("panel.txt"));
  {
    WindowSession window(copy, ProcessType::EFTS());
    // The file dialog's answer is queued in the scripted interface before the panel asks for it.
    window.ui.fileNames.push_back(panelFile);
    EXPECT_TRUE(EFTSFile(window.session).GenerateEFTSFile(QDate(2026, 2, 1), QDate(2026, 2, 28)));
  }
  EXPECT_EQ(ReadBytes(batchFile), ReadBytes(panelFile));
  // Counts EFTS sessions through a fresh connection on each call.
  const auto sessions = [](const QString& path) {
    return OpenDatabase(path)->Run(QStringLiteral("SELECT COUNT(*) FROM EFTSSessions")).data.rows[0][0].toInt();
  };
  // Each side has run once, so both must hold the same number of sessions.
  EXPECT_EQ(sessions(database_), sessions(copy));

  const QString again = InHome(QStringLiteral("again.txt"));
  const Result repeated = Batch({QStringLiteral("efts"), QStringLiteral("--output"), again});
  EXPECT_EQ(repeated.code, 1);
  EXPECT_TRUE(repeated.err.contains(QStringLiteral("Give --again to go ahead."))) << repeated.err.toStdString();
  // The refused run must not create its output file.
  EXPECT_FALSE(QFile::exists(again));
  EXPECT_EQ(Batch({QStringLiteral("efts"), QStringLiteral("--output"), again, QStringLiteral("--again")}).code, 0);
  // Only the database gains a session from the forced rerun; the copy keeps its earlier count.
  EXPECT_EQ(sessions(database_), sessions(copy) + 1);
}

// A password file with the others-read bit set is refused with exit code 1, and the same file with
// owner-only permissions is accepted.
TEST_F(BatchTest, APasswordFileOthersMayReadIsRefused) {
  const QString file = InHome(QStringLiteral("password"));
  WriteBytes(file, "demo\n");
  // Adds read for others to owner read and write; the second setPermissions call below removes
  // only that bit.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  QString output;
  QString input;
  QTextStream in(&input);
  QTextStream out(&output);
  const QStringList args = {QStringLiteral("generate"),
                            QStringLiteral("Lending"),
                            QStringLiteral("--dry-run"),
                            QStringLiteral("--logon"),
                            logon_,
                            QStringLiteral("--user"),
                            QStringLiteral("demo"),
                            QStringLiteral("--password-file"),
                            file};
  // One stream receives both standard output and error, so the message is found wherever the
  // command writes it.
  EXPECT_EQ(RunBatchCommand(args, in, out, out), 1);
  EXPECT_TRUE(output.contains(QStringLiteral("may be read by others"))) << output.toStdString();
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  output.clear();
  // A Lending dry run, so the accepted call writes nothing to the site.
  EXPECT_EQ(RunBatchCommand(args, in, out, out), 0) << output.toStdString();
}

}  // namespace

// The program itself, as a scheduled job starts it: no display and no platform chosen, and
// options that Qt Gui would read as its own reach the command.
TEST_F(BatchTest, TheProgramRunsWithoutADisplayAndKeepsEveryOption) {
  // Starts the built batch program as a child process with the display and platform variables
  // removed, so it must run with no display available.
  QProcess batch;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // TestMain sets QT_QPA_PLATFORM to offscreen for this process; removing the variable keeps the
  // child from inheriting that choice.
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  batch.setProcessEnvironment(environment);
  const QString pdf = InHome(QStringLiteral("invoices.pdf"));
  // The password goes through standard input, and the channel is closed afterwards so the child
  // sees the end of its input.
  batch.start(QStringLiteral(TALLYVEX_BINARY_DIR "/tallyvex-batch"),
              {QStringLiteral("print"), QStringLiteral("Borrowing"), QStringLiteral("--session"),
               QStringLiteral("2026-02-28"), QStringLiteral("--pdf"), pdf, QStringLiteral("--logon"), logon_,
               QStringLiteral("--user"), QStringLiteral("demo"), QStringLiteral("--password-stdin")});
  batch.write("demo\n");
  batch.closeWriteChannel();
  // Waits at most a minute, and shows the child's error stream if the exit code is not 0.
  ASSERT_TRUE(batch.waitForFinished(60000));
  EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
  EXPECT_FALSE(PdfPages(pdf).isEmpty());
}
