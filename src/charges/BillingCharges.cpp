/*
 * Loads one request's billing sheet by transaction number: the request row, its billing party and
 * default charge schedule, the billing note, and the lists of service levels, shipping methods and
 * additions. Charge lines that were already stored are then loaded on top. Load must run first,
 * and its order matters: the request fields feed the party and schedule lookups, and the choice
 * lists must exist before the selectors are matched against them. Text values go into the SQL
 * through FixSingleQuotes and numbers through CheckedNumber.
 */
#include "charges/BillingCharges.h"

#include "data/Error.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "session/ProcessType.h"
#include "session/Session.h"

namespace {

bool IsLending(const BillingRequest& request) { return ProcessType::FromWord(request.ProcessType).IsLending(); }

// The choice whose text equals wanted without regard to case, with the choice's own spelling;
// empty when there is none.
QString MatchingChoice(const QStringList& choices, const QString& wanted) {
  // The first case-insensitive match wins. With choices {"Rush", "Normal"}, wanted "RUSH" gives
  // "Rush", and wanted "Express" gives an empty string.
  for (const QString& choice : choices)
    if (choice.compare(wanted, Qt::CaseInsensitive) == 0) return choice;
  return {};
}

QStringList Column(Query& q, const QString& column) {
  QStringList values;
  // The walk starts from the first row and leaves the query at Eof.
  for (q.First(); !q.Eof(); q.Next()) values << q.FieldByName(column).AsString();
  return values;
}

}  // namespace

BillingCharges::BillingCharges(Session& session) : session_(session) {}

// Closing first lets one Query run statement after statement, as ReadChoices does. Lines are added
// as given, so continuation lines begin with a space.
void BillingCharges::OpenQuery(Query& q, const QStringList& lines) {
  q.Close();
  q.SQL.Clear();
  for (const QString& line : lines) q.SQL.Add(line);
  q.Open();
}

// Runs statements that return no rows, each on a fresh query.
void BillingCharges::Execute(const QStringList& lines) {
  Query q(session_.Connection);
  for (const QString& line : lines) q.SQL.Add(line);
  q.ExecSQL();
}

void BillingCharges::Load(const QString& tn) {
  // The transaction number is checked as a number before it goes into any statement text.
  tn_ = CheckedNumber(tn, QStringLiteral("transaction number"));
  // The request is reset so nothing from an earlier Load carries over.
  request_ = {};
  request_.TransactionNumber = tn_;
  ReadRequest();
  ReadBillingPartyAndDefaults();

  Query billing(session_.Connection);
  OpenQuery(billing, {QStringLiteral("select * from billing where transactionnumber = %1").arg(tn_)});
  BillingNote = billing.FieldByName(QStringLiteral("Note")).AsString();

  ReadChoices();
  // The sheet is cleared and its selectors are set before the stored lines load; stored additions
  // may then override OF1 to OF3.
  Sheet = {};
  Sheet[ChargeLine::SC].Selector = StandardChargesName;
  Sheet[ChargeLine::CF].Selector = CopyrightFeesName;
  // The first additional charge starts on the addition named like the request's service
  // level, if there is one; the others on their empty choice.
  const QString rushAddition = MatchingChoice(additions_, request_.Rush);
  // With additions {"Rush", "Courier"} and a request Rush of "rush", OF1 starts on "Rush".
  Sheet[ChargeLine::OF1].Selector = rushAddition.isEmpty() ? NoAdditionalCharges(1) : rushAddition;
  Sheet[ChargeLine::OF2].Selector = NoAdditionalCharges(2);
  Sheet[ChargeLine::OF3].Selector = NoAdditionalCharges(3);

  ReadStoredLine(ChargeLine::SC, StandardChargesName);
  ReadStoredLine(ChargeLine::CF, CopyrightFeesName);
  ReadStoredLine(ChargeLine::SL, QStringLiteral("Service Level"));
  // The service-level and shipping selectors follow the request's Rush and ShippingOptions. Where
  // no choice matches, they stay empty.
  Sheet[ChargeLine::SL].Selector = MatchingChoice(serviceLevels_, request_.Rush);
  ReadStoredLine(ChargeLine::SF, QStringLiteral("Shipping Fees"));
  Sheet[ChargeLine::SF].Selector = MatchingChoice(shippingMethods_, request_.ShippingOptions);
  ReadStoredAdditions();
  ChooseGrandTotalCaption();
}

