#pragma once
#include <QStringList>

// The text of a PDF file as an independent reader (poppler's pdftotext, installed by
// scripts/bootstrap) reads it, one entry per page, every run of white space (the reader puts
// each table cell on a line of its own) made one blank. A missing reader or an unreadable file
// fails the test and gives no pages.
QStringList PdfPages(const QString& path);
