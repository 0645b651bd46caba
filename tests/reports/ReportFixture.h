/*
 * ReportTest builds a fresh database, a Session on its connection and a ReportRunner whose result
 * view and report output are the same RecordingPage. Tests add catalogue rows with AddReport and
 * project files with WriteProject in the runner's reports folder. SetUp makes the fixture's
 * ScriptedUi the current one and TearDown removes it, so prompts and message boxes during a test
 * land in ui.calls.
 */
#pragma once
// A session on a fresh embedded site with a report catalogue, the scripted Ui, and a report
// page stand-in that records what reaches its grid and its report output.
#include "platform/widgets/ScriptedUi.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportProject.h"
#include "session/Session.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

// ShowResult and ClearResult keep showing in step with shown, so tests can tell whether the grid
// holds rows; Present only appends, so its list counts the reports presented.
struct RecordingPage : ReportResultView, ReportOutput {
  void ShowResult(const Dataset& rows) override {
    shown = rows;
    showing = true;
  }
  void ClearResult() override {
    shown = Dataset();
    showing = false;
  }
  void Present(const RenderedReport& report) override { presented.append(report); }

  Dataset shown;
  bool showing = false;
  QList<RenderedReport> presented;
};

class ReportTest : public testing::Test {
 protected:
  ReportTest() {
    // Message boxes report their owner by object name, which tests compare with MainForm.
    owner.setObjectName(QStringLiteral("MainForm"));
    session.OwnerWindow = &owner;
    // Status texts pile up in order, so tests read the latest with last().
    session.ShowStatus = [this](const QString& text) { statusTexts << text; };
    session.CurrentProcessType = ProcessType::Borrowing();
    runner.ReportsFolder = InHome(QStringLiteral("Reports"));
    QDir().mkpath(runner.ReportsFolder);
  }
  void SetUp() override { SetCurrentUi(&ui); }
  void TearDown() override { SetCurrentUi(nullptr); }

  // A catalogue row; the statement goes into the first piece.
  void AddReport(int number, const QString& name, const QString& statement,
                 const QString& processType = QStringLiteral("Borrowing"), const QString& site = QStringLiteral("ILL"),
                 const QString& internalName = QStringLiteral("Charges")) {
    // Apostrophes in the statement are doubled so it stays inside its N'' literal; the other
    // values go in as they are.
    db.Exec(
        QStringLiteral("INSERT INTO ReportQueries (ReportNumber, ReportName, ReportCategory, ProcessType, NVTGC, "
                       "ReportQuery1, InternalReportName) VALUES (%1, N'%2', N'Billing', N'%3', N'%4', N'%5', N'%6')")
            .arg(number)
            .arg(name, processType, site, QString(statement).replace(QLatin1Char('\''), QStringLiteral("''")),
                 internalName));
  }
  void WriteProject(const QString& internalName, const QList<ReportDefinition>& reports) {
    WriteBytes(runner.ReportsFolder + QLatin1Char('/') + internalName + QStringLiteral(".rav"),
               ReportProjectText(reports));
  }

  TestDatabase db;
  ScriptedUi ui;
  QWidget owner;
  // Declaration order matters: db comes before session, and session and page before runner,
  // because each is built from the ones above it.
  Session session{db.Connection()};
  RecordingPage page;
  ReportRunner runner{session, page, page};
  QStringList statusTexts;
};
