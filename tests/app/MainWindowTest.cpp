// The main window after a successful start: mode and titles, the side bar from the staff
// member's access, the first process type, the switch, the status line, the log and closing.
#include "app/StartupHarness.h"
#include "efts/EFTSSessions.h"
#include "generation/widgets/EntryFrame.h"
#include "invoices/widgets/InvoiceDetail.h"
#include "invoices/widgets/SearchInvoices.h"
#include "support/ModalDialog.h"
#include "session/LocalInfo.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "reports/widgets/DataGrid.h"
#include "reports/widgets/GridLayouts.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <optional>

namespace {

using MainWindowTest = StartupHarness;

// Checks the four side-bar buttons in fixed order. isHidden rather than isVisible is used, so the
// result holds even when the window is not shown.
QStringList VisibleItems(TMainForm& form) {
  QStringList items;
  for (const char* name : {"dxSideBarBorrowing", "dxSideBarDocumentDelivery", "dxSideBarLending", "dxSideBarEFTS"}) {
    auto* item = form.findChild<QToolButton*>(QString::fromLatin1(name));
    if (!item->isHidden()) items.append(item->text());
  }
  return items;
}

TEST_F(MainWindowTest, HasTheComponentsOfItsLayout) {
  // Builds the window without running the start-up, so only its static layout is checked.
  CreateProgram();
  for (const char* name : {"cxImage1", "ProcessTypeLabel", "StatusLabel"}) Find<QLabel>(name);
  for (const char* name : {"SearchButton", "PrinterSetupButton"}) Find<QPushButton>(name);
  for (const char* name :
       {"dxSideBar1", "dxSideBarGroupProcessType", "NonInvoicedTab", "GeneratedTab", "ReportsTabSheet", "EFTSPanel"})
    Find<QWidget>(name);
  Find<QGroupBox>("StatusGroupBox");
  // The progress text stays hidden until a status is shown.
  EXPECT_FALSE(Find<QProgressBar>("StatusProgressBar")->isTextVisible());

  auto* pages = Find<QTabWidget>("InvoicePageControl");
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(0), QStringLiteral("&Non-Invoiced"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("&Previous Invoices"));
  EXPECT_EQ(pages->tabText(2), QStringLiteral("&Reports"));
  // The window opens on the second tab, Previous Invoices, not on the first.
  EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("GeneratedTab"));
  EXPECT_TRUE(Find<QWidget>("EFTSPanel")->isHidden());

  EXPECT_EQ(VisibleItems(*form), (QStringList{QStringLiteral("Borrowing"), QStringLiteral("Document Delivery"),
                                              QStringLiteral("Lending"), QStringLiteral("EFTS")}));
  // Asked for 64×64, the side-bar icon offers at most 32×32.
  EXPECT_EQ(Find<QToolButton>("dxSideBarLending")->icon().actualSize(QSize(64, 64)), QSize(32, 32));
  EXPECT_EQ(Find<QLabel>("ProcessTypeLabel")->font().pixelSize(), 16);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Tallyvex"));
  EXPECT_GE(form->minimumWidth(), 800);
  EXPECT_GE(form->minimumHeight(), 600);
}

TEST_F(MainWindowTest, TheWindowStartsTheLogFromTheVarnelFolderAndLogsTheStoredProcessType) {
  // No properties file beside the program (the test program's folder has none), so the one
  // in the Varnel folder's Billing folder is used.
  const QString logFile = TestHome() + QStringLiteral("/tallyvex.log");
  ASSERT_TRUE(QDir().mkpath(Paths::InVarnelRoot(QStringLiteral("Billing"))));
  QFile properties(Paths::InVarnelRoot(QStringLiteral("Billing/Tallyvex.log4d.props")));
  ASSERT_TRUE(properties.open(QIODevice::WriteOnly));
  // QString::arg fills only %1. The pattern's %p, %c, %m and %n pass through, giving lines like
  // "INFO TMainForm - message".
  properties.write(QStringLiteral("log4d.rootLogger=DEBUG,Log\n"
                                  "log4d.appender.Log=TLogFileAppender\n"
                                  "log4d.appender.Log.fileName=%1\n"
                                  "log4d.appender.Log.layout=TLogPatternLayout\n"
                                  "log4d.appender.Log.layout.pattern=%p %c - %m%n\n")
                       .arg(logFile)
                       .toUtf8());
  properties.close();
  // Its destructor resets logging from an empty path when the test leaves, even through a failed
  // ASSERT, so later tests write no log.
  struct SilentAfterwards {
    ~SilentAfterwards() { ConfigureLoggingFrom(QString()); }
  } silentAfterwards;

  // The stored process type is read at start-up and written to the log at DEBUG level.
  Settings::UserVarnelKey()->setValue(QStringLiteral("Tallyvex/Last Process"), QStringLiteral("Lending"));
  CreateProgram();
  QFile log(logFile);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("INFO TMainForm - Tallyvex Logging Initialized"),
                         QStringLiteral("DEBUG TMainForm - Last Process retrieved from registry: Lending")}));
}

