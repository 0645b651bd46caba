// Loading a request's stored charges and saving them again: the Billing row, the charge lines,
// the request's columns and its history, all or nothing.
#include "ChargesFixture.h"

#include "data/Error.h"
#include "invoices/Ledger.h"

#include <functional>

namespace {

// Every test starts from the usual site plus the service level "Editor's Rush" at 7.00, a
// zero-priced addition "Credit Adjustment" and the default request 500.
class ChargeSavingTest : public ChargesTest {
 public:
  void SetUp() override {
    ChargesTest::SetUp();
    AddUsualSite();
    AddServiceLevel("Borrowing", "Editor's Rush", "7.00");
    AddAddition("Credit Adjustment", 0, "0.00", 0, "0.00", "0.00", "0.00");
    AddRequest({});
  }

  // Ordered by rowid, which follows insertion, so the expected lists also check the order in which
  // the lines were written.
  QStringList ChargeLines(int request = 500) {
    return Rows(QStringLiteral("SELECT ChargeName, ChargeBase, ChargeUnit, ChargeQty, ChargeAmount FROM BillingDetails "
                               "WHERE TransactionNumber = %1 ORDER BY rowid")
                    .arg(request));
  }
  QStringList BillingRows() {
    return Rows(QStringLiteral("SELECT TransactionNumber, InternalNo, Amount, Processed, Note FROM Billing"));
  }
  QStringList RequestColumns(int request = 500) {
    return Rows(QStringLiteral("SELECT BillingAmount, QSFCost, Pages, Rush, ShippingOptions FROM Transactions "
                               "WHERE TransactionNumber = %1")
                    .arg(request));
  }
  QStringList History() {
    return Rows(QStringLiteral("SELECT TransactionNumber, Entry, Username FROM History ORDER BY rowid"));
  }
  // Everything the saving may touch, to compare before and after.
  QString Snapshot() {
    QString text;
    for (const char* table : {"Billing", "BillingDetails", "Transactions", "History"})
      text += QString::fromLatin1(table) + QLatin1Char('\n') +
              Rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table)))
                  .join(QLatin1Char('\n')) +
              QLatin1Char('\n');
    return text;
  }

  // The charges of request 500 with 11 pages of standard charges at base fee 1.00 (3.15), by
  // Mail (3.50): 6.65 in all.
  BillingCharges Recalculated(int request = 500) {
    // The edits go into the sheet after Load, so RecalcAll prices them together with the request's
    // stored Rush and ShippingOptions.
    BillingCharges charges(session);
    charges.Load(QString::number(request));
    charges.Sheet[ChargeLine::SC].Base = QStringLiteral("1.00");
    charges.Sheet[ChargeLine::SC].Quantity = QStringLiteral("11");
    charges.RecalcAll();
    return charges;
  }
};