void BillingCharges::ReadRequest() {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("select * from transactions where transactionnumber = %1").arg(tn_)});
  // A missing request throws, so Load stops before anything else is read.
  if (q.Eof()) throw AppError(QStringLiteral("There is no request with the transaction number %1.").arg(tn_));
  auto text = [&q](const char* column) { return q.FieldByName(QString::fromLatin1(column)).AsString(); };
  request_.ProcessType = text("ProcessType");
  request_.DocumentType = text("DocumentType");
  request_.RequestType = text("RequestType");
  request_.Username = text("Username");
  request_.InternalAcctNo = text("InternalAcctNo");
  request_.LendingLibrary = text("LendingLibrary");
  request_.LenderAddressNumber = text("LenderAddressNumber");
  request_.Pages = text("Pages");
  request_.Rush = text("Rush");
  request_.ShippingOptions = text("ShippingOptions");
  request_.MaxCost = text("MaxCost");
}

void BillingCharges::ReadBillingPartyAndDefaults() {
  const ProcessType type = ProcessType::FromWord(request_.ProcessType);
  const bool lending = type.IsLending();
  // Only Lending, Borrowing and DocDel requests have a billing party and a schedule; for any other
  // type both stay empty.
  if (!lending && type != ProcessType::Borrowing() && type != ProcessType::DocDel()) return;

  Query party(session_.Connection);
  if (lending) {
    bool isNumber = false;
    const qlonglong address = request_.LenderAddressNumber.toLongLong(&isNumber);
    // A request without an address number has no library row to find.
    if (isNumber)
      OpenQuery(party, {QStringLiteral("select * from lenderaddresses where LenderString = N'%1'")
                            .arg(FixSingleQuotes(request_.LendingLibrary)),
                        QStringLiteral(" and AddressNumber = %1").arg(address)});
  } else {
    OpenQuery(party,
              {QStringLiteral("select * from users where username = N'%1'").arg(FixSingleQuotes(request_.Username))});
  }
  // The party fields stay empty when no query was opened or no row matched. OverrideQSF and EFTS
  // are read only for lender rows.
  if (party.Active() && !party.Eof()) {
    BillingParty& p = request_.Party;
    p.LoanBillingCategory = party.FieldByName(QStringLiteral("LoanBillingCategory")).AsString();
    p.ArticleBillingCategory = party.FieldByName(QStringLiteral("ArticleBillingCategory")).AsString();
    if (lending) {
      p.OverrideQSF = party.FieldByName(QStringLiteral("OverrideQSF")).AsString();
      p.EFTS = party.FieldByName(QStringLiteral("EFTS")).AsString();
    }
  }

  const bool article = request_.RequestType.compare(QLatin1String("Article"), Qt::CaseInsensitive) == 0;
  // A request whose RequestType is "Article" uses the article category and any other uses the loan
  // category. For example, a Lending request of type "Loan" looks up DocumentType "Loan" with the
  // loan category.
  const QString category = article ? request_.Party.ArticleBillingCategory : request_.Party.LoanBillingCategory;
  // Lending schedules are kept by request type (Article or Loan), the others by document type.
  const QString documentType = lending ? request_.RequestType : request_.DocumentType;
  Query defaults(session_.Connection);
  OpenQuery(defaults, {QStringLiteral("select * from billingdefaults where processtype = N'%1'")
                           .arg(FixSingleQuotes(request_.ProcessType)),
                       QStringLiteral(" and DocumentType = N'%1'").arg(FixSingleQuotes(documentType)),
                       QStringLiteral(" and Category = N'%1'").arg(FixSingleQuotes(category))});
  ChargeSchedule& d = request_.Defaults;
  d.Range1Pages = defaults.FieldByName(QStringLiteral("Range1Pages")).AsInteger();
  d.Range2Pages = defaults.FieldByName(QStringLiteral("Range2Pages")).AsInteger();
  d.Range1Amount = defaults.FieldByName(QStringLiteral("Range1Amount")).AsMoney();
  d.Range2Amount = defaults.FieldByName(QStringLiteral("Range2Amount")).AsMoney();
  d.Range3Amount = defaults.FieldByName(QStringLiteral("Range3Amount")).AsMoney();
}