TEST_F(MainWindowTest, ANormalStartShowsNoMessageAndWiresTheSessionToTheWindow) {
  QString hint;
  QString version;
  // Runs while the logon form is on screen, just before it is confirmed, so its hint and version
  // label can still be read.
  answer.beforeOK = [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() != QLatin1String("LogonForm") || !window->isVisible()) continue;
      hint = window->findChild<QLabel*>(QStringLiteral("imgApplication"))->toolTip();
      version = window->findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
    }
  };
  Start();
  EXPECT_EQ(hint, QStringLiteral("sqlite:") + site.db.Path() + QStringLiteral("\\Varnel"));
  EXPECT_EQ(version, QStringLiteral("Version ") + ClientVersion());
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QStringLiteral(" | ")).toStdString();
  Session& session = CurrentSession();
  EXPECT_EQ(session.SessionUsername, QStringLiteral("alice"));
  EXPECT_EQ(session.SessionNVTGC, QStringLiteral("ILL"));
  EXPECT_EQ(session.BillingMode, QStringLiteral("LIVE"));
  EXPECT_EQ(session.OwnerWindow, form.get());
  // PrintDataPath keeps a trailing separator.
  EXPECT_EQ(form->PrintDataPath(), TestHome() + QStringLiteral("/print/"));
  // The sessions list starts sorted by end date, and its sort box says so.
  EXPECT_EQ(Find<QComboBox>("SortOrderComboBox")->currentText(), QStringLiteral("End Date"));

  // A non-empty status also makes the progress text visible; the tab switch below hides it again.
  session.ShowStatus(QStringLiteral("Generating invoice 3 of 7"));
  EXPECT_EQ(Find<QLabel>("StatusLabel")->text(), QStringLiteral("Generating invoice 3 of 7"));
  EXPECT_TRUE(Find<QProgressBar>("StatusProgressBar")->isTextVisible());
  session.ShowProgress(3, 7);
  EXPECT_EQ(Find<QProgressBar>("StatusProgressBar")->value(), 3);
  // Switching pages clears the status line.
  Find<QTabWidget>("InvoicePageControl")->setCurrentIndex(0);
  EXPECT_TRUE(Find<QLabel>("StatusLabel")->text().isEmpty());
  EXPECT_FALSE(Find<QProgressBar>("StatusProgressBar")->isTextVisible());
}

