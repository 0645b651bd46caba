// The recalculation of a request's charge lines from the site's schedules.
#include "ChargesFixture.h"

#include "data/Error.h"

#include <functional>

namespace {

// A line as "base|per page|quantity|total".
QString Fields(const ChargeSheet& sheet, ChargeLine line) {
  // Empty fields come out as nothing between the bars, so "|||0.00" is a line where only the total
  // is set; each field is compared as the exact text the sheet holds.
  const ChargeLineFields& f = sheet[line];
  return QStringList{f.Base, f.PerPage, f.Quantity, f.Total}.join(QLatin1Char('|'));
}

// Adds two odd schedules and six requests: 500 with the default 12 pages, 501 with 60 pages, 502
// with no page count, and 503 to 505 that differ only in document type.
class ChargeCalculationTest : public ChargesTest {
 public:
  void SetUp() override {
    ChargesTest::SetUp();
    AddUsualSite();
    // Schedules of document types made for the odd cases: ranges out of order, a rate with
    // more than two decimals, and no row at all for "Unlisted".
    AddDefault("Borrowing", "Inverted", "Faculty", 50, "0.20", 10, "0.15", "0.10");
    // Ranges 2 and 3 share the rate 0.10, so any quantity past 10 shows 0.10 per page, and only
    // range 1 has the four-decimal rate.
    AddDefault("Borrowing", "Fine", "Faculty", 10, "0.0125", 50, "0.10", "0.10");
    AddRequest({});
    RequestRow sixty;
    sixty.number = 501;
    sixty.pages = "60";
    AddRequest(sixty);
    RequestRow noPages;
    noPages.number = 502;
    // AddRequest writes NULL for a null pages field, so request 502 has no page count at all, not
    // a zero one.
    noPages.pages = nullptr;
    AddRequest(noPages);
    for (const auto& [number, type] : {std::pair{503, "Inverted"}, {504, "Fine"}, {505, "Unlisted"}}) {
      RequestRow r;
      r.number = number;
      r.documentType = type;
      AddRequest(r);
    }
  }

