#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

struct Dataset;

// Writes one worksheet as an Excel 97-2003 workbook (.xls): the BIFF8 record stream inside an
// OLE2 compound document, which every spreadsheet program and mail-merge data source reads.
// Each value keeps its own kind of cell:
//   - text (QString) as a text cell, exactly as given: any characters, line breaks, up to the
//     cell's limit of 32767 characters;
//   - integers and floating-point numbers as numbers shown in the General format;
//   - Money as a number shown with two decimals (the number keeps all four);
//   - QDateTime and QDate as dates (a date-time with a time of day shows it); a date before
//     1 March 1900, which the format cannot count, is written as text "yyyy-MM-dd hh:mm:ss";
//   - a null value or an empty text as an empty cell.
// Rows are encoded as they are added, so only the encoded cells and the distinct texts are
// kept in memory. The workbook comes back as bytes, for the caller to save as a whole.
class XlsWriter {
 public:
  static constexpr int kMaxRows = 65536;
  static constexpr int kMaxColumns = 256;
  static constexpr int kMaxTextLength = 32767;

  // SheetName: at most 31 characters, none of : \ / ? * [ ].
  explicit XlsWriter(const QString& sheetName = QStringLiteral("Sheet1"));

  // Appends one row, its values in column order. Raises an AppError (and adds nothing) when
  // the sheet already holds kMaxRows rows, the row has more than kMaxColumns values, or a text
  // is longer than a cell holds.
  void AddRow(const QVariantList& values);
  int RowCount() const { return rows_; }

  // The complete .xls file.
  QByteArray Workbook() const;

 private:
  // The index of Text in the workbook's shared string table, adding it when new.
  quint32 SharedString(const QString& text);
  // The BIFF8 globals substream; SheetOffsetAt receives where the sheet's position goes.
  QByteArray Globals(qsizetype* sheetOffsetAt) const;
  QByteArray Sheet() const;

  QString sheetName_;
  int rows_ = 0;
  int columns_ = 0;
  QByteArray cells_;  // the cell records of every row added so far
  QStringList strings_;
  QHash<QString, quint32> stringIndex_;
  quint32 stringUses_ = 0;
};

// A workbook with a heading row of Labels, then every row of Data with each value in its own
// kind of cell.
QByteArray XlsWorkbook(const QStringList& labels, const Dataset& data);
