#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class Session;

// The type, amount and note of an invoice item: a new one (Mode 0, "Add Item Detail") or one
// being changed (Mode 1, "Update Item Detail"). It writes nothing: after OK the caller reads
// the three texts and compares them with the Original ones, which hold what the fields showed
// when the dialog appeared.
class TItemDetailForm : public QDialog {
  Q_OBJECT
 public:
  // Reads the item types offered (those of the live items table, also in TEST mode).
  explicit TItemDetailForm(Session& session, QWidget* parent = nullptr);

  int Mode = 0;
  QString OriginalType;
  QString OriginalAmount;
  QString OriginalNote;

  QLineEdit* DetailAmount;
  QComboBox* DetailType;
  QLineEdit* DetailNote;
  QPushButton* DetailButton;
  QPushButton* CancelButton;

  // Fills the three fields (the confirm button follows).
  void SetItem(const QString& type, const QString& amount, const QString& note);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void UpdateDetailButton();
};

// True when an item with this amount text and type text may be stored: both hold more than
// blanks and the type is not the request items' type, in any letter case.
bool ItemEntryComplete(const QString& amountText, const QString& typeText);
