// Site configuration lookups: the run-long cache, its log lines, the missing-key message and
// the site filter of a shared server.
#include "session/SessionFixture.h"
#include "data/Error.h"

namespace {

using InitKeyTest = ConfigTest;

// The table rows are deleted between the two reads, so the second "Yes" can only come from the
// cache. The log names the database for the first read and the cache for the second.
TEST_F(InitKeyTest, TwoReadsOfAKeyRunOneStatementAndLogWhereTheValueCameFrom) {
  CaptureLog();
  db.AddCustomization(QStringLiteral("QSFSupport"), QStringLiteral("Yes"));
  EXPECT_EQ(session.InitKey(QStringLiteral("QSFSupport")), QStringLiteral("Yes"));
  // Gone from the table, the key still reads from the cache: no second statement ran.
  db.Exec(QStringLiteral("DELETE FROM Customization"));
  EXPECT_EQ(session.InitKey(QStringLiteral("QSFSupport")), QStringLiteral("Yes"));
  EXPECT_EQ(LogLines(),
            (QStringList{QStringLiteral("TMainForm DEBUG Retrieved CustKey from database (QSFSupport): Yes"),
                         QStringLiteral("TMainForm DEBUG Retreived CustKey from cache (QSFSupport): Yes")}));
  // A key that is found shows no message.
  EXPECT_TRUE(ui.calls.isEmpty());
}

// The second read spells the key in capitals after the table is emptied, so the cached value must
// be found regardless of letter case. The value's "=" comes back whole.
TEST_F(InitKeyTest, TheCacheIgnoresLetterCaseAndKeepsValuesWithEqualsSigns) {
  db.AddCustomization(QStringLiteral("BillingItemPrintDetailsLending"), QStringLiteral("<#TN>=<#Title>"));
  EXPECT_EQ(session.InitKey(QStringLiteral("BillingItemPrintDetailsLending")), QStringLiteral("<#TN>=<#Title>"));
  db.Exec(QStringLiteral("DELETE FROM Customization"));
  EXPECT_EQ(session.InitKey(QStringLiteral("BILLINGITEMPRINTDETAILSLENDING")), QStringLiteral("<#TN>=<#Title>"));
}

// A missing key returns an empty string at each read. Each read also shows a warning box owned by
// the fixture's "MainForm" window and writes a log line.
TEST_F(InitKeyTest, AMissingKeyIsReportedAtEveryReadAndFoundOnceItExists) {
  CaptureLog();
  EXPECT_EQ(session.InitKey(QStringLiteral("EFTSSHID")), QString());
  EXPECT_EQ(session.InitKey(QStringLiteral("EFTSSHID")), QString());
  ASSERT_EQ(ui.MessageBoxes().size(), 2);
  for (const auto& box : ui.MessageBoxes()) {
    EXPECT_EQ(box.text, QStringLiteral("Key value not found for EFTSSHID"));
    EXPECT_EQ(box.caption, QStringLiteral("Key Not Found"));
    EXPECT_EQ(box.icon, MsgIcon::Warning);
    EXPECT_EQ(box.owner, QStringLiteral("MainForm"));
  }
  EXPECT_EQ(LogLines(), (QStringList{QStringLiteral("TMainForm DEBUG CustKey not found: EFTSSHID"),
                                     QStringLiteral("TMainForm DEBUG CustKey not found: EFTSSHID")}));

  // The silent form gives the marker word and no message.
  EXPECT_EQ(session.InitKey(QStringLiteral("EFTSSHID"), false), QStringLiteral("KEYVALUENOTFOUND"));
  EXPECT_EQ(ui.MessageBoxes().size(), 2);

  // Misses are not cached.
  db.AddCustomization(QStringLiteral("EFTSSHID"), QStringLiteral("ABC"));
  // The key is added after three misses and is found at once, which shows a miss leaves nothing in
  // the cache.
  EXPECT_EQ(session.InitKey(QStringLiteral("EFTSSHID")), QStringLiteral("ABC"));
}

// With SharedServer set and the session on SOUTH, rows of other sites are invisible. EFTSLIBID
// exists only for NORTH and is reported missing, and PrintDocumentsPath takes SOUTH's row even
// though NORTH's row was inserted first.
TEST_F(InitKeyTest, OnASharedServerOnlyTheLoggedOnSitesRowCounts) {
  db.AddCustomization(QStringLiteral("EFTSLIBID"), QStringLiteral("north-lib"), QStringLiteral("NORTH"));
  db.AddCustomization(QStringLiteral("PrintDocumentsPath"), QStringLiteral("north-docs"), QStringLiteral("NORTH"));
  db.AddCustomization(QStringLiteral("PrintDocumentsPath"), QStringLiteral("south-docs"), QStringLiteral("SOUTH"));
  session.SharedServer = true;
  session.SessionNVTGC = QStringLiteral("SOUTH");
  EXPECT_EQ(session.InitKey(QStringLiteral("EFTSLIBID")), QString());
  EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Key value not found for EFTSLIBID")});
  EXPECT_EQ(session.InitKey(QStringLiteral("PrintDocumentsPath")), QStringLiteral("south-docs"));

  // A single-site database takes the first row whatever its site.
  Session single(db.Connection());
  // This new Session leaves SharedServer unset and reads the NORTH row.
  EXPECT_EQ(single.InitKey(QStringLiteral("EFTSLIBID")), QStringLiteral("north-lib"));
}

TEST_F(InitKeyTest, AFailingLookupRaisesTheDatabaseError) {
  // Dropping the table makes the lookup fail. The failure surfaces as an AppError, with no message
  // box.
  db.Exec(QStringLiteral("DROP TABLE Customization"));
  EXPECT_THROW(session.InitKey(QStringLiteral("EFTSActive")), AppError);
  EXPECT_TRUE(ui.calls.isEmpty());
}

}  // namespace
