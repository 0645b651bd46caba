/*
 * Runs pdftotext on a PDF with "-" so the text arrives on standard output, then splits that text
 * into pages at form feeds. A missing tool, a wait longer than thirty seconds, or a non-zero exit
 * fails the test and returns no pages.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

QStringList PdfPages(const QString& path) {
  const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (reader.isEmpty()) {
    ADD_FAILURE() << "pdftotext is missing: run scripts/bootstrap";
    return {};
  }
  QProcess process;
  process.start(reader, {path, QStringLiteral("-")});
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext could not read " << path.toStdString() << ": "
                  << process.readAllStandardError().toStdString();
    return {};
  }
  // The reader ends every page with a form feed.
  QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
  // The final form feed leaves an empty last piece: "a\fb\f" splits into "a", "b" and "", and the
  // empty piece is dropped.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  for (QString& page : pages) page = page.simplified();
  return pages;
}
