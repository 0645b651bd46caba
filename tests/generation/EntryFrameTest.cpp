/*
 * Widget tests for the entry detail frame. Loading a current entry or a generated list entry sets
 * the header, value labels, command buttons, date editors and two month calendars that mark the
 * period. Transfer copies another frame's whole display. Double clicks emit ViewClicked only while
 * View is offered, and EndDateChanged reports editor changes but not SetEndDateQuietly. Labels
 * follow the default locale's short date format. The fixture shows the frame at 700 by 140 so that
 * visibility and header geometry can be checked.
 */
#include "generation/widgets/EntryFrame.h"

#include "GenerationFixture.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

class EntryFrameTest : public GenerationTest {
 public:
  void SetUp() override {
    GenerationTest::SetUp();
    frame.resize(700, 140);
    // QWidget::isVisible is true only when the widget and all its ancestors are shown, so the
    // frame must be shown for the visibility checks to mean anything.
    frame.show();
  }

  // The balance is ten dollars per pending invoice, so 2 pending shows as $20.00.
  static std::shared_ptr<TCurrentEntry> Current(QDate begin, QDate end, int pending = 0) {
    auto entry = std::make_shared<TCurrentEntry>();
    entry->BeginDate = begin;
    entry->EndDate = end;
    entry->InvoicesPending = pending;
    entry->InvoicesPendingBalanceDue = Money::FromWhole(pending * 10);
    return entry;
  }

  // Invoice numbers start at 7, so 3 invoices give 7 to 9 and display as "3 (7 - 9)"; with none,
  // both numbers are 0.
  static ListEntryPtr Generated(QDate begin, QDate end, QDate generated, int invoices, bool canBeDeleted) {
    auto entry = std::make_shared<TListEntry>();
    entry->BeginDate = begin;
    entry->EndDate = end;
    entry->Generated = generated;
    entry->InvoicesGenerated = invoices;
    entry->BeginInvoiceNumber = invoices ? 7 : 0;
    entry->EndInvoiceNumber = invoices ? 6 + invoices : 0;
    entry->InvoicesOutstanding = invoices;
    entry->InvoicesBalanceDue = *Money::Parse(u"1234.5");
    entry->CanBeDeleted = canBeDeleted;
    entry->Loaded = true;
    return entry;
  }

  TEntryDetail frame;
};

TEST_F(EntryFrameTest, CalendarsMarkThePeriodAndPlaceTheHeader) {
  // firstMarked counts the days marked on the first calendar, second says whether the end calendar
  // shows, and headerLeft is the header's x.
  struct Case {
    const char* name;
    QDate begin;
    QDate end;
    int firstMarked;
    bool second;
    int headerLeft;
  };
  // In the United States weeks start on Sunday: January 2026's calendar shows 28 December to
  // 7 February, March 2026's 1 March to 11 April.
  const QList<Case> cases = {
      {"within one month", Day(3, 1), Day(3, 9), 9, false, 128},
      {"into the next month's days the first calendar shows", Day(3, 1), Day(4, 9), 40, false, 128},
      {"past the first calendar", Day(1, 15), Day(3, 9), 24, true, 256},
      {"one day past the first calendar", Day(1, 15), Day(2, 8), 24, true, 256},
      {"a single day", Day(3, 9), Day(3, 9), 1, false, 128},
  };
  // 1 March–9 April fits March's calendar, which runs to 11 April, so 31 + 9 = 40 days are marked
  // there. 15 January–9 March overflows January's calendar, which ends 7 February, so it marks 17
  // + 7 = 24 days, shows the end calendar and moves the header from x 128 to 256. An end of 8
  // February already triggers this.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.LoadCurrentEntry(Current(c.begin, c.end));
    EXPECT_EQ(frame.BeginDateNavigator->Month(), QDate(c.begin.year(), c.begin.month(), 1));
    EXPECT_EQ(frame.BeginDateNavigator->MarkedDays().size(), c.firstMarked);
    EXPECT_TRUE(frame.BeginDateNavigator->MarkedDays().contains(c.begin));
    EXPECT_EQ(frame.EndDateNavigator->isVisible(), c.second);
    EXPECT_FALSE(frame.BeginDateNavigator->isEnabled());
    if (c.second) {
      EXPECT_EQ(frame.EndDateNavigator->Month(), QDate(c.end.year(), c.end.month(), 1));
      // The end calendar's count equals the whole period: 15 January to 9 March is 53 days apart,
      // so 54 are marked.
      EXPECT_EQ(frame.EndDateNavigator->MarkedDays().size(), c.begin.daysTo(c.end) + 1);
    } else {
      EXPECT_TRUE(frame.EndDateNavigator->MarkedDays().isEmpty());
    }
    EXPECT_EQ(frame.HeaderGroupBox->x(), c.headerLeft);
    // The header's left edge moves, but its right edge stays on the frame's last pixel column.
    EXPECT_EQ(frame.HeaderGroupBox->geometry().right(), frame.width() - 1);
  }
}

