// tallyvex-bench: times the generation run, the pending figures and the sessions list on an
// embedded database of a chosen size, beside the floor: the same rows written through the
// sqlite3 API with prepared statements in one transaction. Every run's rows are compared
// with the floor's, so a faster run that writes something else fails the benchmark.
#include "BenchSite.h"

#include "data/Error.h"
#include "generation/BillingPeriod.h"
#include "generation/GenerationRun.h"
#include "generation/SessionsList.h"
#include "invoices/Ledger.h"
#include "platform/Logging.h"
#include "platform/Ui.h"
#include "session/Session.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace {

QTextStream out(stdout);

// The run talks to nobody: a message box means something went wrong.
class BenchUi : public Ui {
 public:
  MsgResult MessageBox(QWidget*, const QString& text, const QString& caption, MsgIcon, MsgButtons) override {
    throw std::runtime_error(QStringLiteral("message box \"%1\": %2").arg(caption, text).toStdString());
  }
  std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  bool OpenDocument(const QString&) override { return false; }
  int PrinterCount() override { return 0; }
  void PrinterSetup(QWidget*) override {}
  void ProcessEvents() override {}
};

void Check(bool condition, const QString& what) {
  if (!condition) throw std::runtime_error(("check failed: " + what).toStdString());
}

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

