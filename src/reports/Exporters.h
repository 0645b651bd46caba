#pragma once
#include "data/Dataset.h"

#include <QByteArray>
#include <QString>

// The file formats that result rows are exported to. Each writes the column headings and every
// row; numbers and money go out as numbers (money exactly, with a point), dates as dates.
enum class ExportFormat { Xls, Html, Text, Xml, Csv };

// The file extension of a format, without the point ("xls", "html", "txt", "xml", "csv").
QString ExportExtension(ExportFormat format);

// The whole file content of Data in Format.
QByteArray ExportContent(const Dataset& data, ExportFormat format);

// Writes Data to Path in Format, completely or not at all; a FileError names the file and the
// reason when it cannot be written.
void ExportDataset(const Dataset& data, const QString& path, ExportFormat format);
