/*
 * Builds the item entry dialog: an amount field, an editable type combo filled from the session's
 * item types, a note field, and confirm and cancel buttons wired to accept and reject. Every edit
 * of the amount or type re-runs ItemEntryComplete, so the confirm button is enabled only while the
 * entry could be stored. When the dialog appears it titles itself by Mode and copies the current
 * field texts into the Original fields. A caller that edits an item therefore calls SetItem before
 * exec, so that the originals hold the item being changed.
 */
#include "invoices/widgets/ItemDetail.h"

#include "invoices/InvoiceDetails.h"
#include "session/InvoiceStatus.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The amount is only checked for holding more than blanks, not parsed as a number. The type is
// upper-cased on both sides before it is compared with InvoiceItemType::Transaction, so any letter
// case of that type is refused.
bool ItemEntryComplete(const QString& amountText, const QString& typeText) {
  const QString type = typeText.trimmed();
  return !amountText.trimmed().isEmpty() && !type.isEmpty() && type.toUpper() != InvoiceItemType::Transaction.toUpper();
}

TItemDetailForm::TItemDetailForm(Session& session, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ItemDetailForm"));
  DetailAmount = new QLineEdit(QStringLiteral("0.00"));
  DetailAmount->setObjectName(QStringLiteral("DetailAmount"));
  DetailAmount->setAlignment(Qt::AlignRight);
  DetailType = new QComboBox;
  DetailType->setObjectName(QStringLiteral("DetailType"));
  DetailType->setEditable(true);
  // Types typed by hand are never added to the list, so the choices stay those read from the
  // session.
  DetailType->setInsertPolicy(QComboBox::NoInsert);
  DetailType->lineEdit()->setMaxLength(50);
  DetailType->addItems(ItemDetailTypeChoices(session));
  // Clearing both the index and the edit text leaves the type blank, so a new item starts with no
  // type chosen.
  DetailType->setCurrentIndex(-1);
  DetailType->setEditText(QString());
  DetailNote = new QLineEdit;
  DetailNote->setObjectName(QStringLiteral("DetailNote"));
  DetailNote->setMaxLength(100);
  DetailButton = new QPushButton(QStringLiteral("Add Item"));
  DetailButton->setObjectName(QStringLiteral("DetailButton"));
  DetailButton->setDefault(true);
  DetailButton->setEnabled(false);
  CancelButton = new QPushButton(QStringLiteral("Cancel"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Amount:"), DetailAmount);
  form->addRow(QStringLiteral("&Type:"), DetailType);
  form->addRow(QStringLiteral("&Note:"), DetailNote);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(DetailButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(380);

  connect(DetailAmount, &QLineEdit::textChanged, this, &TItemDetailForm::UpdateDetailButton);
  connect(DetailType, &QComboBox::editTextChanged, this, &TItemDetailForm::UpdateDetailButton);
  connect(DetailButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // The connections above are made after the fields were filled, so the button state is computed
  // once here. With "0.00" and a blank type, the check gives false and the button stays disabled.
  UpdateDetailButton();
}

// Each setter emits the change signal connected in the constructor, so the confirm button follows
// the new texts.
void TItemDetailForm::SetItem(const QString& type, const QString& amount, const QString& note) {
  DetailType->setEditText(type);
  DetailAmount->setText(amount);
  DetailNote->setText(note);
}

void TItemDetailForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TItemDetailForm::FormShow() {
  // Only Mode 1 gives the update wording; every other value shows the add wording.
  const bool update = Mode == 1;
  setWindowTitle(update ? QStringLiteral("Update Item Detail") : QStringLiteral("Add Item Detail"));
  DetailButton->setText(update ? QStringLiteral("Update Item") : QStringLiteral("Add Item"));
  // Taken at show time, after any SetItem, so the caller can compare the texts after OK with what
  // the item held.
  OriginalType = DetailType->currentText();
  OriginalAmount = DetailAmount->text();
  OriginalNote = DetailNote->text();
}

void TItemDetailForm::UpdateDetailButton() {
  DetailButton->setEnabled(ItemEntryComplete(DetailAmount->text(), DetailType->currentText()));
}