TEST_F(ChargeSavingTest, LoadingPutsStoredLinesIntoTheirRowsAndChoosesTheSelectors) {
  RequestRow r;
  r.number = 510;
  r.rush = "rush";        // chosen without regard to case
  r.shipping = "Pigeon";  // a method the site does not offer
  AddRequest(r);
  // The doubled quote is SQL escaping; the note loads as "Patron's copy".
  db.Exec(QStringLiteral(
      "INSERT INTO Billing (TransactionNumber, InternalNo, Amount, Note) VALUES (510, 7, 1, N'Patron''s copy')"));
  AddStoredLine(510, "Standard Charges", "1", "0.15", "11", "3.15");
  AddStoredLine(510, "Copyright Fees", "2", "0.5", nullptr, "2.5");
  AddStoredLine(510, "Service Level", "10", "0", "1", "10");
  AddStoredLine(510, "Scanning", "1", "0.3", "12", "4.6");
  AddStoredLine(510, "Credit Adjustment", "-5", "0", "1", "-5");
  AddStoredLine(510, "Publisher's Fee", "0", "0", "1", "0");

  BillingCharges charges(session);
  charges.Load(QStringLiteral("510"));
  const ChargeSheet& s = charges.Sheet;
  auto line = [&s](ChargeLine l) {
    const ChargeLineFields& f = s[l];
    return QStringList{f.Selector, f.Base, f.PerPage, f.Quantity, f.Total}.join(QLatin1Char('|'));
  };
  EXPECT_EQ(line(ChargeLine::SC), QStringLiteral("Standard Charges|1.00|0.15|11|3.15"));
  EXPECT_EQ(line(ChargeLine::CF), QStringLiteral("Copyright Fees|2.00|0.50||2.50"));
  // The stored "Service Level" line gives base and total, while the selector comes from the
  // request's Rush column, matched to "Rush" although it is stored as "rush".
  EXPECT_EQ(line(ChargeLine::SL), QStringLiteral("Rush|10.00|0.00|1|10.00"));
  // The request ships by "Pigeon", which no shipping row offers, so the shipping line is left
  // entirely empty.
  EXPECT_EQ(line(ChargeLine::SF), QStringLiteral("||||"));
  EXPECT_EQ(line(ChargeLine::OF1), QStringLiteral("Scanning|1.00|0.30|12|4.60"));
  // A credit is chosen like a charge; a line that came to nothing stays on its empty choice.
  EXPECT_EQ(line(ChargeLine::OF2), QStringLiteral("Credit Adjustment|-5.00|0.00|1|-5.00"));
  EXPECT_EQ(line(ChargeLine::OF3), QStringLiteral("No Additional Charges (3)|0.00|0.00|1|0.00"));
  EXPECT_EQ(charges.BillingNote, QStringLiteral("Patron's copy"));
  // Both lists come from the site's schedule rows, in the order those rows were inserted.
  EXPECT_EQ(charges.ServiceLevels(),
            (QStringList{QStringLiteral("Regular"), QStringLiteral("Rush"), QStringLiteral("Editor's Rush")}));
  EXPECT_EQ(charges.ShippingMethods(), (QStringList{QStringLiteral("Mail"), QStringLiteral("Courier")}));

  charges.RecalcAll();
  // Recalculating keeps the stored Scanning rate 0.30 rather than the schedule's 0.15, and leaves
  // the negative credit as it was.
  EXPECT_EQ(line(ChargeLine::OF1), QStringLiteral("Scanning|1.00|0.30|12|4.60"));
  EXPECT_EQ(line(ChargeLine::OF2), QStringLiteral("Credit Adjustment|-5.00|0.00|1|-5.00"));
  EXPECT_EQ(s.BillingAmount, QStringLiteral("15.25"));  // 3.15 + 2.50 + 10.00 + 4.60 - 5.00

  // Load refuses a number that has no request and text that is not a plain number, each with an
  // AppError.
  EXPECT_THROW(charges.Load(QStringLiteral("999")), AppError);
  EXPECT_THROW(charges.Load(QStringLiteral("500; DROP TABLE Billing")), AppError);
}

