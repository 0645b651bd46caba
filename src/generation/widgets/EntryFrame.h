#pragma once
#include "generation/BillingPeriod.h"
#include "generation/SessionsList.h"

#include <QColor>
#include <QFrame>
#include <QSet>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

// A one-month calendar that shows six weeks (with the neighbouring months' days) and marks
// days; it only displays.
class MonthCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit MonthCalendar(QWidget* parent = nullptr);

  void SetMonth(const QDate& dayOfMonth);
  QDate Month() const { return month_; }
  QDate FirstShownDate() const;
  QDate LastShownDate() const { return FirstShownDate().addDays(41); }

  void ClearMarks();
  void Mark(const QDate& day);
  const QSet<QDate>& MarkedDays() const { return marked_; }

  QSize sizeHint() const override { return {128, 124}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QDate month_;
  QSet<QDate> marked_;
};

enum class TEntryType { etGenerated, etCurrent };

// The frame that shows one entry: the current billing period ("Current", with the end date
// the user may move and "Generate Invoices") or a generated session (with "View...",
// "Print..." and, for the newest untouched one, "Delete"). Calendars on its left mark the
// period's days.
class TEntryDetail : public QFrame {
  Q_OBJECT
 public:
  explicit TEntryDetail(QWidget* parent = nullptr);

  TEntryType EntryType = TEntryType::etCurrent;
  ListEntryPtr ListEntry;
  std::shared_ptr<TCurrentEntry> CurrentEntry;
  // True while the program itself sets the end-date box: the box's changes are then not
  // the user's.
  bool EndDateChangeEventOverride = false;

  void LoadCurrentEntry(const std::shared_ptr<TCurrentEntry>& entry);
  void LoadEntry(const ListEntryPtr& entry);
  // Takes over the whole display of another frame.
  void Transfer(const TEntryDetail& source);
  void ShowCalendars();
  static bool IsToday(const QDate& date);

  // Puts a date into the end-date box without it counting as the user's change.
  void SetEndDateQuietly(const QDate& date);
  QDate EndDateBoxDate() const;
  QDate BeginDateBoxDate() const;
  QColor HeaderColor() const { return headerColor_; }

  QGroupBox* HeaderGroupBox;
  QLabel* Title1;
  QLabel* Title2;
  QLabel* Title3;
  QLabel* Title4;
  QLabel* Info1;
  QLabel* Info2;
  QLabel* Info3;
  QLabel* Info4;
  QDateEdit* DateBegin;
  QDateEdit* DateEnd;
  QToolButton* DateBeginTodayButton;
  QToolButton* DateEndTodayButton;
  MonthCalendar* BeginDateNavigator;
  MonthCalendar* EndDateNavigator;
  QPushButton* ViewButton;
  QPushButton* PrintButton;
  QPushButton* DeleteButton;
  QPushButton* GenerateInvoicesButton;

 signals:
  void ViewClicked();
  void PrintClicked();
  void DeleteClicked();
  void GenerateClicked();
  // The user chose another end date (never while EndDateChangeEventOverride is set).
  void EndDateChanged(const QDate& date);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A double-click anywhere on the frame acts as "View..." while that button is offered.
  void FrameDblClick();
  void SetHeader(const QString& text, const QColor& color);
  void SetDateBox(QDateEdit* box, QToolButton* todayButton, bool visible, bool enabled);
  void PlaceChildren();

  QColor headerColor_;
  int headerLeft_ = 128;
};

// Days as the frames show them: in the workstation's short date format, as every other date
// on screen; the date boxes show the year with four digits.
QString FrameDateFormat();
QString FrameDateText(const QDate& date);
