/*
 * Drives EFTSFile::GenerateEFTSFile over February 2026 against the fixture's database, then checks
 * the written file, the session row it stores and the questions it asks. Each test inserts
 * libraries and charges, queues the save-dialog answer through GenerateFebruary and runs
 * generation once or twice. It then reads the file back as Windows-1252 lines or raw bytes, and
 * the session table as pipe-joined rows. Message-box answers come from ui.answers, and when none
 * is queued the box's default is taken. The last test breaks the folder, the database and the disk
 * in turn to show that the file and the session row appear together or not at all.
 */
#include "efts/EFTSFile.h"

#include "EFTSFixture.h"
#include "data/Error.h"
#include "platform/Paths.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Adds the one call every file test makes and the data of the golden month to the shared fixture.
class EFTSFileTest : public EFTSTest {
 public:
  // Writes February's file to Path, as the user names it in the file dialog.
  bool GenerateFebruary(const QString& path) {
    // The queued name answers the save dialog. Without it the dialog counts as cancelled and
    // generation returns false.
    ui.fileNames.push_back(path);
    // A new EFTSFile is built on the session for each call, always for 1 to 28 February 2026.
    return EFTSFile(session).GenerateEFTSFile(Day(2, 1), Day(2, 28));
  }

  // The fixture of the golden file: two EFTS libraries with records (one of them with a
  // second address whose only charge is zero) and libraries, charges and days that must
  // stay out of the file.
  void AddFebruary() {
    AddLibrary(QStringLiteral("NWMED"), 1);
    AddLibrary(QStringLiteral("HARBOR"), 1);
    AddLibrary(QStringLiteral("HARBOR"), 2);
    AddLibrary(QStringLiteral("RIVU"), 1, QString());  // EFTS NULL counts as no
    AddLibrary(QStringLiteral("LAKECO"), 1, QStringLiteral("No"));

    // Six of the charges below become records: 101 to 104 and both rows of 105, so 12.5 + 20 - 5 +
    // 7.25 + 4 + 1.5 = 40.25. 106 is not processed "No", 107 and 108 are zero, 109 and 110 belong
    // to non-EFTS libraries, and 111 and 112 fall outside February.
    AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Article"), QStringLiteral("12.5"), Day(2, 3));
    // Every letter of this name exists in Windows-1252, so it raises no doubtful-record question,
    // and the golden test expects no message box.
    SetRequestText(101, QStringLiteral("Patron"), QStringLiteral("Zoë Ångström"));
    AddCharged(102, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("20"), Day(2, 10));
    // The CR LF inside the title has to go, or one field of the record would split over two file
    // lines.
    SetRequestText(102, QStringLiteral("LoanTitle"), QStringLiteral("Atlas of\r\nthe Coast"));
    // A negative charge is kept as a credit and lowers the total.
    AddCharged(103, QStringLiteral("NWMED"), 1, QStringLiteral("Article"), QStringLiteral("-5"), Day(2, 12));
    // The lower-case type still gives a record, as the six-record total needs.
    AddCharged(104, QStringLiteral("NWMED"), 1, QStringLiteral("article"), QStringLiteral("7.25"), Day(2, 20));
    // Two charge rows of one request, on the month's last day: two records.
    AddCharged(105, QStringLiteral("HARBOR"), 1, QStringLiteral("Article"), QStringLiteral("4"), Day(2, 28));
    AddCharge(105, QStringLiteral("1.5"), Day(2, 28));
    // A processed value of QSF instead of the default "No" keeps this charge out.
    AddCharged(106, QStringLiteral("HARBOR"), 1, QStringLiteral("Loan"), QStringLiteral("9"), Day(2, 14),
               QStringLiteral("QSF"));
    // A zero charge gives no record.
    AddCharged(107, QStringLiteral("HARBOR"), 1, QStringLiteral("Loan"), QStringLiteral("0"), Day(2, 15));
    // This is the address's only charge. The address gives no record, yet the session counts it as
    // a visited site.
    AddCharged(108, QStringLiteral("HARBOR"), 2, QStringLiteral("Article"), QStringLiteral("0"), Day(2, 16));
    AddCharged(109, QStringLiteral("RIVU"), 1, QStringLiteral("Article"), QStringLiteral("30"), Day(2, 5));
    AddCharged(110, QStringLiteral("LAKECO"), 1, QStringLiteral("Article"), QStringLiteral("30"), Day(2, 5));
    AddCharged(111, QStringLiteral("NWMED"), 1, QStringLiteral("Article"), QStringLiteral("8"), Day(3, 1));
    AddCharged(112, QStringLiteral("NWMED"), 1, QStringLiteral("Article"), QStringLiteral("8"), Day(1, 31));
  }
};

