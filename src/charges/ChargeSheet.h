#pragma once
#include "data/Money.h"

#include <QString>
#include <array>

// The seven charge lines of a request, in the order of the window's grid.
enum class ChargeLine { SC, CF, SL, SF, OF1, OF2, OF3 };
inline constexpr int kChargeLineCount = 7;
inline constexpr std::array<ChargeLine, kChargeLineCount> kAllChargeLines = {
    ChargeLine::SC, ChargeLine::CF, ChargeLine::SL, ChargeLine::SF, ChargeLine::OF1, ChargeLine::OF2, ChargeLine::OF3};

// The texts of one line's fields, exactly as the window shows them: an empty text is a state of
// its own (nothing entered), different from "0.00".
struct ChargeLineFields {
  QString Selector;  // the charge the line stands for
  QString Base;      // base fee
  QString PerPage;   // per-page fee
  QString Quantity;
  QString Total;
};

// The charge sheet of one request: what the calculation reads and writes.
struct ChargeSheet {
  std::array<ChargeLineFields, kChargeLineCount> Lines;
  QString BillingAmount;  // the grand total

  ChargeLineFields& operator[](ChargeLine line) { return Lines[static_cast<int>(line)]; }
  const ChargeLineFields& operator[](ChargeLine line) const { return Lines[static_cast<int>(line)]; }
};

inline const QString StandardChargesName = QStringLiteral("Standard Charges");
inline const QString CopyrightFeesName = QStringLiteral("Copyright Fees");

// The additional-charge line of number 1 to 3, and the choice that leaves it empty:
// "No Additional Charges (1)".
inline ChargeLine AdditionalChargeLine(int number) {
  return static_cast<ChargeLine>(static_cast<int>(ChargeLine::OF1) + number - 1);
}
inline QString NoAdditionalCharges(int number) { return QStringLiteral("No Additional Charges (%1)").arg(number); }

// How people call each line in messages: "Standard Charges", "Additional Charge 2".
QString ChargeLineCaption(ChargeLine line);

// An amount as a field shows it: "###0.00" with the workstation's decimal separator.
QString ShownAmount(Money amount);
