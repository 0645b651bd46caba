#pragma once
#include "data/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Query;
class Session;

// One charge of the EFTS upload file: its ten record lines and what the checks and the
// trailer need to know about it.
struct EFTSRecord {
  qint64 TransactionNumber = 0;
  QString ILLNumber;
  Money Amount;
  QStringList Lines;  // the ten record lines, their values freed of line breaks
};

// What a month holds for the upload file.
struct EFTSCharges {
  int SiteCount = 0;          // library addresses visited, also those that gave no record
  QList<EFTSRecord> Records;  // grouped by library, each library's in transaction-number order
  Money Total() const;
};

// The values of the file's header lines.
struct EFTSHeader {
  QString SHID;
  QString LIBID;
  QDate BeginDate;
  QDate EndDate;
};

// The record lines of one charge row (a row of Transactions, Billing and LenderAddresses).
EFTSRecord EFTSRecordOf(const Query& charge);

// The whole upload file: lines ended by CR LF, the header's two identifiers as UTF-8 and
// everything else in the workstation's ANSI code page, amounts always with a point.
QByteArray EFTSFileContent(const EFTSHeader& header, const EFTSCharges& charges);

// What the clearing service would reject the file for, one line per affected request: an
// empty ILL number, characters the code page cannot hold. Empty when all is well.
QStringList EFTSRecordProblems(const EFTSCharges& charges);

// The monthly EFTS upload file of the lending charges to libraries that settle through EFTS,
// and the EFTS-session row that records each file written.
class EFTSFile {
 public:
  explicit EFTSFile(Session& session) : session_(session) {}

  // Asks for the file name and writes the file for the days BeginDate to EndDate (a month),
  // then records it as an EFTS session. The file is written completely or not at all, and
  // the session is recorded only with a complete file. False when the user stopped it (a
  // repeated month not confirmed, the file dialog cancelled, doubtful records not accepted).
  bool GenerateEFTSFile(const QDate& BeginDate, const QDate& EndDate);

  // The charges of the days BeginDate to EndDate, library by library, without writing.
  EFTSCharges GatherEFTSCharges(const QDate& BeginDate, const QDate& EndDate);

  // Inserts one row into the mode's EFTS-session table.
  void AddEFTSSession(const QString& SiteCode, int SiteCount, Money TotalAmount, int RecordsCount,
                      const QDate& BeginDate, const QDate& EndDate);

  // The name the file dialog proposes: the sender id, today as "yymm", ".txt".
  QString ProposedFileName();

  static inline const QString StatusText = QStringLiteral("Generating EFTS file...");
  static inline const QString FileDialogCaption = QStringLiteral("EFTS Filename");
  // The caption of the questions before a file is written: a repeated month (a question box)
  // and requests the service may reject (a warning box).
  static inline const QString QuestionCaption = QStringLiteral("EFTS File");

 private:
  // The file's name, asked of the user; empty when cancelled.
  QString AskFileName();
  // True when the month has no file yet, or the user wants another one.
  bool ConfirmRepeatedMonth(const QDate& BeginDate, const QDate& EndDate);
  // True when nothing is doubtful, or the user wants the file anyway.
  bool AcceptProblems(const EFTSCharges& charges);

  Session& session_;
};
