/*
 * Builds the monthly EFTS upload file. GatherEFTSCharges queries the EFTS libraries and then,
 * library by library, their nonzero charges, turning each row into a ten-line record through
 * EFTSRecordOf; EFTSRecordProblems flags records the service may reject, and EFTSFileContent
 * frames the records with header and trailer lines. GenerateEFTSFile runs these in order behind
 * two confirmations and a file dialog, then writes the file and inserts the EFTS-session row
 * inside one Transaction.
 */
#include "efts/EFTSFile.h"

#include "data/Query.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "efts/EFTSSessions.h"
#include "efts/EFTSSql.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileSaving.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "session/Session.h"
#include "session/StatusScope.h"

#include <QDir>
#include <QLocale>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The longest list of doubtful requests a message shows; the rest are counted.
constexpr int kProblemsShown = 15;

// Dates in the file: two-digit year, month and day.
QString FileDate(const QDate& date) { return date.toString(QStringLiteral("yyMMdd")); }

// A value read for the file: line breaks inside it would break the file's line structure.
QString Value(const Query& q, const char* column) {
  return StripCRLF(q.FieldByName(QString::fromLatin1(column)).AsString());
}

QString ShortDate(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

}  // namespace

Money EFTSCharges::Total() const {
  Money total;
  for (const EFTSRecord& record : Records) total += record.Amount;
  return total;
}

EFTSRecord EFTSRecordOf(const Query& charge) {
  EFTSRecord record;
  record.TransactionNumber = charge.FieldByName(QStringLiteral("TransactionNumber")).AsInteger();
  record.ILLNumber = Value(charge, "ILLNumber");
  record.Amount = charge.FieldByName(QStringLiteral("Amount")).AsMoney();
  // A negative amount is a credit, and the request number then carries a "CR" suffix: ILL number
  // 12345 with an amount below zero gives "RQNO: 12345CR".
  const bool credit = record.Amount < Money();
  // Only the exact word makes an article; any other request type is a loan.
  const bool article = charge.FieldByName(QStringLiteral("RequestType")).AsString() == QLatin1String("Article");

  QStringList& lines = record.Lines;
  lines << QStringLiteral("RQNO: ") + record.ILLNumber + (credit ? QStringLiteral("CR") : QString());
  if (article) {
    // Articles give year and title on YRTI and volume, issue and pages on AUCI, as "AUCI:
    // 12(3):45-50" for volume 12, issue 3, pages 45-50; loans give the loan date and title, then
    // the author.
    lines << QStringLiteral("YRTI: ") + Value(charge, "PhotoJournalYear") + QLatin1Char(' ') +
                 Value(charge, "PhotoJournalTitle");
    lines << QStringLiteral("AUCI: ") + Value(charge, "PhotoJournalVolume") + QLatin1Char('(') +
                 Value(charge, "PhotoJournalIssue") + QStringLiteral("):") +
                 Value(charge, "PhotoJournalInclusivePages");
  } else {
    lines << QStringLiteral("YRTI: ") + Value(charge, "LoanDate") + QLatin1Char(' ') + Value(charge, "LoanTitle");
    lines << QStringLiteral("AUCI: ") + Value(charge, "LoanAuthor");
  }
  lines << QStringLiteral("PATR: ") + Value(charge, "Patron") + QLatin1Char('(') +
               QString::number(record.TransactionNumber) + QLatin1Char(')');
  lines << QStringLiteral("CHRG: ") + record.Amount.ToFixed2();
  lines << (article ? QStringLiteral("FORM: C") : QStringLiteral("FORM: L"));
  lines << QStringLiteral("DTFL: ") + FileDate(charge.FieldByName(QStringLiteral("BillingDate")).AsDateTime().date());
  lines << QStringLiteral("BORR: ") + Value(charge, "LendingLibrary");
  lines << QStringLiteral("SRCE: DOCLINE");
  // Both branches append exactly ten lines ending in *ENDREC, which the NOLINES count in
  // EFTSFileContent relies on.
  lines << QStringLiteral("*ENDREC");
  return record;
}

