// The starter report projects of the administrator's tool: a catalogue report's (on the demo
// site's catalogue) and the built-in invoice documents.
#include "ToolRun.h"

#include "data/DatabaseConnection.h"
#include "data/SqliteConnection.h"
#include "reports/InvoiceDocument.h"
#include "reports/ReportProject.h"
#include "reports/StarterProject.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds the demo database and then asks for report 6 alone, the catalogue's lending report of a
// period. Because a --report is given, the EFTS starter report is not written, so the folder holds
// exactly one file.
TEST(ReportProjectCommand, WritesAWorkingStarterProjectPerCatalogueReport) {
  const QString database = InHome(QStringLiteral("demo.db"));
  const QString folder = InHome(QStringLiteral("Reports"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(RunTool({QStringLiteral("init-db"), database, QStringLiteral("--demo")}), 0);
  // The value is given as a separate argument here; the second run uses the --report=6 form.
  ASSERT_EQ(RunTool({QStringLiteral("write-report-projects"), database, folder, QStringLiteral("--report"),
                     QStringLiteral("6")}),
            0);
  const QString file = folder + QStringLiteral("/LendingChargesOfPeriod.rav");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

  // The project renders the report's own rows with the site's name and the money total.
  DatabaseConnection connection;
  connection.Attach(std::make_unique<SqliteConnection>(database));
  CatalogueReport lending;
  for (const CatalogueReport& report : ReadReportCatalogue(connection))
    if (report.ReportNumber == QLatin1String("6")) lending = report;
  const Dataset rows = StarterColumns(connection, lending.Statement);
  ASSERT_GT(rows.RowCount(), 0);
  Money total;
  // The project is rendered against the rows that the report's own statement returns, so the
  // expected total is summed from the Amount column of that same Dataset.
  for (const QVariantList& row : rows.rows) total += row[rows.ColumnIndex(QStringLiteral("Amount"))].value<Money>();

  ReportProject project;
  project.SetProjectFile(file);
  project.Open();
  // LibraryName is set as a parameter before rendering, so the page can be checked for the site's
  // name next to the Amount heading and the bold total.
  project.SetParam(QStringLiteral("LibraryName"), QStringLiteral("Demo Library"));
  project.SetDataset(ReportProject::kRows, rows);
  const RenderedReport report = project.Render(QStringLiteral("LendingChargesOfPeriod"));
  EXPECT_EQ(report.title, QStringLiteral("Lending charges of a period"));
  EXPECT_TRUE(report.landscape);
  EXPECT_TRUE(report.html.contains(QStringLiteral("Demo Library")));
  EXPECT_TRUE(report.html.contains(QStringLiteral("<th class=\"number\">Amount</th>")));
  EXPECT_TRUE(report.html.contains(QStringLiteral("<b>%1</b>").arg(total.ToCurrency()))) << report.html.toStdString();

  // An existing project is kept without --force; an unknown number is reported.
  WriteBytes(file, "edited by the site");
  QString out, err;
  // A well-formed run that still fails: report 6 is kept because its file exists and --force is
  // absent, and 99 is unknown. The exit code is therefore 1 rather than the usage code 2, and the
  // edited file must come back unchanged.
  EXPECT_EQ(RunTool({QStringLiteral("write-report-projects"), database, folder, QStringLiteral("--report=6"),
                     QStringLiteral("--report=99")},
                    &err, &out),
            1);
  EXPECT_TRUE(out.contains(QStringLiteral("Kept"))) << out.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("no billing report numbered 99"))) << err.toStdString();
  QFile kept(file);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("edited by the site"));
}

// The borrowing project is written by hand first, so the plain run keeps it and writes only the
// other two. --force then replaces it with a real project, and a folder that does not exist is a
// usage error with exit code 2.
TEST(InvoiceProjectCommand, WritesOneProjectPerProcessTypeAndKeepsAnEditedOne) {
  const QString folder = InHome(QStringLiteral("docs"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString borrowing = folder + QStringLiteral("/BorrowingInvoice.rav");
  WriteBytes(borrowing, QByteArray("edited"));
  ASSERT_EQ(RunTool({QStringLiteral("write-invoice-projects"), folder}), 0);
  EXPECT_EQ(ReadBytes(borrowing), QByteArray("edited"));
  for (const char* name : {"DocDelInvoice.rav", "LendingInvoice.rav"})
    EXPECT_TRUE(IsReportProjectFile(folder + QLatin1Char('/') + QLatin1String(name))) << name;
  ASSERT_EQ(RunTool({QStringLiteral("write-invoice-projects"), folder, QStringLiteral("--force")}), 0);
  EXPECT_TRUE(IsReportProjectFile(borrowing));
  EXPECT_EQ(RunTool({QStringLiteral("write-invoice-projects"), InHome(QStringLiteral("missing"))}), 2);
}

}  // namespace
