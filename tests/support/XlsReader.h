#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// A workbook as an independent reader (python3-xlrd, installed by scripts/bootstrap) sees it:
// the first sheet's cells with their kind, value and number format. Tests of files written for
// other programs read them back through it rather than through the program's own writer.
struct XlsCellRead {
  enum class Kind { Empty, Text, Number, Date, Other };
  Kind kind = Kind::Empty;
  QVariant value;  // QString for text, double for numbers, "yyyy-MM-ddThh:mm:ss" for dates
  QString format;  // the cell's number format ("General", "0.00", "M/D/YY", ...)
};

struct XlsRead {
  QString error;  // what the reader reported when it could not read the file; empty on success
  QString sheetName;
  int sheetCount = 0;
  QList<QList<XlsCellRead>> rows;

  const XlsCellRead& Cell(int row, int column) const { return rows.at(row).at(column); }
  // The texts of one row, empty for cells that hold no text.
  QStringList Texts(int row) const;
};

// Reads the file at Path; Error says why when the reader refused it.
XlsRead ReadXls(const QString& path);
