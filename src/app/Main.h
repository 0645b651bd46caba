#pragma once
#include "platform/Log.h"
#include "session/ProcessType.h"

#include <QMainWindow>
#include <memory>

class EFTSPage;
class GenerationPages;
class InvoiceDocumentPrinter;
class InvoiceLedger;
class InvoicePrinter;
class InvoiceSearchWindows;
class PrintPreviewOutput;
class TInvoiceDetailForm;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class ReportsBox;
class Session;

// The main window: it runs the start-up (logon settings, connection, version check, logon,
// operating mode, staff access, first process type), owns the session for the run, switches
// between the process types of the side bar and keeps the status line. Other windows reach
// the session's operations through the global MainForm.
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The logon settings file the start-up loads: "Logon.dbc" in the executable's folder.
  QString LogonSettingsFileName;

  // The session of this run; it exists from the start of the start-up sequence on.
  Session& CurrentSession() const;
  bool HasSession() const { return FSession != nullptr; }
  // The invoice ledger operations on the session.
  InvoiceLedger& Ledger() const;
  // Prints invoices for the windows that print (PrintInvoices, PrintSingleInvoice).
  InvoicePrinter& Printer() const;

  // The value of a site configuration key (see Session::InitKey).
  QString InitKey(const QString& Key, bool DisplayError = true);
  // Writes the status line and lets the window repaint; an empty text clears it.
  void ShowStatus(const QString& Text);
  // The folder of the print data files, with a trailing separator.
  QString PrintDataPath() const { return FPrintDataPath; }
  // True once the start-up stopped (failure or cancelled logon): the program is ending.
  bool StartupStopped() const { return FStartupStopped; }

  // The process types.
  void SelectProcessType(ProcessType processType);
  void ChangeProcessType(ProcessType processType);
  void MarkSelectedProcessType();

  // The window's events, in the order of its life.
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  QWidget* BuildHeader();
  QWidget* BuildSideBar();
  QWidget* BuildPages();
  QWidget* BuildStatusLine();
  void CentreOnScreen();

  void CreateSession();
  // Start-up steps after the logon; the start-up goes on unless they say otherwise.
  bool ApplyStaffAccess();
  void SelectFirstProcessType();
  void LoadPrintDataPath();
  // Ends the start-up: the program terminates without FormClose.
  void Stop();
  void StartupFailure(const QString& text, const QString& caption);

  void dxSideBar1ChangeSelectedItem(QToolButton* item);
  void PrinterSetupButtonClick();
  void SearchButtonClick();
  void ShowProgress(int position, int maximum);
  QToolButton* SideBarItem(ProcessType processType) const;
  bool ItemVisible(QToolButton* item) const;

  Log FLog{"TMainForm"};
  std::unique_ptr<Session> FSession;
  std::unique_ptr<InvoiceLedger> FLedger;
  std::unique_ptr<InvoicePrinter> FPrinter;
  // The invoice windows: the details window, created hidden and reused, and the search
  // window that opens it.
  std::unique_ptr<TInvoiceDetailForm> FInvoiceDetailForm;
  std::unique_ptr<InvoiceSearchWindows> FSearchWindows;
  // The Non-Invoiced and Previous Invoices pages' contents; they work on the session.
  GenerationPages* FGenerationPages = nullptr;
  // The Reports page's contents and where its reports go (the print preview).
  std::unique_ptr<PrintPreviewOutput> FReportOutput;
  // Lays out the invoice documents of ours that printing names, into the print preview.
  std::unique_ptr<InvoiceDocumentPrinter> FInvoiceDocuments;
  ReportsBox* FReportsBox = nullptr;
  // The EFTS panel's contents; they work on the session.
  EFTSPage* FEFTSPage = nullptr;
  QString FTitleBase;
  QString FPrintDataPath;
  QString FLastProcessAtCreate;  // "Last Process" as FormCreate read it
  bool FShown = false;
  bool FStartupStopped = false;
  bool FChangingProcessType = false;  // a process-type switch is loading its pages

  QLabel* cxImage1;
  QLabel* ProcessTypeLabel;
  QPushButton* SearchButton;
  QPushButton* PrinterSetupButton;
  QWidget* dxSideBar1;
  QWidget* dxSideBarGroupProcessType;
  QButtonGroup* FProcessTypeLinks;
  QToolButton* dxSideBarBorrowing;
  QToolButton* dxSideBarDocumentDelivery;
  QToolButton* dxSideBarLending;
  QToolButton* dxSideBarEFTS;
  QTabWidget* InvoicePageControl;
  QWidget* NonInvoicedTab;
  QWidget* GeneratedTab;
  QWidget* ReportsTabSheet;
  QWidget* EFTSPanel;
  QGroupBox* StatusGroupBox;
  QLabel* StatusLabel;
  QProgressBar* StatusProgressBar;
};

// The program's main window.
extern TMainForm* MainForm;
