#pragma once
#include "data/Money.h"
#include "session/ProcessType.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QString>
#include <memory>

class Session;

// One generated invoice session: the invoices of one generation run of a process type,
// found by their billing period.
struct TListEntry {
  QDate Generated;
  QDate BeginDate;
  QDate EndDate;
  int BeginInvoiceNumber = 0;
  int EndInvoiceNumber = 0;
  int InvoicesGenerated = 0;       // cancelled ones included
  int InvoicesOutstanding = 0;     // not cancelled, balance above 0
  Money InvoicesBalanceDue;        // balances of the invoices that are not cancelled
  bool HasActiveInvoices = false;  // some invoice has left "Invoice Generated"
  bool CanBeDeleted = false;
  bool Loaded = false;  // the figures above have been read
  QString Query;        // the statement that lists the session's invoices
};
using ListEntryPtr = std::shared_ptr<TListEntry>;

// The scroll bar beside the three frames, from the number of sessions.
struct EntryScrollRange {
  bool Enabled = false;
  int Maximum = 0;
  int VisibleFrames = 0;
};

// One step of filling the three frames (0, 1, 2): either the frame takes over another frame's
// display, or it loads the entry at a list position.
struct FrameStep {
  int Frame = 0;
  bool TakeDisplay = false;
  int SourceFrame = 0;  // with TakeDisplay
  int Position = 0;     // otherwise
  bool operator==(const FrameStep&) const = default;
};

// The generated invoice sessions of the session's process type, their figures, their order
// and the deletion of the newest one. The page shows them three at a time.
class SessionsList {
 public:
  explicit SessionsList(Session& session) : session_(session) {}

  // The sort box's items, in the order of EntrySortType.
  static const QStringList& SortOrderItems();

  QList<ListEntryPtr> MainEntryList;
  int EntrySortType = 1;          // "End Date"
  int EntrySortDirection = -1;    // newest period first
  int LastScrollPosition = -999;  // the position whose entries the frames show

  // Rebuilds the list from the sessions of the current process type (figures not loaded yet)
  // and sorts it.
  void LoadGeneratedEntries();
  bool Exists() const { return exists_; }

  // Reads the session's invoice figures, whether it may be deleted and its statement.
  void LoadEntryDetails(TListEntry& entry);
  // True when a session of the process type ends after EndDate.
  bool FutureInvoiceSessionsExist(const QDate& EndDate);

  // Sorts by EntrySortType and EntrySortDirection; sorting by a count or the balance loads
  // the figures of every session first.
  void SortEntries();
  int MainEntryListSortCompare(const TListEntry& item1, const TListEntry& item2) const;

  EntryScrollRange ScrollRange() const;

  // After a run: no older session may be deleted any more; the new session (generated today)
  // is loaded and appended. The caller sorts.
  ListEntryPtr AddGeneratedSession(const QDate& BeginDate, const QDate& EndDate);

  // Deletes every invoice of the session and unlinks its requests, in one transaction: on any
  // failure nothing is deleted and the error is thrown. Inside the transaction the session
  // must still be the newest and its invoices untouched (no payment, no added item, still
  // "Invoice Generated"); otherwise a ChangedMeanwhileError says why.
  void DeleteEntry(TListEntry& entry);
  // Takes a deleted session off the list and lets the session that is now the newest be
  // deleted when none of its invoices has been touched. False when it was not in the list.
  bool RemoveDeletedEntry(const ListEntryPtr& entry);

  // The caption of the invoice search window that lists a session's invoices.
  static QString ViewCaption(const TListEntry& entry, ProcessType processType);

  int IndexOf(const ListEntryPtr& entry) const { return static_cast<int>(MainEntryList.indexOf(entry)); }

  // How the frames are filled for scroll position p when they showed position last: after a
  // scroll by one or two entries the frames shift their displays and only the newly visible
  // positions are loaded; otherwise (and whenever the list changed) all three load.
  static QList<FrameStep> PlanShowEntries(int p, int last, bool scrolled);
  // The scroll position that keeps index among the three visible entries, moving as little
  // as possible from position.
  static int PositionShowing(int index, int position);

 private:
  QString EntryStatement(const TListEntry& entry);
  void RefuseNewerSession(const TListEntry& entry);
  void RefuseTouchedInvoice(const QString& invoice, const QString& status);

  Session& session_;
  bool exists_ = false;
};
