/*
 * Builds the frame that shows one billing entry and the display-only month calendars on its left.
 * A TEntryDetail is filled in one of three ways: LoadCurrentEntry shows the open period, with an
 * editable end-date box and "Generate Invoices"; LoadEntry shows a generated session, with View,
 * Print and Delete; Transfer copies another frame's whole display. Each of the three ends in
 * ShowCalendars, which marks the period's days in one or two MonthCalendar widgets and moves the
 * header to the right of them through PlaceChildren. While EndDateChangeEventOverride is set, the
 * program's own changes to the end-date box do not emit EndDateChanged. Double-clicks on the frame
 * or on its watched children become "View..." clicks.
 */
#include "generation/widgets/EntryFrame.h"

#include "platform/Clock.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The header starts right of the calendars that are shown.
constexpr int kCalendarWidth = 128;
// The header title's colour tells whether a session was generated today (green) or earlier (navy);
// LoadEntry picks one through IsToday.
const QColor kGeneratedTodayColor(0x00, 0x80, 0x00);    // green
const QColor kGeneratedEarlierColor(0x00, 0x00, 0x80);  // navy
}  // namespace

QString FrameDateFormat() {
  // The workstation's short date format, with the year written out in full so that a typed
  // year cannot fall into the wrong century.
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // The test for "yyyy" is needed because replacing "yy" inside "yyyy" would give eight y's. A
  // format such as "M/d/yy" becomes "M/d/yyyy", and a format that already writes the full year is
  // left as it is.
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

// The header and value labels use the locale's short format unchanged, so their year may have two
// digits; only the date boxes use FrameDateFormat.
QString FrameDateText(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

// ---- MonthCalendar

MonthCalendar::MonthCalendar(QWidget* parent) : QWidget(parent) {
  // Until SetMonth is called, the calendar shows the month of Clock::Today.
  const QDate today = Clock::Today();
  month_ = QDate(today.year(), today.month(), 1);
}

void MonthCalendar::SetMonth(const QDate& dayOfMonth) {
  // The month is held as its first day, because FirstShownDate counts back from day 1.
  month_ = QDate(dayOfMonth.year(), dayOfMonth.month(), 1);
  update();
}

// Counts back from the 1st of the month to the locale's first weekday. If the month starts on a
// Wednesday (3) and weeks start on Monday (1), back = (3 - 1 + 7) % 7 = 2. If weeks start on
// Sunday (7), back = (3 - 7 + 7) % 7 = 3. Adding 7 keeps the left operand of % from going
// negative.
QDate MonthCalendar::FirstShownDate() const {
  const int firstDayOfWeek = static_cast<int>(QLocale().firstDayOfWeek());
  const int back = (month_.dayOfWeek() - firstDayOfWeek + 7) % 7;
  return month_.addDays(-back);
}

void MonthCalendar::ClearMarks() {
  marked_.clear();
  update();
}

void MonthCalendar::Mark(const QDate& day) {
  marked_.insert(day);
  update();
}

// The widget is painted by hand in a font at 80% of the usual size: a title row, a row of weekday
// initials, then 42 days. Six week rows hold any month together with the neighbouring days that
// fill its first and last weeks.
void MonthCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  painter.fillRect(rect(), pal.color(QPalette::Base));
  QFont font = painter.font();
  font.setPointSizeF(font.pointSizeF() * 0.8);
  painter.setFont(font);

  const int rows = 8;  // month title, weekday initials, six weeks
  const double cellWidth = width() / 7.0;
  const double cellHeight = height() / static_cast<double>(rows);
  const QLocale locale;
  painter.setPen(pal.color(QPalette::Text));
  painter.drawText(QRectF(0, 0, width(), cellHeight), Qt::AlignCenter,
                   locale.standaloneMonthName(month_.month()) + QLatin1Char(' ') + QString::number(month_.year()));
  const QDate first = FirstShownDate();
  for (int column = 0; column < 7; ++column) {
    // The initials are read from the first shown week, so they follow the locale's first weekday.
    const QString initial = locale.dayName(first.addDays(column).dayOfWeek(), QLocale::NarrowFormat);
    painter.drawText(QRectF(column * cellWidth, cellHeight, cellWidth, cellHeight), Qt::AlignCenter, initial);
  }
  for (int i = 0; i < 42; ++i) {
    const QDate day = first.addDays(i);
    // Day i lies in column i % 7 and row 2 + i / 7, below the title and the initials. For example,
    // i = 9 gives column 2, row 3.
    const QRectF cell((i % 7) * cellWidth, (2 + i / 7) * cellHeight, cellWidth, cellHeight);
    // A marked day is highlighted even when it belongs to a neighbouring month. Unmarked days
    // outside the month are drawn in the disabled text colour.
    if (marked_.contains(day)) {
      painter.fillRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), pal.color(QPalette::Highlight));
      painter.setPen(pal.color(QPalette::HighlightedText));
    } else {
      painter.setPen(day.month() == month_.month() ? pal.color(QPalette::Text)
                                                   : pal.color(QPalette::Disabled, QPalette::Text));
    }
    painter.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
  }
}

