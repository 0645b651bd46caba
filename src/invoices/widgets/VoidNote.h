#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "Void Payment Confirmation": asks why a payment is being voided. Accepted (Void) once the
// note holds any character, blanks included; Cancel, Escape and the window frame reject it.
class TVoidNoteForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVoidNoteForm(QWidget* parent = nullptr);

  QLineEdit* Note;
  QPushButton* VoidButton;
  QPushButton* CancelButton;

 private:
  void NoteChange();
};
