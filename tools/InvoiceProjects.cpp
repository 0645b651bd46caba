/*
 * For Borrowing, Doc Del and Lending in turn, saves atomically the project text of that type's
 * built-in invoice document, under the type's project file name in the folder, and skips files
 * already there unless replace is set.
 */
#include "tools/InvoiceProjects.h"

#include "platform/FileSaving.h"
#include "reports/InvoiceDocument.h"

#include <QDir>
#include <QFileInfo>

QList<InvoiceProjectFile> WriteInvoiceProjects(const QString& folder, bool replace) {
  QList<InvoiceProjectFile> files;
  for (const ProcessType type : {ProcessType::Borrowing(), ProcessType::DocDel(), ProcessType::Lending()}) {
    const QString path = QDir(folder).filePath(InvoiceProjectFileName(type));
    const bool write = replace || !QFileInfo::exists(path);
    if (write) SaveFileAtomically(path, ReportProjectText({InvoiceDocumentReport(type)}));
    files.append({path, write});
  }
  return files;
}