double Median(QList<double> values) {
  std::sort(values.begin(), values.end());
  const qsizetype n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void CopyFresh(const QString& from, const QString& to) {
  QFile::remove(to);
  if (!QFile::copy(from, to)) throw std::runtime_error(("Unable to copy to " + to).toStdString());
}

struct Times {
  double Run = 0;
  double RunCpu = 0;  // processor time of the run: steadier than the clock on a shared machine
  double Floor = 0;
  double Pending = 0;
  double List = 0;
};

// One measurement of a case on fresh copies of its database.
Times MeasureOnce(const BenchSite& site, const QString& seed, const QString& folder) {
  Times times;
  const QString runPath = folder + QStringLiteral("/run.db");
  const QString floorPath = folder + QStringLiteral("/floor.db");
  CopyFresh(seed, runPath);
  {
    DatabaseConnection connection;
    connection.ConnectionString = QStringLiteral("Data Source=sqlite:") + runPath;
    connection.Open();
    Session session(connection);
    session.SessionUsername = BenchSite::Staff;
    session.SessionNVTGC = BenchSite::SiteCode;
    session.CurrentProcessType = ProcessType::Borrowing();
    InvoiceLedger ledger(session);

    QElapsedTimer timer;
    timer.start();
    const auto entry = BillingPeriod(session).FirstEntry();
    times.Pending = Seconds(timer);
    Check(entry->BeginDate <= site.Begin() && entry->EndDate == site.End(), QStringLiteral("pending period"));
    Check(entry->InvoicesPending == site.Customers().size(), QStringLiteral("pending invoices"));
    Check(entry->InvoicesPendingBalanceDue == site.PendingTotal(), QStringLiteral("pending balance"));

    // The list as the page first shows it: the sessions, then the three frames' figures.
    timer.start();
    SessionsList list(session);
    list.LoadGeneratedEntries();
    for (int i = 0; i < std::min<qsizetype>(3, list.MainEntryList.size()); ++i)
      list.LoadEntryDetails(*list.MainEntryList[i]);
    times.List = Seconds(timer);
    if (site.Size().HistoryInvoices > 0) {
      Check(list.MainEntryList.size() == std::min(site.Size().HistorySessions, site.Size().HistoryInvoices),
            QStringLiteral("sessions listed"));
      Check(list.MainEntryList[0]->InvoicesGenerated > 0, QStringLiteral("invoices of the newest session"));
    }

    timer.start();
    const std::clock_t cpuStart = std::clock();
    const bool committed = GenerationRun(session, ledger).GenerateInvoices(entry->BeginDate, entry->EndDate);
    times.RunCpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    times.Run = Seconds(timer);
    Check(committed, QStringLiteral("the run committed"));
  }

  CopyFresh(seed, floorPath);
  QElapsedTimer timer;
  timer.start();
  site.WriteFloor(floorPath);
  times.Floor = Seconds(timer);

  const QStringList written = WrittenRows(runPath);
  const QStringList expected = WrittenRows(floorPath);
  if (written != expected) {
    qsizetype i = 0;
    while (i < written.size() && i < expected.size() && written[i] == expected[i]) ++i;
    throw std::runtime_error(
        QStringLiteral("the run wrote other rows than expected (%1 rows, %2 expected); "
                       "first difference:\n  run:      %3\n  expected: %4")
            .arg(written.size())
            .arg(expected.size())
            .arg(written.value(i, QStringLiteral("(none)")), expected.value(i, QStringLiteral("(none)")))
            .toStdString());
  }
  return times;
}

struct Result {
  BenchCase Size;
  Times Median;
};

Result Measure(const BenchCase& size, int repeat, const QString& folder) {
  const BenchSite site(size, QDate::currentDate());
  const QString seed = folder + QStringLiteral("/seed.db");
  site.Create(seed);
  QList<double> run, runCpu, floor, pending, list;
  for (int r = 0; r < repeat; ++r) {
    const Times t = MeasureOnce(site, seed, folder);
    run << t.Run;
    runCpu << t.RunCpu;
    floor << t.Floor;
    pending << t.Pending;
    list << t.List;
    out << QStringLiteral(
               "  %1 charges, %2 history invoices, run %3: %4 s (processor %5 s, floor %6 s), "
               "pending %7 s, list %8 s")
               .arg(size.Charges)
               .arg(size.HistoryInvoices)
               .arg(r + 1)
               .arg(t.Run, 0, 'f', 3)
               .arg(t.RunCpu, 0, 'f', 3)
               .arg(t.Floor, 0, 'f', 3)
               .arg(t.Pending, 0, 'f', 3)
               .arg(t.List, 0, 'f', 3)
        << Qt::endl;
  }
  return {size, {Median(run), Median(runCpu), Median(floor), Median(pending), Median(list)}};
}

void PrintTable(const QList<Result>& results, int repeat) {
  out << Qt::endl
      << QStringLiteral("Borrowing, %1 charges per patron account, embedded database; median of %2 runs")
             .arg(results.first().Size.ChargesPerCustomer)
             .arg(repeat)
      << Qt::endl
      << Qt::endl;
  out << "| charges | history invoices | run | run, processor | floor | run / floor | per charge | pending figures "
         "| sessions list |"
      << Qt::endl;
  out << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|" << Qt::endl;
  for (const Result& r : results) {
    const Times& t = r.Median;
    out << QStringLiteral("| %1 | %2 | %3 s | %4 s | %5 s | %6× | %7 µs | %8 s | %9 s |")
               .arg(QLocale(QLocale::English).toString(r.Size.Charges))
               .arg(QLocale(QLocale::English).toString(r.Size.HistoryInvoices))
               .arg(t.Run, 0, 'f', 3)
               .arg(t.RunCpu, 0, 'f', 3)
               .arg(t.Floor, 0, 'f', 3)
               .arg(t.Run / t.Floor, 0, 'f', 1)
               .arg(t.Run * 1e6 / r.Size.Charges, 0, 'f', 0)
               .arg(t.Pending, 0, 'f', 3)
               .arg(t.List, 0, 'f', 3)
        << Qt::endl;
  }
  // How the cost of one charge grows with the size of the run (without history).
  QList<Result> plain;
  for (const Result& r : results)
    if (r.Size.HistoryInvoices == 0) plain << r;
  if (plain.size() > 1) {
    const auto perCharge = [](const Result& r) { return r.Median.Run / r.Size.Charges; };
    out << Qt::endl
        << QStringLiteral("Cost per charge at %1 charges over that at %2: %3×")
               .arg(plain.last().Size.Charges)
               .arg(plain.first().Size.Charges)
               .arg(perCharge(plain.last()) / perCharge(plain.first()), 0, 'f', 2)
        << Qt::endl;
  }
}

QList<int> Numbers(const QString& text) {
  QList<int> numbers;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (!ok || n < 0) throw std::runtime_error(("not a count: " + part).toStdString());
    numbers << n;
  }
  return numbers;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Times the generation run, the pending figures and the sessions "
                     "list against the floor of writing the same rows."));
  parser.addHelpOption();
  const QCommandLineOption sizes(QStringLiteral("charges"),
                                 QStringLiteral("Pending charges per case, comma-separated."), QStringLiteral("list"),
                                 QStringLiteral("1000,5000,20000"));
  const QCommandLineOption perCustomer(QStringLiteral("per-customer"), QStringLiteral("Charges per patron account."),
                                       QStringLiteral("n"), QStringLiteral("10"));
  const QCommandLineOption history(QStringLiteral("history"),
                                   QStringLiteral("Invoices of earlier sessions for the history case (0: none)."),
                                   QStringLiteral("n"), QStringLiteral("100000"));
  const QCommandLineOption historyCharges(QStringLiteral("history-charges"),
                                          QStringLiteral("Pending charges of the history case."), QStringLiteral("n"),
                                          QStringLiteral("1000"));
  const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("Runs per case; the median is shown."),
                                  QStringLiteral("n"), QStringLiteral("3"));
  parser.addOptions({sizes, perCustomer, history, historyCharges, repeat});
  parser.process(app);

  try {
    // Without a properties file the log is silent, as at a site that keeps no log.
    ConfigureLoggingFrom(QString());
    BenchUi ui;
    SetCurrentUi(&ui);
    QTemporaryDir folder;
    if (!folder.isValid()) throw std::runtime_error("Unable to create a temporary folder");
    const int repeats = std::max(1, Numbers(parser.value(repeat)).value(0, 1));
    const int per = std::max(1, Numbers(parser.value(perCustomer)).value(0, 10));

    QList<BenchCase> cases;
    for (int charges : Numbers(parser.value(sizes))) cases << BenchCase{charges, per};
    const int historyInvoices = Numbers(parser.value(history)).value(0, 0);
    if (historyInvoices > 0)
      cases << BenchCase{Numbers(parser.value(historyCharges)).value(0, 1000), per, historyInvoices};

    QList<Result> results;
    for (const BenchCase& size : cases) results << Measure(size, repeats, folder.path());
    if (!results.isEmpty()) PrintTable(results, repeats);
    return 0;
  } catch (const AppError& error) {
    out << "tallyvex-bench: " << error.Message() << Qt::endl;
  } catch (const std::exception& error) {
    out << "tallyvex-bench: " << error.what() << Qt::endl;
  }
  return 1;
}
