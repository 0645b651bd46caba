#pragma once
#include "invoices/InvoiceDetails.h"

#include <QDialog>

class DataGrid;
class InvoiceLedger;
class InvoicePrinter;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class Session;

// "Invoice Details": one invoice with its customer, totals and status, and its payments,
// items and tracking history on three tabs. Every change goes through the ledger and is
// followed by a reload of the whole window, also when the change failed, so the window always
// shows the invoice as the database holds it.
//
// Created once when the program starts and reused: the caller sets InvNo, enables
// CancelButton unless the invoice is cancelled, shows the window modally and then reads
// Cancelled and the text of CurrentStatus.
class TInvoiceDetailForm : public QDialog {
  Q_OBJECT
 public:
  TInvoiceDetailForm(Session& session, InvoiceLedger& ledger, InvoicePrinter& printer, QWidget* parent = nullptr);

  QString InvNo;
  bool Cancelled = false;

  // Reloads everything for InvNo; a different invoice from the one shown starts on the
  // payments tab, the same one keeps the tab.
  void RefreshQueries();
  const InvoiceView& Shown() const { return view_; }

  // The commands.
  void AddPaymentButtonClick();
  void VoidPaymentClick();
  void CancelButtonClick();
  void PrintButtonClick();
  void AddItemButtonClick();
  void EditItemClick();
  void DeleteItemClick();
  // The context menus' items follow the selected row when they open.
  void PaymentsPopupOpening();
  void ItemsPopupOpening();

  // Invoice information.
  QLabel* InvoiceNumber;
  QLabel* Generated;
  QLabel* BeginDate;
  QLabel* EndDate;
  QLabel* TotalAmount;
  QLabel* TotalPayments;
  QLabel* BalanceDue;
  QLabel* CurrentStatus;
  QPushButton* PrintButton;
  QPushButton* CancelButton;
  // Customer.
  QGroupBox* CustomerGroup;
  QLabel* SymbolLabel;
  QLineEdit* Symbol;
  QLabel* NameLabel;
  QLineEdit* CustomerName;
  QLineEdit* Number;
  QLineEdit* Phone;
  QLineEdit* Fax;
  QPlainTextEdit* ShippingAddress;
  QPlainTextEdit* BillingAddress;
  QLineEdit* ArticleBillingCategory;
  QLineEdit* LoanBillingCategory;
  QLabel* DepartmentLabel;
  QLineEdit* Department;
  QCheckBox* DoclineEFTS;
  QCheckBox* OverrideQSF;
  // Tabs.
  QTabWidget* PageControl;
  QWidget* PaymentsTab;
  QWidget* ItemsTab;
  QWidget* TrackingTab;
  QLineEdit* PaymentAmount;
  QLineEdit* ReferenceNumber;
  QComboBox* PaymentMethod;
  QLineEdit* PaymentNote;
  QPushButton* AddPaymentButton;
  DataGrid* PaymentsGrid;
  QMenu* PaymentsPopup;
  QAction* VoidPaymentItem;
  DataGrid* ItemsGrid;
  QLineEdit* DetailAmount;
  QComboBox* DetailType;
  QLineEdit* DetailNote;
  QPushButton* AddItemButton;
  QMenu* ItemsPopup;
  QAction* EditItem;
  QAction* DeleteItem;
  DataGrid* TrackingGrid;

  static inline const QString PaymentsView = QStringLiteral("Invoice Payments");
  static inline const QString ItemsView = QStringLiteral("Invoice Items");
  static inline const QString TrackingView = QStringLiteral("Invoice Tracking");

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildInformation();
  QWidget* BuildCustomer();
  QWidget* BuildPaymentsTab();
  QWidget* BuildItemsTab();
  QWidget* BuildTrackingTab();
  void Connect(QPushButton* button, void (TInvoiceDetailForm::*command)());
  void Connect(QAction* action, void (TInvoiceDetailForm::*command)());
  void ShowInvoice();
  void ShowHeader(const InvoiceHeader& header);
  void ResetEntryFields();
  void UpdateAddPaymentButton();
  void UpdateAddItemButton();
  // Runs a change, then reloads whether it succeeded or not; its error still reaches the
  // command guard.
  void ChangeAndReload(const std::function<void()>& change);
  void ReloadAfterFailure();
  // The selected row of a grid in its list, or -1.
  static int SelectedRow(const DataGrid* grid);
  Field PaymentField(int row, const QString& name) const;
  Field ItemField(int row, const QString& name) const;

  Session& session_;
  InvoiceLedger& ledger_;
  InvoicePrinter& printer_;
  InvoiceView view_;
};