// ---- TEntryDetail

TEntryDetail::TEntryDetail(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  setMinimumHeight(130);

  // Both calendars only display, so they are disabled. The second one stays hidden until
  // ShowCalendars finds a period that runs past the first calendar's grid.
  BeginDateNavigator = new MonthCalendar(this);
  BeginDateNavigator->setObjectName(QStringLiteral("BeginDateNavigator"));
  EndDateNavigator = new MonthCalendar(this);
  EndDateNavigator->setObjectName(QStringLiteral("EndDateNavigator"));
  EndDateNavigator->hide();
  BeginDateNavigator->setEnabled(false);
  EndDateNavigator->setEnabled(false);

  HeaderGroupBox = new QGroupBox(this);
  HeaderGroupBox->setObjectName(QStringLiteral("HeaderGroupBox"));
  auto* grid = new QGridLayout(HeaderGroupBox);

  // These arrays point at the member fields, so one loop can create the four title/value label
  // pairs in grid rows 0 to 3 and store each pair in its field.
  QLabel** titles[] = {&Title1, &Title2, &Title3, &Title4};
  QLabel** infos[] = {&Info1, &Info2, &Info3, &Info4};
  for (int i = 0; i < 4; ++i) {
    QLabel* title = new QLabel(HeaderGroupBox);
    title->setObjectName(QStringLiteral("Title%1").arg(i + 1));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* info = new QLabel(HeaderGroupBox);
    info->setObjectName(QStringLiteral("Info%1").arg(i + 1));
    info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(title, i, 0);
    grid->addWidget(info, i, 1);
    *titles[i] = title;
    *infos[i] = info;
  }

  // The two date boxes lie over the first two values, each with a button for today.
  auto makeDateBox = [&](int row, const QString& name, QDateEdit** box, QToolButton** todayButton) {
    // The panel shares its grid cell (column 1, row 0 or 1) with Info1 or Info2. Because it fills
    // its background, it hides the label beneath it while it is shown.
    auto* panel = new QWidget(HeaderGroupBox);
    panel->setAutoFillBackground(true);
    auto* row_layout = new QHBoxLayout(panel);
    row_layout->setContentsMargins(0, 0, 0, 0);
    *box = new QDateEdit(panel);
    (*box)->setObjectName(name);
    (*box)->setCalendarPopup(true);
    (*box)->setDisplayFormat(FrameDateFormat());
    (*box)->setKeyboardTracking(false);
    *todayButton = new QToolButton(panel);
    (*todayButton)->setObjectName(name + QStringLiteral("TodayButton"));
    (*todayButton)->setText(tr("Today"));
    // The slot captures the QDateEdit pointer itself, not the lambda's reference parameters.
    // Passing edit as the connection's context drops the connection when the box is destroyed.
    QDateEdit* edit = *box;
    connect(*todayButton, &QToolButton::clicked, edit, [edit] { edit->setDate(Clock::Today()); });
    row_layout->addWidget(*box);
    row_layout->addWidget(*todayButton);
    row_layout->addStretch();
    grid->addWidget(panel, row, 1);
    // The panel stays hidden until SetDateBox shows it.
    panel->hide();
  };
  makeDateBox(0, QStringLiteral("DateBegin"), &DateBegin, &DateBeginTodayButton);
  makeDateBox(1, QStringLiteral("DateEnd"), &DateEnd, &DateEndTodayButton);
  // Every date change in the end box reaches DateEnd's dateChanged. Only the changes made while
  // the override flag is clear are passed on as EndDateChanged.
  connect(DateEnd, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    if (!EndDateChangeEventOverride) emit EndDateChanged(date);
  });

  auto* buttons = new QVBoxLayout;
  auto makeButton = [&](const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, HeaderGroupBox);
    button->setObjectName(name);
    buttons->addWidget(button);
    return button;
  };
  ViewButton = makeButton(QStringLiteral("ViewButton"), QStringLiteral("View..."));
  PrintButton = makeButton(QStringLiteral("PrintButton"), QStringLiteral("Print..."));
  DeleteButton = makeButton(QStringLiteral("DeleteButton"), QStringLiteral("Delete"));
  GenerateInvoicesButton = makeButton(QStringLiteral("GenerateInvoicesButton"), QStringLiteral("&Generate Invoices"));
  buttons->addStretch();
  // The buttons form one column (column 3) spanning all four rows. Column 2 takes the spare width,
  // which pushes the buttons to the right edge.
  grid->addLayout(buttons, 0, 3, 4, 1);
  grid->setColumnStretch(2, 1);
  connect(ViewButton, &QPushButton::clicked, this, &TEntryDetail::ViewClicked);
  connect(PrintButton, &QPushButton::clicked, this, &TEntryDetail::PrintClicked);
  connect(DeleteButton, &QPushButton::clicked, this, &TEntryDetail::DeleteClicked);
  connect(GenerateInvoicesButton, &QPushButton::clicked, this, &TEntryDetail::GenerateClicked);

  // Child widgets receive mouse events before the frame does. Watching these children lets a
  // double-click on them reach FrameDblClick as well. The date boxes and the buttons are not
  // watched, so they handle double-clicks as usual.
  for (QWidget* w : std::initializer_list<QWidget*>{HeaderGroupBox, BeginDateNavigator, EndDateNavigator, Title1,
                                                    Title2, Title3, Title4, Info1, Info2, Info3, Info4})
    w->installEventFilter(this);
  SetHeader(QString(), palette().color(QPalette::WindowText));
  // Until ShowCalendars runs, the header starts at headerLeft_'s initial 128 px.
  PlaceChildren();
}

