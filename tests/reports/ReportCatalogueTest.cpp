/*
 * Tests the report catalogue and placeholder handling on the shared ReportTest fixture. One part
 * covers which ReportQueries rows LoadReportList returns for the session's process type, with and
 * without a shared server, in what order, and that loading the list clears the result grid even
 * when reading fails. The other covers ProcessTags: it prompts through the scripted Ui for each
 * <#name,default> placeholder, then either substitutes the answers into the output or refuses and
 * leaves the output unchanged.
 */
#include "data/Error.h"
#include "ReportFixture.h"

namespace {

// Turns each entry into name#number, so order and identity are compared as one string list.
QStringList Names(const QList<ReportListEntry>& list) {
  QStringList names;
  for (const ReportListEntry& entry : list) names << entry.ReportName + QLatin1Char('#') + entry.ReportNumber;
  return names;
}

TEST_F(ReportTest, TheListHoldsTheProcessTypesReportsSortedByNameAndEmptiesTheGrid) {
  AddReport(1, QStringLiteral("Zeta charges"), QStringLiteral("SELECT 1"));
  AddReport(2, QStringLiteral("alpha charges"), QStringLiteral("SELECT 1"));
  AddReport(3, QStringLiteral("Lending only"), QStringLiteral("SELECT 1"), QStringLiteral("Lending"));
  AddReport(4, QStringLiteral("Other site"), QStringLiteral("SELECT 1"), QStringLiteral("Borrowing"),
            QStringLiteral("MED"));
  // Fills the grid first so the test can see that loading the list clears it.
  page.ShowResult(db.Query(QStringLiteral("SELECT 1 AS x")));

  // The sort ignores letter case, so alpha comes before Other and Zeta; report 3 belongs to
  // Lending and is left out, while report 4 of site MED is listed while SharedServer is false.
  EXPECT_EQ(Names(runner.LoadReportList()),
            (QStringList{QStringLiteral("alpha charges#2"), QStringLiteral("Other site#4"),
                         QStringLiteral("Zeta charges#1")}));
  EXPECT_FALSE(page.showing);

  session.SharedServer = true;
  // With a shared server, report 4 of site MED is no longer listed.
  EXPECT_EQ(Names(runner.LoadReportList()),
            (QStringList{QStringLiteral("alpha charges#2"), QStringLiteral("Zeta charges#1")}));
  session.CurrentProcessType = ProcessType::Lending();
  EXPECT_EQ(Names(runner.LoadReportList()), QStringList{QStringLiteral("Lending only#3")});

  // The grid empties even when the list cannot be read.
  page.ShowResult(db.Query(QStringLiteral("SELECT 1 AS x")));
  // With the catalogue table gone, the next read fails with a DatabaseError.
  db.Exec(QStringLiteral("DROP TABLE ReportQueries"));
  EXPECT_THROW(runner.LoadReportList(), DatabaseError);
  EXPECT_FALSE(page.showing);
}

TEST_F(ReportTest, PlaceholdersAreAskedOnceEachInOrderWithTheirDefaults) {
  // One case: the text, the scripted answers in order, each expected prompt as text|default, the
  // expected result and the expected output.
  struct Case {
    const char* name;
    QString input;
    std::deque<std::optional<QString>> answers;
    QStringList expectedPrompts;  // prompt|default
    bool expectedResult;
    QString expectedOutput;
  };
  // An empty optional scripts a cancelled input dialog.
  const std::optional<QString> cancel;
  // As traced by the cases, cancelling keeps a placeholder's default and the answer after it is
  // still asked for. Everything after the first comma is the default, further commas included. An
  // empty answer, or a cancel with no default, ends the run before the next prompt. Apostrophes in
  // answers are doubled, and answers are not searched for placeholders again.
  const Case cases[] = {
      {"start with default then end, first cancelled",
       QStringLiteral("d >= '<#Start,1/1/2014>' AND d < '<#End>'"),
       {cancel, QStringLiteral("2/1/2014")},
       {QStringLiteral("Enter value for Start:|1/1/2014"), QStringLiteral("Enter value for End:|")},
       true,
       QStringLiteral("d >= '1/1/2014' AND d < '2/1/2014'")},
      {"the same placeholder twice is asked once",
       QStringLiteral("<#Site> = x OR <#Site> = y"),
       {QStringLiteral("ILL")},
       {QStringLiteral("Enter value for Site:|")},
       true,
       QStringLiteral("ILL = x OR ILL = y")},
      {"letter case makes another placeholder",
       QStringLiteral("<#a> <#A>"),
       {QStringLiteral("1"), QStringLiteral("2")},
       {QStringLiteral("Enter value for a:|"), QStringLiteral("Enter value for A:|")},
       true,
       QStringLiteral("1 2")},
      {"an empty answer stops at once",
       QStringLiteral("<#a> <#b>"),
       {QStringLiteral("")},
       {QStringLiteral("Enter value for a:|")},
       false,
       QString()},
      {"cancel without default stops",
       QStringLiteral("<#a>"),
       {cancel},
       {QStringLiteral("Enter value for a:|")},
       false,
       QString()},
      {"names with blanks, a comma in the default",
       QStringLiteral("'<#First day,1,5>'"),
       {cancel},
       {QStringLiteral("Enter value for First day:|1,5")},
       true,
       QStringLiteral("'1,5'")},
      {"an apostrophe in an answer is doubled",
       QStringLiteral("N'<#Name>'"),
       {QStringLiteral("O'Brien')--")},
       {QStringLiteral("Enter value for Name:|")},
       true,
       QStringLiteral("N'O''Brien'')--'")},
      {"an answer is not scanned again",
       QStringLiteral("<#a>"),
       {QStringLiteral("<#a>")},
       {QStringLiteral("Enter value for a:|")},
       true,
       QStringLiteral("<#a>")},
      {"no placeholder asks nothing", QStringLiteral("SELECT 1"), {}, {}, true, QStringLiteral("SELECT 1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi script;
    script.inputs = c.answers;
    // The output is preset so a refused run can be seen to leave it untouched.
    QString output = QStringLiteral("unchanged");
    EXPECT_EQ(ProcessTags(script, c.input, output), c.expectedResult);
    QStringList prompts;
    for (const ScriptedUi::Call& call : script.calls) {
      EXPECT_EQ(call.caption, QStringLiteral("Enter variable information"));
      // Each prompt is recorded as its text and the default it offered, joined by |, in the form
      // of expectedPrompts.
      prompts << call.text + QLatin1Char('|') + call.offered;
    }
    EXPECT_EQ(prompts, c.expectedPrompts);
    EXPECT_EQ(output, c.expectedResult ? c.expectedOutput : QStringLiteral("unchanged"));
  }
}

TEST_F(ReportTest, AnUnclosedPlaceholderIsRefusedWithoutAsking) {
  QString output;
  // Two answers are ready, but neither may be used.
  ui.inputs = {QStringLiteral("x"), QStringLiteral("x")};
  EXPECT_FALSE(ProcessTags(ui, QStringLiteral("SELECT <#Start FROM x"), output));
  // The only call is the error message box; no input prompt is shown.
  ASSERT_EQ(ui.calls.size(), 1);
  EXPECT_EQ(ui.calls[0].kind, QStringLiteral("MessageBox"));
  EXPECT_EQ(ui.calls[0].caption, QStringLiteral("Report Error"));
}

}  // namespace
