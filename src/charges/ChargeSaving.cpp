// Saving the charges of a request: its Billing row, its charge lines, the request's columns
// and its history, as one transaction.
#include "charges/BillingCharges.h"

#include "data/Error.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "requests/RequestWriters.h"
#include "session/Session.h"

namespace {

// A value that goes into a statement bare: only a plain number gets there.
QString BareNumber(const QString& value, const QString& column) {
  // Parsed without the workstation locale, because the texts arriving here were already made by
  // ToSqlText; the statement gets the parsed number rendered again, not the text as given.
  const std::optional<Money> number = Money::Parse(value);
  if (!number) throw AppError(QStringLiteral("The value '%1' for %2 is not a number.").arg(value, column));
  return number->ToSqlText();
}

}  // namespace

// Asked by the window before saving, so the user can choose between Overwrite and Keep.
bool BillingCharges::HasStoredChargeLines() { return StoredChargeLineCount() > 0; }

int BillingCharges::StoredChargeLineCount() {
  Query q(session_.Connection);
  // Counts every billingdetails row of the request, whatever its charge name.
  OpenQuery(q, {QStringLiteral("select * from billingdetails where transactionnumber = %1").arg(tn_)});
  return q.RecordCount();
}

QList<std::pair<QString, ChargeLineFields>> BillingCharges::LinesToStore() const {
  // Each field as the statement writes it: a number with a point, or empty (not written).
  auto stored = [this](ChargeLine line) {
    ChargeLineFields f;
    auto number = [&](const QString ChargeLineFields::*field) {
      // An empty field stays empty, so UpdateBillingDetailField leaves its column unwritten; any
      // other text is parsed with the workstation locale and rewritten with a point. A text that
      // is no number throws here, before Update opens its transaction.
      return (Sheet[line].*field).isEmpty() ? QString() : Value(line, field).ToSqlText();
    };
    f.Base = number(&ChargeLineFields::Base);
    f.PerPage = number(&ChargeLineFields::PerPage);
    f.Quantity = number(&ChargeLineFields::Quantity);
    f.Total = number(&ChargeLineFields::Total);
    return f;
  };
  // Standard Charges comes first because Update takes the page count from lines[0]. The additional
  // lines are stored under their selector text itself, "No Additional Charges (2)" included; the
  // numbers keep those three empty-choice names apart.
  return {{StandardChargesName, stored(ChargeLine::SC)},
          {QStringLiteral("Service Level - ") + Sheet[ChargeLine::SL].Selector, stored(ChargeLine::SL)},
          {QStringLiteral("Shipping Fees - ") + Sheet[ChargeLine::SF].Selector, stored(ChargeLine::SF)},
          {CopyrightFeesName, stored(ChargeLine::CF)},
          {Sheet[ChargeLine::OF1].Selector, stored(ChargeLine::OF1)},
          {Sheet[ChargeLine::OF2].Selector, stored(ChargeLine::OF2)},
          {Sheet[ChargeLine::OF3].Selector, stored(ChargeLine::OF3)}};
}

// A charge line is found again by its name, so two lines with one name would overwrite each
// other's values.
void BillingCharges::CheckBeforeSaving(const QList<std::pair<QString, ChargeLineFields>>& lines) const {
  // Each pair is compared once (21 comparisons for seven lines), ignoring case: OF1 and OF3 both
  // set to "Binding" stop the save with a message naming "Binding".
  for (qsizetype i = 0; i < lines.size(); ++i)
    for (qsizetype j = i + 1; j < lines.size(); ++j)
      if (lines[i].first.compare(lines[j].first, Qt::CaseInsensitive) == 0)
        throw AppError(
            QStringLiteral("The charge \"%1\" is chosen on more than one line. Choose each additional charge once.")
                .arg(lines[i].first));
}

