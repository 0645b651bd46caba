/*
 * Renders a report's HTML through QTextDocument onto any paged device. The preview output points a
 * print-preview dialog at that rendering. The PDF output draws it into memory and then hands the
 * bytes to a single file save.
 */
#include "reports/widgets/ReportPreview.h"

#include "platform/FileSaving.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

void PrintReport(const RenderedReport& report, QPagedPaintDevice& device) {
  device.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QTextDocument document;
  document.setMetaInformation(QTextDocument::DocumentTitle, report.title);
  document.setHtml(report.html);
  document.print(&device);
}

void PrintPreviewOutput::Present(const RenderedReport& report) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.title);
  printer.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintPreviewDialog dialog(&printer, owner_);
  dialog.setWindowTitle(report.title);
  // The dialog asks for pages whenever it redraws, so the report is laid out again each time; the
  // captured reference stays valid because exec blocks until the dialog closes.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&report](QPrinter* target) { PrintReport(report, *target); });
  dialog.exec();
}

void PdfOutput::Present(const RenderedReport& report) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer sits in its own scope so that its destructor finishes the PDF into the buffer
    // before buffer.data() is read.
    QPdfWriter writer(&buffer);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Tallyvex"));
    PrintReport(report, writer);
  }
  SaveFileAtomically(path_, buffer.data());
}