TEST_F(EFTSFileTest, MonthWithoutChargesGivesNineLinesAndASessionOfNoSites) {
  QStringList statuses;
  // Collects every status text so the order of calls can be compared.
  session.ShowStatus = [&](const QString& text) { statuses << text; };
  const QString path = InHome(QStringLiteral("ILLDEMO2603.txt"));
  ASSERT_TRUE(GenerateFebruary(path));
  // The progress text is shown first and then cleared with an empty string.
  EXPECT_EQ(statuses, QStringList({"Generating EFTS file...", ""}));
  // Dates are written as yyMMdd. NOLINES=6 counts the six lines up to and including *ENDUPLOAD,
  // without the trailer.
  EXPECT_EQ(FileLines(path), QStringList({"SHID=ILLDEMO", "LIBID=DEMOLIB", "260201", "260228", "*BEGUPLOAD",
                                          "*ENDUPLOAD", "TRANS=0", "TCHRG=0.00", "NOLINES=6"}));
  // A month without records still stores a session row, with zero sites, records and total.
  EXPECT_EQ(SessionRows(), QStringList({"ILL|2026-02-01|2026-02-28|0|0|0"}));
}

// The exact bytes: CR LF line ends, the header's identifiers as UTF-8, the rest in
// Windows-1252; libraries in symbol order, credits, loans and articles, line breaks removed.
TEST_F(EFTSFileTest, FileMatchesTheGoldenFileByteForByte) {
  AddFebruary();
  // É is outside ASCII, so the golden bytes pin down how the LIBID header line is encoded.
  db.Exec(QStringLiteral("UPDATE Customization SET Value = N'MÉDLIB' WHERE CustKey = N'EFTSLIBID'"));
  const QString path = InHome(QStringLiteral("february.txt"));
  ASSERT_TRUE(GenerateFebruary(path));

  const QByteArray golden = ReadFile(QStringLiteral(TALLYVEX_FIXTURES_DIR "/efts/ILLDEMO-February2026.txt"));
  // ReadFile returns an empty array for a missing file, so the test stops here instead of
  // comparing against nothing.
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(ReadFile(path), golden);
  // Three library addresses visited (HARBOR 2 gave no record), six records, 40.25 in all.
  EXPECT_EQ(SessionRows(), QStringList({"ILL|2026-02-01|2026-02-28|3|6|40.25"}));
  // Prints the text of any box that did appear, to explain the failure.
  EXPECT_TRUE(ui.MessageBoxes().isEmpty()) << ui.MessageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(EFTSFileTest, TrailerCountsFollowTheRecords) {
  AddLibrary(QStringLiteral("NWMED"), 1);
  AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Article"), QStringLiteral("1.255"), Day(2, 3));
  AddCharged(102, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("2"), Day(2, 4));
  // A NULL amount gives no record, so three of the four charges count.
  AddCharged(103, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral(""), Day(2, 5));  // no amount
  AddCharged(104, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("-0.5"), Day(2, 6));
  const QString path = InHome(QStringLiteral("three.txt"));
  ASSERT_TRUE(GenerateFebruary(path));
  const QStringList lines = FileLines(path);
  // 39 lines: 5 header lines, 30 lines for the three records, *ENDUPLOAD, then the three trailer
  // lines.
  ASSERT_EQ(lines.size(), 39);
  // 1.255 + 2 - 0.5 = 2.755, which the file writes rounded to two places as 2.76.
  EXPECT_EQ(lines.mid(35), QStringList({"*ENDUPLOAD", "TRANS=3", "TCHRG=2.76", "NOLINES=36"}));
  // NOLINES counts the lines from the first to "*ENDUPLOAD".
  EXPECT_EQ(lines.indexOf(QStringLiteral("*ENDUPLOAD")) + 1, 36);
  // The session row keeps the unrounded sum.
  EXPECT_EQ(SessionRows(), QStringList({"ILL|2026-02-01|2026-02-28|1|3|2.755"}));
}

// The service reads one number format, whatever the workstation's.
TEST_F(EFTSFileTest, AmountsUseAPointWhateverTheLocale) {
  // German would write 1.234,50. TearDown restores the earlier default locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  AddLibrary(QStringLiteral("NWMED"), 1);
  AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("1234.5"), Day(2, 3));
  const QString path = InHome(QStringLiteral("de.txt"));
  ASSERT_TRUE(GenerateFebruary(path));
  const QStringList lines = FileLines(path);
  EXPECT_TRUE(lines.contains(QStringLiteral("CHRG: 1234.50")));
  EXPECT_TRUE(lines.contains(QStringLiteral("TCHRG=1234.50")));
}