void BillingCharges::Update(StoredChargeLines stored, const AlsoInTransaction& alsoInTransaction) {
  // Checked first, so test mode never reaches the key, the checks or the transaction.
  if (session_.BillingMode != QLatin1String("LIVE")) throw AppError(TestModeMessage);
  // Everything that could refuse a value is checked before the first statement.
  const QString key = BillingKey();
  CheckTypedText(BillingNote, QStringLiteral("note"));
  const auto lines = LinesToStore();
  CheckBeforeSaving(lines);
  // The grand total is taken from the text the sheet shows, so it matches the fields only when
  // RecalcAll ran just before.
  const std::optional<Money> parsedTotal = Money::ParseLocal(Sheet.BillingAmount);
  if (!parsedTotal)
    throw AppError(QStringLiteral("The grand total '%1' is not a valid number.").arg(Sheet.BillingAmount));
  const Money total = *parsedTotal;
  const QString pages = lines[0].second.Quantity;
  // Read before the transaction begins, like every other value the statements use.
  const bool qsf = BilledThroughQSF();

  Transaction transaction(session_.Connection, QStringLiteral("Tallyvex.Request.") + tn_);
  // The Billing statements below are all updates, so the row must exist first.
  if (!BillingRowExists(key)) InsertBillingRow(key);
  UpdateBillingField(key, QStringLiteral("Amount"), total.ToSqlText());
  // The Billing row gets the exact amount; the request's column gets it with two decimals.
  UpdateTransactions(session_, tn_, QStringLiteral("BillingAmount"), total.ToFixed2());
  UpdateBillingField(key, QStringLiteral("Note"), BillingNote);
  // Written on every save, so a request no longer billed through QSF goes back to "No"; QSFCost
  // below is written only in the QSF case.
  UpdateBillingField(key, QStringLiteral("Processed"), qsf ? QStringLiteral("QSF") : QStringLiteral("No"));
  if (qsf) UpdateTransactions(session_, tn_, QStringLiteral("QSFCost"), total.ToFixed2());
  // Without a quantity the request keeps its page count instead of losing it.
  if (!pages.isEmpty()) UpdateTransactions(session_, tn_, QStringLiteral("Pages"), pages);
  // Both are set to the selector texts even when empty.
  UpdateTransactions(session_, tn_, QStringLiteral("Rush"), Sheet[ChargeLine::SL].Selector);
  UpdateTransactions(session_, tn_, QStringLiteral("ShippingOptions"), Sheet[ChargeLine::SF].Selector);

  // Counted again because lines may have been stored since the window asked; the throw comes
  // before Commit, so the updates above are not committed. Overwrite needs no such check, as it
  // deletes whatever is there.
  if (stored == StoredChargeLines::None && StoredChargeLineCount() > 0)
    throw AppError(
        QStringLiteral("Charge lines of request %1 were stored on another workstation meanwhile; nothing was saved. "
                       "Open the request's charges again.")
            .arg(tn_));
  // With Keep no line is written and no history entry is made, though the total, note and request
  // columns above are.
  if (stored != StoredChargeLines::Keep) {
    QString entry = QStringLiteral("Billing Details Added");
    if (stored == StoredChargeLines::Overwrite) {
      Execute({QStringLiteral("delete from billingdetails where transactionnumber = %1").arg(tn_)});
      entry = QStringLiteral("Billing Details Overwritten");
    }
    // Seven inserts, each followed by one update per non-empty field.
    for (const auto& [name, fields] : lines) SaveChargeLine(name, fields);
    UpdateHistory(session_, tn_, entry);
  }
  // Runs before Commit, so the caller's change shares the transaction.
  if (alsoInTransaction) alsoInTransaction(total);
  transaction.Commit();
}

bool BillingCharges::BillingRowExists(const QString& key) {
  Query q(session_.Connection);
  // The Billing row is identified by the request number together with the billing key.
  OpenQuery(q, {QStringLiteral("select * from billing "), QStringLiteral(" where transactionnumber = %1").arg(tn_),
                QStringLiteral(" and InternalNo = %1").arg(CheckedNumber(key, QStringLiteral("billing key")))});
  return !q.Eof();
}

void BillingCharges::InsertBillingRow(const QString& key) {
  Execute({QStringLiteral("insert into billing "), QStringLiteral(" (TransactionNumber, InternalNo) values (%1, %2)")
                                                       .arg(tn_, CheckedNumber(key, QStringLiteral("billing key")))});
}

void BillingCharges::UpdateBillingField(const QString& key, const QString& column, const QString& value) {
  // Only Amount is written as a bare number; every other column goes in as quoted text.
  const QString set = column == QLatin1String("Amount")
                          ? QStringLiteral(" set %1 = %2").arg(column, BareNumber(value, column))
                          : QStringLiteral(" set %1 = N'%2'").arg(column, FixSingleQuotes(value));
  Execute({QStringLiteral("update billing "), set, QStringLiteral(" where transactionnumber = %1").arg(tn_),
           QStringLiteral(" and InternalNo = %1").arg(CheckedNumber(key, QStringLiteral("billing key")))});
}

void BillingCharges::SaveChargeLine(const QString& name, const ChargeLineFields& fields) {
  // Each field is set by a separate update that finds the row by its charge name, which is why
  // CheckBeforeSaving refuses repeated names.
  InsertBillingDetail(name);
  UpdateBillingDetailField(name, QStringLiteral("ChargeBase"), fields.Base);
  UpdateBillingDetailField(name, QStringLiteral("ChargeUnit"), fields.PerPage);
  UpdateBillingDetailField(name, QStringLiteral("ChargeQty"), fields.Quantity);
  UpdateBillingDetailField(name, QStringLiteral("ChargeAmount"), fields.Total);
}

void BillingCharges::InsertBillingDetail(const QString& chargeName) {
  // ChargeDate comes from the database server's clock.
  Execute({QStringLiteral("insert into billingdetails "),
           QStringLiteral(" (TransactionNumber, ChargeName, ChargeDate) values (%1, N'%2', getdate())")
               .arg(tn_, FixSingleQuotes(chargeName))});
}

void BillingCharges::UpdateBillingDetailField(const QString& chargeName, const QString& column, const QString& value) {
  // An empty field leaves its column as the insert left it.
  if (value.isEmpty()) return;
  Execute({QStringLiteral("update billingdetails "),
           QStringLiteral(" set %1 = %2").arg(column, BareNumber(value, column)),
           QStringLiteral(" where transactionnumber = %1").arg(tn_),
           QStringLiteral(" and ChargeName = N'%1'").arg(FixSingleQuotes(chargeName))});
}
