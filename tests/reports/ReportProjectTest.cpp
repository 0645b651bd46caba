/*
 * Tests ReportProject on its own. SetProjectFile and Open read a project file, SetParam,
 * SetDataset and Relate supply values, and Render fills a named report's template. Foreign, broken
 * or incomplete files and unknown reports raise an AppError whose message names the file and the
 * report. Templates use sections, inverted sections, counts, and totals kept separately for each
 * master row of a related dataset.
 */
#include "data/Error.h"
#include "reports/ReportProject.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Every case writes to the same path and replaces the file before it.
QString ProjectFile(const QByteArray& content) {
  const QString path = InHome(QStringLiteral("Reports/Test.rav"));
  WriteBytes(path, content);
  return path;
}

// Returns the AppError's message, or a marker text when nothing is thrown, so a missing error
// fails the contains checks; other exceptions pass through.
QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const AppError& error) {
    return error.Message();
  }
  return QStringLiteral("(no error)");
}

TEST(ReportProject, ForeignBrokenOrIncompleteProjectsGiveMessagesNamingFileAndReport) {
  struct Case {
    const char* name;
    QByteArray content;
    QString report;
    QString expected;  // a part of the message
  };
  // The cut-off case leaves elements unclosed, the unknown report is a valid file without report
  // B, and the broken template opens a rows section it never closes.
  const Case cases[] = {
      {"another engine's binary project", QByteArray("RAV\x01\x00\x02 binary layout", 20), QStringLiteral("A"),
       QStringLiteral("is not a Tallyvex report project")},
      {"another XML document", "<?xml version=\"1.0\"?><Project><Report name=\"A\"/></Project>", QStringLiteral("A"),
       QStringLiteral("is not a Tallyvex report project")},
      {"cut off", "<TallyvexReportProject version=\"1\"><Report name=\"A\"><Template>x", QStringLiteral("A"),
       QStringLiteral("is not a Tallyvex report project")},
      {"unknown report", ReportProjectText({{QStringLiteral("A"), QString(), QStringLiteral("x")}}),
       QStringLiteral("B"), QStringLiteral("has no report named \"B\"")},
      {"broken template", ReportProjectText({{QStringLiteral("A"), QString(), QStringLiteral("{{#rows}}x")}}),
       QStringLiteral("A"), QStringLiteral("The report \"A\" of the report project")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = ProjectFile(c.content);
    ReportProject project;
    project.SetProjectFile(path);
    // Open and Render run in one action, so the message comes from whichever of them throws first.
    const QString message = MessageOf([&] {
      project.Open();
      project.Render(c.report);
    });
    EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
    // The path appears in the message with the platform's native separators.
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
  }
  ReportProject missing;
  missing.SetProjectFile(InHome(QStringLiteral("none.rav")));
  // A missing file already fails at Open.
  EXPECT_TRUE(MessageOf([&] { missing.Open(); }).contains(QStringLiteral("cannot be opened")));
}

TEST(ReportProject, RelatedRowsAppearUnderTheirMasterRowWithTheirOwnTotals) {
  TestDatabase db;
  ReportProject project;
  project.SetProjectFile(
      ProjectFile(ReportProjectText({{QStringLiteral("EFTS"), QString(),
                                      QStringLiteral("{{#libraries}}[{{LendingLibrary}}:{{#charges}}{{"
                                                     "TransactionNumber}} {{/charges}}={{charges_totals.Amount}}]"
                                                     "{{/libraries}}")}})));
  project.Open();
  project.SetDataset(QStringLiteral("libraries"),
                     db.Query(QStringLiteral("SELECT 'AAA' AS LendingLibrary UNION ALL SELECT 'BBB' ORDER BY 1")));
  db.Exec(
      QStringLiteral("INSERT INTO Billing (TransactionNumber, Amount, Processed) VALUES (1, 2.5, 'AAA'), (2, 1, "
                     "'BBB'), (3, 0.5, 'AAA')"));
  // Processed is renamed LendingLibrary so the charges share the libraries' key column.
  project.SetDataset(QStringLiteral("charges"),
                     db.Query(QStringLiteral(
                         "SELECT TransactionNumber, Processed AS LendingLibrary, Amount FROM Billing ORDER BY 1")));
  // Inside each library section, charges lists only that library's rows and charges_totals sums
  // only them: AAA has 1 and 3 with 2.5 + 0.5 = 3, and BBB has 2 with 1.
  project.Relate(QStringLiteral("libraries"), QStringLiteral("charges"), {QStringLiteral("LendingLibrary")});
  EXPECT_EQ(project.Render(QStringLiteral("EFTS")).html,
            QStringLiteral("[AAA:1 3 =%1][BBB:2 =%2]")
                .arg(Money::FromWhole(3).ToCurrency(), Money::FromWhole(1).ToCurrency()));
}

TEST(ReportProject, AnEmptyValueLeavesOutItsSectionAndPrintsAsNothing) {
  TestDatabase db;
  ReportProject project;
  project.SetProjectFile(ProjectFile(ReportProjectText(
      {{QStringLiteral("Lines"), QString(),
        QStringLiteral("{{#rows}}{{Line}}|{{#Second}}{{Second}};{{/Second}}{{/rows}}{{#Site}}{{Site}}{{/Site}}"
                       "{{^Empty}}none{{/Empty}}[{{Empty}}]")}})));
  project.Open();
  project.SetParam(QStringLiteral("Site"), QStringLiteral("Hill"));
  // An empty string counts as empty, both for sections and for printing.
  project.SetParam(QStringLiteral("Empty"), QString());
  project.SetDataset(QStringLiteral("rows"),
                     db.Query(QStringLiteral("SELECT 'a' AS Line, 'b' AS Second UNION ALL SELECT 'c', '' "
                                             "UNION ALL SELECT 'd', NULL ORDER BY 1")));
  // Row a has Second b, so its section prints b;. For c the empty text and for d the null both
  // leave the section out. Site prints Hill, the inverted Empty section prints none, and
  // [{{Empty}}] prints [].
  EXPECT_EQ(project.Render(QStringLiteral("Lines")).html, QStringLiteral("a|b;c|d|Hillnone[]"));
}

}  // namespace