bool TEntryDetail::IsToday(const QDate& date) { return date == Clock::Today(); }

// The colour is kept in headerColor_ so that Transfer can copy it. The style sheet selects by
// object name, so only this group box's own title is made bold and coloured, not the widgets
// inside it.
void TEntryDetail::SetHeader(const QString& text, const QColor& color) {
  HeaderGroupBox->setTitle(text);
  HeaderGroupBox->setToolTip(text);
  headerColor_ = color;
  HeaderGroupBox->setStyleSheet(
      QStringLiteral("QGroupBox#HeaderGroupBox { font-weight: bold; } QGroupBox#HeaderGroupBox::title { color: %1; }")
          .arg(color.name()));
}

void TEntryDetail::SetDateBox(QDateEdit* box, QToolButton* todayButton, bool visible, bool enabled) {
  // The box's parent is the panel built by makeDateBox. Showing or hiding the panel is what covers
  // or uncovers the Info label underneath. The Today button follows only the enabled state.
  box->parentWidget()->setVisible(visible);
  box->setVisible(visible);
  box->setEnabled(enabled);
  todayButton->setEnabled(enabled);
}

// The flag's previous value is restored rather than cleared, so a call made while the flag is
// already set does not end that suppression early.
void TEntryDetail::SetEndDateQuietly(const QDate& date) {
  const bool previous = EndDateChangeEventOverride;
  EndDateChangeEventOverride = true;
  DateEnd->setDate(date);
  EndDateChangeEventOverride = previous;
}

QDate TEntryDetail::EndDateBoxDate() const { return DateEnd->date(); }
QDate TEntryDetail::BeginDateBoxDate() const { return DateBegin->date(); }