TEST_F(EntryFrameTest, CurrentFormShowsThePeriodAndOffersGenerationWhenInvoicesArePending) {
  // With 0 pending, Generate Invoices is shown but disabled; with 2 it is enabled and the balance
  // reads $20.00.
  for (int pending : {0, 2}) {
    SCOPED_TRACE(pending);
    frame.LoadCurrentEntry(Current(Day(3, 1), Day(3, 9), pending));
    EXPECT_EQ(frame.HeaderGroupBox->title(), QStringLiteral("Current"));
    EXPECT_EQ(frame.HeaderGroupBox->toolTip(), QStringLiteral("Current"));
    EXPECT_EQ(frame.Title4->text(), QStringLiteral("Pending Balance Due:"));
    EXPECT_EQ(frame.Info1->text(), QStringLiteral("3/1/26"));
    EXPECT_EQ(frame.Info2->text(), QStringLiteral("3/9/26"));
    EXPECT_EQ(frame.Info3->text(), QString::number(pending));
    EXPECT_EQ(frame.Info4->text(), pending ? QStringLiteral("$20.00") : QStringLiteral("$0.00"));
    EXPECT_FALSE(frame.ViewButton->isVisible() || frame.PrintButton->isVisible() || frame.DeleteButton->isVisible());
    EXPECT_TRUE(frame.GenerateInvoicesButton->isVisible());
    EXPECT_EQ(frame.GenerateInvoicesButton->isEnabled(), pending > 0);
    EXPECT_TRUE(frame.DateBegin->isVisible());
    EXPECT_FALSE(frame.DateBegin->isEnabled());
    EXPECT_TRUE(frame.DateEnd->isVisible());
    EXPECT_TRUE(frame.DateEnd->isEnabled());
    EXPECT_EQ(frame.DateEnd->date(), Day(3, 9));
    // The end editor cannot go below the begin date.
    EXPECT_EQ(frame.DateEnd->minimumDate(), Day(3, 1));
    EXPECT_FALSE(frame.EndDateChangeEventOverride);
  }
  // An end before the begin is corrected in the record itself.
  const auto reversed = Current(Day(3, 5), Day(3, 2));
  frame.LoadCurrentEntry(reversed);
  EXPECT_EQ(reversed->EndDate, Day(3, 5));
  // The frame keeps the caller's shared entry itself, so the end moved to 5 March is visible
  // through reversed.
  EXPECT_EQ(frame.CurrentEntry, reversed);
}

TEST_F(EntryFrameTest, GeneratedFormShowsTheSessionsFiguresAndCommands) {
  QSignalSpy endDateChanges(&frame, &TEntryDetail::EndDateChanged);
  // Generated today with 3 invoices and deletable: the header is green and View, Print and Delete
  // are offered.
  frame.LoadEntry(Generated(Day(2, 1), Day(2, 28), Today(), 3, true));
  EXPECT_EQ(frame.HeaderGroupBox->title(), QStringLiteral("Detail for invoices 2/1/26 -2/28/26"));
  EXPECT_EQ(frame.HeaderColor(), QColor(0, 0x80, 0));
  EXPECT_EQ(frame.Title2->text(), QStringLiteral("Invoices Generated:"));
  EXPECT_EQ(frame.Info1->text(), QStringLiteral("3/10/26"));
  EXPECT_EQ(frame.Info2->text(), QStringLiteral("3 (7 - 9)"));
  EXPECT_EQ(frame.Info3->text(), QStringLiteral("3"));
  EXPECT_EQ(frame.Info4->text(), QStringLiteral("$1,234.50"));
  EXPECT_TRUE(frame.ViewButton->isVisible() && frame.ViewButton->isEnabled());
  EXPECT_TRUE(frame.PrintButton->isVisible() && frame.PrintButton->isEnabled());
  EXPECT_TRUE(frame.DeleteButton->isVisible());
  EXPECT_FALSE(frame.GenerateInvoicesButton->isVisible() || frame.DateBegin->isVisible() || frame.DateEnd->isVisible());
  EXPECT_EQ(frame.EntryType, TEntryType::etGenerated);

  // Generated 1 February, with no invoices and not deletable: the header is navy and View, Print
  // and Delete are hidden.
  frame.LoadEntry(Generated(Day(1, 1), Day(1, 31), Day(2, 1), 0, false));
  EXPECT_EQ(frame.HeaderColor(), QColor(0, 0, 0x80));
  EXPECT_EQ(frame.Info2->text(), QStringLiteral("0 (0 - 0)"));
  EXPECT_FALSE(frame.ViewButton->isVisible() || frame.ViewButton->isEnabled());
  EXPECT_FALSE(frame.PrintButton->isVisible() || frame.PrintButton->isEnabled());
  EXPECT_FALSE(frame.DeleteButton->isVisible());
  // Neither load emitted EndDateChanged.
  EXPECT_EQ(endDateChanges.count(), 0);
}