TEST_F(ChargeSavingTest, AFirstSaveWritesTheBillingRowTheSevenLinesTheRequestAndItsHistory) {
  BillingCharges charges = Recalculated();
  charges.Sheet[ChargeLine::OF1].Selector = QStringLiteral("Publisher's Fee");
  charges.Sheet[ChargeLine::SL].Selector = QStringLiteral("Editor's Rush");
  charges.RecalcAll();
  charges.BillingNote = QStringLiteral("Patron's copy");
  QList<Money> totals;
  // The callback runs once, with the grand total 3.15 + 7.00 + 3.50 + 5.00 = 18.65.
  charges.Update(StoredChargeLines::None, [&](Money total) { totals << total; });

  EXPECT_EQ(ChargeLines(),
            (QStringList{QStringLiteral("Standard Charges|1|0.15|11|3.15"),
                         QStringLiteral("Service Level - Editor's Rush|7|0|1|7"),
                         QStringLiteral("Shipping Fees - Mail|3.5|0|1|3.5"), QStringLiteral("Copyright Fees||||0"),
                         QStringLiteral("Publisher's Fee|5|0|12|5"), QStringLiteral("No Additional Charges (2)||||0"),
                         QStringLiteral("No Additional Charges (3)||||0")}));
  EXPECT_EQ(BillingRows(), QStringList{QStringLiteral("500|7|18.65|No|Patron's copy")});
  // Pages takes the standard line's quantity 11 over the request's 12, Rush and ShippingOptions
  // take the chosen names, and QSFCost stays empty for a Borrowing request.
  EXPECT_EQ(RequestColumns(), QStringList{QStringLiteral("18.65||11|Editor's Rush|Mail")});
  EXPECT_EQ(History(), QStringList{QStringLiteral("500|Billing Details Added|jsmith")});
  EXPECT_EQ(totals, QList<Money>{*Money::Parse(u"18.65")});
}

TEST_F(ChargeSavingTest, StoredLinesAreReplacedOnYesAndKeptOnNo) {
  AddStoredLine(500, "Standard Charges", "0", "0.2", "12", "2.4");
  AddStoredLine(500, "Rebinding", "4", "0", "1", "4");  // a line of the wider system
  // Taken before any save so the Keep case can show that the stored lines, including one the sheet
  // has no row for, are untouched.
  const QStringList stored = ChargeLines();

  BillingCharges keep = Recalculated();
  keep.Sheet[ChargeLine::SC].Quantity.clear();  // no quantity: the request keeps its page count
  keep.RecalcAll();
  QList<Money> totals;
  // With Keep, the stored lines stay and no history entry is made, but the Billing row and the
  // request still get the new total: the 1.00 base alone plus Mail 3.50 = 4.50.
  keep.Update(StoredChargeLines::Keep, [&](Money total) { totals << total; });
  EXPECT_EQ(ChargeLines(), stored);
  EXPECT_EQ(History(), QStringList());
  EXPECT_EQ(BillingRows(), QStringList{QStringLiteral("500|7|4.5|No|")});
  EXPECT_EQ(RequestColumns(), QStringList{QStringLiteral("4.5||12|Regular|Mail")});
  EXPECT_EQ(totals, QList<Money>{*Money::Parse(u"4.5")});

  // A fresh load, so the standard line is 3.15 again and the total 6.65.
  BillingCharges overwrite = Recalculated();
  // The stored lines were already there when the charges were loaded.
  ASSERT_TRUE(overwrite.HasStoredChargeLines());
  overwrite.Update(StoredChargeLines::Overwrite);
  const QStringList written = ChargeLines();
  ASSERT_EQ(written.size(), 7);
  EXPECT_EQ(written[0], QStringLiteral("Standard Charges|1|0.15|11|3.15"));
  // Overwrite deletes every stored line of the request, including the one no row of the sheet came
  // from.
  EXPECT_FALSE(written.join(QLatin1Char('\n')).contains(QLatin1String("Rebinding")));
  EXPECT_EQ(History(), QStringList{QStringLiteral("500|Billing Details Overwritten|jsmith")});
  // Still a single Billing row: the second save changed it rather than adding another.
  EXPECT_EQ(BillingRows(), QStringList{QStringLiteral("500|7|6.65|No|")});
}

