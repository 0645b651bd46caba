// The Excel 97-2003 writer, checked by reading its files back with an independent reader:
// every kind of cell, texts of any characters and length, the largest sheet the format holds,
// and the limits it refuses.
#include "data/Dataset.h"
#include "data/Error.h"
#include "data/Money.h"
#include "printing/XlsWriter.h"
#include "support/TestEnvironment.h"
#include "support/XlsReader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using Kind = XlsCellRead::Kind;

// Every call writes the same book.xls in the test home, overwriting the previous one, and returns
// what the independent reader found.
XlsRead WriteAndRead(const XlsWriter& writer) {
  const QString path = InHome(QStringLiteral("book.xls"));
  WriteBytes(path, writer.Workbook());
  return ReadXls(path);
}

TEST(XlsWriterTest, EachValueIsReadBackAsItsOwnKindOfCell) {
  const QString longText = QStringLiteral("Ninety-nine luftballons, ").repeated(20);  // 500 characters
  Dataset data;
  data.columns = {QStringLiteral("Note"),   QStringLiteral("Count"), QStringLiteral("Rate"),  QStringLiteral("Amount"),
                  QStringLiteral("Billed"), QStringLiteral("Paid"),  QStringLiteral("Empty"), QStringLiteral("Blank")};
  data.rows = {
      {QStringLiteral("O'Brien said \"paid\",\r\nthen left"), qlonglong(1234567), 0.125,
       QVariant::fromValue(Money::FromUnits(123456)), QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
       QDateTime(QDate(2026, 3, 2), QTime(14, 30, 15)), QVariant(), QString()},
      {QStringLiteral("Zoë Ångström – 東京 📚"), qlonglong(-3), -1.5e10, QVariant::fromValue(Money::FromUnits(-25000)),
       QDate(1999, 12, 31), QDateTime(QDate(1899, 7, 4), QTime(9, 0)), QVariant(), longText},
  };
  const QStringList labels = {QStringLiteral("NOTE"),   QStringLiteral("COUNT"),  QStringLiteral("RATE"),
                              QStringLiteral("AMOUNT"), QStringLiteral("BILLED"), QStringLiteral("PAID"),
                              QStringLiteral("EMPTY"),  QStringLiteral("BLANK")};
  const QString path = InHome(QStringLiteral("kinds.xls"));
  // The header labels are passed apart from data.columns and differ from them in case, so row 0
  // shows that the labels are what reach the sheet.
  WriteBytes(path, XlsWorkbook(labels, data));

  const XlsRead book = ReadXls(path);
  // The reader reports a failure as text; an empty error is required before any cell is looked at.
  ASSERT_EQ(book.error, QString());
  EXPECT_EQ(book.sheetCount, 1);
  EXPECT_EQ(book.sheetName, QStringLiteral("Sheet1"));
  // Three rows: the label row and the two data rows.
  ASSERT_EQ(book.rows.size(), 3);
  EXPECT_EQ(book.Texts(0), labels);

  struct Expected {
    int row, column;
    Kind kind;
    QVariant value;
    QString format;
  };
  // Money units are ten-thousandths: FromUnits(123456) reads back as 12.3456 and FromUnits(-25000)
  // as -2.5. An empty format means the format goes unchecked, and row 2's empty column 6 is not
  // listed.
  const Expected cells[] = {
      {1, 0, Kind::Text, QStringLiteral("O'Brien said \"paid\",\r\nthen left"), QStringLiteral("General")},
      {1, 1, Kind::Number, 1234567.0, QStringLiteral("General")},
      {1, 2, Kind::Number, 0.125, QStringLiteral("General")},
      {1, 3, Kind::Number, 12.3456, QStringLiteral("0.00")},  // all four decimals kept, two shown
      {1, 4, Kind::Date, QStringLiteral("2026-03-01T00:00:00"), {}},
      {1, 5, Kind::Date, QStringLiteral("2026-03-02T14:30:15"), {}},
      {1, 6, Kind::Empty, QString(), {}},
      {1, 7, Kind::Empty, QString(), {}},
      {2, 0, Kind::Text, QStringLiteral("Zoë Ångström – 東京 📚"), {}},
      {2, 1, Kind::Number, -3.0, {}},
      {2, 2, Kind::Number, -1.5e10, {}},
      {2, 3, Kind::Number, -2.5, QStringLiteral("0.00")},
      {2, 4, Kind::Date, QStringLiteral("1999-12-31T00:00:00"), {}},
      // Before March 1900 the format counts no days: the moment is kept as text.
      {2, 5, Kind::Text, QStringLiteral("1899-07-04 09:00:00"), {}},
      {2, 7, Kind::Text, longText, {}},
  };
  for (const Expected& want : cells) {
    SCOPED_TRACE(testing::Message() << "row " << want.row << " column " << want.column);
    const XlsCellRead& got = book.Cell(want.row, want.column);
    EXPECT_EQ(got.kind, want.kind);
    // Numbers are compared with EXPECT_DOUBLE_EQ, which allows a few units in the last place;
    // empty cells are checked by kind only.
    if (want.kind == Kind::Number) {
      EXPECT_DOUBLE_EQ(got.value.toDouble(), want.value.toDouble());
    } else if (want.kind != Kind::Empty) {
      EXPECT_EQ(got.value.toString(), want.value.toString());
    }
    if (!want.format.isEmpty()) {
      EXPECT_EQ(got.format, want.format);
    }
  }
  // A date shows as a date, a date with a time of day with its time too.
  EXPECT_FALSE(book.Cell(1, 4).format.contains(QLatin1Char('h'), Qt::CaseInsensitive));
  EXPECT_TRUE(book.Cell(1, 5).format.contains(QLatin1Char('h'), Qt::CaseInsensitive));
}

