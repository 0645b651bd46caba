#pragma once
#include "data/Dataset.h"
#include "invoices/InvoiceSearch.h"
#include "session/ProcessType.h"

#include <QDialog>

class DataGrid;
class InvoiceLedger;
class InvoicePrinter;
class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class Session;
class TInvoiceDetailForm;

// The invoice search window: finds the invoices of one process type and opens them in the
// invoice details window. In search mode (Mode 0) staff fill in criteria and search; in
// results-only mode (Mode 1) it lists what a statement supplied by the caller finds (a
// generated session's invoices) and opens a single invoice at once. Created for one use.
class TSearchInvoicesForm : public QDialog {
  Q_OBJECT
 public:
  TSearchInvoicesForm(Session& session, InvoiceLedger& ledger, TInvoiceDetailForm& details, InvoicePrinter& printer,
                      QWidget* parent = nullptr);

  int Mode = 0;
  ProcessType FProcessType;
  QString FCaption;
  bool Init = false;

  void SetCaption(const QString& Caption);
  // Closes the results and makes Query the results statement.
  void SetSearchQuery(const QString& Query);
  void SetProcessType(const ProcessType& processType) { FProcessType = processType; }

  // The commands.
  void SearchButtonClick();
  void ClearSearchButtonClick();
  void PrintButtonClick();
  void AddInvoiceItemToAllClick();
  void OpenSelectedInvoice();
  void OpenSingleResult();

  // The criteria as the fields hold them (dates left empty are no criterion).
  SearchCriteria Criteria() const;
  const Dataset& Results() const { return results_; }
  const QString& SearchQuery() const { return searchQuery_; }

  QGroupBox* CriteriaGroup;
  QDateEdit* BeginDate;
  QDateEdit* EndDate;
  QLineEdit* InvoiceNumber;
  QLineEdit* TransactionNumber;
  QLineEdit* ILLNumber;
  QLineEdit* Citation;
  QLabel* NameLabel;
  QLineEdit* Name;
  QLabel* SymbolLabel;
  QLineEdit* Symbol;
  QLineEdit* CheckRefNumber;
  QCheckBox* OnlyUnpaid;
  QCheckBox* IncludeCancelled;
  QLabel* InvoicesTotal;
  QPushButton* SearchButton;
  QPushButton* ClearSearchButton;
  QPushButton* PrintButton;
  DataGrid* ResultsGrid;
  QProgressBar* SearchProgress;
  QMenu* ResultsPopup;
  QAction* AddInvoiceItemToAll;
  QAction* FMenuItem;

  static inline const QString ResultsView = QStringLiteral("Search Results");

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildCriteria();
  void Connect(QPushButton* button, void (TSearchInvoicesForm::*command)());
  void FormShow();
  void FormActivate();
  void RunSearch();
  void ShowResultsSummary();
  // Runs the results statement again and selects the invoice when it is still found.
  void ReloadResults(const QString& selectInvoice = QString());
  void UpdatePrintButton();
  // Progress of a walk over the rows shown, in percent.
  void ShowProgress(int done, int total);
  void HideProgress();
  QString ResultText(int row, const QString& column) const;
  void EmptyDate(QDateEdit* date);

  Session& session_;
  InvoiceLedger& ledger_;
  TInvoiceDetailForm& details_;
  InvoicePrinter& printer_;
  QString searchQuery_;
  Dataset results_;
};

// Opens the search window in either mode over the main window, with the invoice details
// window and the printer it hands on.
class InvoiceSearchWindows {
 public:
  InvoiceSearchWindows(Session& session, InvoiceLedger& ledger, TInvoiceDetailForm& details, InvoicePrinter& printer)
      : session_(session), ledger_(ledger), details_(details), printer_(printer) {}

  // "Search {ProcessType} Invoices" for the session's current process type.
  void ShowSearch(QWidget* owner);
  // The invoices that Statement lists, under Caption, for the current process type.
  void ShowResults(QWidget* owner, const QString& caption, const QString& statement);

 private:
  Session& session_;
  InvoiceLedger& ledger_;
  TInvoiceDetailForm& details_;
  InvoicePrinter& printer_;
};
