/*
 * Checks that each ProcessType yields its word, display, stored and key spellings and is found
 * again from them. Lookups are exact about which spelling is used and about letter case.
 * InvoiceStatus::AfterPayment names a status from the sign of the balance it is given.
 */
#include "session/InvoiceStatus.h"
#include "session/ProcessType.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessTypeTest, EachTypeHasItsFourSpellingsAndIsFoundByThemOnly) {
  struct Case {
    ProcessType type;
    const char* word;
    const char* displayName;
    const char* storedName;
    const char* keyName;
  };
  const Case cases[] = {
      {ProcessType::Borrowing(), "Borrowing", "Borrowing", "Borrowing", "Borrowing"},
      {ProcessType::DocDel(), "Doc Del", "Document Delivery", "Doc Delivery", "DocDel"},
      {ProcessType::Lending(), "Lending", "Lending", "Lending", "Lending"},
      {ProcessType::EFTS(), "EFTS", "EFTS", "EFTS", "EFTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(c.type.Word(), QLatin1String(c.word));
    EXPECT_EQ(c.type.DisplayName(), QLatin1String(c.displayName));
    EXPECT_EQ(c.type.StoredName(), QLatin1String(c.storedName));
    EXPECT_EQ(c.type.KeyName(), QLatin1String(c.keyName));
    EXPECT_EQ(ProcessType::FromWord(QLatin1String(c.word)), c.type);
    EXPECT_EQ(ProcessType::FromDisplayName(QLatin1String(c.displayName)), c.type);
    EXPECT_EQ(ProcessType::FromStoredName(QLatin1String(c.storedName)), c.type);
    // FromStoredName also accepts the display name, so "Document Delivery" finds DocDel as well as
    // "Doc Delivery".
    EXPECT_EQ(ProcessType::FromStoredName(QLatin1String(c.displayName)), c.type);
  }
  // Spellings of the other kinds, another letter case or nothing name no process type.
  EXPECT_TRUE(ProcessType::FromWord(QStringLiteral("Document Delivery")).IsNone());
  EXPECT_TRUE(ProcessType::FromDisplayName(QStringLiteral("Doc Del")).IsNone());
  EXPECT_TRUE(ProcessType::FromStoredName(QStringLiteral("Doc Del")).IsNone());
  EXPECT_TRUE(ProcessType::FromWord(QStringLiteral("lending")).IsNone());
  EXPECT_TRUE(ProcessType::FromWord(QString()).IsNone());
  EXPECT_TRUE(ProcessType::Lending().IsLending());
  EXPECT_FALSE(ProcessType::EFTS().IsLending());
}

TEST(InvoiceStatusTest, APaymentLeavesTheStatusItsBalanceCallsFor) {
  // A zero balance gives Paid, one unit still owed gives Partial Payment, and one unit below zero
  // gives Overpaid.
  EXPECT_EQ(InvoiceStatus::AfterPayment(Money()), QStringLiteral("Paid"));
  EXPECT_EQ(InvoiceStatus::AfterPayment(Money::FromUnits(1)), QStringLiteral("Partial Payment"));
  EXPECT_EQ(InvoiceStatus::AfterPayment(Money::FromUnits(-1)), QStringLiteral("Overpaid"));
}

}  // namespace
