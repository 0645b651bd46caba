/*
 * Builds and runs the program's main window: a header with the current process-type label and two
 * buttons, a side bar of four checkable process-type items in one exclusive group, the invoice
 * tabs or the EFTS panel, and a status line with a progress bar. Construction builds the widgets
 * and reads the last process type from the user settings. The first show queues FormShow, which
 * creates the session and the objects that work on it, then walks the start-up steps in order.
 * Side-bar clicks go through dxSideBar1ChangeSelectedItem to ChangeProcessType, which retitles the
 * window and reloads the pages for the chosen type. Closing saves the current type and grid
 * layout, and destruction frees the session's users before the session itself.
 */
#include "app/Main.h"

#include "app/Application.h"
#include "app/Artwork.h"
#include "session/LocalInfo.h"
#include "session/Session.h"
#include "session/SiteChecks.h"
#include "logon/DM.h"
#include "data/Error.h"
#include "efts/widgets/EFTSPage.h"
#include "generation/widgets/GenerationPages.h"
#include "invoices/Ledger.h"
#include "invoices/widgets/InvoiceDetail.h"
#include "invoices/widgets/SearchInvoices.h"
#include "printing/InvoicePrinter.h"
#include "reports/InvoiceDocument.h"
#include "logon/widgets/Logon.h"
#include "logon/LogonSettings.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "reports/widgets/GridLayouts.h"
#include "reports/widgets/ReportPreview.h"
#include "reports/widgets/ReportsBox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Starts null; nothing in this file assigns it.
TMainForm* MainForm = nullptr;

namespace {
// The settings value holding the stored name of the last process type; it is written on the first
// run and on close, and read by FormCreate.
const QString kLastProcess = QStringLiteral("Tallyvex/Last Process");

// The process type a side-bar item stands for: its caption is the type's display name.
ProcessType ProcessTypeOf(const QAbstractButton* item) { return ProcessType::FromDisplayName(item->text()); }

// Each page starts empty with a vertical layout, so CreateSession can later add its contents
// through layout().
QWidget* EmptyPage(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  new QVBoxLayout(page);
  return page;
}
}  // namespace

// Only the widgets and the settings read happen here; the session waits for the first show.
TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), LogonSettingsFileName(Paths::ExecutableFolder() + QStringLiteral("Logon.dbc")) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(ApplicationTitle);
  setWindowIcon(QIcon(Artwork::SideBarImage(1)));
  BuildLayout();
  FormCreate();
}

// FormDestroy runs in the derived destructor's body, before the QMainWindow base destroys the
// child widgets, so the objects that use the session go while the widgets they sit in still exist.
TMainForm::~TMainForm() { FormDestroy(); }

// ---------------------------------------------------------------------------------------------
// Layout

void TMainForm::BuildLayout() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 0, 6, 4);
  layout->setSpacing(4);
  layout->addWidget(BuildHeader());

  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildSideBar());
  middle->addWidget(BuildPages(), 1);
  layout->addLayout(middle, 1);
  layout->addWidget(BuildStatusLine());
  setCentralWidget(central);

  // The window cannot shrink below 800 by 600, and centring comes after the resize so that it uses
  // the final frame size.
  resize(890, 614);
  setMinimumSize(800, 600);
  CentreOnScreen();
}

