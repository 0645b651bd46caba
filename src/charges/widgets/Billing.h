#pragma once
#include "charges/BillingCharges.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;

// "Update Billing Charges": the seven charge lines of one request, recalculated from the site's
// schedules whenever a selector changes or Refresh is pressed, and saved by Update. Opened
// modally for a request's transaction number; the result is OK only when the charges were
// saved.
//
//   TBillingForm form(session, owner);
//   form.tn = transactionNumber;
//   form.SavingCharges = [&](Money total) { ledger.ModifyInvoiceDetail(invoice, form.tn, total); };
//   if (form.exec() == QDialog::Accepted) ...
//
// SavingCharges runs inside the saving transaction, after the charges are written: what it
// changes is committed with them, and an error it raises undoes the whole save (the window then
// shows the error and stays open).
class TBillingForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBillingForm(Session& session, QWidget* parent = nullptr);

  // The request's transaction number, set before the window is shown.
  QString tn;
  BillingCharges::AlsoInTransaction SavingCharges;

  // Loads the request's charges and recalculates them; raises when the request cannot be read.
  void FormShow();
  void SLPropertiesChange() { RecalcAll(); }
  void SFPropertiesChange() { RecalcAll(); }
  void OF1PropertiesChange() { RecalcAll(); }
  void OF2PropertiesChange() { RecalcAll(); }
  void OF3PropertiesChange() { RecalcAll(); }
  void RefreshButtonClick() { RecalcAll(); }
  void UpdateButtonClick();
  void CancelButtonClick() { reject(); }

  // Recalculates the charge sheet from what the fields show and shows the result; on a
  // conversion error the fields show what was recalculated up to that step.
  void RecalcAll();

  const BillingCharges& Charges() const { return charges_; }

  // One row of the grid: the selector and its four fields.
  struct LineWidgets {
    QComboBox* Selector;
    QLineEdit* Base;
    QLineEdit* PerPage;
    QLineEdit* Quantity;
    QLineEdit* Total;
  };
  const LineWidgets& Line(ChargeLine line) const { return lines_[static_cast<int>(line)]; }

  QLabel* GrandTotalLabel;
  QLineEdit* BillingAmount;
  QLineEdit* BillingNote;
  QPushButton* RefreshButton;
  QPushButton* UpdateButton;
  QPushButton* CancelButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildWindow();
  LineWidgets BuildLine(ChargeLine line, const QString& prefix, const QString& perPageSuffix);
  void ShowChoices();
  // Between the window's fields and the charge sheet.
  void ReadFields();
  void WriteFields();

  Session& session_;
  BillingCharges charges_;
  std::array<LineWidgets, kChargeLineCount> lines_{};
  bool shown_ = false;
};