TEST_F(ChargeSavingTest, ALendingChargeUsesKeyOneAndAQsfChargeIsMarked) {
  AddLibrary("PARTNER", 1, "Standard", nullptr, nullptr);
  AddDefault("Lending", "Article", "Standard", 10, "0.20", 50, "0.15", "0.10");
  for (const auto& [number, maxCost] : {std::pair{520, "qsf 25.00"}, {521, "25.00"}}) {
    RequestRow lending;
    lending.number = number;
    lending.processType = "Lending";
    // Both lending requests belong to the user "ILL" with account 1, and both Billing rows carry
    // InternalNo 1.
    lending.username = "ILL";
    lending.account = "1";
    lending.library = "PARTNER";
    lending.maxCost = maxCost;
    AddRequest(lending);
    // The lending schedule has the same ranges as the borrowing one, and no Lending shipping row
    // exists, so each request totals 3.15.
    BillingCharges charges = Recalculated(number);
    charges.Update(StoredChargeLines::None);
  }
  // A MaxCost starting with "qsf" marks Processed as "QSF" and copies the total into QSFCost;
  // otherwise Processed is "No" and QSFCost stays empty.
  EXPECT_EQ(BillingRows(), (QStringList{QStringLiteral("520|1|3.15|QSF|"), QStringLiteral("521|1|3.15|No|")}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT TransactionNumber, QSFCost FROM Transactions ORDER BY TransactionNumber")),
            (QStringList{QStringLiteral("500|"), QStringLiteral("520|3.15"), QStringLiteral("521|")}));
}

TEST_F(ChargeSavingTest, ValuesThatCannotBeSavedAreRefusedBeforeAnythingIsWritten) {
  RequestRow noAccount;
  noAccount.number = 530;
  // InternalAcctNo is written as NULL.
  noAccount.account = nullptr;
  AddRequest(noAccount);
  struct Case {
    const char* name;
    int request;
    std::function<void(BillingCharges&)> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"TEST mode", 500, [this](BillingCharges&) { session.SetBillingMode(QStringLiteral("TEST")); }, "test mode"},
      {"a request without patron account", 530, [](BillingCharges&) {}, "no patron account (InternalAcctNo)"},
      {"the same addition on two lines", 500,
       [](BillingCharges& c) {
         c.Sheet[ChargeLine::OF1].Selector = QStringLiteral("Scanning");
         // Differs only in case and still counts as the same addition.
         c.Sheet[ChargeLine::OF3].Selector = QStringLiteral("scanning");
         c.RecalcAll();
       },
       "is chosen on more than one line"},
      {"a note with a control character", 500, [](BillingCharges& c) { c.BillingNote = QStringLiteral("Paid\x01"); },
       "The note holds a character that cannot be stored"},
      {"a typed amount that is no number", 500,
       [](BillingCharges& c) { c.Sheet[ChargeLine::CF].Quantity = QStringLiteral("1e3"); },
       "The quantity of the line \"Copyright Fees\" is not a valid number"},
  };
  // Taken once, so every case must leave the tables exactly as they were before the first case.
  const QString before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.SetBillingMode(QStringLiteral("LIVE"));
    BillingCharges charges = Recalculated(c.request);
    c.arrange(charges);
    try {
      charges.Update(StoredChargeLines::None);
      ADD_FAILURE() << "saved";
    } catch (const AppError& error) {
      EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.message))) << error.what();
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