QByteArray EFTSFileContent(const EFTSHeader& header, const EFTSCharges& charges) {
  // The service counts the lines from the first to "*ENDUPLOAD": five header lines, ten per
  // record and the end line.
  const qsizetype records = charges.Records.size();
  // The two identifiers are encoded as UTF-8 and put first; everything from the begin date on is
  // built as text and converted to the ANSI code page in one piece at the end.
  QByteArray bytes = "SHID=" + StripCRLF(header.SHID).toUtf8() + "\r\n";
  bytes += "LIBID=" + StripCRLF(header.LIBID).toUtf8() + "\r\n";

  QString text = FileDate(header.BeginDate) + kCrLf + FileDate(header.EndDate) + kCrLf;
  text += QStringLiteral("*BEGUPLOAD") + kCrLf;
  for (const EFTSRecord& record : charges.Records) text += record.Lines.join(kCrLf) + kCrLf;
  text += QStringLiteral("*ENDUPLOAD") + kCrLf;
  // For three records the trailer reads TRANS=3, TCHRG with the sum of the three amounts (credits
  // subtract), and NOLINES=36: five header lines, thirty record lines and *ENDUPLOAD.
  text += QStringLiteral("TRANS=%1").arg(records) + kCrLf;
  text += QStringLiteral("TCHRG=") + charges.Total().ToFixed2() + kCrLf;
  text += QStringLiteral("NOLINES=%1").arg(10 * records + 6) + kCrLf;
  return bytes + ToAnsiCodePage(text);
}

QStringList EFTSRecordProblems(const EFTSCharges& charges) {
  QStringList problems;
  for (const EFTSRecord& record : charges.Records) {
    QStringList reasons;
    if (record.ILLNumber.trimmed().isEmpty()) reasons << QStringLiteral("no ILL number");
    QString lost;
    for (const QString& line : record.Lines) {
      // Each code point is converted on its own, so the message can name exactly the characters
      // lost, and a character outside the basic plane is tested whole rather than as two halves.
      for (const char32_t codePoint : line.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        bool kept = true;
        ToAnsiCodePage(character, &kept);
        if (!kept && !lost.contains(character)) lost += character;
      }
    }
    if (!lost.isEmpty()) reasons << QStringLiteral("characters the file cannot hold (%1)").arg(lost);
    if (!reasons.isEmpty())
      problems
          << QStringLiteral("Request %1: %2").arg(record.TransactionNumber).arg(reasons.join(QStringLiteral(", ")));
  }
  return problems;
}

// ---------------------------------------------------------------------------------------------

bool EFTSFile::GenerateEFTSFile(const QDate& BeginDate, const QDate& EndDate) {
  const StatusScope status(session_, StatusText);
  // The checks come before anything is written: a repeated month, the file name, then the charges
  // and their problems; any refusal returns false with nothing written or recorded.
  if (!ConfirmRepeatedMonth(BeginDate, EndDate)) return false;
  const QString fileName = AskFileName();
  if (fileName.isEmpty()) return false;

  const EFTSHeader header{session_.InitKey(QStringLiteral("EFTSSHID")), session_.InitKey(QStringLiteral("EFTSLIBID")),
                          BeginDate, EndDate};
  const EFTSCharges charges = GatherEFTSCharges(BeginDate, EndDate);
  if (!AcceptProblems(charges)) return false;

  // The session row and the file stand or fall together: the row is inserted first, the file
  // put in place, and only then is the row committed.
  SaveFile file(fileName);
  file.Write(EFTSFileContent(header, charges));
  // The guard begins after the content is written; if the insert throws, the guard's destructor
  // rolls the row back, and if file.Commit throws, transaction.Commit is never reached, so the row
  // is rolled back as well.
  Transaction transaction(session_.Connection);
  AddEFTSSession(session_.SessionNVTGC, charges.SiteCount, charges.Total(), static_cast<int>(charges.Records.size()),
                 BeginDate, EndDate);
  file.Commit();
  transaction.Commit();
  return true;
}

EFTSCharges EFTSFile::GatherEFTSCharges(const QDate& BeginDate, const QDate& EndDate) {
  Query libraries(session_.Connection);
  EFTSSql::AddLibraries(libraries.SQL, session_, BeginDate, EndDate);
  libraries.Open();

  EFTSCharges charges;
  const int libraryCount = libraries.RecordCount();
  Query q(session_.Connection);
  for (libraries.First(); !libraries.Eof(); libraries.Next()) {
    // One query object serves every library; it is closed and its text cleared before the next
    // library's statement is added, since Add appends to the text.
    q.Close();
    q.SQL.Clear();
    EFTSSql::AddCharges(q.SQL, session_, BeginDate, EndDate,
                        EFTSSql::Library{libraries.FieldByName(QStringLiteral("LendingLibrary")).AsString(),
                                         libraries.FieldByName(QStringLiteral("LenderAddressNumber")).AsString()});
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      // A charge of nothing (or none recorded) is no charge to clear.
      if (q.FieldByName(QStringLiteral("Amount")).AsMoney().IsZero()) continue;
      charges.Records.append(EFTSRecordOf(q));
    }
    ++charges.SiteCount;
    // Progress is counted per library against the count read before the loop, and ProcessEvents
    // lets the window repaint while the libraries are read.
    session_.ShowProgress(charges.SiteCount, libraryCount);
    CurrentUi().ProcessEvents();
  }
  return charges;
}