TEST_F(MainWindowTest, TheModeAndTheSiteShowInTheTitle) {
  struct Case {
    bool shared;
    const char* live;
    const char* title;
    bool testModeNotice;
  };
  // " yes " is trimmed and upper-cased to LIVE, while "Y" means TEST. Shared-server titles add the
  // site to the user name, for example "alice/NORTH".
  const Case cases[] = {
      {false, "Yes", "Varnel Tallyvex - Borrowing (alice)", false},
      {false, "No", "Varnel Tallyvex - Borrowing (alice) **** TEST MODE ****", true},
      {true, " yes ", "Varnel Tallyvex - Borrowing (alice/NORTH)", false},
      {true, "Y", "Varnel Tallyvex - Borrowing (alice/NORTH) **** TEST MODE ****", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Keys are cleared and re-added for the case's site, because on a shared server only the
    // logged-on site's rows count.
    site.db.Exec(QStringLiteral("DELETE FROM Customization"));
    if (c.shared) {
      site.WriteLogonSettings({SiteLogin(QStringLiteral("NORTH")), SiteLogin(QStringLiteral("SOUTH"))});
      AddSiteKeys(QStringLiteral("NORTH"));
      // The staff row's site is set to match, so the logon lands on NORTH or on ILL.
      site.db.Exec(QStringLiteral("UPDATE Staff SET NVTGC = N'NORTH'"));
    } else {
      site.WriteLogonSettings({});
      AddSiteKeys(QStringLiteral("ILL"));
      site.db.Exec(QStringLiteral("UPDATE Staff SET NVTGC = N'ILL'"));
    }
    SetKey(QStringLiteral("SharedServerSupport"), c.shared ? QStringLiteral("Yes") : QStringLiteral("No"));
    SetKey(QStringLiteral("TallyvexLive"), QString::fromUtf8(c.live));
    ui.calls.clear();

    Start();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(CurrentSession().SharedServer, c.shared);
    // The mode picks the table set: TEST uses the TestMode-prefixed details table.
    EXPECT_EQ(CurrentSession().Tables.InvoiceDetailsTable,
              c.testModeNotice ? QStringLiteral("TestModeInvoiceDetails") : QStringLiteral("InvoiceDetails"));
    // Only TEST mode shows a message at start-up.
    EXPECT_EQ(ui.MessageTexts().size(), c.testModeNotice ? 1 : 0);
    if (c.testModeNotice) {
      EXPECT_EQ(ui.MessageBoxes().first().caption, QStringLiteral("Tallyvex Mode"));
    }
  }
}

TEST_F(MainWindowTest, TheSideBarOffersWhatTheStaffMemberMayBillAndStartsOnTheFirstOfIt) {
  struct Case {
    const char* borrowing;
    const char* docDel;
    const char* lending;
    const char* eftsActive;
    QStringList visible;
    const char* first;
  };
  // The lower-case "yes" for the EFTS key hides EFTS, because ReadStaffAccess needs exactly "Yes".
  // The first process type is the first offered item; its Word is "Doc Del", although the button
  // reads "Document Delivery".
  const Case cases[] = {
      {"Yes", "Yes", "Yes", "Yes", {"Borrowing", "Document Delivery", "Lending", "EFTS"}, "Borrowing"},
      {"No", "Yes", "Yes", "Yes", {"Document Delivery", "Lending", "EFTS"}, "Doc Del"},
      {"No", "No", "Yes", "yes", {"Lending"}, "Lending"},
      {"Yes", "No", "No", "Yes", {"Borrowing"}, "Borrowing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.visible.join(QStringLiteral(", ")).toStdString());
    site.db.Exec(QStringLiteral("UPDATE Staff SET TallyvexAccessBorrowing = N'%1', TallyvexAccessDocDel = N'%2', "
                                "TallyvexAccessLending = N'%3'")
                     .arg(QString::fromUtf8(c.borrowing), QString::fromUtf8(c.docDel), QString::fromUtf8(c.lending)));
    SetKey(QStringLiteral("EFTSActive"), QString::fromUtf8(c.eftsActive));
    Start();
    EXPECT_EQ(VisibleItems(*form), c.visible);
    EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QString::fromUtf8(c.first));
  }
}

TEST_F(MainWindowTest, TheFirstProcessTypeIsTheStoredOneWhenItIsOffered) {
  struct Case {
    std::optional<QString> stored;  // nothing: first run, no key yet
    bool eftsActive;
    const char* current;
    const char* lastProcess;
  };
  // Both "Doc Delivery" and "Document Delivery" restore Doc Del, and LastProcess keeps the stored
  // text. "Doc Del", the Word, is not recognised, so start-up falls back to Borrowing. So does a
  // stored EFTS that is no longer offered.
  const Case cases[] = {
      {std::nullopt, true, "Borrowing", "Borrowing"},
      {QStringLiteral("Lending"), true, "Lending", "Lending"},
      {QStringLiteral("Doc Delivery"), true, "Doc Del", "Doc Delivery"},
      {QStringLiteral("Document Delivery"), true, "Doc Del", "Document Delivery"},
      {QStringLiteral("EFTS"), true, "EFTS", "EFTS"},
      {QStringLiteral("EFTS"), false, "Borrowing", "Borrowing"},  // EFTS no longer offered
      {QStringLiteral("Doc Del"), true, "Borrowing", "Borrowing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored->toStdString() : "(first run)");
    // Removing the whole group gives the first-run case no key at all.
    Settings::UserVarnelKey()->remove(QStringLiteral("Tallyvex"));
    if (c.stored) Settings::UserVarnelKey()->setValue(QStringLiteral("Tallyvex/Last Process"), *c.stored);
    SetKey(QStringLiteral("EFTSActive"), c.eftsActive ? QStringLiteral("Yes") : QStringLiteral("No"));
    Start();
    EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QString::fromUtf8(c.current));
    EXPECT_EQ(CurrentSession().LastProcess, QString::fromUtf8(c.lastProcess));
    if (!c.stored) {
      EXPECT_EQ(StoredLastProcess(), QStringLiteral("Borrowing")) << "the first run creates the key";
    }
  }
}

TEST_F(MainWindowTest, ClosingStoresTheProcessTypeShownAndTheNextRunStartsThere) {
  Start();
  form->SelectProcessType(ProcessType::DocDel());
  EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("Doc Del"));
  EXPECT_TRUE(form->close());
  // The stored text is "Doc Delivery", not the Word "Doc Del", and closing also disconnects the
  // database.
  EXPECT_EQ(StoredLastProcess(), QStringLiteral("Doc Delivery"));
  EXPECT_FALSE(dm->VarnelConnection.Connected());

  Start();
  EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("Doc Del"));
  EXPECT_EQ(Find<QLabel>("ProcessTypeLabel")->text(), QStringLiteral("Document Delivery"));
}

