#include "charges/ChargeSheet.h"

#include <QLocale>

QString ChargeLineCaption(ChargeLine line) {
  switch (line) {
    case ChargeLine::SC:
      return StandardChargesName;
    case ChargeLine::CF:
      return CopyrightFeesName;
    case ChargeLine::SL:
      return QStringLiteral("Service Level");
    case ChargeLine::SF:
      return QStringLiteral("Shipping Fees");
    case ChargeLine::OF1:
      return QStringLiteral("Additional Charge 1");
    case ChargeLine::OF2:
      return QStringLiteral("Additional Charge 2");
    case ChargeLine::OF3:
      return QStringLiteral("Additional Charge 3");
  }
  return {};
}

QString ShownAmount(Money amount) { return amount.ToFixed2(QLocale()); }
