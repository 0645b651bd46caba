#pragma once
#include "reports/ReportProject.h"

class QPagedPaintDevice;
class QWidget;

// Lays a rendered report out as a rich-text document onto a printer or PDF device, in the
// report's orientation.
void PrintReport(const RenderedReport& report, QPagedPaintDevice& device);

// The report on screen in the print preview, from which the user prints it or saves a PDF.
class PrintPreviewOutput : public ReportOutput {
 public:
  explicit PrintPreviewOutput(QWidget* owner) : owner_(owner) {}
  void Present(const RenderedReport& report) override;

 private:
  QWidget* owner_;
};

// The report as a PDF file, written completely or not at all.
class PdfOutput : public ReportOutput {
 public:
  explicit PdfOutput(QString path) : path_(std::move(path)) {}
  void Present(const RenderedReport& report) override;

 private:
  QString path_;
};
