#pragma once
#include <QString>

class PrintTable;

// Lays out invoice documents that the program prints itself, for sites without office
// software. When a piece of the invoice document list is a document the renderer knows, the
// printer hands it the piece and the print table instead of opening the piece on the desktop.
class InvoiceDocumentRenderer {
 public:
  virtual ~InvoiceDocumentRenderer() = default;
  // Whether Document (the folder and the piece of the list) is one the renderer lays out.
  virtual bool Renders(const QString& document) const = 0;
  // Lays the invoices of Table out as Document describes and presents them.
  virtual void Render(const QString& document, const PrintTable& table) = 0;
};