QWidget* TMainForm::BuildHeader() {
  // The strip and the controls share one cell, the controls on top, so the strip runs under
  // them across the whole width.
  auto* header = new QWidget;
  // The fixed 48-pixel height matches the height the strip image is drawn at.
  header->setFixedHeight(48);
  auto* stack = new QGridLayout(header);
  stack->setContentsMargins(0, 0, 0, 0);

  cxImage1 = new QLabel;
  cxImage1->setObjectName(QStringLiteral("cxImage1"));
  cxImage1->setScaledContents(true);
  // The Ignored size policy keeps the 890-pixel pixmap from setting the header's minimum width,
  // and scaled contents stretch or shrink the image to the header's actual width.
  cxImage1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  cxImage1->setPixmap(Artwork::HeaderStrip(890, 48));
  stack->addWidget(cxImage1, 0, 0);

  auto* controls = new QWidget;
  // The label shows the Borrowing display name until ChangeProcessType sets the real one.
  ProcessTypeLabel = new QLabel(ProcessType::Borrowing().DisplayName());
  ProcessTypeLabel->setObjectName(QStringLiteral("ProcessTypeLabel"));
  QFont labelFont(QStringLiteral("Arial"));
  labelFont.setBold(true);
  labelFont.setPixelSize(16);
  ProcessTypeLabel->setFont(labelFont);
  QPalette navy = ProcessTypeLabel->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  ProcessTypeLabel->setPalette(navy);

  SearchButton = new QPushButton(QStringLiteral("&Search Invoices"));
  SearchButton->setObjectName(QStringLiteral("SearchButton"));
  connect(SearchButton, &QPushButton::clicked, this, [this] { RunCommand([this] { SearchButtonClick(); }); });
  PrinterSetupButton = new QPushButton(QStringLiteral("Printer Setup"));
  PrinterSetupButton->setObjectName(QStringLiteral("PrinterSetupButton"));
  connect(PrinterSetupButton, &QPushButton::clicked, this,
          [this] { RunCommand([this] { PrinterSetupButtonClick(); }); });

  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(10, 4, 10, 4);
  row->addWidget(ProcessTypeLabel);
  row->addStretch();
  row->addWidget(SearchButton);
  row->addWidget(PrinterSetupButton);
  stack->addWidget(controls, 0, 0);
  return header;
}

QWidget* TMainForm::BuildSideBar() {
  dxSideBar1 = new QWidget;
  dxSideBar1->setObjectName(QStringLiteral("dxSideBar1"));
  dxSideBar1->setFixedWidth(132);
  dxSideBar1->setAutoFillBackground(true);
  QPalette sideBarColours = dxSideBar1->palette();
  sideBarColours.setColor(QPalette::Window, QColor(227, 239, 255));
  dxSideBar1->setPalette(sideBarColours);

  // One group, "Process Type", whose caption is not shown; it keeps one selected link.
  dxSideBarGroupProcessType = new QWidget(dxSideBar1);
  dxSideBarGroupProcessType->setObjectName(QStringLiteral("dxSideBarGroupProcessType"));
  dxSideBarGroupProcessType->setWindowTitle(QStringLiteral("Process Type"));
  auto* groupLayout = new QVBoxLayout(dxSideBarGroupProcessType);
  groupLayout->setContentsMargins(4, 8, 4, 8);
  FProcessTypeLinks = new QButtonGroup(this);
  // Because the group is exclusive, checking one item unchecks the previous one, so buttonToggled
  // fires twice: once with checked false and once with checked true.
  FProcessTypeLinks->setExclusive(true);

  // ProcessTypeOf later reads the type back from each item's caption, so the captions must stay
  // equal to the process types' display names.
  auto addItem = [&](const char* name, const QString& caption) {
    auto* item = new QToolButton(dxSideBarGroupProcessType);
    item->setObjectName(QString::fromLatin1(name));
    item->setText(caption);
    item->setCheckable(true);
    item->setAutoRaise(true);
    item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    item->setIconSize(QSize(32, 32));
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    groupLayout->addWidget(item);
    FProcessTypeLinks->addButton(item);
    return item;
  };
  dxSideBarBorrowing = addItem("dxSideBarBorrowing", ProcessType::Borrowing().DisplayName());
  dxSideBarDocumentDelivery = addItem("dxSideBarDocumentDelivery", ProcessType::DocDel().DisplayName());
  dxSideBarLending = addItem("dxSideBarLending", ProcessType::Lending().DisplayName());
  dxSideBarEFTS = addItem("dxSideBarEFTS", ProcessType::EFTS().DisplayName());
  groupLayout->addStretch();
  // No item is checked yet, so every item gets image 0; this runs before the toggle handler is
  // connected, so it starts no switch.
  MarkSelectedProcessType();

  // Only the newly checked item is acted on; the signal for the item being unchecked is ignored.
  connect(FProcessTypeLinks, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* item, bool checked) {
    if (checked) RunCommand([&] { dxSideBar1ChangeSelectedItem(static_cast<QToolButton*>(item)); });
  });

  auto* sideBarLayout = new QVBoxLayout(dxSideBar1);
  sideBarLayout->setContentsMargins(0, 0, 0, 0);
  sideBarLayout->addWidget(dxSideBarGroupProcessType);
  return dxSideBar1;
}

