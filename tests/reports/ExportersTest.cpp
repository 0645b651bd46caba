// Every export format read back with a reader of its own: the headings, the values, money as
// numbers.
#include "data/Error.h"
#include "reports/Exporters.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/XlsReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Each test starts from two Billing rows. Row 7 has an amount, a date and a Processed text holding
// an apostrophe, markup characters and a tab. Row 8 has an amount with four decimals and nulls for
// date and Processed. Every format must therefore cope with escaping, small decimals and empty
// cells.
class Export : public testing::Test {
 protected:
  void SetUp() override {
    db.Exec(
        QStringLiteral("INSERT INTO Billing (TransactionNumber, Amount, BillingDate, Processed) VALUES "
                       "(7, 12.5, '2026-11-30', N'O''Brien <&> \t tab'), (8, 0.0125, NULL, NULL)"));
    // The select puts Processed before Amount, unlike the insert, so the exported columns follow
    // the query; ORDER BY 1 puts row 7 before row 8.
    data = db.Query(QStringLiteral("SELECT TransactionNumber, Processed, Amount, BillingDate FROM Billing ORDER BY 1"));
  }
  QString Write(ExportFormat format) {
    // Each format writes to export.<its extension> in the test home, so writing one format twice
    // replaces the earlier file.
    const QString path = InHome(QStringLiteral("export.") + ExportExtension(format));
    ExportDataset(data, path, format);
    return path;
  }
  QByteArray Read(const QString& path) {
    QFile file(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; a failed open makes the read below return nothing.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  const QStringList headings = {QStringLiteral("TransactionNumber"), QStringLiteral("Processed"),
                                QStringLiteral("Amount"), QStringLiteral("BillingDate")};
  TestDatabase db;
  Dataset data;
};

TEST_F(Export, SpreadsheetCellsKeepTheirKinds) {
  const XlsRead sheet = ReadXls(Write(ExportFormat::Xls));
  ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
  ASSERT_EQ(sheet.rows.size(), 3);
  EXPECT_EQ(sheet.Texts(0), headings);
  // Row 0 holds the headings, so the data for transaction 7 sits in row 1.
  EXPECT_EQ(sheet.Cell(1, 0).value.toDouble(), 7);
  // In the spreadsheet the tab and markup characters come back unchanged.
  EXPECT_EQ(sheet.Cell(1, 1).value.toString(), QStringLiteral("O'Brien <&> \t tab"));
  EXPECT_EQ(sheet.Cell(1, 2).kind, XlsCellRead::Kind::Number);
  EXPECT_DOUBLE_EQ(sheet.Cell(2, 2).value.toDouble(), 0.0125);
  EXPECT_EQ(sheet.Cell(1, 3).kind, XlsCellRead::Kind::Date);
  // Transaction 8's null Processed must come back as an empty cell, not as an empty text.
  EXPECT_EQ(sheet.Cell(2, 1).kind, XlsCellRead::Kind::Empty);
}

TEST_F(Export, TextIsOneLinePerRowWithTabs) {
  // Lines end in CR LF; splitting on it leaves one empty piece after the last break.
  const QStringList lines = QString::fromUtf8(Read(Write(ExportFormat::Text))).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 4);  // headings, two rows, the final line break
  EXPECT_EQ(lines[0].split(QLatin1Char('\t')), headings);
  const QStringList first = lines[1].split(QLatin1Char('\t'));
  ASSERT_EQ(first.size(), 4);
  EXPECT_EQ(first[0], QStringLiteral("7"));
  // The tab inside the value is written as a single blank, which gives three blanks in a row, so
  // the value cannot split the field.
  EXPECT_EQ(first[1], QStringLiteral("O'Brien <&>   tab"));
  EXPECT_EQ(first[2], QStringLiteral("12.5"));
  EXPECT_EQ(lines[2].split(QLatin1Char('\t')),
            (QStringList{QStringLiteral("8"), QString(), QStringLiteral("0.0125"), QString()}));
  EXPECT_TRUE(lines[3].isEmpty());
}

// The cells of an HTML or XML export by element name, in document order.
QList<QStringList> ElementTexts(const QByteArray& content, const QString& rowElement, const QString& cellElement) {
  // A new row begins at each row element; a cell seen before any row element is dropped.
  QList<QStringList> rows;
  QXmlStreamReader xml(content);
  while (!xml.atEnd()) {
    xml.readNext();
    // readElementText reads through the matching end tag, so the loop resumes after the cell.
    if (xml.isStartElement() && xml.name() == rowElement)
      rows.append(QStringList());
    else if (xml.isStartElement() && xml.name() == cellElement && !rows.isEmpty())
      rows.last() << xml.readElementText();
  }
  // A parse error also makes atEnd true, so the rows gathered up to the error are still returned.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return rows;
}

TEST_F(Export, HtmlAndXmlParseBackToTheRows) {
  const QList<QStringList> html =
      ElementTexts(Read(Write(ExportFormat::Html)), QStringLiteral("tr"), QStringLiteral("td"));
  // Three tr rows: the heading row, whose cells are th and so add no td texts, and the two data
  // rows.
  ASSERT_EQ(html.size(), 3);
  EXPECT_EQ(ElementTexts(Read(Write(ExportFormat::Html)), QStringLiteral("tr"), QStringLiteral("th"))[0], headings);
  // Only the first three cells are compared, so the date's HTML form is left unchecked.
  EXPECT_EQ(html[1].mid(0, 3),
            (QStringList{QStringLiteral("7"), QStringLiteral("O'Brien <&> \t tab"), QStringLiteral("12.5")}));

  const QByteArray xmlContent = Read(Write(ExportFormat::Xml));
  const QList<QStringList> xml = ElementTexts(xmlContent, QStringLiteral("Row"), QStringLiteral("Field"));
  // The XML has no heading row; the headings are Column elements instead, so only the two data
  // rows appear as Row.
  ASSERT_EQ(xml.size(), 2);
  EXPECT_EQ(xml[0], (QStringList{QStringLiteral("7"), QStringLiteral("O'Brien <&> \t tab"), QStringLiteral("12.5"),
                                 QStringLiteral("2026-11-30T00:00:00")}));
  EXPECT_EQ(xml[1][2], QStringLiteral("0.0125"));
  // The column description marks Amount as money, so its values can be read back as money rather
  // than text.
  EXPECT_TRUE(xmlContent.contains("<Column name=\"Amount\" type=\"money\"/>"));
}

TEST_F(Export, AFolderWithoutWriteAccessGivesAClearMessageAndNoFile) {
  QString folder = InHome(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Leaves the owner only read and search rights on the folder, with no write right.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  if (QFileInfo(folder).isWritable()) {
    // Rights that ignore folder permissions (root): a "folder" that is a file cannot take one either.
    folder = InHome(QStringLiteral("plain-file"));
    WriteBytes(folder, "x");
  }
  try {
    ExportDataset(data, folder + QStringLiteral("/rows.txt"), ExportFormat::Text);
    FAIL() << "the export must fail";
  } catch (const AppError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("rows.txt"))) << error.what();
  }
  // A failed export must leave no partial file behind.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/rows.txt")));
}

}  // namespace