void BillingCharges::ReadChoices() {
  // Additions are shared across all process types, while service levels and shipping methods are
  // kept per type.
  const QString processType = FixSingleQuotes(request_.ProcessType);
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("select * from billingservicelevels where processtype = N'%1'").arg(processType)});
  serviceLevels_ = Column(q, QStringLiteral("ServiceLevel"));
  OpenQuery(q, {QStringLiteral("select * from billingshippingfees where processtype = N'%1'").arg(processType)});
  shippingMethods_ = Column(q, QStringLiteral("ShippingMethod"));
  OpenQuery(q, {QStringLiteral("select * from billingadditions")});
  additions_ = Column(q, QStringLiteral("AdditionName"));
}

void BillingCharges::LoadLine(ChargeLine line, const Query& stored) {
  ChargeLineFields& f = Sheet[line];
  // Amounts pass through ShownAmount, while the quantity keeps its stored text.
  f.Base = ShownAmount(stored.FieldByName(QStringLiteral("ChargeBase")).AsMoney());
  f.PerPage = ShownAmount(stored.FieldByName(QStringLiteral("ChargeUnit")).AsMoney());
  f.Quantity = stored.FieldByName(QStringLiteral("ChargeQty")).AsString();
  f.Total = ShownAmount(stored.FieldByName(QStringLiteral("ChargeAmount")).AsMoney());
}

void BillingCharges::ReadStoredLine(ChargeLine line, const QString& chargeName) {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("select * from billingdetails where transactionnumber = %1").arg(tn_),
                QStringLiteral(" and ChargeName = N'%1'").arg(FixSingleQuotes(chargeName))});
  // Only the first matching row is used. Without a row, the line keeps the empty values Load gave
  // it.
  if (!q.Eof()) LoadLine(line, q);
}

void BillingCharges::ReadStoredAdditions() {
  Query q(session_.Connection);
  OpenQuery(q, {QStringLiteral("select * from billingdetails where transactionnumber = %1").arg(tn_),
                QStringLiteral(" and ChargeName in (select AdditionName from BillingAdditions) ")});
  // At most three stored additions fill OF1, OF2 and OF3 in the order the rows return; any further
  // rows are ignored.
  for (int number = 1; number <= 3 && !q.Eof(); ++number, q.Next()) {
    const ChargeLine line = AdditionalChargeLine(number);
    LoadLine(line, q);
    // A stored credit (a negative total) is chosen like a charge; only a line that came to
    // nothing stays on its empty choice.
    if (!q.FieldByName(QStringLiteral("ChargeAmount")).AsMoney().IsZero())
      Sheet[line].Selector = MatchingChoice(additions_, q.FieldByName(QStringLiteral("ChargeName")).AsString());
  }
}

bool BillingCharges::BilledThroughQSF() {
  // For example, a Lending request with MaxCost "qsf max" qualifies when QSFSupport is "Yes" and
  // the lender's OverrideQSF is not "Yes"; a non-lending request never qualifies.
  if (!IsLending(request_) || !request_.MaxCost.toUpper().contains(QLatin1String("QSF"))) return false;
  return session_.InitKey(QStringLiteral("QSFSupport")) == QLatin1String("Yes") &&
         request_.Party.OverrideQSF != QLatin1String("Yes");
}

void BillingCharges::ChooseGrandTotalCaption() {
  grandTotalCaption_ = QStringLiteral("Total");
  if (BilledThroughQSF()) grandTotalCaption_ = QStringLiteral("QSF Total");
  // EFTS is checked last, so it wins over QSF: a QSF-billed lending request from an EFTS lender
  // shows "EFTS Total".
  if (IsLending(request_) && request_.Party.EFTS == QLatin1String("Yes"))
    grandTotalCaption_ = QStringLiteral("EFTS Total");
}

QString BillingCharges::BillingKey() const {
  // Lending charges always use the key "1"; any other request needs a numeric patron account, and
  // a blank one throws.
  if (IsLending(request_)) return QStringLiteral("1");
  if (request_.InternalAcctNo.trimmed().isEmpty())
    throw AppError(
        QStringLiteral("Request %1 has no patron account (InternalAcctNo), so its charges cannot be saved.").arg(tn_));
  return CheckedNumber(request_.InternalAcctNo,
                       QStringLiteral("patron account (InternalAcctNo) of request %1").arg(tn_));
}