TEST_F(MainWindowTest, DuringGenerationOrDeletionTheWindowNeitherClosesNorSwitchesProcessType) {
  struct Case {
    bool generating;
    bool deleting;
    const char* message;
  };
  // When both flags are set, the generating message wins.
  const Case cases[] = {
      {true, false, "You cannot close Tallyvex while you are generating invoices."},
      {false, true, "You cannot close Tallyvex while you are deleting invoices."},
      {true, true, "You cannot close Tallyvex while you are generating invoices."},
  };
  Start();
  form->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ui.calls.clear();
    // The flags are set directly here, without a FlagScope, so they are cleared by hand after the
    // loop.
    CurrentSession().IsGeneratingInvoices = c.generating;
    CurrentSession().IsDeletingInvoices = c.deleting;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(ui.MessageBoxes().size(), 1);
    EXPECT_EQ(ui.MessageBoxes().first().text, QString::fromUtf8(c.message));
    EXPECT_EQ(ui.MessageBoxes().first().caption, QStringLiteral("Generating Invoices"));
    EXPECT_EQ(ui.MessageBoxes().first().icon, MsgIcon::Error);
    EXPECT_EQ(ui.MessageBoxes().first().owner, QStringLiteral("MainForm"));
    EXPECT_TRUE(dm->VarnelConnection.Connected());

    // The run reads the process type as it goes: a click on the side bar meanwhile leaves
    // the process type and the selected item as they are.
    Find<QToolButton>("dxSideBarLending")->click();
    EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("Borrowing"));
    EXPECT_TRUE(Find<QToolButton>("dxSideBarBorrowing")->isChecked());
    EXPECT_FALSE(Find<QToolButton>("dxSideBarLending")->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Tallyvex - Borrowing (alice)"));
  }
  // Cleared so the final switch and close go through.
  CurrentSession().IsGeneratingInvoices = false;
  CurrentSession().IsDeletingInvoices = false;
  Find<QToolButton>("dxSideBarLending")->click();
  EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("Lending"));
  EXPECT_TRUE(form->close());
}

