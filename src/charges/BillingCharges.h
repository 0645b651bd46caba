#pragma once
#include "charges/ChargeSheet.h"
#include "data/Money.h"

#include <QString>
#include <QStringList>
#include <functional>

class Query;
class Session;

// The standard-charge schedule row that applies to a request: per-page rates for up to
// Range1Pages pages, up to Range2Pages pages, and beyond. No row reads as zeros.
struct ChargeSchedule {
  qint64 Range1Pages = 0;
  qint64 Range2Pages = 0;
  Money Range1Amount;
  Money Range2Amount;
  Money Range3Amount;
};

// Who pays the request: the patron (Borrowing, Doc Del) or the partner library (Lending).
struct BillingParty {
  QString LoanBillingCategory;
  QString ArticleBillingCategory;
  QString OverrideQSF;  // library only
  QString EFTS;         // library only
};

// The values of the request row that the charges use, as text (NULL reads as empty).
struct BillingRequest {
  QString TransactionNumber;
  QString ProcessType;
  QString DocumentType;
  QString RequestType;
  QString Username;
  QString InternalAcctNo;
  QString LendingLibrary;
  QString LenderAddressNumber;
  QString Pages;
  QString Rush;
  QString ShippingOptions;
  QString MaxCost;
  BillingParty Party;
  ChargeSchedule Defaults;
};

// What the user decided about charge lines stored earlier, asked before anything is written.
enum class StoredChargeLines {
  None,       // there were none: the seven lines are added
  Overwrite,  // replace all of the request's stored lines with the seven
  Keep,       // keep them; the total, the note and the request's columns are still saved
};

// The charges of one request: loading its stored lines and the site's charge schedules, the
// recalculation of the seven lines and the grand total, and saving them. The calculation works
// on the texts of the sheet as the window shows them; schedule rows are read anew at every
// recalculation. Amounts are exact: sums of shown values, and every formula holding a product
// evaluated as a whole and rounded once to four decimals, halves to even. Values are shown
// with "###0.00" in the workstation's decimal separator.
class BillingCharges {
 public:
  explicit BillingCharges(Session& session);

  // Reads the request, its billing party and default schedule row, the service levels,
  // shipping methods and additions of its process type, its note and stored charge lines into
  // the sheet, and chooses the selectors. Raises an AppError when tn is no number or no such
  // request exists.
  void Load(const QString& tn);

  const BillingRequest& Request() const { return request_; }
  // The choices of the selectors, in the order the database returns them.
  const QStringList& ServiceLevels() const { return serviceLevels_; }
  const QStringList& ShippingMethods() const { return shippingMethods_; }
  const QStringList& Additions() const { return additions_; }

  ChargeSheet Sheet;
  QString BillingNote;

  // "Total", "QSF Total" or "EFTS Total", decided once when loaded.
  const QString& GrandTotalCaption() const { return grandTotalCaption_; }
  // A Lending request asked through QSF, on a site that supports QSF, whose library does not
  // override it.
  bool BilledThroughQSF();

  // The recalculation. A field that must be a number and is not stops it with a message naming
  // the line and the field; what was written before that step stays in the sheet.
  void RecalcAll();
  void RecalcSL();
  void RecalcSF();
  void RecalcOF1() { RecalcOF(1); }
  void RecalcOF2() { RecalcOF(2); }
  void RecalcOF3() { RecalcOF(3); }

  // Whether the request has charge lines stored (the user is asked before they are replaced).
  bool HasStoredChargeLines();

  // Runs inside the saving transaction after the charges are written, with the grand total:
  // the caller's own change (the invoice item's amount) commits or rolls back with them.
  using AlsoInTransaction = std::function<void(Money total)>;

  // Saves the sheet as it stands (recalculate first): the request's Billing row (created when
  // missing) with the total, note and QSF mark, the request's total, page count, service level
  // and shipping method, the seven charge lines and a history entry, all in one transaction
  // together with alsoInTransaction. Every value is checked before the transaction begins;
  // any failure leaves the database as it was and raises the error. Refused in TEST mode.
  void Update(StoredChargeLines stored, const AlsoInTransaction& alsoInTransaction = {});
  static inline const QString TestModeMessage =
      QStringLiteral("You are currently using Tallyvex in test mode.  The changes you made will not be saved.");

  // Statement pieces of the saving, run inside Update's transaction.
  bool BillingRowExists(const QString& key);
  void InsertBillingRow(const QString& key);
  void UpdateBillingField(const QString& key, const QString& column, const QString& value);
  void SaveChargeLine(const QString& name, const ChargeLineFields& fields);
  void InsertBillingDetail(const QString& chargeName);
  void UpdateBillingDetailField(const QString& chargeName, const QString& column, const QString& value);

 private:
  void RecalcOF(int number);
  void RecalcFixedCharge(ChargeLine line, const QString& table, const QString& column);
  void RecalcStandardCharges();
  void RecalcCopyrightFees();

  void ReadRequest();
  void ReadBillingPartyAndDefaults();
  void ReadChoices();
  void ReadStoredLine(ChargeLine line, const QString& chargeName);
  void ReadStoredAdditions();
  void ChooseGrandTotalCaption();
  void LoadLine(ChargeLine line, const Query& stored);

  // The value of a field that enters a formula; a message naming line and field otherwise.
  Money Value(ChargeLine line, const QString ChargeLineFields::*field) const;
  // The key of the request's Billing row: 1 for Lending, else the patron's account.
  QString BillingKey() const;
  // The seven lines in the order they are stored, with their charge names.
  QList<std::pair<QString, ChargeLineFields>> LinesToStore() const;
  void CheckBeforeSaving(const QList<std::pair<QString, ChargeLineFields>>& lines) const;
  int StoredChargeLineCount();

  void OpenQuery(Query& q, const QStringList& lines);
  void Execute(const QStringList& lines);

  Session& session_;
  QString tn_;
  BillingRequest request_;
  QStringList serviceLevels_;
  QStringList shippingMethods_;
  QStringList additions_;
  QString grandTotalCaption_ = QStringLiteral("Total");
};