QWidget* TMainForm::BuildPages() {
  auto* area = new QWidget;
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);

  InvoicePageControl = new QTabWidget;
  InvoicePageControl->setObjectName(QStringLiteral("InvoicePageControl"));
  NonInvoicedTab = EmptyPage(QStringLiteral("NonInvoicedTab"));
  GeneratedTab = EmptyPage(QStringLiteral("GeneratedTab"));
  ReportsTabSheet = EmptyPage(QStringLiteral("ReportsTabSheet"));
  InvoicePageControl->addTab(NonInvoicedTab, QStringLiteral("&Non-Invoiced"));
  InvoicePageControl->addTab(GeneratedTab, QStringLiteral("&Previous Invoices"));
  InvoicePageControl->addTab(ReportsTabSheet, QStringLiteral("&Reports"));
  // Previous Invoices is the tab shown first.
  InvoicePageControl->setCurrentWidget(GeneratedTab);
  // Switching tabs clears the status line, so text from the other tab does not linger.
  connect(InvoicePageControl, &QTabWidget::currentChanged, this, [this] { ShowStatus(QString()); });

  EFTSPanel = EmptyPage(QStringLiteral("EFTSPanel"));
  // The panel stays hidden until ChangeProcessType picks EFTS, which then hides the tab widget
  // instead.
  EFTSPanel->hide();

  layout->addWidget(InvoicePageControl);
  layout->addWidget(EFTSPanel);
  return area;
}

QWidget* TMainForm::BuildStatusLine() {
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  StatusGroupBox = new QGroupBox;
  StatusGroupBox->setObjectName(QStringLiteral("StatusGroupBox"));
  StatusLabel = new QLabel(StatusGroupBox);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  auto* statusLayout = new QHBoxLayout(StatusGroupBox);
  statusLayout->setContentsMargins(6, 2, 6, 2);
  statusLayout->addWidget(StatusLabel);
  StatusProgressBar = new QProgressBar;
  StatusProgressBar->setObjectName(QStringLiteral("StatusProgressBar"));
  StatusProgressBar->setTextVisible(false);
  StatusProgressBar->setFixedWidth(200);
  // The bar starts empty and without text; ShowProgress gives it a range, and ShowStatus turns its
  // text on while the status line has text.
  StatusProgressBar->reset();
  layout->addWidget(StatusGroupBox, 1);
  layout->addWidget(StatusProgressBar);
  return line;
}