TEST(XlsWriterTest, TextsLongerThanARecordAreSplitAndReadBackWhole) {
  // Texts past the 8224 bytes of one record continue in the next, one-byte and two-byte
  // characters alike, and a repeated text is stored once but shown in every cell.
  const QString latin = QStringLiteral("ä").repeated(XlsWriter::kMaxTextLength);
  // The euro sign forces two bytes a character, so these 18000 characters need 36000 bytes over
  // several records, while the 32767 ä's of latin take one byte each.
  const QString wide = QStringLiteral("€x").repeated(9000);
  XlsWriter writer;
  writer.AddRow({latin, wide, QStringLiteral("short")});
  // The second row repeats both long texts in swapped columns, so each stored copy must be found
  // again from other cells.
  writer.AddRow({QStringLiteral("short"), wide, latin});
  const XlsRead book = WriteAndRead(writer);
  ASSERT_EQ(book.error, QString());
  ASSERT_EQ(book.rows.size(), 2);
  EXPECT_EQ(book.Texts(0), (QStringList{latin, wide, QStringLiteral("short")}));
  EXPECT_EQ(book.Texts(1), (QStringList{QStringLiteral("short"), wide, latin}));
}

TEST(XlsWriterTest, AFullSheetIsReadBackAndOneRowMoreIsRefused) {
  // 65536 rows of distinct texts make a file of several megabytes, whose allocation table no
  // longer fits the compound document's header.
  XlsWriter writer;
  writer.AddRow({QStringLiteral("INVOICENUM"), QStringLiteral("NOTE"), QStringLiteral("AMOUNT")});
  // Rows 1 to kMaxRows - 1 follow the header row and fill the sheet exactly; the amount is row *
  // 125 units, e.g. row 4096 gives 512000 units, 51.2.
  for (int row = 1; row < XlsWriter::kMaxRows; ++row)
    writer.AddRow({qlonglong(row),
                   QStringLiteral("Note %1 of a long print run for the interlibrary-loan department, line %1").arg(row),
                   QVariant::fromValue(Money::FromUnits(row * 125))});
  // RowCount staying at kMaxRows shows the refused row added nothing.
  EXPECT_THROW(writer.AddRow({qlonglong(0)}), AppError);
  EXPECT_EQ(writer.RowCount(), XlsWriter::kMaxRows);

  const QByteArray bytes = writer.Workbook();
  EXPECT_GT(bytes.size(), 109 * 128 * 512);
  const QString path = InHome(QStringLiteral("full.xls"));
  WriteBytes(path, bytes);
  const XlsRead book = ReadXls(path);
  ASSERT_EQ(book.error, QString());
  ASSERT_EQ(book.rows.size(), XlsWriter::kMaxRows);
  // Samples from the start, the middle and the last row of the sheet.
  for (int row : {1, 4096, 40000, XlsWriter::kMaxRows - 1}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(book.Cell(row, 0).value.toDouble(), row);
    EXPECT_EQ(book.Cell(row, 1).value.toString(),
              QStringLiteral("Note %1 of a long print run for the interlibrary-loan department, line %1").arg(row));
    EXPECT_DOUBLE_EQ(book.Cell(row, 2).value.toDouble(), row * 0.0125);
  }
}