TEST_F(EntryFrameTest, TransferCopiesTheWholeDisplay) {
  TEntryDetail source;
  const ListEntryPtr entry = Generated(Day(1, 15), Day(3, 2), Day(3, 3), 2, true);
  source.LoadEntry(entry);
  frame.LoadCurrentEntry(Current(Day(3, 1), Day(3, 9), 1));
  QSignalSpy endDateChanges(&frame, &TEntryDetail::EndDateChanged);

  // The frame was showing a current entry. After Transfer it takes the generated layout, including
  // the second calendar and header x 256, because 15 January–2 March runs past January's calendar.
  frame.Transfer(source);
  EXPECT_EQ(frame.HeaderGroupBox->title(), source.HeaderGroupBox->title());
  EXPECT_EQ(frame.HeaderColor(), source.HeaderColor());
  for (QLabel* label :
       {frame.Title1, frame.Title2, frame.Title3, frame.Title4, frame.Info1, frame.Info2, frame.Info3, frame.Info4})
    EXPECT_EQ(label->text(), source.findChild<QLabel*>(label->objectName())->text())
        << label->objectName().toStdString();
  EXPECT_FALSE(frame.GenerateInvoicesButton->isVisible());
  EXPECT_FALSE(frame.DateBegin->isVisible() || frame.DateEnd->isVisible());  // the values show
  EXPECT_TRUE(frame.DeleteButton->isVisible() && frame.ViewButton->isEnabled());
  EXPECT_EQ(frame.EntryType, TEntryType::etGenerated);
  EXPECT_EQ(frame.ListEntry, entry);
  EXPECT_TRUE(frame.EndDateNavigator->isVisible());
  EXPECT_EQ(frame.HeaderGroupBox->x(), 256);
  EXPECT_EQ(endDateChanges.count(), 0);
}

TEST_F(EntryFrameTest, DoubleClickActsAsViewOnlyWhileViewIsOffered) {
  QSignalSpy views(&frame, &TEntryDetail::ViewClicked);
  frame.LoadEntry(Generated(Day(2, 1), Day(2, 28), Day(3, 1), 2, false));
  // Two invoices offer View, so double clicks on a value label and on the header each emit
  // ViewClicked.
  QTest::mouseDClick(frame.Info3, Qt::LeftButton);
  QTest::mouseDClick(frame.HeaderGroupBox, Qt::LeftButton);
  EXPECT_EQ(views.count(), 2);

  // With no invoices, and then with a current entry, View is not offered, so the count stays at 2.
  frame.LoadEntry(Generated(Day(2, 1), Day(2, 28), Day(3, 1), 0, false));
  QTest::mouseDClick(frame.Info3, Qt::LeftButton);
  frame.LoadCurrentEntry(Current(Day(3, 1), Day(3, 9), 1));
  QTest::mouseDClick(frame.Title1, Qt::LeftButton);
  EXPECT_EQ(views.count(), 2);
}

TEST_F(EntryFrameTest, OnlyTheUsersEndDateChangesAreReported) {
  QSignalSpy endDateChanges(&frame, &TEntryDetail::EndDateChanged);
  frame.LoadCurrentEntry(Current(Day(3, 1), Day(3, 9), 1));
  // SetEndDateQuietly moves the editor without signalling. setDate on the editor is reported like
  // a user edit, and the Today button reports today's date.
  frame.SetEndDateQuietly(Day(3, 8));
  EXPECT_EQ(endDateChanges.count(), 0);
  frame.DateEnd->setDate(Day(3, 5));
  ASSERT_EQ(endDateChanges.count(), 1);
  EXPECT_EQ(endDateChanges[0][0].toDate(), Day(3, 5));
  frame.DateEndTodayButton->click();
  ASSERT_EQ(endDateChanges.count(), 2);
  EXPECT_EQ(endDateChanges[1][0].toDate(), Today());
}

// A day-first workstation reads every frame date as it reads the confirmation of a run.
TEST_F(EntryFrameTest, FrameDatesFollowTheWorkstationsShortDateFormat) {
  // previous holds the US locale set by the fixture's SetUp, restored at the end.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TEntryDetail german;
  german.LoadCurrentEntry(Current(Day(10, 6), Day(10, 20), 1));
  // German short dates read dd.MM.yy in the labels and header, while the end editor shows a
  // four-digit year.
  EXPECT_EQ(german.Info1->text(), QStringLiteral("06.10.26"));
  EXPECT_EQ(german.Info2->text(), QStringLiteral("20.10.26"));
  EXPECT_EQ(german.DateEnd->text(), QStringLiteral("20.10.2026"));
  german.LoadEntry(Generated(Day(10, 6), Day(10, 20), Day(10, 21), 1, true));
  EXPECT_EQ(german.HeaderGroupBox->title(), QStringLiteral("Detail for invoices 06.10.26 -20.10.26"));
  QLocale::setDefault(previous);
}

}  // namespace