// A stored line and a Billing row exist first, so a save has rows to delete and update as well as
// insert.
TEST_F(ChargeSavingTest, AStepThatFailsPartWayLeavesAllFourTablesAsTheyWere) {
  AddStoredLine(500, "Standard Charges", "0", "0.2", "12", "2.4");
  db.Exec(QStringLiteral(
      "INSERT INTO Billing (TransactionNumber, InternalNo, Amount, Processed) VALUES (500, 7, 2.4, N'No')"));
  struct Case {
    const char* name;
    const char* trigger;  // empty: the caller's own step fails
    StoredChargeLines stored;
  };
  const Case cases[] = {
      {"the history entry, the last statement", "BEFORE INSERT ON History", StoredChargeLines::Overwrite},
      {"the fourth charge line", "BEFORE INSERT ON BillingDetails WHEN NEW.ChargeName = 'Copyright Fees'",
       StoredChargeLines::Overwrite},
      {"the request's shipping method", "BEFORE UPDATE OF ShippingOptions ON Transactions", StoredChargeLines::Keep},
      {"the caller's change inside the transaction", "", StoredChargeLines::Keep},
  };
  const QString before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool callerFails = QByteArray(c.trigger).isEmpty();
    if (!callerFails)
      db.Exec(QStringLiteral("CREATE TRIGGER Refuse %1 BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                  .arg(QString::fromLatin1(c.trigger)));
    BillingCharges charges = Recalculated();
    try {
      // The callback runs inside the save's transaction, so throwing from it must undo everything
      // the save had written.
      charges.Update(c.stored, [callerFails](Money) {
        if (callerFails) throw AppError(QStringLiteral("refused by the caller"));
      });
      ADD_FAILURE() << "saved";
    } catch (const AppError& error) {
      EXPECT_TRUE(error.Message().contains(QLatin1String("refused by the"))) << error.what();
    }
    // Matches even though earlier statements had succeeded, so all steps share one transaction
    // that is rolled back.
    EXPECT_EQ(Snapshot(), before);
    // Dropped so the next case and the final save run without it.
    if (!callerFails) db.Exec(QStringLiteral("DROP TRIGGER Refuse"));
  }
  // Nothing was left open: the same save goes through.
  Recalculated().Update(StoredChargeLines::Overwrite);
  EXPECT_EQ(History(), QStringList{QStringLiteral("500|Billing Details Overwritten|jsmith")});
}

TEST_F(ChargeSavingTest, LinesStoredMeanwhileOnAnotherWorkstationAreNotDuplicated) {
  BillingCharges charges = Recalculated();
  // Nothing was stored when the charges were loaded, so Update with None expects only to insert.
  ASSERT_FALSE(charges.HasStoredChargeLines());
  AddStoredLine(500, "Standard Charges", "0", "0.2", "12", "2.4");  // the other workstation
  const QString before = Snapshot();
  // Update finds the newly stored line at save time and refuses, rather than writing a second set
  // next to it.
  EXPECT_THROW(charges.Update(StoredChargeLines::None), AppError);
  EXPECT_EQ(Snapshot(), before);
}

// The invoice details window puts the saved total on the request's invoice item inside the
// same transaction: the charges and the item change together or not at all.
TEST_F(ChargeSavingTest, TheCallersInvoiceItemChangesWithTheChargesOrNotAtAll) {
  InvoiceLedger ledger(session);
  // Invoice 900 with a detail for request 500 at 2.4, the amount the item must keep when the save
  // fails.
  db.AddInvoice(900, *Money::Parse(u"2.4"), *Money::Parse(u"2.4"));
  ledger.AddInvoiceDetail(QStringLiteral("900"), QStringLiteral("Transaction"), QStringLiteral("500"),
                          *Money::Parse(u"2.4"), QString(), QString());
  auto itemAmount = [this] {
    return db.Scalar(QStringLiteral("SELECT ItemAmount FROM InvoiceDetails WHERE DetailNumber = 500"));
  };

  // The invoice is gone by the time the charges are saved: the ledger refuses, nothing stays.
  const QString before = Snapshot();
  BillingCharges refused = Recalculated();
  EXPECT_THROW(refused.Update(StoredChargeLines::None,
                              [&](Money total) {
                                // Invoice 901 does not exist, so ModifyInvoiceDetail throws inside
                                // the save and the charges are rolled back with it.
                                ledger.ModifyInvoiceDetail(QStringLiteral("901"), QStringLiteral("500"), total);
                              }),
               AppError);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(itemAmount(), QStringLiteral("2.4"));

  BillingCharges saved = Recalculated();
  saved.Update(StoredChargeLines::None,
               [&](Money total) { ledger.ModifyInvoiceDetail(QStringLiteral("900"), QStringLiteral("500"), total); });
  // The item takes the saved total 6.65 in the same save that wrote the charges.
  EXPECT_EQ(itemAmount(), QStringLiteral("6.65"));
  EXPECT_EQ(BillingRows(), QStringList{QStringLiteral("500|7|6.65|No|")});
}

}  // namespace