void EFTSFile::AddEFTSSession(const QString& SiteCode, int SiteCount, Money TotalAmount, int RecordsCount,
                              const QDate& BeginDate, const QDate& EndDate) {
  Query q(session_.Connection);
  q.SQL.Add(QStringLiteral("INSERT INTO"));
  q.SQL.Add(session_.Tables.EFTSSessionsTable);
  q.SQL.Add(QStringLiteral(" (NVTGC, BeginDate, EndDate, GeneratedDate, SiteCount, RecordsCount, TotalAmount) "));
  q.SQL.Add(QStringLiteral(" VALUES"));
  q.SQL.Add(QStringLiteral(" ("));
  // The site code is the only text value and is quoted with its single quotes doubled; the dates
  // go through EFTSSql::Day and the amount through ToSqlText.
  q.SQL.Add(QStringLiteral(" N'%1',").arg(FixSingleQuotes(SiteCode)));
  q.SQL.Add(QStringLiteral(" %1,").arg(EFTSSql::Day(session_, BeginDate)));
  q.SQL.Add(QStringLiteral(" %1,").arg(EFTSSql::Day(session_, EndDate)));
  // On SQL Server this is the server's clock; on SQLite the translated statement reads the
  // program's clock.
  q.SQL.Add(QStringLiteral(" getDate(),"));
  q.SQL.Add(QStringLiteral(" %1,").arg(SiteCount));
  q.SQL.Add(QStringLiteral(" %1,").arg(RecordsCount));
  q.SQL.Add(QStringLiteral(" %1").arg(TotalAmount.ToSqlText()));
  q.SQL.Add(QStringLiteral(" )"));
  q.ExecSQL();
}

QString EFTSFile::ProposedFileName() {
  // The year and month are today's, not those of BeginDate, so a file for the previous month is
  // named for the month it is written in.
  return session_.InitKey(QStringLiteral("EFTSSHID")) + Clock::Today().toString(QStringLiteral("yyMM")) +
         QStringLiteral(".txt");
}

QString EFTSFile::AskFileName() {
  const QString proposed = QDir(Paths::VarnelRoot()).filePath(ProposedFileName());
  const SaveFileRequest request{FileDialogCaption,
                                QDir::toNativeSeparators(proposed),
                                {QStringLiteral("Text File (*.txt)"), QStringLiteral("All Files (*)")},
                                QStringLiteral("txt")};
  return CurrentUi().SaveFileAs(session_.OwnerWindow, request).fileName;
}

bool EFTSFile::ConfirmRepeatedMonth(const QDate& BeginDate, const QDate& EndDate) {
  const std::optional<QDateTime> written = LastEFTSFileFor(session_, BeginDate, EndDate);
  if (!written) return true;
  const QString text =
      QStringLiteral(
          "An EFTS file for %1 to %2 was already written on %3.\r\n"
          "If both files are sent, the libraries are charged twice.\r\n\r\n"
          "Write another EFTS file for these dates?")
          .arg(ShortDate(BeginDate), ShortDate(EndDate), QLocale().toString(*written, QLocale::ShortFormat));
  // No is the default button, so pressing Enter does not write a second file that would charge the
  // libraries twice.
  return CurrentUi().MessageBox(session_.OwnerWindow, text, QuestionCaption, MsgIcon::Question,
                                MsgButtons::YesNoDefaultNo) == MsgResult::Yes;
}

bool EFTSFile::AcceptProblems(const EFTSCharges& charges) {
  QStringList problems = EFTSRecordProblems(charges);
  if (problems.isEmpty()) return true;
  // With twenty problems, fifteen are shown and a sixteenth line reads "and 5 more"; with fifteen
  // or fewer the list is shown whole.
  const qsizetype more = problems.size() - kProblemsShown;
  if (more > 0) {
    problems = problems.mid(0, kProblemsShown);
    problems << QStringLiteral("and %1 more").arg(more);
  }
  const QString text = QStringLiteral("The EFTS clearing service may reject the file for these requests:\r\n\r\n") +
                       problems.join(kCrLf) + QStringLiteral("\r\n\r\nWrite the EFTS file anyway?");
  return CurrentUi().MessageBox(session_.OwnerWindow, text, QuestionCaption, MsgIcon::Warning,
                                MsgButtons::YesNoDefaultNo) == MsgResult::Yes;
}
