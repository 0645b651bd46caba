#pragma once
#include "generation/BillingPeriod.h"
#include "generation/GenerationRun.h"
#include "generation/SessionsList.h"

#include <QObject>
#include <functional>

class ChangedMeanwhileError;
class DataGrid;
class InvoiceLedger;
class InvoicePrinter;
class InvoiceSearchWindows;
class QComboBox;
class QScrollBar;
class QToolButton;
class QWidget;
class Session;
class TEntryDetail;

// The main window's "Non-Invoiced" and "Previous Invoices" pages: the current billing period
// with its "Generate Invoices" command and the grid of the last run's invoices; the generated
// sessions three at a time with their sort order, scroll bar and commands. The pages gather
// input and show results; the billing period, the run and the sessions list do the work.
// The Previous Invoices page is its parent and deletes it.
class GenerationPages : public QObject {
  Q_OBJECT
 public:
  // The printer prints a session's invoices (its Print command); "View..." lists them in the
  // search window that searchWindows opens.
  GenerationPages(Session& session, InvoiceLedger& ledger, InvoicePrinter& printer, InvoiceSearchWindows& searchWindows,
                  QWidget* nonInvoicedTab, QWidget* generatedTab);

  // A process type was chosen: rebuilds the sessions list and the current period.
  void ProcessTypeChanged();
  // Empties the grid of the last run's invoices.
  void CloseGeneratedInvoicesGrid();
  // Shows the sort order in the sort box.
  void FormShowSortOrder();

  // The name of the grid's stored arrangement, restored once a run has rebuilt its columns.
  static inline const QString GeneratedInvoicesView = QStringLiteral("Generated Invoices");

  // The operations behind the pages.
  void RefreshCurrentEntry(const QDate& begin, const QDate& end);
  // Shows a new current entry and empties the grid of the last run's invoices.
  void ShowCurrentEntry(const std::shared_ptr<TCurrentEntry>& entry);
  void EntryDetailCurrentDateEndPropertiesEditValueChanged(const QDate& newEnd);
  void EntryDetailCurrentGenerateButtonClick();
  void LoadGeneratedInvoices(const QDate& begin, const QDate& end);
  void UpdateEntryScrollBar();
  void ShowEntries(bool afterScroll = false);
  void EntryScrollBarScroll(int position);
  void SortOrderComboBoxChange(int index);
  void SortOrderDownButtonClick();
  void SortOrderUpButtonClick();
  void ViewButtonClick(TEntryDetail* frame);
  void PrintButtonClick(TEntryDetail* frame);
  void DeleteButtonClick(TEntryDetail* frame);

  BillingPeriod& Period() { return period_; }
  GenerationRun& Run() { return run_; }
  SessionsList& Sessions() { return sessions_; }
  const std::shared_ptr<TCurrentEntry>& CurrentEntry() const { return currentEntry_; }

  TEntryDetail* EntryDetailCurrent;
  DataGrid* GeneratedInvoicesGrid;
  TEntryDetail* EntryDetail1;
  TEntryDetail* EntryDetail2;
  TEntryDetail* EntryDetail3;
  QScrollBar* EntryScrollBar;
  QComboBox* SortOrderComboBox;
  QToolButton* SortOrderDownButton;
  QToolButton* SortOrderUpButton;

 private:
  void BuildNonInvoicedPage(QWidget* page);
  void BuildGeneratedPage(QWidget* page);
  void ShowEntry(int index, TEntryDetail* frame);
  void SetScrollPositionQuietly(int position);
  void ShowPreviousInvoicesPage();
  void ShowChangedMeanwhile(const ChangedMeanwhileError& error, const QString& caption);

  Session& session_;
  InvoicePrinter& printer_;
  InvoiceSearchWindows& searchWindows_;
  BillingPeriod period_;
  GenerationRun run_;
  SessionsList sessions_;
  std::shared_ptr<TCurrentEntry> currentEntry_;
  QWidget* generatedTab_;
};
