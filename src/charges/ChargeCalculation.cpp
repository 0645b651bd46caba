// The recalculation of the seven charge lines and the grand total from the site's schedules,
// the request's page count and what the lines already show.
#include "charges/BillingCharges.h"

#include "data/Error.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "session/Session.h"

#include <QLocale>

namespace {

QString FieldCaption(const QString ChargeLineFields::*field) {
  if (field == &ChargeLineFields::Base) return QStringLiteral("base fee");
  if (field == &ChargeLineFields::PerPage) return QStringLiteral("per page fee");
  if (field == &ChargeLineFields::Quantity) return QStringLiteral("quantity");
  return QStringLiteral("total");
}

Money Pages(qint64 pages) { return Money::FromWhole(pages); }

}  // namespace

Money BillingCharges::Value(ChargeLine line, const QString ChargeLineFields::*field) const {
  const QString& text = Sheet[line].*field;
  if (const std::optional<Money> value = Money::ParseLocal(text, QLocale())) return *value;
  QString message = QStringLiteral("The %1 of the line \"%2\" is not a valid number: '%3'.")
                        .arg(FieldCaption(field), ChargeLineCaption(line), text);
  if (field == &ChargeLineFields::Quantity && line >= ChargeLine::OF1 && request_.Pages.isEmpty())
    message += QStringLiteral(" The request has no page count: enter the quantity.");
  throw AppError(message);
}

void BillingCharges::RecalcAll() {
  RecalcOF1();
  RecalcOF2();
  RecalcOF3();
  RecalcSF();
  RecalcSL();
  RecalcStandardCharges();
  RecalcCopyrightFees();
  Money total;
  for (ChargeLine line : kAllChargeLines) total += Value(line, &ChargeLineFields::Total);
  Sheet.BillingAmount = ShownAmount(total);
}

void BillingCharges::RecalcSL() {
  RecalcFixedCharge(ChargeLine::SL, QStringLiteral("billingservicelevels"), QStringLiteral("servicelevel"));
}

void BillingCharges::RecalcSF() {
  RecalcFixedCharge(ChargeLine::SF, QStringLiteral("billingshippingfees"), QStringLiteral("shippingmethod"));
}

// A service level or shipping method costs its schedule amount, once; one that the schedule
// does not know costs nothing.
void BillingCharges::RecalcFixedCharge(ChargeLine line, const QString& table, const QString& column) {
  ChargeLineFields& f = Sheet[line];
  if (f.Selector.isEmpty()) {
    f.Base.clear();
    f.PerPage.clear();
    f.Quantity.clear();
    f.Total = ShownAmount(Money());
    return;
  }
  Query q(session_.Connection);
  OpenQuery(
      q,
      {QStringLiteral("select * from %1 where processtype = N'%2'").arg(table, FixSingleQuotes(request_.ProcessType)),
       QStringLiteral(" and %1 = '%2'").arg(column, FixSingleQuotes(f.Selector))});
  const Money amount = q.FieldByName(QStringLiteral("Amount")).AsMoney();
  f.Base = ShownAmount(amount);
  f.PerPage = ShownAmount(Money());
  f.Quantity = QStringLiteral("1");
  f.Total = ShownAmount(amount);
}

// An addition is priced as a whole at the rate of the one range the request's page count
// falls in. Schedule values go only into empty fields, so a rate, quantity or base fee that the
// line shows (stored, or typed) stays until the empty choice clears the line.
void BillingCharges::RecalcOF(int number) {
  ChargeLineFields& f = Sheet[AdditionalChargeLine(number)];
  if (f.Selector == NoAdditionalCharges(number)) {
    f.PerPage.clear();
    f.Quantity.clear();
    f.Total = ShownAmount(Money());
    f.Base.clear();
    return;
  }
  Query q(session_.Connection);
  OpenQuery(
      q,
      {QStringLiteral("select * from billingadditions where AdditionName = N'%1'").arg(FixSingleQuotes(f.Selector))});
  if (!q.Eof()) {
    const qint64 pages = request_.Pages.toLongLong();  // no page count reads as 0
    const qint64 range1Pages = q.FieldByName(QStringLiteral("Range1Pages")).AsInteger();
    const qint64 range2Pages = q.FieldByName(QStringLiteral("Range2Pages")).AsInteger();
    auto amount = [&q](const char* column) {
      return ShownAmount(q.FieldByName(QString::fromLatin1(column)).AsMoney());
    };
    if (pages <= range1Pages && f.PerPage.isEmpty()) f.PerPage = amount("Range1Amount");
    if (pages > range1Pages && pages <= range2Pages && f.PerPage.isEmpty()) f.PerPage = amount("Range2Amount");
    if (pages > range2Pages && f.PerPage.isEmpty()) f.PerPage = amount("Range3Amount");
    if (f.Quantity.isEmpty()) f.Quantity = request_.Pages;
    if (f.Base.isEmpty()) f.Base = amount("BaseFee");
    const ChargeLine line = AdditionalChargeLine(number);
    f.Total = ShownAmount(
        Money::SumOfProducts({{Value(line, &ChargeLineFields::PerPage), Value(line, &ChargeLineFields::Quantity)}},
                             Value(line, &ChargeLineFields::Base)));
  }
  if (f.Total.isEmpty()) f.Total = ShownAmount(Money());
}

// Pages are priced range by range: the lower ranges at the schedule's full rates, the range the
// quantity ends in at the rate the per-page field shows. The tests run one after the other, so
// with bounds out of order a later range wins. The base fee is then added to the pages' total as
// shown. With no quantity the pages cost nothing and the line is its base fee alone, so
// recalculating again never adds the base fee a second time.
void BillingCharges::RecalcStandardCharges() {
  ChargeLineFields& f = Sheet[ChargeLine::SC];
  const ChargeSchedule& d = request_.Defaults;
  Money pagesTotal;
  if (!f.Quantity.isEmpty()) {
    const Money q = Value(ChargeLine::SC, &ChargeLineFields::Quantity);
    const Money r1 = Pages(d.Range1Pages);
    const Money r2 = Pages(d.Range2Pages);
    auto rate = [&](Money amount) {
      f.PerPage = ShownAmount(amount);
      return Value(ChargeLine::SC, &ChargeLineFields::PerPage);
    };
    if (q <= r1) pagesTotal = Money::SumOfProducts({{rate(d.Range1Amount), q}});
    if (q > r1 && q <= r2) pagesTotal = Money::SumOfProducts({{r1, d.Range1Amount}, {q - r1, rate(d.Range2Amount)}});
    if (q > r2)
      pagesTotal =
          Money::SumOfProducts({{r1, d.Range1Amount}, {r2 - r1, d.Range2Amount}, {q - r2, rate(d.Range3Amount)}});
  }
  f.Total = ShownAmount(pagesTotal);
  f.Total = f.Base.isEmpty() ? ShownAmount(Money())
                             : ShownAmount(Value(ChargeLine::SC, &ChargeLineFields::Base) +
                                           Value(ChargeLine::SC, &ChargeLineFields::Total));
}

void BillingCharges::RecalcCopyrightFees() {
  ChargeLineFields& f = Sheet[ChargeLine::CF];
  if (f.Base.isEmpty() || f.PerPage.isEmpty()) {
    f.Total = ShownAmount(Money());
    return;
  }
  f.Total =
      ShownAmount(Value(ChargeLine::CF, &ChargeLineFields::Base) + Value(ChargeLine::CF, &ChargeLineFields::PerPage));
}
