// The start-up's decisions from the site's configuration: operating mode, staff access, and
// the LocalInfo columns that printing selects.
#include "session/SessionFixture.h"
#include "session/LocalInfo.h"
#include "session/SiteChecks.h"
#include "session/ProcessType.h"

#include <optional>
#include <tuple>

namespace {

using SiteChecksTest = ConfigTest;

// Only "Yes" counts as live, in any letter case and with surrounding blanks trimmed. "Y", "No", an
// empty value and a missing key all give TEST mode and the TestMode table names. Each case uses
// its own database and session.
TEST_F(SiteChecksTest, TheLiveKeyChoosesTheModeAndTheTableNames) {
  struct Case {
    std::optional<QString> value;  // nothing: the key is missing
    bool live;
  };
  const Case cases[] = {{QStringLiteral("Yes"), true}, {QStringLiteral(" yes "), true}, {QStringLiteral("YES"), true},
                        {QStringLiteral("Y"), false},  {QStringLiteral("No"), false},   {QStringLiteral(""), false},
                        {std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value->toStdString() : "(missing)");
    TestDatabase site;
    if (c.value) site.AddCustomization(QStringLiteral("TallyvexLive"), *c.value);
    Session modeSession(site.Connection());
    // Without an owner window the notice could not report "MainForm" as its owner.
    modeSession.OwnerWindow = &owner;
    // Calls left over from the previous case are cleared, so each case counts only its own
    // messages.
    ui.calls.clear();
    SetOperatingMode(modeSession);
    EXPECT_EQ(modeSession.BillingMode, c.live ? QStringLiteral("LIVE") : QStringLiteral("TEST"));
    EXPECT_EQ(modeSession.Tables.InvoiceSessionsTable,
              c.live ? QStringLiteral("InvoiceSessions") : QStringLiteral("TestModeInvoiceSessions"));
    EXPECT_EQ(modeSession.Tables.EFTSSessionsTable,
              c.live ? QStringLiteral("EFTSSessions") : QStringLiteral("TestModeEFTSSessions"));
    if (c.live) {
      EXPECT_TRUE(ui.calls.isEmpty());
      continue;
    }
    // Only the TEST-mode notice: the missing key itself is not reported.
    ASSERT_EQ(ui.MessageBoxes().size(), 1);
    const auto box = ui.MessageBoxes().first();
    EXPECT_EQ(box.text,
              QStringLiteral("The Tallyvex is currently operating in TEST mode.\r\n\r\nUse the Go Live feature "
                             "in the Varnel Database Manager when you are ready to go live."));
    EXPECT_EQ(box.caption, QStringLiteral("Tallyvex Mode"));
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.owner, QStringLiteral("MainForm"));
  }
}

// A module is granted only when its column is exactly "Yes": "yes" and "YES" deny it. EFTS is
// granted only when EFTSActive is exactly "Yes" and lending access is also granted.
TEST_F(SiteChecksTest, StaffAccessFollowsTheExactYesOfEachColumnAndTheEftsKey) {
  struct Case {
    const char* borrowing;
    const char* docDel;
    const char* lending;
    const char* eftsActive;  // nullptr: the key is missing
    StaffAccess expected;
  };
  const Case cases[] = {
      {"Yes", "Yes", "Yes", "Yes", {true, true, true, true}},
      {"Yes", "No", "Yes", "yes", {true, false, true, false}},  // "yes" does not activate EFTS
      {"No", "No", "Yes", "Yes", {false, false, true, true}},
      {"Yes", "Yes", "No", "Yes", {true, true, false, false}},  // EFTS needs lending access
      {"yes", "YES", "Yes", nullptr, {false, false, true, false}},
      {"No", "No", "No", "Yes", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.borrowing) + "/" + c.docDel + "/" + c.lending + "/" +
                 (c.eftsActive ? c.eftsActive : "(missing)"));
    TestDatabase site;
    // The username contains an apostrophe, so every case also exercises quoting of the staff
    // lookup.
    site.AddStaff(QStringLiteral("O'Brien"), QStringLiteral("0"), QStringLiteral("ILL"), QString::fromUtf8(c.borrowing),
                  QString::fromUtf8(c.docDel), QString::fromUtf8(c.lending));
    if (c.eftsActive) site.AddCustomization(QStringLiteral("EFTSActive"), QString::fromUtf8(c.eftsActive));
    Session staffSession(site.Connection());
    staffSession.SessionUsername = QStringLiteral("O'Brien");
    ui.calls.clear();
    const StaffAccess access = ReadStaffAccess(staffSession);
    EXPECT_EQ(access.Borrowing, c.expected.Borrowing);
    EXPECT_EQ(access.DocDel, c.expected.DocDel);
    EXPECT_EQ(access.Lending, c.expected.Lending);
    EXPECT_EQ(access.EFTS, c.expected.EFTS);
    // AnyBillingModule covers only Borrowing, DocDel and Lending, so EFTS alone never makes it
    // true.
    EXPECT_EQ(access.AnyBillingModule(), c.expected.Borrowing || c.expected.DocDel || c.expected.Lending);
    // A missing EFTSActive key produces exactly one warning. A present key, whatever its value,
    // produces none.
    EXPECT_EQ(ui.MessageTexts(),
              c.eftsActive ? QStringList() : QStringList{QStringLiteral("Key value not found for EFTSActive")});
  }
}