TEST(XlsWriterTest, WhatTheFormatCannotHoldIsRefusedWithAClearMessageAndAddsNothing) {
  XlsWriter writer;
  // This row must survive both refusals below and end up as the only row written.
  writer.AddRow({QStringLiteral("kept")});
  const struct {
    QVariantList row;
    QString message;
  } refused[] = {
      {QVariantList(XlsWriter::kMaxColumns + 1, QStringLiteral("x")),
       QStringLiteral("An Excel 97-2003 worksheet holds at most 256 columns; the data has 257.")},
      {{QStringLiteral("fine"), QStringLiteral("y").repeated(XlsWriter::kMaxTextLength + 1)},
       QStringLiteral("Row 2, column 2: a cell of an Excel 97-2003 worksheet holds at most 32767 characters; the text "
                      "has 32768.")},
  };
  // The long-text row is still called Row 2 after the column refusal, which shows the refused row
  // was not counted; its column 2 holds the 32768-character text.
  for (const auto& bad : refused) {
    try {
      writer.AddRow(bad.row);
      ADD_FAILURE() << "no error for " << bad.message.toStdString();
    } catch (const AppError& error) {
      EXPECT_EQ(error.Message(), bad.message);
    }
  }
  // The sheet name is checked when the writer is built: square brackets make the constructor
  // throw.
  EXPECT_THROW(XlsWriter(QStringLiteral("Invoices [March]")), AppError);

  const XlsRead book = WriteAndRead(writer);
  ASSERT_EQ(book.error, QString());
  ASSERT_EQ(book.rows.size(), 1);
  EXPECT_EQ(book.Texts(0), QStringList{QStringLiteral("kept")});
}

TEST(XlsWriterTest, AnEmptySheetIsAValidWorkbook) {
  // A named writer with no rows still yields a workbook the reader opens, with the sheet under
  // that name.
  const XlsRead book = WriteAndRead(XlsWriter(QStringLiteral("Invoices")));
  ASSERT_EQ(book.error, QString());
  EXPECT_EQ(book.sheetName, QStringLiteral("Invoices"));
  EXPECT_TRUE(book.rows.isEmpty());
}

}  // namespace

namespace {

// LibreOffice is no part of the bootstrap (it is large); where it is installed, it must open
// the workbook too.
TEST(XlsWriterTest, LibreOfficeOpensTheWorkbook) {
  const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  // The test is skipped, not failed, when soffice is not on the path.
  if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  XlsWriter writer;
  writer.AddRow({QStringLiteral("INVOICENUM"), QStringLiteral("NOTE"), QStringLiteral("PAYMENTAMO"),
                 QStringLiteral("PAYMENTDAT")});
  writer.AddRow({qlonglong(500), QStringLiteral("Zoë \"paid\", 東京"), QVariant::fromValue(Money::FromUnits(123456)),
                 QDateTime(QDate(2026, 12, 1), QTime(0, 0))});
  writer.AddRow({qlonglong(501), QStringLiteral("x").repeated(300), QVariant(), QVariant()});
  const QString path = InHome(QStringLiteral("office.xls"));
  WriteBytes(path, writer.Workbook());

  QProcess convert;
  // A separate user profile under the test home keeps the conversion from using or changing any
  // existing LibreOffice profile; the CSV lands in csv/ under the input file's name.
  convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + InHome(QStringLiteral("office-profile")),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033"), QStringLiteral("--outdir"),
                         InHome(QStringLiteral("csv")), path});
  ASSERT_TRUE(convert.waitForFinished(180000));
  QFile csv(InHome(QStringLiteral("csv/office.csv")));
  // If no CSV appeared, LibreOffice's standard error becomes the failure message.
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
  // Trimming the whole text drops the final line break, and trimming each line below drops a
  // carriage return the split leaves behind.
  const QStringList lines = QString::fromUtf8(csv.readAll()).trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].trimmed().toStdString(), "INVOICENUM,NOTE,PAYMENTAMO,PAYMENTDAT");
  // The Money value 12.3456 appears as 12.35 and the date as 12/1/2026, the values as shown, and
  // the quotes inside the note come out doubled.
  EXPECT_EQ(lines[1].trimmed().toStdString(), "500,\"Zoë \"\"paid\"\", 東京\",12.35,12/1/2026");
  // Empty QVariant cells come out as empty fields, and the 300-character text needs no quotes
  // because it holds no comma or quote.
  EXPECT_EQ(lines[2].trimmed().toStdString(), "501," + std::string(300, 'x') + ",,");
}

}  // namespace