TEST_F(EFTSFileTest, SharedServerTakesOnlyTheSitesOwnRequests) {
  db.Exec(QStringLiteral("UPDATE Customization SET Value = N'Yes' WHERE CustKey = N'SharedServerSupport'"));
  // The customization and the session flag are both set.
  session.SharedServer = true;
  AddLibrary(QStringLiteral("NWMED"), 1);
  AddLibrary(QStringLiteral("HARBOR"), 1);
  AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("3"), Day(2, 3));
  // The last argument of AddRequest fills Username, so 102 and 103 belong to site MED and are left
  // out.
  AddRequest(102, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("MED"));
  AddCharge(102, QStringLiteral("5"), Day(2, 3));
  AddRequest(103, QStringLiteral("HARBOR"), 1, QStringLiteral("Loan"), QStringLiteral("MED"));
  AddCharge(103, QStringLiteral("7"), Day(2, 3));
  const QString path = InHome(QStringLiteral("shared.txt"));
  ASSERT_TRUE(GenerateFebruary(path));
  EXPECT_TRUE(FileLines(path).contains(QStringLiteral("RQNO: ILL-101")));
  EXPECT_FALSE(FileLines(path).contains(QStringLiteral("RQNO: ILL-102")));
  // HARBOR is reached only through MED's request and is not counted, which leaves one site.
  EXPECT_EQ(SessionRows(), QStringList({"ILL|2026-02-01|2026-02-28|1|1|3"}));
}

TEST_F(EFTSFileTest, SessionGoesToTheTableOfTheOperatingMode) {
  const struct {
    const char* mode;
    const char* table;
    const char* other;
  } cases[] = {{"LIVE", "EFTSSessions", "TestModeEFTSSessions"}, {"TEST", "TestModeEFTSSessions", "EFTSSessions"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Both tables are emptied on each pass, so one pass's row cannot show up in the other pass's
    // counts.
    db.Exec(QStringLiteral("DELETE FROM EFTSSessions; DELETE FROM TestModeEFTSSessions"));
    session.SetBillingMode(QString::fromLatin1(c.mode));
    ASSERT_TRUE(GenerateFebruary(InHome(QStringLiteral("%1.txt").arg(QString::fromLatin1(c.mode)))));
    EXPECT_EQ(SessionRows(QString::fromLatin1(c.table)).size(), 1);
    EXPECT_TRUE(SessionRows(QString::fromLatin1(c.other)).isEmpty());
  }
}

TEST_F(EFTSFileTest, DialogProposesTheSenderIdAndMonthInTheVarnelFolder) {
  const QString path = InHome(QStringLiteral("named.txt"));
  ASSERT_TRUE(GenerateFebruary(path));
  // An empty month makes one UI call, the save dialog, and shows no message box.
  ASSERT_EQ(ui.calls.size(), 1);
  EXPECT_EQ(ui.calls[0].kind, QStringLiteral("SaveFileAs"));
  EXPECT_EQ(ui.calls[0].caption, QStringLiteral("EFTS Filename"));
  // The proposal joins the VarnelRoot folder with the EFTSSHID value ILLDEMO and 2603, even though
  // the file covers February.
  EXPECT_EQ(QDir::fromNativeSeparators(ui.calls[0].text),
            QDir(Paths::VarnelRoot()).filePath(QStringLiteral("ILLDEMO2603.txt")));
  EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(EFTSFileTest, CancelledDialogWritesAndRecordsNothing) {
  // No file name is queued, so the dialog is cancelled.
  EXPECT_FALSE(EFTSFile(session).GenerateEFTSFile(Day(2, 1), Day(2, 28)));
  EXPECT_TRUE(SessionRows().isEmpty());
}

// Requests the service would reject are named in one question; No (the default) writes
// nothing, Yes writes the file as it stands.
TEST_F(EFTSFileTest, DoubtfulRecordsAreShownBeforeWriting) {
  AddLibrary(QStringLiteral("NWMED"), 1);
  AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("3"), Day(2, 3));
  // Empties the ILL number. Once the user answers Yes, the record is written with an empty RQNO.
  SetRequestText(101, QStringLiteral("ILLNumber"), QString());
  AddCharged(102, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("4"), Day(2, 4));
  // ř, 漢 and 😀 have no Windows-1252 byte. Each UTF-16 unit becomes ?, so the emoji, a surrogate
  // pair, turns into two.
  SetRequestText(102, QStringLiteral("LoanAuthor"), QStringLiteral("Dvořák, 漢 😀"));
  AddCharged(103, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("5"), Day(2, 5));

  const QString path = InHome(QStringLiteral("doubtful.txt"));
  // No answer is queued, so the box's default No stops the run.
  EXPECT_FALSE(GenerateFebruary(path));
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  const ScriptedUi::Call box = ui.MessageBoxes().first();
  EXPECT_EQ(box.buttons, MsgButtons::YesNoDefaultNo);
  EXPECT_TRUE(box.text.contains(QStringLiteral("Request 101: no ILL number")));
  EXPECT_TRUE(box.text.contains(QStringLiteral("Request 102: characters the file cannot hold (ř漢😀)")));
  EXPECT_FALSE(box.text.contains(QStringLiteral("Request 103")));
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(SessionRows().isEmpty());

  ui.answers.push_back(MsgResult::Yes);
  ASSERT_TRUE(GenerateFebruary(path));
  const QStringList lines = FileLines(path);
  EXPECT_TRUE(lines.contains(QStringLiteral("RQNO: ")));
  EXPECT_TRUE(lines.contains(QStringLiteral("AUCI: Dvo?ák, ? ??")));
  EXPECT_EQ(SessionRows().size(), 1);
}

TEST_F(EFTSFileTest, RepeatedMonthAsksNamingTheEarlierFile) {
  ASSERT_TRUE(GenerateFebruary(InHome(QStringLiteral("first.txt"))));
  // Clearing the calls makes MessageBoxes see only the second run's boxes.
  ui.calls.clear();

  const QString second = InHome(QStringLiteral("second.txt"));
  EXPECT_FALSE(GenerateFebruary(second));
  ASSERT_EQ(ui.MessageBoxes().size(), 1);
  // 3/15/26 is the fixed clock's day when the first file was written, in the fixture's US short
  // date format.
  EXPECT_TRUE(ui.MessageBoxes().first().text.startsWith(
      QStringLiteral("An EFTS file for 2/1/26 to 2/28/26 was already written on 3/15/26")))
      << ui.MessageBoxes().first().text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(second));
  // The refused run added no session row.
  EXPECT_EQ(SessionRows().size(), 1);

  ui.answers.push_back(MsgResult::Yes);
  ASSERT_TRUE(GenerateFebruary(second));
  EXPECT_EQ(SessionRows().size(), 2);
}

