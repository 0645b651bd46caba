/*
 * Implements Ui with modal Qt dialogs: the program's icon, button and result enums are mapped to
 * QMessageBox's, file and input dialogs are run and their results turned into the Ui's cancel
 * conventions (nullopt or an empty name), and printers are reached through QPrinterInfo and a page
 * setup dialog.
 */
#include "platform/widgets/QtUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QRegularExpression>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

namespace {
QMessageBox::Icon ToQt(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error:
      return QMessageBox::Critical;
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
      // YesNoDefaultNo shows the same buttons as YesNo; MessageBox then moves the default to No.
      return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

MsgResult FromQt(int button) {
  switch (button) {
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    case QMessageBox::Cancel:
      return MsgResult::Cancel;
    // Ok, and any other button code, reads as Ok.
    default:
      return MsgResult::Ok;
  }
}
}  // namespace

MsgResult QtUi::MessageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                           MsgButtons buttons) {
  QMessageBox box(ToQt(icon), caption, text, ToQt(buttons), owner);
  // Set after construction because the QMessageBox constructor takes the buttons but not which one
  // is default.
  if (buttons == MsgButtons::YesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
  return FromQt(box.exec());
}

std::optional<QString> QtUi::InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
  bool ok = false;
  // The box is parented to the active window, since InputBox takes no owner; ok is false when the
  // person cancels, and the text is then dropped.
  const QString value =
      QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, defaultValue, &ok);
  if (!ok) return std::nullopt;
  return value;
}

QString QtUi::SaveFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getSaveFileName(owner, caption, folder, filter);
}

SaveFileChoice QtUi::SaveFileAs(QWidget* owner, const SaveFileRequest& request) {
  QFileDialog dialog(owner, request.caption, request.folder);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  dialog.setSizeGripEnabled(true);
  dialog.setDefaultSuffix(request.defaultSuffix);
  // A name typed without extension gets the chosen format's ("All Files" keeps the default).
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
    // Takes the extension at the end of the filter: "Text (*.txt)" gives "txt", "Data (*.txt
    // *.csv)" gives "csv", and "All Files (*)" has no match, so the request's suffix is used.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)\\)")).match(filter);
    dialog.setDefaultSuffix(match.hasMatch() ? match.captured(1) : request.defaultSuffix);
  });
  // Cancel, or an accepted dialog with no file, gives the empty choice: empty name and filter
  // index 0.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // One-based: the first filter has index 0 in the list, so 1 is returned; a filter not found
  // gives -1 + 1 = 0.
  return {dialog.selectedFiles().first(), static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())) + 1};
}

QString QtUi::OpenFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

// The path is turned into a file URL; openUrl reports whether the system could start the action.
bool QtUi::OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

int QtUi::PrinterCount() { return static_cast<int>(QPrinterInfo::availablePrinterNames().size()); }

void QtUi::PrinterSetup(QWidget* owner) {
  // Static, so the page settings chosen here persist from one call to the next for the life of the
  // process.
  static QPrinter printer;
  QPageSetupDialog dialog(&printer, owner);
  dialog.exec();
}

void QtUi::ProcessEvents() { QApplication::processEvents(); }