  // The charges of a request as loaded, with no stored lines.
  BillingCharges Loaded(int request) {
    BillingCharges charges(session);
    charges.Load(QString::number(request));
    return charges;
  }
};

// Each case types into one line of a freshly loaded request, recalculates and checks that line
// alone. Standard charges are tiered: 51 pages cost 1.00 + 10 x 0.20 + 40 x 0.15 + 1 x 0.10 =
// 9.10, and the per page field shows the rate of the range the last page falls in.
TEST_F(ChargeCalculationTest, EachLineFollowsItsScheduleAndWhatItShows) {
  struct Case {
    const char* name;
    int request;
    ChargeLine line;
    std::function<void(ChargeLineFields&)> typed;
    const char* expected;  // base|per page|quantity|total after RecalcAll
  };
  // Sets only the base fee and the quantity; the per page rate and the total are left for
  // RecalcAll to fill.
  auto standard = [](const char* base, const char* quantity) {
    return [=](ChargeLineFields& f) {
      f.Base = QString::fromLatin1(base);
      f.Quantity = QString::fromLatin1(quantity);
    };
  };
  auto choose = [](const char* selector) {
    return [=](ChargeLineFields& f) { f.Selector = QString::fromUtf8(selector); };
  };
  const Case cases[] = {
      {"10 pages: the top of range 1", 500, ChargeLine::SC, standard("1.00", "10"), "1.00|0.20|10|3.00"},
      {"11 pages: range 2 after 10 at range 1's rate", 500, ChargeLine::SC, standard("1.00", "11"),
       "1.00|0.15|11|3.15"},
      {"50 pages: the top of range 2", 500, ChargeLine::SC, standard("1.00", "50"), "1.00|0.15|50|9.00"},
      {"51 pages: range 3", 500, ChargeLine::SC, standard("1.00", "51"), "1.00|0.10|51|9.10"},
      {"no base fee: no standard charge", 500, ChargeLine::SC, standard("", "51"), "|0.10|51|0.00"},
      {"quantity 0 is in range 1", 500, ChargeLine::SC, standard("1.00", "0"), "1.00|0.20|0|1.00"},
      {"ranges out of order: range 1, then range 3 wins", 503, ChargeLine::SC, standard("0.00", "30"),
       "0.00|0.10|30|6.00"},
      {"no schedule row: the base fee alone", 505, ChargeLine::SC, standard("2.00", "5"), "2.00|0.00|5|2.00"},
      // 10 x 0.0125 + 1 x 0.10 = 0.225: lower ranges at full precision, rounded once, half to even.
      {"a rate of four decimals in a lower range", 504, ChargeLine::SC, standard("0.00", "11"), "0.00|0.10|11|0.22"},
      {"copyright fees add base and per page, not the quantity", 500, ChargeLine::CF,
       [](ChargeLineFields& f) {
         f.Base = QStringLiteral("2.00");
         f.PerPage = QStringLiteral("0.50");
         f.Quantity = QStringLiteral("10");
       },
       "2.00|0.50|10|2.50"},
      {"copyright fees without per page fee", 500, ChargeLine::CF,
       [](ChargeLineFields& f) { f.Base = QStringLiteral("2.00"); }, "2.00|||0.00"},
      {"a service level costs its amount once", 500, ChargeLine::SL, choose("Rush"), "10.00|0.00|1|10.00"},
      {"no service level", 500, ChargeLine::SL, choose(""), "|||0.00"},
      {"a service level the schedule lacks", 500, ChargeLine::SL, choose("Overnight"), "0.00|0.00|1|0.00"},
      {"a shipping method costs its amount once", 500, ChargeLine::SF, choose("Courier"), "12.00|0.00|1|12.00"},
      {"an addition priced by the request's 12 pages", 500, ChargeLine::OF1, choose("Scanning"), "1.00|0.15|12|2.80"},
      {"an addition priced by the request's 60 pages", 501, ChargeLine::OF2, choose("Scanning"), "1.00|0.10|60|7.00"},
      {"a rate the line shows is kept", 500, ChargeLine::OF3,
       [](ChargeLineFields& f) {
         // Additions charge one rate for every page rather than tiers: Scanning on 12 pages takes
         // its range 2 rate, 1.00 + 12 x 0.15 = 2.80, and with 0.30 already shown it is 1.00 + 12
         // x 0.30 = 4.60.
         f.Selector = QStringLiteral("Scanning");
         f.PerPage = QStringLiteral("0.30");
       },
       "1.00|0.30|12|4.60"},
      {"an addition named with an apostrophe", 500, ChargeLine::OF1, choose("Publisher's Fee"), "5.00|0.00|12|5.00"},
      {"an addition the schedule lacks leaves its line alone", 500, ChargeLine::OF1,
       [](ChargeLineFields& f) {
         // No BillingAdditions row is named "Binding", so nothing is filled in, and the typed base
         // fee is not counted in the total.
         f.Selector = QStringLiteral("Binding");
         f.Base = QStringLiteral("3.00");
       },
       "3.00|||0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BillingCharges charges = Loaded(c.request);
    c.typed(charges.Sheet[c.line]);
    charges.RecalcAll();
    EXPECT_EQ(Fields(charges.Sheet, c.line), QString::fromLatin1(c.expected));
  }
}

// Recalculates once, then twice more; each line must stay as it was after the first pass, and the
// grand total must equal the sum of the line totals.
TEST_F(ChargeCalculationTest, TheGrandTotalIsTheSumOfTheShownLinesAndRecalculatingChangesNothing) {
  BillingCharges charges = Loaded(500);
  ChargeSheet& s = charges.Sheet;
  s[ChargeLine::SC].Base = QStringLiteral("1.25");  // no quantity: the base fee alone, every time
  s[ChargeLine::CF].Base = QStringLiteral("2.00");
  s[ChargeLine::CF].PerPage = QStringLiteral("0.50");
  s[ChargeLine::SL].Selector = QStringLiteral("Rush");
  s[ChargeLine::SF].Selector = QStringLiteral("Mail");
  s[ChargeLine::OF1].Selector = QStringLiteral("Scanning");
  s[ChargeLine::OF2].Selector = QStringLiteral("Publisher's Fee");
  charges.RecalcAll();
  const ChargeSheet first = s;
  charges.RecalcAll();
  charges.RecalcAll();

  Money sum;
  for (ChargeLine line : kAllChargeLines) {
    EXPECT_EQ(Fields(s, line), Fields(first, line));
    sum += *Money::Parse(s[line].Total);
  }
  EXPECT_EQ(Fields(s, ChargeLine::SC), QStringLiteral("1.25|||1.25"));
  EXPECT_EQ(s.BillingAmount, sum.ToFixed2());
  EXPECT_EQ(s.BillingAmount, QStringLiteral("25.05"));  // 1.25 + 2.50 + 10.00 + 3.50 + 2.80 + 5.00
}

TEST_F(ChargeCalculationTest, SwitchingAnAdditionKeepsItsValuesUnlessThroughTheEmptyChoice) {
  BillingCharges charges = Loaded(500);
  ChargeLineFields& line = charges.Sheet[ChargeLine::OF1];
  line.Selector = QStringLiteral("Scanning");
  charges.RecalcAll();
  // Switching straight from Scanning to another addition keeps Scanning's base, rate and quantity,
  // so the line still totals 2.80 rather than Publisher's Fee's 5.00.
  line.Selector = QStringLiteral("Publisher's Fee");
  charges.RecalcAll();
  EXPECT_EQ(Fields(charges.Sheet, ChargeLine::OF1), QStringLiteral("1.00|0.15|12|2.80"));

  // The empty entry of the first addition line clears base, rate and quantity; only after it does
  // choosing Publisher's Fee fill the line from its schedule, 5.00 + 12 x 0.00 = 5.00.
  line.Selector = NoAdditionalCharges(1);
  charges.RecalcAll();
  EXPECT_EQ(Fields(charges.Sheet, ChargeLine::OF1), QStringLiteral("|||0.00"));
  line.Selector = QStringLiteral("Publisher's Fee");
  charges.RecalcAll();
  EXPECT_EQ(Fields(charges.Sheet, ChargeLine::OF1), QStringLiteral("5.00|0.00|12|5.00"));
}

TEST_F(ChargeCalculationTest, AFieldThatIsNoNumberNamesItsLineAndKeepsWhatWasRecalculated) {
  struct Case {
    const char* name;
    int request;
    std::function<void(ChargeSheet&)> typed;
    QStringList messageParts;
  };
  const Case cases[] = {
      {"an addition on a request without a page count",
       502,
       [](ChargeSheet& s) { s[ChargeLine::OF2].Selector = QStringLiteral("Scanning"); },
       {QStringLiteral("quantity"), QStringLiteral("\"Additional Charge 2\""), QStringLiteral("no page count")}},
      {"text in the standard base fee",
       500,
       [](ChargeSheet& s) { s[ChargeLine::SC].Base = QStringLiteral("ten"); },
       {QStringLiteral("base fee"), QStringLiteral("\"Standard Charges\""), QStringLiteral("'ten'")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BillingCharges charges = Loaded(c.request);
    // Courier is chosen before the bad field so that a full recalculation would have had a priced
    // line after the failing one.
    charges.Sheet[ChargeLine::SF].Selector = QStringLiteral("Courier");
    c.typed(charges.Sheet);
    try {
      charges.RecalcAll();
      ADD_FAILURE() << "recalculated without complaint";
    } catch (const AppError& error) {
      for (const QString& part : c.messageParts) EXPECT_TRUE(error.Message().contains(part)) << error.what();
    }
    // A failing recalculation leaves the grand total empty.
    EXPECT_EQ(charges.Sheet.BillingAmount, QString());
  }
  // The additional charges come first: the shipping line after them was not reached.
  BillingCharges charges = Loaded(502);
  charges.Sheet[ChargeLine::OF1].Selector = QStringLiteral("Scanning");
  EXPECT_THROW(charges.RecalcAll(), AppError);
  // Scanning's base 1.00 and its range 1 rate 0.25 were filled in before the missing page count
  // stopped the line, so quantity and total stay empty.
  EXPECT_EQ(Fields(charges.Sheet, ChargeLine::OF1), QStringLiteral("1.00|0.25||"));
}

TEST_F(ChargeCalculationTest, FieldsShowAndReadTheWorkstationsDecimalSeparator) {
  // German uses the comma as decimal separator; TearDown restores the previous default locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  BillingCharges charges = Loaded(500);
  charges.Sheet[ChargeLine::SC].Base = QStringLiteral("1,00");
  charges.Sheet[ChargeLine::SC].Quantity = QStringLiteral("11");
  charges.RecalcAll();
  EXPECT_EQ(Fields(charges.Sheet, ChargeLine::SC), QStringLiteral("1,00|0,15|11|3,15"));
  EXPECT_EQ(charges.Sheet.BillingAmount, QStringLiteral("6,65"));  // with Mail, 3,50
}

// Uses the base fixture only, without the usual site; the caption and QSF billing follow the
// request's MaxCost, the site's QSFSupport value and the lending library's EFTS and OverrideQSF
// columns.
TEST_F(ChargesTest, QsfAndEftsLendingRequestsShowTheirTotalCaption) {
  struct Case {
    const char* maxCost;
    const char* qsfSupport;
    const char* overrideQsf;
    const char* efts;
    const char* caption;
    bool billedThroughQsf;
  };
  // Traced through the rows: a MaxCost starting with "qsf" in any case means QSF, an OverrideQSF
  // of "Yes" or a lower-case "yes" for QSFSupport turns it off, and EFTS "Yes" shows "EFTS Total"
  // whether or not the request is billed through QSF.
  const Case cases[] = {
      {"qsf 15.00", "Yes", nullptr, nullptr, "QSF Total", true},
      {"Qsf", "Yes", "No", "No", "QSF Total", true},
      {"QSF", "Yes", "Yes", nullptr, "Total", false},
      {"QSF", "yes", nullptr, nullptr, "Total", false},
      {"25.00", "Yes", nullptr, nullptr, "Total", false},
      {"QSF", "Yes", nullptr, "Yes", "EFTS Total", true},
      {"25.00", "Yes", nullptr, "Yes", "EFTS Total", false},
  };
  int address = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maxCost) + " / " + c.qsfSupport + " / " + (c.overrideQsf ? c.overrideQsf : "NULL") +
                 " / " + (c.efts ? c.efts : "NULL"));
    // Each case is a library address of its own with a request of its own, read by a session
    // of its own (a session keeps the site keys it has read).
    ++address;
    // Rewritten for every case; SetUp inserted the row as "Yes".
    db.Exec(QStringLiteral("UPDATE Customization SET Value = N'%1' WHERE CustKey = N'QSFSupport'")
                .arg(QString::fromLatin1(c.qsfSupport)));
    AddLibrary("PARTNER", address, "Standard", c.efts, c.overrideQsf);
    RequestRow lending;
    lending.number = 600 + address;
    lending.processType = "Lending";
    lending.library = "PARTNER";
    lending.address = address;
    lending.maxCost = c.maxCost;
    AddRequest(lending);
    Session caseSession(db.Connection());
    BillingCharges charges(caseSession);
    charges.Load(QString::number(lending.number));
    EXPECT_EQ(charges.GrandTotalCaption(), QString::fromLatin1(c.caption));
    EXPECT_EQ(charges.BilledThroughQSF(), c.billedThroughQsf);
  }
}

}  // namespace