// The file is written completely or not at all, and the session row only with it.
TEST_F(EFTSFileTest, FailureLeavesNoFileAndNoSession) {
  AddLibrary(QStringLiteral("NWMED"), 1);
  AddCharged(101, QStringLiteral("NWMED"), 1, QStringLiteral("Loan"), QStringLiteral("3"), Day(2, 3));

  // A folder that is not there.
  EXPECT_THROW(GenerateFebruary(InHome(QStringLiteral("missing/folder/out.txt"))), FileError);
  EXPECT_TRUE(ui.fileNames.empty());
  EXPECT_TRUE(SessionRows().isEmpty());

  // The session row cannot be written: the file is not put in place.
  const QString path = InHome(QStringLiteral("out.txt"));
  // The trigger aborts every insert into EFTSSessions, so storing the session row fails.
  db.Exec(
      QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON EFTSSessions BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  EXPECT_THROW(GenerateFebruary(path), AppError);
  EXPECT_TRUE(ui.fileNames.empty());
  EXPECT_FALSE(QFileInfo::exists(path));
  // Filtering on "out" also catches any temporary file left beside out.txt.
  EXPECT_EQ(QDir(TestHome()).entryList(QDir::Files).filter(QStringLiteral("out")), QStringList());
  // Dropping the trigger leaves the full disk as the only cause of the next failure.
  db.Exec(QStringLiteral("DROP TRIGGER Refuse"));

  // The disk runs full while the file is written; an earlier file of that name stays.
  FullDisk disk;
  // Skipping here keeps the results of the checks above.
  if (!disk.Available()) GTEST_SKIP() << "no way to make a disk full here";
  const QString full = disk.Path(QStringLiteral("full.txt"));
  WriteBytes(full, "earlier file");
  disk.Fill();
  EXPECT_THROW(GenerateFebruary(full), FileError) << disk.Kind().toStdString();
  // The earlier file of that name keeps its bytes when the new one cannot be completed.
  EXPECT_EQ(ReadFile(full), QByteArray("earlier file"));
  EXPECT_TRUE(SessionRows().isEmpty());
}

}  // namespace
