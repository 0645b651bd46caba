/*
 * Builds the void-note dialog: a wrapping prompt, a note field capped at 100 characters, and Void
 * and Cancel buttons pushed to the right by a stretch. Void starts disabled and NoteChange
 * switches it on as text arrives, so accept is reachable only with a note.
 */
#include "invoices/widgets/VoidNote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TVoidNoteForm::TVoidNoteForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("VoidNoteForm"));
  setWindowTitle(QStringLiteral("Void Payment Confirmation"));
  auto* prompt = new QLabel(QStringLiteral("Please enter a short note to explain why this payment is being voided."));
  prompt->setWordWrap(true);
  Note = new QLineEdit;
  Note->setObjectName(QStringLiteral("Note"));
  Note->setMaxLength(100);
  VoidButton = new QPushButton(QStringLiteral("&Void"));
  VoidButton->setObjectName(QStringLiteral("VoidButton"));
  VoidButton->setDefault(true);
  // Disabled until NoteChange sees text; as the default button it would otherwise let Enter in the
  // empty note field accept the dialog.
  VoidButton->setEnabled(false);
  CancelButton = new QPushButton(QStringLiteral("Cancel"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(VoidButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(Note);
  layout->addLayout(buttons);
  setFixedWidth(360);

  connect(Note, &QLineEdit::textChanged, this, &TVoidNoteForm::NoteChange);
  connect(VoidButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs on every change, including setText from code, so the button's state always follows the
// field's content, and an emptied field turns Void off again.
void TVoidNoteForm::NoteChange() { VoidButton->setEnabled(!Note->text().isEmpty()); }
