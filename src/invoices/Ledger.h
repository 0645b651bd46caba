#pragma once
#include "data/Money.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Session;
class Query;

// The operations that change an invoice once it exists: its items, its payments and voids, its
// status and its tracking history. They keep the invoice's running totals (TotalAmount,
// BalanceDue) in step by adjusting them with the difference each change makes; nothing else
// recomputes them.
//
// An operation that is a transaction of its own refuses an invoice that does not exist (any
// more) with a ChangedMeanwhileError and writes nothing.
//
// Each operation is one transaction that also holds a lock on its invoice, so a failing
// statement leaves nothing of the operation behind and two workstations changing the same
// invoice take turns instead of overwriting each other's totals or numbers. Called inside an
// outer transaction (the generation run) an operation becomes part of it.
//
// Numbers (invoice, detail and payment numbers) and column values are checked before any
// statement runs; bad ones raise an AppError naming the value. So are the texts people type
// (item types, notes, ILL numbers, payment texts, text columns): one the database cannot hold
// raises an AppError naming the field (CheckTypedText).
class InvoiceLedger {
 public:
  explicit InvoiceLedger(Session& session);

  // Writes a description line (Detail) and the invoice status (Status) into the history; either
  // may be empty. A status line is added only when the status word changes, but StatusDate is
  // refreshed at every status write.
  void UpdateInvoiceTracking(const QString& InvoiceNumber, const QString& Status, const QString& Detail);
  // Sets one column of the invoice's session row; TotalAmount and BalanceDue take amount texts.
  void UpdateInvoiceSession(const QString& InvNo, const QString& fn, const QString& v);
  // Sets one column of one invoice item; ItemAmount takes an amount text, PaymentNumber a number.
  void UpdateInvoiceDetails(const QString& InvoiceNumber, const QString& DetailNumber, const QString& FieldName,
                            const QString& Value);
  bool InvoiceDetailTypeExists(const QString& InvoiceNumber, const QString& DetailType);

  // Adds an item numbered after the invoice's highest added (non-"Transaction") item, skipping
  // any number that a request item of the invoice carries.
  void AddInvoiceDetail(const QString& InvoiceNumber, const QString& DetailType, Money ItemAmount, const QString& Note,
                        const QString& ILLNumber);
  // Adds an item with the given number (request items carry their transaction number).
  void AddInvoiceDetail(const QString& InvoiceNumber, const QString& DetailType, const QString& DetailNumber,
                        Money ItemAmount, const QString& Note, const QString& ILLNumber);
  // Deletes an added item; a request item of the same number is never touched.
  // Adds a request item to an invoice whose session row is written after all its items (the
  // generation run): the item and its description line. There are no totals to move and no
  // status to write yet; the session row carries both from the start.
  void AddInvoiceDetailBeforeSession(const QString& InvoiceNumber, const QString& DetailType,
                                     const QString& DetailNumber, Money ItemAmount, const QString& Note,
                                     const QString& ILLNumber);
  void DeleteInvoiceDetail(const QString& InvoiceNumber, const QString& DetailNumber);
  // Changes an item's amount (a request item's or an added item's); always rewrites the totals
  // and the status, even when unchanged. Both forms refuse an item that the invoice no longer
  // has, and a number that two items share.
  void ModifyInvoiceDetail(const QString& InvoiceNumber, const QString& DetailNumber, Money NewItemAmount);
  // Rewrites an added item (never a request item); the totals and the status move only when
  // the amount changed.
  void ModifyInvoiceDetail(const QString& InvoiceNumber, const QString& DetailNumber, const QString& DetailType,
                           Money ItemAmount, const QString& Note, const QString& ILLNumber);

  void AddInvoicePayment(const QString& InvNo, Money PaymentAmount, const QString& PaymentMethod,
                         const QString& ReferenceNumber, const QString& PaymentNotes);
  // Adds a void entry with the negated amount and marks the voided payment's notes "(VOID) ".
  // Refuses a payment that no longer exists or is not voidable (any more).
  void VoidInvoicePayment(const QString& InvNo, const QString& OriginalPaymentNumber, Money OriginalPaymentAmount,
                          const QString& PaymentNotes);

  // The lock an operation on one invoice holds for its transaction (on SQL Server; the
  // embedded database lets one writer in at a time anyway). Others that must not overlap an
  // operation on that invoice, such as deleting it, take the same lock.
  static QString InvoiceLock(const QString& invoice) { return QStringLiteral("Tallyvex.Invoice.") + invoice; }

  // A payment can be voided while its amount is positive, neither its method nor its reference
  // is "VOID" (in any letter case) and its notes do not begin with "(VOID)".
  static bool IsVoidablePayment(Money amount, const QString& method, const QString& reference, const QString& notes);

 private:
  struct Totals {
    Money TotalAmount;
    Money BalanceDue;
  };

  // Runs work inside one transaction holding the lock on the invoice.
  void InInvoiceTransaction(const QString& invoice, const std::function<void()>& work);

  // Statements of the operations, run on the session's connection.
  void Execute(const QStringList& lines);
  void OpenQuery(Query& q, const QStringList& lines);

  // The steps the public operations share. Their arguments are already checked.
  void WriteTracking(const QString& invoice, const QString& status, const QString& detail);
  void WriteSessionColumn(const QString& invoice, const QString& column, const QString& value);
  void WriteDetailColumn(const QString& invoice, const QString& detail, const QString& column, const QString& value);
  // An item with its totals, status and description line; InsertItemRow writes the row alone.
  void InsertDetail(const QString& invoice, const QString& detailType, const QString& detail, Money amount,
                    const QString& note, const QString& illNumber);
  void InsertItemRow(const QString& invoice, const QString& detailType, const QString& detail, Money amount,
                     const QString& note, const QString& illNumber);
  static QString ItemAddedLine(const QString& detailType, const QString& detail, Money amount);
  // One item of an invoice, as the operations that change it find it.
  struct Item {
    Money amount;
    QString type;
  };
  enum class ItemKinds { Any, AddedOnly };
  // The item of that number (among the added items only, with AddedOnly), or nothing when the
  // invoice has none. Refuses a number that two such items share.
  std::optional<Item> ReadItem(const QString& invoice, const QString& detail, ItemKinds kinds);
  Item ExistingItem(const QString& invoice, const QString& detail, ItemKinds kinds);
  static QStringList ItemCondition(const QString& invoice, const QString& detail, const Item& item);
  void RequireInvoice(const QString& invoice);
  Totals ReadTotals(const QString& invoice);
  void WriteTotals(const QString& invoice, const Totals& totals);
  void ChangeItemAmount(const QString& invoice, const QString& detail, const Item& item, Money newAmount);
  void WriteItemChangeStatus(const QString& invoice, Money newBalance, const QString& description);
  QString NextPaymentNumber(const QString& invoice);
  void CheckVoidable(const QString& invoice, const QString& payment);
  Money ReadBalanceDue(const QString& invoice);
  void WritePaymentStatus(const QString& invoice, Money newBalance, const QString& description);

  Session& session_;
};
