#pragma once
#include <QList>
#include <QString>

// Writes the starter invoice project of every process type that prints invoices (Borrowing,
// Doc Del, Lending) into Folder. A project already there is kept (a site may have edited it)
// unless Replace is given. Returns each project's path and whether it was written.
struct InvoiceProjectFile {
  QString path;
  bool written = false;
};
QList<InvoiceProjectFile> WriteInvoiceProjects(const QString& folder, bool replace);