void TEntryDetail::LoadCurrentEntry(const std::shared_ptr<TCurrentEntry>& entry) {
  // The flag is held for the whole load, because setMinimumDate and setDate below can change the
  // box's date and would otherwise report it as the user's change.
  EndDateChangeEventOverride = true;
  // The shared entry object itself is changed: a begin of the 10th with an end of the 9th leaves
  // both dates on the 10th.
  if (entry->EndDate < entry->BeginDate) entry->EndDate = entry->BeginDate;

  SetHeader(QStringLiteral("Current"), palette().color(QPalette::WindowText));
  Title1->setText(QStringLiteral("Begin Date:"));
  Title2->setText(QStringLiteral("End Date:"));
  Title3->setText(QStringLiteral("Pending Invoices:"));
  Title4->setText(QStringLiteral("Pending Balance Due:"));
  Info1->setText(FrameDateText(entry->BeginDate));
  Info2->setText(FrameDateText(entry->EndDate));
  Info3->setText(QString::number(entry->InvoicesPending));
  Info4->setText(entry->InvoicesPendingBalanceDue.ToCurrency());

  ViewButton->hide();
  PrintButton->hide();
  DeleteButton->hide();
  GenerateInvoicesButton->show();
  // Generating is offered only when the period has at least one pending invoice.
  GenerateInvoicesButton->setEnabled(entry->InvoicesPending > 0);

  DateBegin->setDate(entry->BeginDate);
  // The begin date is shown but cannot be edited. Only the end date is editable, and its minimum
  // keeps it from moving before the begin date.
  SetDateBox(DateBegin, DateBeginTodayButton, true, false);
  DateEnd->setMinimumDate(entry->BeginDate);
  DateEnd->setDate(entry->EndDate);
  SetDateBox(DateEnd, DateEndTodayButton, true, true);

  EntryType = TEntryType::etCurrent;
  CurrentEntry = entry;
  BeginDateNavigator->setEnabled(false);
  EndDateNavigator->setEnabled(false);
  ShowCalendars();
  EndDateChangeEventOverride = false;
}

void TEntryDetail::LoadEntry(const ListEntryPtr& entry) {
  SetHeader(
      QStringLiteral("Detail for invoices %1 -%2").arg(FrameDateText(entry->BeginDate), FrameDateText(entry->EndDate)),
      IsToday(entry->Generated) ? kGeneratedTodayColor : kGeneratedEarlierColor);
  Title1->setText(QStringLiteral("Generated Date:"));
  Title2->setText(QStringLiteral("Invoices Generated:"));
  Title3->setText(QStringLiteral("Invoices Outstanding:"));
  Title4->setText(QStringLiteral("Balance Due:"));
  Info1->setText(FrameDateText(entry->Generated));
  Info2->setText(QStringLiteral("%1 (%2 - %3)")
                     .arg(QString::number(entry->InvoicesGenerated), QString::number(entry->BeginInvoiceNumber),
                          QString::number(entry->EndInvoiceNumber)));
  Info3->setText(QString::number(entry->InvoicesOutstanding));
  Info4->setText(entry->InvoicesBalanceDue.ToCurrency());

  // View and Print are offered only when the session has at least one invoice.
  const bool hasInvoices = entry->InvoicesGenerated > 0;
  for (QPushButton* button : {ViewButton, PrintButton}) {
    button->setVisible(hasInvoices);
    button->setEnabled(hasInvoices);
  }
  // Only Delete's visibility is set here; its enabled state is left as it was.
  DeleteButton->setVisible(entry->CanBeDeleted);
  GenerateInvoicesButton->hide();
  // The date boxes are hidden, so the Info labels show through, but each box keeps its current
  // enabled state.
  SetDateBox(DateBegin, DateBeginTodayButton, false, DateBegin->isEnabled());
  SetDateBox(DateEnd, DateEndTodayButton, false, DateEnd->isEnabled());

  // CurrentEntry is left as it was; EntryType decides which entry ShowCalendars reads.
  EntryType = TEntryType::etGenerated;
  ListEntry = entry;
  BeginDateNavigator->setEnabled(false);
  EndDateNavigator->setEnabled(false);
  ShowCalendars();
}