void TMainForm::CentreOnScreen() {
  // Moves the frame's centre onto the centre of the available screen area. For example, an 890 by
  // 614 frame on an area centred at (960, 520) lands with its top-left at about (515, 213).
  // Without a primary screen, the window stays where it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

// ---------------------------------------------------------------------------------------------
// Session and the operations other windows call

Session& TMainForm::CurrentSession() const {
  // Throws AppError before CreateSession has run and after FormDestroy; HasSession lets callers
  // check first.
  if (!FSession) throw AppError(QStringLiteral("The session has not been started."));
  return *FSession;
}

// Follows the same rule as CurrentSession: the ledger and the printer are created with the session
// and reset with it.
InvoiceLedger& TMainForm::Ledger() const {
  if (!FLedger) throw AppError(QStringLiteral("The session has not been started."));
  return *FLedger;
}

InvoicePrinter& TMainForm::Printer() const {
  if (!FPrinter) throw AppError(QStringLiteral("The session has not been started."));
  return *FPrinter;
}

QString TMainForm::InitKey(const QString& Key, bool DisplayError) {
  return CurrentSession().InitKey(Key, DisplayError);
}

void TMainForm::ShowStatus(const QString& Text) {
  StatusLabel->setText(Text);
  CurrentUi().ProcessEvents();
  // The progress bar's text is shown only while the status line is not empty.
  StatusProgressBar->setTextVisible(!Text.isEmpty());
}

void TMainForm::ShowProgress(int position, int maximum) {
  // A maximum of zero or less means there is no range, so the bar is reset to empty. Otherwise the
  // position is clamped: ShowProgress(150, 100) fills the bar at 100, and ShowProgress(-5, 100)
  // shows 0.
  if (maximum <= 0) {
    StatusProgressBar->reset();
    return;
  }
  StatusProgressBar->setRange(0, maximum);
  StatusProgressBar->setValue(qBound(0, position, maximum));
}

// Creates each object after the ones passed to its constructor: session, ledger, report output,
// document printer, invoice printer, detail form and search windows. The three page contents come
// last and go into the empty tabs made by BuildPages. FormDestroy frees them in roughly the
// opposite order.
void TMainForm::CreateSession() {
  FSession = std::make_unique<Session>(VarnelDM->VarnelConnection);
  FSession->OwnerWindow = this;
  // Carries the value FormCreate read, so SelectFirstProcessType can start on it.
  FSession->LastProcess = FLastProcessAtCreate;
  // The session reports its progress through this window's status line and progress bar.
  FSession->ShowStatus = [this](const QString& text) { ShowStatus(text); };
  FSession->ShowProgress = [this](int position, int maximum) { ShowProgress(position, maximum); };
  FLedger = std::make_unique<InvoiceLedger>(*FSession);
  // A statement that waits for another workstation says so on the status line, painted at
  // once and without handling input in the middle of the statement.
  VarnelDM->VarnelConnection.WaitNotice = [this, before = QString()](bool waiting) mutable {
    if (waiting) before = StatusLabel->text();
    StatusLabel->setText(waiting ? QStringLiteral("Waiting for another workstation to finish its changes...") : before);
    StatusLabel->repaint();
  };
  FReportOutput = std::make_unique<PrintPreviewOutput>(this);
  FInvoiceDocuments = std::make_unique<InvoiceDocumentPrinter>(*FReportOutput);
  FPrinter = std::make_unique<InvoicePrinter>(*FSession, *FInvoiceDocuments);
  FInvoiceDetailForm = std::make_unique<TInvoiceDetailForm>(*FSession, *FLedger, *FPrinter, this);
  FSearchWindows = std::make_unique<InvoiceSearchWindows>(*FSession, *FLedger, *FInvoiceDetailForm, *FPrinter);
  FGenerationPages = new GenerationPages(*FSession, *FLedger, *FPrinter, *FSearchWindows, NonInvoicedTab, GeneratedTab);
  AddResetViewMenuItem(GenerationPages::GeneratedInvoicesView, *FGenerationPages->GeneratedInvoicesGrid);
  FReportsBox = new ReportsBox(*FSession, *FReportOutput, ReportsBoxNames::ReportsPage(), ReportsTabSheet);
  ReportsTabSheet->layout()->addWidget(FReportsBox);
  FEFTSPage = new EFTSPage(*FSession, *FReportOutput, EFTSPanel);
  EFTSPanel->layout()->addWidget(FEFTSPage);
}

// ---------------------------------------------------------------------------------------------
// Window events

void TMainForm::FormCreate() {
  // Logging is configured first so that every later step can log.
  ConfigureLogging();
  FLog.Info(QStringLiteral("Tallyvex Logging Initialized"));

  // The first run creates the program's key with "Borrowing" but starts on the first process
  // type the staff member may use; later runs start where the last one closed.
  auto key = Settings::UserVarnelKey();
  // The presence of the Tallyvex group is what marks a later run.
  if (key->childGroups().contains(QStringLiteral("Tallyvex"))) {
    FLastProcessAtCreate = key->value(kLastProcess).toString();
    FLog.Debug(QStringLiteral("Last Process retrieved from registry: %1").arg(FLastProcessAtCreate));
  } else {
    key->setValue(kLastProcess, ProcessType::Borrowing().StoredName());
  }
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show queues the start-up; later show events just reach the base class.
  if (FShown) return;
  FShown = true;
  // The start-up runs once the window is on the screen, from the message loop, so that its
  // dialogs are modal over a visible main window.
  QTimer::singleShot(0, this, &TMainForm::FormShow);
}

void TMainForm::FormShow() {
  // Runs once: the session exists from the first run on.
  FShown = true;
  // An existing session means the start-up has already run.
  if (FSession) return;
  CreateSession();
  Session& session = *FSession;

  // 1. Logon settings.
  try {
    // Each failure before the logon shows its message with no parent window and stops the program,
    // so nothing after it runs.
    VarnelDM->InitializeLogonSettings(LogonSettingsFileName);
  } catch (const AppError& error) {
    StartupFailure(error.Message(), QStringLiteral("Tallyvex"));
    return;
  }

  // 2. Database connection (its after-connect step sets the session options).
  try {
    VarnelDM->VarnelConnection.Open();
  } catch (const AppError& error) {
    StartupFailure(QStringLiteral("Unable to connect to database:\r\n\r\n") + error.Message(),
                   QStringLiteral("Tallyvex"));
    return;
  }

  // 3 and 4. Version check and logon. Nobody is logged on yet, so an error here ends the
  // program like every other failure before the logon.
  try {
    const QString clientVersion = ClientVersion();
    // A refused version stops the program without a message from this method.
    if (!VersionAccepted(session, clientVersion)) {
      Stop();
      return;
    }
    TLogonForm logon(session, *VarnelDM);
    const TLogonSettings& settings = *VarnelDM->LogonSettings();
    // The logon dialog shows the server and database joined by a backslash, as in
    // "SERVER1\Billing".
    logon.SetConnectionHint(settings.DataSource() + QLatin1Char('\\') + settings.InitialCatalog());
    logon.SetVersion(QStringLiteral("Version ") + clientVersion);
    // A cancelled logon stops the program like a failure, but without a message.
    if (logon.Execute() != QDialog::Accepted) {
      Stop();
      return;
    }
  } catch (const AppError& error) {
    StartupFailure(error.Message(), QStringLiteral("Tallyvex"));
    return;
  }

  // From here on the staff member is logged on: an error ends the start-up where it stands
  // and the application's error handler shows it; the window stays open.
  try {
    // The title base is set here because SelectFirstProcessType below runs ChangeProcessType,
    // which builds the full title from it.
    FTitleBase = QStringLiteral("Varnel Tallyvex - ");
    LoadPrintDataPath();
    SetOperatingMode(session);
    // Without access to any module the window is closed, and no process type is selected.
    if (!ApplyStaffAccess()) return;
    SelectFirstProcessType();
    FGenerationPages->FormShowSortOrder();
    // Printer setup is offered only when the system reports at least one printer.
    PrinterSetupButton->setEnabled(CurrentUi().PrinterCount() > 0);
    // The grid layout is restored after the first process-type switch has filled the pages.
    RestoreGridLayout(GenerationPages::GeneratedInvoicesView, *FGenerationPages->GeneratedInvoicesGrid);
  } catch (const AppError& error) {
    ShowApplicationError(error.Message());
  }
}

void TMainForm::LoadPrintDataPath() {
  FPrinter->LoadPrintDataPath();
  // The path is copied so that PrintDataPath can return it without going through the printer.
  FPrintDataPath = FPrinter->FPrintDataPath;
}

bool TMainForm::ApplyStaffAccess() {
  // Each side-bar item is shown only for a module the staff member may use; SelectFirstProcessType
  // later skips the hidden ones.
  const StaffAccess access = ReadStaffAccess(*FSession);
  dxSideBarBorrowing->setVisible(access.Borrowing);
  dxSideBarDocumentDelivery->setVisible(access.DocDel);
  dxSideBarLending->setVisible(access.Lending);
  dxSideBarEFTS->setVisible(access.EFTS);
  if (access.AnyBillingModule()) return true;
  CurrentUi().MessageBox(this, QStringLiteral("You do not have access to any of the billing modules."),
                         QStringLiteral("Invalid Access"), MsgIcon::Error);
  // close() goes through closeEvent and FormCloseQuery as usual, because FStartupStopped is not
  // set here.
  close();
  return false;
}

void TMainForm::SelectFirstProcessType() {
  Session& session = *FSession;
  // Starts on the stored type if its item is still visible. Otherwise it starts on the first
  // visible item in side-bar order, whose caption then becomes the session's last process.
  QToolButton* stored = SideBarItem(ProcessType::FromStoredName(session.LastProcess));
  if (stored && ItemVisible(stored)) {
    SelectProcessType(ProcessTypeOf(stored));
  } else {
    for (QToolButton* item : {dxSideBarBorrowing, dxSideBarDocumentDelivery, dxSideBarLending, dxSideBarEFTS}) {
      if (ItemVisible(item)) {
        SelectProcessType(ProcessTypeOf(item));
        session.LastProcess = item->text();
        break;
      }
    }
  }
  // The selection above ran the switch already; the page contents rely on it running once
  // more for the process type now current.
  ChangeProcessType(session.CurrentProcessType);
}

void TMainForm::Stop() {
  // The flag is set before the hide, so any later close is accepted without FormCloseQuery or
  // FormClose.
  FStartupStopped = true;
  hide();
  // Ends the message loop when the program runs one; FormClose does not run.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(1);
}

void TMainForm::StartupFailure(const QString& text, const QString& caption) {
  CurrentUi().MessageBox(nullptr, text, caption, MsgIcon::Error);
  Stop();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // After a stopped start-up the window closes at once and nothing is saved.
  if (FStartupStopped) {
    event->accept();
    return;
  }
  // If the query refuses, the window stays open.
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

bool TMainForm::FormCloseQuery() {
  if (!FSession) return true;
  QString text;
  if (FSession->IsGeneratingInvoices)
    text = QStringLiteral("You cannot close Tallyvex while you are generating invoices.");
  else if (FSession->IsDeletingInvoices)
    text = QStringLiteral("You cannot close Tallyvex while you are deleting invoices.");
  else
    return true;
  // Both refusals use the caption "Generating Invoices".
  CurrentUi().MessageBox(this, text, QStringLiteral("Generating Invoices"), MsgIcon::Error);
  return false;
}

void TMainForm::FormClose() {
  // Before the session exists there is nothing to save or close.
  if (!FSession) return;
  Session& session = *FSession;
  // The current type is saved by its stored name, so the next run's FormCreate reads it back.
  session.LastProcess = session.CurrentProcessType.StoredName();
  Settings::UserVarnelKey()->setValue(kLastProcess, session.LastProcess);
  // The grid layout is saved before the grid is closed, and the grid is closed before the
  // connection.
  StoreGridLayout(GenerationPages::GeneratedInvoicesView, *FGenerationPages->GeneratedInvoicesGrid);
  FGenerationPages->CloseGeneratedInvoicesGrid();
  VarnelDM->QCustomization.Close();
  VarnelDM->VarnelConnection.Close();
}

void TMainForm::FormDestroy() {
  // The wait notice captures this window and its status label, so it is cleared before they go.
  if (VarnelDM) VarnelDM->VarnelConnection.WaitNotice = nullptr;
  // The pages, the printer and the ledger work on the session, so they go first.
  delete FGenerationPages;
  FGenerationPages = nullptr;
  delete FEFTSPage;
  FEFTSPage = nullptr;
  FSearchWindows.reset();
  FInvoiceDetailForm.reset();
  FPrinter.reset();
  delete FReportsBox;
  FReportsBox = nullptr;
  FLedger.reset();
  FSession.reset();
}

void TMainForm::PrinterSetupButtonClick() { CurrentUi().PrinterSetup(this); }

void TMainForm::SearchButtonClick() {
  // Before the start-up has created the session, a click raises AppError instead of opening the
  // search.
  if (!FSearchWindows) throw AppError(QStringLiteral("The session has not been started."));
  FSearchWindows->ShowSearch(this);
}

// ---------------------------------------------------------------------------------------------
// Process types

QToolButton* TMainForm::SideBarItem(ProcessType processType) const {
  // Items are matched by the process type of their caption. A none type never matches, so it
  // yields null.
  for (QAbstractButton* item : FProcessTypeLinks->buttons())
    if (!processType.IsNone() && ProcessTypeOf(item) == processType) return static_cast<QToolButton*>(item);
  return nullptr;
}

// isHidden reflects the explicit hide done by ApplyStaffAccess, whereas isVisible would also be
// false while the main window itself is not shown yet.
bool TMainForm::ItemVisible(QToolButton* item) const { return !item->isHidden(); }

void TMainForm::SelectProcessType(ProcessType processType) {
  // Checking the item fires buttonToggled and so starts the switch. This does not happen when the
  // item is already checked or when no item matches.
  if (QToolButton* item = SideBarItem(processType)) item->setChecked(true);
}

void TMainForm::dxSideBar1ChangeSelectedItem(QToolButton* item) {
  Session& session = CurrentSession();
  // A generation run or a deletion lets the window handle clicks between its steps and reads
  // the current process type as it goes; switching now would carry the rest of it over to
  // another process type. The selection goes back to the type being worked on.
  // Likewise while a process-type switch is still loading its pages.
  if (session.IsGeneratingInvoices || session.IsDeletingInvoices || FChangingProcessType) {
    // Signals are blocked so that restoring the check starts no new switch. The icons were never
    // changed, so they need no update.
    const QSignalBlocker quiet(FProcessTypeLinks);
    if (QToolButton* current = SideBarItem(session.CurrentProcessType)) current->setChecked(true);
    return;
  }
  // Clicking the type that is already current does nothing.
  if (session.CurrentProcessType != ProcessTypeOf(item)) ChangeProcessType(ProcessTypeOf(item));
}

void TMainForm::MarkSelectedProcessType() {
  for (QAbstractButton* item : FProcessTypeLinks->buttons()) {
    // Image 1 marks the checked item and image 0 the rest; the index is also kept in the item's
    // imageIndex property.
    const int image = item == FProcessTypeLinks->checkedButton() ? 1 : 0;
    item->setIcon(QIcon(Artwork::SideBarImage(image)));
    item->setProperty("imageIndex", image);
  }
}

void TMainForm::ChangeProcessType(ProcessType processType) {
  Session& session = CurrentSession();
  // A switch never starts inside another: the window would end with parts of both.
  if (FChangingProcessType) return;
  const FlagScope changing(FChangingProcessType);
  const QString displayName = processType.DisplayName();

  QString title = FTitleBase + displayName;
  // With SharedServerSupport set to Yes, the title shows the user and the session's NVTGC, as in
  // "Varnel Tallyvex - <type> (USER1/SITE1)"; any other value shows the user alone. A BillingMode
  // other than LIVE appends the test-mode marker.
  if (InitKey(QStringLiteral("SharedServerSupport")) == QLatin1String("Yes"))
    title += QStringLiteral(" (%1/%2)").arg(session.SessionUsername, session.SessionNVTGC);
  else
    title += QStringLiteral(" (%1)").arg(session.SessionUsername);
  if (session.BillingMode != QLatin1String("LIVE")) title += QStringLiteral(" **** TEST MODE ****");
  setWindowTitle(title);

  ProcessTypeLabel->setText(displayName);
  // The icons follow the group's checked item, which the click or SelectProcessType has already
  // set.
  MarkSelectedProcessType();
  // The new type is stored before the pages reload, because their reload calls take no type
  // argument.
  session.CurrentProcessType = processType;

  // EFTS shows only the EFTS panel and informs only the EFTS page. Every other type reloads the
  // generation pages and the report list and shows the tabs and the search button.
  const bool efts = processType.IsEFTS();
  if (!efts) FGenerationPages->ProcessTypeChanged();
  if (!efts) FReportsBox->LoadReportList();
  if (efts) FEFTSPage->ProcessTypeChosen();
  SearchButton->setVisible(!efts);
  InvoicePageControl->setVisible(!efts);
  EFTSPanel->setVisible(efts);

  // These steps run for every type, EFTS included, so the generated-invoices grid is closed on
  // each switch.
  session.FLocalInfoProcessSpecificFields = LocalInfo::ProcessSpecificFields(processType);
  FGenerationPages->CloseGeneratedInvoicesGrid();
}
