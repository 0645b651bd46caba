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
#include "session/Session.h"
#include "tools/ConsoleUi.h"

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

// Throws instead of returning, so the first failed check ends the whole benchmark through main's
// handler.
void Check(bool condition, const QString& what) {
  if (!condition) throw std::runtime_error(("check failed: " + what).toStdString());
}

// A time as the clock and as the processor count it. On a machine shared with other work the
// clock runs on while the program waits for a processor; the processor time does not.
struct Span {
  double Wall = 0;
  double Processor = 0;
};

class Stopwatch {
 public:
  Stopwatch() { wall_.start(); }
  // Both times count from construction: the wall time from QElapsedTimer in nanoseconds, and the
  // processor time as std::clock ticks for the whole process.
  Span Elapsed() const {
    return {static_cast<double>(wall_.nsecsElapsed()) / 1e9,
            static_cast<double>(std::clock() - processor_) / CLOCKS_PER_SEC};
  }

 private:
  QElapsedTimer wall_;
  std::clock_t processor_ = std::clock();
};

// Sorts a copy. With an even count it averages the middle two, so {3, 1, 4, 2} gives 2.5.
double Median(QList<double> values) {
  std::sort(values.begin(), values.end());
  const qsizetype n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Wall and processor medians are taken separately, so the resulting pair may come from different
// repetitions.
Span Median(const QList<Span>& spans) {
  QList<double> wall, processor;
  for (const Span& span : spans) {
    wall << span.Wall;
    processor << span.Processor;
  }
  return {Median(wall), Median(processor)};
}

// QFile::copy does not overwrite, so the old copy is removed first.
void CopyFresh(const QString& from, const QString& to) {
  QFile::remove(to);
  if (!QFile::copy(from, to)) throw std::runtime_error(("Unable to copy to " + to).toStdString());
}

struct Times {
  Span Run;
  Span Floor;
  Span Pending;
  Span List;
};

// One measurement of a case on fresh copies of its database.
Times MeasureOnce(const BenchSite& site, const QString& seed, const QString& folder) {
  Times times;
  const QString runPath = folder + QStringLiteral("/run.db");
  const QString floorPath = folder + QStringLiteral("/floor.db");
  // Every repetition starts from a fresh copy of the seed, so an earlier run's invoices never
  // change the next run's input.
  CopyFresh(seed, runPath);
  {
    // The block ends the connection, session and ledger before the floor is written and the files
    // are read back.
    DatabaseConnection connection;
    connection.ConnectionString = QStringLiteral("Data Source=sqlite:") + runPath;
    connection.Open();
    Session session(connection);
    session.SessionUsername = BenchSite::Staff;
    session.SessionNVTGC = BenchSite::SiteCode;
    session.CurrentProcessType = ProcessType::Borrowing();
    InvoiceLedger ledger(session);

    // Each stopwatch brackets only its own step; the checks run after Elapsed and stay outside the
    // timed spans.
    const Stopwatch pending;
    const auto entry = BillingPeriod(session).FirstEntry();
    times.Pending = pending.Elapsed();
    Check(entry->BeginDate <= site.Begin() && entry->EndDate == site.End(), QStringLiteral("pending period"));
    // One pending invoice is expected per patron account.
    Check(entry->InvoicesPending == site.Customers().size(), QStringLiteral("pending invoices"));
    Check(entry->InvoicesPendingBalanceDue == site.PendingTotal(), QStringLiteral("pending balance"));

    // The list as the page first shows it: the sessions, then the three frames' figures.
    const Stopwatch listed;
    SessionsList list(session);
    list.LoadGeneratedEntries();
    for (int i = 0; i < std::min<qsizetype>(3, list.MainEntryList.size()); ++i)
      list.LoadEntryDetails(*list.MainEntryList[i]);
    times.List = listed.Elapsed();
    if (site.Size().HistoryInvoices > 0) {
      // The history spreads its invoices so that, with fewer invoices than sessions, each session
      // holds one invoice; the list length is therefore the smaller of the two.
      Check(list.MainEntryList.size() == std::min(site.Size().HistorySessions, site.Size().HistoryInvoices),
            QStringLiteral("sessions listed"));
      Check(list.MainEntryList[0]->InvoicesGenerated > 0, QStringLiteral("invoices of the newest session"));
    }

    const Stopwatch run;
    // The run covers the entry's dates, whose begin may lie before the site's.
    const bool committed = GenerationRun(session, ledger).GenerateInvoices(entry->BeginDate, entry->EndDate);
    times.Run = run.Elapsed();
    Check(committed, QStringLiteral("the run committed"));
  }

  // The floor is timed on its own fresh copy of the same seed, after the run's objects are gone.
  CopyFresh(seed, floorPath);
  const Stopwatch floor;
  site.WriteFloor(floorPath);
  times.Floor = floor.Elapsed();

  const QStringList written = WrittenRows(runPath);
  const QStringList expected = WrittenRows(floorPath);
  if (written != expected) {
    // Finds the first line that differs. When one list is a prefix of the other, i is the shorter
    // length, and value() shows '(none)' for the missing side.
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

// "0.123 s (0.045 s)": the clock's time, then the processor's.
QString Shown(const Span& span) {
  return QStringLiteral("%1 s (%2 s)").arg(span.Wall, 0, 'f', 3).arg(span.Processor, 0, 'f', 3);
}

struct Result {
  BenchCase Size;
  Times Median;
};

Result Measure(const BenchCase& size, int repeat, const QString& folder) {
  // The site and its seed are built once per case, outside every timed span; each repetition only
  // copies the seed.
  const BenchSite site(size, QDate::currentDate());
  const QString seed = folder + QStringLiteral("/seed.db");
  site.Create(seed);
  QList<Span> run, floor, pending, list;
  for (int r = 0; r < repeat; ++r) {
    const Times t = MeasureOnce(site, seed, folder);
    run << t.Run;
    floor << t.Floor;
    pending << t.Pending;
    list << t.List;
    out << QStringLiteral("  %1 charges, %2 history invoices, run %3: %4, floor %5, pending %6, list %7")
               .arg(size.Charges)
               .arg(size.HistoryInvoices)
               .arg(r + 1)
               .arg(Shown(t.Run), Shown(t.Floor), Shown(t.Pending), Shown(t.List))
        << Qt::endl;
  }
  return {size, {Median(run), Median(floor), Median(pending), Median(list)}};
}

void PrintTable(const QList<Result>& results, int repeat) {
  // The heading takes ChargesPerCustomer from the first result; main gives every case the same
  // value.
  out << Qt::endl
      << QStringLiteral(
             "Borrowing, %1 charges per patron account, embedded database; median of %2 runs; "
             "processor time in brackets")
             .arg(results.first().Size.ChargesPerCustomer)
             .arg(repeat)
      << Qt::endl
      << Qt::endl;
  out << "| charges | history invoices | run | floor | run / floor | per charge | pending figures | sessions list |"
      << Qt::endl;
  out << "|---:|---:|---:|---:|---:|---:|---:|---:|" << Qt::endl;
  for (const Result& r : results) {
    const Times& t = r.Median;
    // Per charge is the run's seconds * 1e6 / charges, so 0.5 s over 1000 charges shows 500 µs.
    out << QStringLiteral("| %1 | %2 | %3 | %4 | %5× (%6×) | %7 µs (%8 µs) | %9 | %10 |")
               .arg(QLocale(QLocale::English).toString(r.Size.Charges))
               .arg(QLocale(QLocale::English).toString(r.Size.HistoryInvoices))
               .arg(Shown(t.Run), Shown(t.Floor))
               .arg(t.Run.Wall / t.Floor.Wall, 0, 'f', 1)
               .arg(t.Run.Processor / t.Floor.Processor, 0, 'f', 1)
               .arg(t.Run.Wall * 1e6 / r.Size.Charges, 0, 'f', 0)
               .arg(t.Run.Processor * 1e6 / r.Size.Charges, 0, 'f', 0)
               .arg(Shown(t.Pending), Shown(t.List))
        << Qt::endl;
  }
  // How the cost of one charge grows with the size of the run (without history).
  QList<Result> plain;
  for (const Result& r : results)
    if (r.Size.HistoryInvoices == 0) plain << r;
  if (plain.size() > 1) {
    // Compares the last plain case with the first in the order given, not by size. For example,
    // 0.5 s for 1000 charges and 12 s for 20000 give 12 / 0.5 / 20 = 1.2, so each charge costs a
    // fifth more.
    const Span& large = plain.last().Median.Run;
    const Span& small = plain.first().Median.Run;
    const double sizes = static_cast<double>(plain.last().Size.Charges) / plain.first().Size.Charges;
    out << Qt::endl
        << QStringLiteral("Cost per charge at %1 charges over that at %2: %3× (processor %4×)")
               .arg(plain.last().Size.Charges)
               .arg(plain.first().Size.Charges)
               .arg(large.Wall / small.Wall / sizes, 0, 'f', 2)
               .arg(large.Processor / small.Processor / sizes, 0, 'f', 2)
        << Qt::endl;
  }
}

// Parses a comma-separated list of counts. Empty parts are skipped, so '1000,,5000' gives [1000,
// 5000], while a blank or negative part throws.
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
  // By default there are three cases, with 1000, 5000 and 20000 pending charges, plus a history
  // case of 1000 charges over 100000 earlier invoices.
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
  const QCommandLineOption keep(QStringLiteral("keep"),
                                QStringLiteral("Keep the databases of the last case in this folder (seed.db as "
                                               "filled, run.db after the run, floor.db after the floor)."),
                                QStringLiteral("folder"));
  parser.addOptions({sizes, perCustomer, history, historyCharges, repeat, keep});
  parser.process(app);

  try {
    // Without a properties file the log is silent, as at a site that keeps no log.
    ConfigureLoggingFrom(QString());
    // A message box is printed: the run's error box, if any, says why the check that follows fails.
    QTextStream err(stderr);
    ConsoleUi ui(err);
    const CurrentUiScope uiScope(ui);
    // The temporary folder is removed on exit. With --keep the files go to the given folder
    // instead; each case overwrites seed.db, run.db and floor.db, so the last case's files remain.
    QTemporaryDir temporary;
    if (!temporary.isValid()) throw std::runtime_error("Unable to create a temporary folder");
    const QString folder = parser.isSet(keep) ? parser.value(keep) : temporary.path();
    if (!QDir().mkpath(folder)) throw std::runtime_error(("Unable to create " + folder).toStdString());
    // Only the first number counts; an empty list gives the default, and 0 becomes 1.
    const int repeats = std::max(1, Numbers(parser.value(repeat)).value(0, 1));
    const int per = std::max(1, Numbers(parser.value(perCustomer)).value(0, 10));

    QList<BenchCase> cases;
    // One case per --charges value, without history and with HistorySessions left at its default.
    for (int charges : Numbers(parser.value(sizes))) cases << BenchCase{charges, per};
    const int historyInvoices = Numbers(parser.value(history)).value(0, 0);
    // The history case is added after the plain cases, with its own pending count; a history of 0
    // leaves it out.
    if (historyInvoices > 0)
      cases << BenchCase{Numbers(parser.value(historyCharges)).value(0, 1000), per, historyInvoices};

    QList<Result> results;
    for (const BenchCase& size : cases) results << Measure(size, repeats, folder);
    // There are no results when --charges is empty and --history is 0, and then nothing is
    // printed.
    if (!results.isEmpty()) PrintTable(results, repeats);
    return 0;
  } catch (const AppError& error) {
    // Errors go to standard output, like the report, and the exit code is 1.
    out << "tallyvex-bench: " << error.Message() << Qt::endl;
  } catch (const std::exception& error) {
    out << "tallyvex-bench: " << error.what() << Qt::endl;
  }
  return 1;
}