// The source frame's display is copied, not reloaded. Both frames then share the same entry
// objects.
void TEntryDetail::Transfer(const TEntryDetail& source) {
  SetHeader(source.HeaderGroupBox->title(), source.headerColor_);
  HeaderGroupBox->setToolTip(source.HeaderGroupBox->toolTip());
  const QLabel* from[] = {source.Title1, source.Title2, source.Title3, source.Title4,
                          source.Info1,  source.Info2,  source.Info3,  source.Info4};
  QLabel* to[] = {Title1, Title2, Title3, Title4, Info1, Info2, Info3, Info4};
  for (int i = 0; i < 8; ++i) to[i]->setText(from[i]->text());
  const QPushButton* fromButtons[] = {source.ViewButton, source.PrintButton, source.DeleteButton,
                                      source.GenerateInvoicesButton};
  QPushButton* toButtons[] = {ViewButton, PrintButton, DeleteButton, GenerateInvoicesButton};
  for (int i = 0; i < 4; ++i) {
    toButtons[i]->setEnabled(fromButtons[i]->isEnabled());
    // isHidden reads the button's own hidden flag. isVisible would also be false whenever the
    // source frame itself is hidden.
    toButtons[i]->setVisible(!fromButtons[i]->isHidden());
  }
  EntryType = source.EntryType;
  ListEntry = source.ListEntry;
  CurrentEntry = source.CurrentEntry;
  const bool previous = EndDateChangeEventOverride;
  EndDateChangeEventOverride = true;
  // Each minimum is set before its date, so the copied date is not clamped by a stale, later
  // minimum.
  DateBegin->setMinimumDate(source.DateBegin->minimumDate());
  DateBegin->setDate(source.DateBegin->date());
  DateEnd->setMinimumDate(source.DateEnd->minimumDate());
  DateEnd->setDate(source.DateEnd->date());
  EndDateChangeEventOverride = previous;
  SetDateBox(DateBegin, DateBeginTodayButton, !source.DateBegin->isHidden(), source.DateBegin->isEnabled());
  SetDateBox(DateEnd, DateEndTodayButton, !source.DateEnd->isHidden(), source.DateEnd->isEnabled());
  ShowCalendars();
}

void TEntryDetail::ShowCalendars() {
  BeginDateNavigator->ClearMarks();
  EndDateNavigator->ClearMarks();
  QDate begin;
  QDate end;
  if (EntryType == TEntryType::etCurrent && CurrentEntry) {
    begin = CurrentEntry->BeginDate;
    end = CurrentEntry->EndDate;
  } else if (EntryType == TEntryType::etGenerated && ListEntry) {
    begin = ListEntry->BeginDate;
    end = ListEntry->EndDate;
  }
  // A frame with no entry of its type is left with both calendars empty and the header in its old
  // place.
  if (!begin.isValid() || !end.isValid()) return;

  BeginDateNavigator->SetMonth(begin);
  EndDateNavigator->SetMonth(end);
  const QDate lastShown = BeginDateNavigator->LastShownDate();
  QDate day = begin;
  // The first calendar marks days from the begin date up to the end date or up to its own last
  // shown day, whichever comes first.
  for (; day <= end && day <= lastShown; day = day.addDays(1)) BeginDateNavigator->Mark(day);
  // A period that runs on past the first calendar is shown whole in the second one too.
  const bool needsSecond = day <= end;
  if (needsSecond)
    for (QDate d = end; d >= begin; d = d.addDays(-1)) EndDateNavigator->Mark(d);
  EndDateNavigator->setVisible(needsSecond);
  // The header starts 128 px from the left with one calendar, or 256 px with two.
  headerLeft_ = needsSecond ? 2 * kCalendarWidth : kCalendarWidth;
  PlaceChildren();
}

// The children are placed by hand, not by a layout. The calendars fill the full height, and the
// header's width is clamped at 0 when the frame is narrower than the calendars.
void TEntryDetail::PlaceChildren() {
  const int h = height();
  BeginDateNavigator->setGeometry(0, 0, kCalendarWidth, h);
  EndDateNavigator->setGeometry(kCalendarWidth, 0, kCalendarWidth, h);
  HeaderGroupBox->setGeometry(headerLeft_, 0, std::max(0, width() - headerLeft_), h);
}

void TEntryDetail::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  PlaceChildren();
}

// The test keeps double-clicks from doing anything on the current-period frame, where View is
// hidden, and on a session without invoices, where View is hidden and disabled.
void TEntryDetail::FrameDblClick() {
  if (ViewButton->isEnabled() && !ViewButton->isHidden()) ViewButton->click();
}

void TEntryDetail::mouseDoubleClickEvent(QMouseEvent* event) {
  FrameDblClick();
  QFrame::mouseDoubleClickEvent(event);
}

// A double-click on a watched child is consumed here, so the child does not handle it as well. All
// other events pass on.
bool TEntryDetail::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    FrameDblClick();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}