// A side-bar click that reaches the window while a switch or a confirmed run is loading (their
// status texts let input through) is ignored: the window ends on one process type, and the run
// invoices only the type that was confirmed.
TEST_F(MainWindowTest, ASideBarClickDuringASwitchOrARunIsIgnored) {
  const QDate billed = Clock::Today().addDays(-10);
  site.db.Exec("INSERT INTO Users (Username, LastName, FirstName) VALUES (N'ann', N'Archer', N'Ann')");
  // Two billed transactions, one Borrowing and one Lending, so the check at the end shows which
  // type the run invoiced.
  for (const auto& [number, processType] : {std::pair{1, "Borrowing"}, std::pair{2, "Lending"}})
    site.db.Exec(QStringLiteral("INSERT INTO Transactions (TransactionNumber, ProcessType, Username, InternalAcctNo, "
                                "LendingLibrary, LenderAddressNumber) VALUES (%1, N'%2', N'ann', 1, N'ABC', 1)")
                     .arg(number)
                     .arg(QString::fromLatin1(processType)));
  site.db.Exec("INSERT INTO LenderAddresses (LenderString, AddressNumber, LibraryName) VALUES (N'ABC', 1, N'Abbey')");
  site.db.Exec(
      QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate, Processed) VALUES "
                     "(1, 1, 5, '%1', N''), (2, 0, 7, '%1', N'')")
          .arg(billed.toString(Qt::ISODate)));
  Start();
  form->show();
  Session& session = CurrentSession();
  auto* lending = Find<QToolButton>("dxSideBarLending");
  // A queued click is delivered only when the event loop next runs during the work, which is how a
  // click arrives mid-switch or mid-run.
  auto clickLendingSoon = [lending] { QMetaObject::invokeMethod(lending, "click", Qt::QueuedConnection); };

  // During a switch: the click arrives while Document Delivery loads its pages.
  clickLendingSoon();
  form->SelectProcessType(ProcessType::DocDel());
  EXPECT_EQ(session.CurrentProcessType.Word(), QStringLiteral("Doc Del"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Tallyvex - Document Delivery (alice)"));
  EXPECT_TRUE(Find<QToolButton>("dxSideBarDocumentDelivery")->isChecked());
  EXPECT_FALSE(lending->isChecked());
  // The contact columns were refilled for the switch that completed, not for the ignored click.
  EXPECT_EQ(session.FLocalInfoProcessSpecificFields, LocalInfo::ProcessSpecificFields(ProcessType::DocDel()));

  // During a run and the refresh after it: a click at each status text.
  // The run ends before yesterday, so the pending figures after it are worked out afresh.
  form->SelectProcessType(ProcessType::Borrowing());
  auto* current = form->findChild<TEntryDetail*>(QStringLiteral("EntryDetailCurrent"));
  // The end date is two days after the billing date and eight days before today, so the run covers
  // both Billing rows.
  current->findChild<QDateEdit*>(QStringLiteral("DateEnd"))->setDate(billed.addDays(2));
  ASSERT_EQ(current->EndDateBoxDate(), billed.addDays(2));
  QStringList statuses;
  // Wraps the status callback so that every non-empty status queues a click. The original callback
  // is kept and restored after the run.
  const auto showStatus = session.ShowStatus;
  session.ShowStatus = [&](const QString& text) {
    if (!text.isEmpty()) clickLendingSoon();
    statuses << text;
    showStatus(text);
  };
  // Two queued answers to the run's two questions, taken in order.
  ui.answers = {MsgResult::Yes, MsgResult::No};
  Find<QPushButton>("GenerateInvoicesButton")->click();
  session.ShowStatus = showStatus;
  EXPECT_EQ(session.CurrentProcessType.Word(), QStringLiteral("Borrowing"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Tallyvex - Borrowing (alice)"));
  EXPECT_FALSE(lending->isChecked());
  // Only a Borrowing session is made, with detail 1 only; the Lending transaction's charge is left
  // unbilled.
  EXPECT_EQ(site.db.Scalar("SELECT GROUP_CONCAT(ProcessType) FROM InvoiceSessions"), QStringLiteral("Borrowing"));
  EXPECT_EQ(site.db.Scalar("SELECT GROUP_CONCAT(DetailNumber) FROM InvoiceDetails"), QStringLiteral("1"));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Gathering non-invoiced data...")));
}

TEST_F(MainWindowTest, TheSwitchShowsTheEftsPanelOrThePagesWithTheirLocalInfoColumns) {
  Start();
  auto* search = Find<QPushButton>("SearchButton");
  auto* pages = Find<QTabWidget>("InvoicePageControl");
  auto* efts = Find<QWidget>("EFTSPanel");

  // EFTS hides the search button and the pages and shows the EFTS panel instead.
  form->SelectProcessType(ProcessType::EFTS());
  EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("EFTS"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Tallyvex - EFTS (alice)"));
  EXPECT_TRUE(search->isHidden());
  EXPECT_TRUE(pages->isHidden());
  EXPECT_FALSE(efts->isHidden());
  // The panel starts on the previous month.
  EXPECT_EQ(Find<QLineEdit>("EFTSBeginDate")->text(),
            QLocale().toString(FirstOfPreviousMonth(Clock::Today()), QLocale::ShortFormat));
  // EFTS takes the Lending contact columns.
  EXPECT_EQ(CurrentSession().FLocalInfoProcessSpecificFields, LocalInfo::ProcessSpecificFields(ProcessType::Lending()));
  // Only the selected item has imageIndex 1; every other item has 0.
  for (const char* name : {"dxSideBarBorrowing", "dxSideBarDocumentDelivery", "dxSideBarLending", "dxSideBarEFTS"})
    EXPECT_EQ(Find<QToolButton>(name)->property("imageIndex").toInt(), QByteArray(name) == "dxSideBarEFTS" ? 1 : 0)
        << name;

  form->SelectProcessType(ProcessType::DocDel());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Tallyvex - Document Delivery (alice)"));
  EXPECT_FALSE(search->isHidden());
  EXPECT_FALSE(pages->isHidden());
  EXPECT_TRUE(efts->isHidden());
  EXPECT_EQ(CurrentSession().FLocalInfoProcessSpecificFields, LocalInfo::ProcessSpecificFields(ProcessType::DocDel()));
  EXPECT_EQ(Find<QToolButton>("dxSideBarDocumentDelivery")->property("imageIndex").toInt(), 1);
  EXPECT_EQ(Find<QToolButton>("dxSideBarEFTS")->property("imageIndex").toInt(), 0);

  // A process type without an item changes nothing.
  form->SelectProcessType(ProcessType());
  EXPECT_EQ(CurrentSession().CurrentProcessType.Word(), QStringLiteral("Doc Del"));
}

TEST_F(MainWindowTest, SearchInvoicesOpensTheSearchForTheProcessTypeShown) {
  Start();
  // The invoice details window exists from the start, hidden, until an invoice is opened.
  auto* details = form->findChild<TInvoiceDetailForm*>();
  ASSERT_NE(details, nullptr);
  EXPECT_FALSE(details->isVisible());

  form->SelectProcessType(ProcessType::DocDel());
  QString caption;
  WhenModal<TSearchInvoicesForm>([&caption](TSearchInvoicesForm* search) {
    caption = search->windowTitle();
    // Mode 0 and the shown process type are passed to the search window.
    EXPECT_EQ(search->Mode, 0);
    EXPECT_EQ(search->FProcessType, ProcessType::DocDel());
    search->reject();
  });
  Find<QPushButton>("SearchButton")->click();
  EXPECT_EQ(caption, QStringLiteral("Search Document Delivery Invoices"));
}

TEST_F(MainWindowTest, AMissingPrintDataFolderFallsBackToTheVarnelPrintFolder) {
  // A print-data folder that does not exist falls back to the Print folder under the root, with a
  // separator appended. The start-up warns but goes on.
  SetKey(QStringLiteral("TallyvexPrintDataPath"), TestHome() + QStringLiteral("/missing"));
  Start();
  const QString fallback = Paths::InVarnelRoot(QStringLiteral("Print"));
  EXPECT_EQ(form->PrintDataPath(), fallback + QDir::separator());
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  const auto box = ui.MessageBoxes().first();
  EXPECT_EQ(box.text,
            QStringLiteral("Print data path (%1/missing) does not exist. Defaulting to %2.").arg(TestHome(), fallback));
  EXPECT_EQ(box.caption, QStringLiteral("Print Data Path Error"));
  EXPECT_EQ(box.icon, MsgIcon::Warning);
  EXPECT_EQ(box.owner, QStringLiteral("MainForm"));
  EXPECT_FALSE(form->StartupStopped());
}

TEST_F(MainWindowTest, PrinterSetupIsOfferedOnlyWithAPrinter) {
  Start();
  // With no printer, the button is disabled. The second Start, with one printer, enables it.
  EXPECT_FALSE(Find<QPushButton>("PrinterSetupButton")->isEnabled());
  ui.printerCount = 1;
  Start();
  auto* button = Find<QPushButton>("PrinterSetupButton");
  ASSERT_TRUE(button->isEnabled());
  button->click();
  ASSERT_EQ(ui.calls.last().kind, QStringLiteral("PrinterSetup"));
  EXPECT_EQ(ui.calls.last().owner, QStringLiteral("MainForm"));
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheReportsPageListsTheProcessTypesReportsAndEmptiesItsGridAtASwitch) {
  // Two Borrowing reports and one Lending report for the site ILL. Only the current type's reports
  // are listed.
  site.db.Exec(QStringLiteral(
      "INSERT INTO ReportQueries (ReportNumber, ReportName, ReportCategory, ProcessType, NVTGC, ReportQuery1, "
      "InternalReportName) "
      "VALUES (1, N'Staff', N'Billing', N'Borrowing', N'ILL', N'SELECT Username FROM Staff', N'Staff'), "
      "(2, N'Another', N'Billing', N'Borrowing', N'ILL', N'SELECT 1 AS One', N'Another'), "
      "(3, N'Lending staff', N'Billing', N'Lending', N'ILL', N'SELECT Username FROM Staff', N'LendingStaff')"));
  Start();
  auto* list = Find<QTreeWidget>("ReportsListView");
  auto* grid = Find<DataGrid>("ReportsGridTableView");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // The list is in name order, so "Another" comes before "Staff" even though it was inserted
  // second.
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Another"));

  list->setCurrentItem(list->topLevelItem(1));
  // Running the Staff report fills the grid with one row and enables export. Its layout file is
  // missing, which raises the "Report file not found" message.
  Find<QPushButton>("GenerateReportButton")->click();
  EXPECT_EQ(grid->Model()->rowCount(), 1);
  EXPECT_EQ(Find<QLabel>("StatusLabel")->text(), QStringLiteral("1 row returned"));
  EXPECT_TRUE(Find<QPushButton>("ExportDataButton")->isEnabled());
  EXPECT_TRUE(ui.MessageTexts().last().startsWith(QStringLiteral("Report file not found.\r\n")));

  // A switch empties the grid to no columns, disables export and lists only Lending's reports.
  form->SelectProcessType(ProcessType::Lending());
  EXPECT_EQ(grid->Model()->columnCount(), 0);
  EXPECT_FALSE(Find<QPushButton>("ExportDataButton")->isEnabled());
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Lending staff"));
}

TEST_F(MainWindowTest, TheGeneratedInvoicesGridKeepsItsArrangementAcrossRuns) {
  Start();
  auto* grid = Find<DataGrid>("GeneratedInvoicesGrid");
  {
    const auto menu = grid->HeaderMenu();
    ASSERT_FALSE(menu->actions().isEmpty());
    // The header menu ends with the reset action.
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Reset To Default View"));
  }

  grid->SetDataset(site.db.Query(QStringLiteral("SELECT Username, NVTGC FROM Staff")));
  // Moving column 1 to the front, then closing, stores the new arrangement for the next run.
  grid->horizontalHeader()->moveSection(1, 0);
  EXPECT_TRUE(form->close());
  Start();
  grid = Find<DataGrid>("GeneratedInvoicesGrid");
  grid->SetDataset(site.db.Query(QStringLiteral("SELECT Username, NVTGC FROM Staff")));
  // The layout is restored explicitly after the data is set, because the columns must exist before
  // they can be moved.
  RestoreGridLayout(QStringLiteral("Generated Invoices"), *grid);
  EXPECT_EQ(grid->horizontalHeader()->logicalIndex(0), 1);
}

}  // namespace