// A staff name is looked up exactly as typed: a double quote or a back quote is not an
// apostrophe, so a name that differs only there is another staff member.
TEST_F(SiteChecksTest, StaffNamesAreLookedUpExactlyAsTyped) {
  // Only single quotes are doubled. Double quotes and back quotes pass through unchanged, so
  // "O'Brien" becomes "O''Brien".
  EXPECT_EQ(StaffUsernameText(QStringLiteral("O'Brien \"Bob\" `x`")), QStringLiteral("O''Brien \"Bob\" `x`"));
  // The three names differ only in their quote characters, and each grants a different single
  // module. A lookup that confused the characters would return the wrong module's access.
  db.AddStaff(QStringLiteral("O'Brien \"Bob\""), QString(), QStringLiteral("ILL"), "Yes", "No", "No");
  db.AddStaff(QStringLiteral("O'Brien 'Bob'"), QString(), QStringLiteral("ILL"), "No", "Yes", "No");
  db.AddStaff(QStringLiteral("O'Brien `Bob`"), QString(), QStringLiteral("ILL"), "No", "No", "Yes");
  for (const auto& [name, borrowing, docDel, lending] :
       {std::tuple{"O'Brien \"Bob\"", true, false, false}, std::tuple{"O'Brien 'Bob'", false, true, false},
        std::tuple{"O'Brien `Bob`", false, false, true}}) {
    SCOPED_TRACE(name);
    session.SessionUsername = QString::fromUtf8(name);
    const StaffAccess access = ReadStaffAccess(session);
    EXPECT_EQ(access.Borrowing, borrowing);
    EXPECT_EQ(access.DocDel, docDel);
    EXPECT_EQ(access.Lending, lending);
  }
}

// Selecting every common and process-specific column, each bracket-quoted with the li alias, fails
// on any name the schema lacks, so the query doubles as an existence check. The session holds the
// same 28 common names.
TEST_F(SiteChecksTest, EveryLocalInfoColumnOfThePrintListsExists) {
  const QStringList common = LocalInfo::CommonFields();
  EXPECT_EQ(common.size(), 28);
  EXPECT_EQ(common.first(), QStringLiteral("NVTGC"));
  EXPECT_EQ(common.last(), QStringLiteral("BillingHours"));
  EXPECT_EQ(session.FLocalInfoCommonFields, common);

  // The process types are found through their words, so "Doc Del" stands for DocDel.
  for (const char* processType : {"Borrowing", "Doc Del", "Lending", "EFTS"}) {
    SCOPED_TRACE(processType);
    const QStringList specific =
        LocalInfo::ProcessSpecificFields(ProcessType::FromWord(QString::fromLatin1(processType)));
    EXPECT_EQ(specific.size(), 11);
    QStringList columns;
    for (const QString& field : common + specific) columns.append(QStringLiteral("li.[%1]").arg(field));
    EXPECT_NO_THROW(db.Query(QStringLiteral("SELECT %1 FROM LocalInfo li").arg(columns.join(QStringLiteral(", ")))));
  }
  // The none type has no specific columns.
  EXPECT_TRUE(LocalInfo::ProcessSpecificFields(ProcessType()).isEmpty());
}

// Borrowing orders its contact columns Address1, City, Address2, while Lending orders them
// Address1, Address2, City. EFTS reuses Lending's list, and DocDel's list is Lending's with
// "Lending" replaced by "DocDel" in every name.
TEST_F(SiteChecksTest, EachProcessTypeHasItsContactColumnsInPrintOrder) {
  EXPECT_EQ(LocalInfo::ProcessSpecificFields(ProcessType::Borrowing()).mid(3, 3),
            (QStringList{QStringLiteral("BorrowingAddress1"), QStringLiteral("BorrowingCity"),
                         QStringLiteral("BorrowingAddress2")}));
  EXPECT_EQ(LocalInfo::ProcessSpecificFields(ProcessType::Lending()).mid(3, 3),
            (QStringList{QStringLiteral("LendingAddress1"), QStringLiteral("LendingAddress2"),
                         QStringLiteral("LendingCity")}));
  EXPECT_EQ(LocalInfo::ProcessSpecificFields(ProcessType::EFTS()),
            LocalInfo::ProcessSpecificFields(ProcessType::Lending()));
  QStringList docDel = LocalInfo::ProcessSpecificFields(ProcessType::Lending());
  docDel.replaceInStrings(QStringLiteral("Lending"), QStringLiteral("DocDel"));
  EXPECT_EQ(LocalInfo::ProcessSpecificFields(ProcessType::DocDel()), docDel);
}

}  // namespace
