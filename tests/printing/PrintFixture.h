/*
 * Builds the site described above in a test database and a session, so a test can drive the
 * printer and inspect what it produced. The constructor fixes the locale and the scripted UI and
 * configures the session's process type and billing mode. Only then does it fill tables through
 * the Add helpers, which write to the tables of that mode; the decoy goes through the same helpers
 * into the other mode's tables. Rows flattens the printer's print table for comparison, and the
 * destructor restores the UI and the saved locale.
 */
#pragma once
// A site with four invoices of one process type in one operating mode, a printer on it, and
// a record of what the status line showed:
//   500: request items 101 (article) and 102 (loan), an added "Shipping" item, one payment;
//   501: request item 103, no payment;
//   502: only an added "Copy fee" item, one payment;
//   503: request item 104, cancelled.
// The invoice tables of the other mode hold a decoy invoice 500 with a payment of 999, which
// no print may show.
#include "platform/widgets/ScriptedUi.h"
#include "printing/InvoicePrinter.h"
#include "session/LocalInfo.h"
#include "session/Session.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

class PrintFixture {
 public:
  // The helpers below read session.Tables, session.BillingMode and session.CurrentProcessType, so
  // all three are set before the first insert.
  PrintFixture(ProcessType processType, const QString& mode) {
    previousLocale_ = QLocale();
    // US English keeps locale-dependent number and date formatting the same on every machine while
    // the fixture lives; the saved locale is put back in the destructor.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetCurrentUi(&ui);
    session.CurrentProcessType = processType;
    session.FLocalInfoProcessSpecificFields = LocalInfo::ProcessSpecificFields(processType);
    session.SetBillingMode(mode);
    // Each status text is appended in order, so tests can check what the status line showed;
    // capturing this is sound because session is a member of the same object.
    session.ShowStatus = [this](const QString& text) { statusTexts.append(text); };
    QDir().mkpath(InHome(QStringLiteral("print")));
    printer.FPrintDataPath = InHome(QStringLiteral("print")) + QLatin1Char('/');
    db.AddCustomization(QStringLiteral("PrintDocumentsPath"), QStringLiteral("/docs/"));
    // The template customization key carries the process type's KeyName, so each process type
    // needs its own entry.
    db.AddCustomization(QStringLiteral("BillingMonthlyInvoice") + processType.KeyName(), QStringLiteral("invoice.odt"));
    db.Exec(
        QStringLiteral("INSERT INTO LocalInfo (NVTGC, InstitutionName, BillingAddress1, BillingCity, BillingPhone) "
                       "VALUES (N'ILL', N'Hill University', N'1 Library Way', N'Hillsborough', N'555-0100')"));

    AddInvoice(500, QStringLiteral("Partial Payment"));
    AddRequestItem(500, 101, QStringLiteral("Article"), QStringLiteral("5"));
    AddRequestItem(500, 102, QStringLiteral("Loan"), QStringLiteral("7.5"));
    AddOtherItem(500, QStringLiteral("Shipping"), QStringLiteral("2.25"));
    // The notes hold a double quote and an apostrophe; AddPayment doubles the apostrophe, so
    // O'Neil reaches SQL as O''Neil.
    AddPayment(500, 1, QStringLiteral("4"), QStringLiteral("Check \"#12\", O'Neil"), session.Tables);
    AddInvoice(501, QStringLiteral("Invoice Generated"));
    AddRequestItem(501, 103, QStringLiteral("Article"), QStringLiteral("3"));
    AddInvoice(502, QStringLiteral("Paid"));
    AddOtherItem(502, QStringLiteral("Copy fee"), QStringLiteral("1.5"));
    AddPayment(502, 1, QStringLiteral("1.5"), QStringLiteral("Cash"), session.Tables);
    AddInvoice(503, QStringLiteral("Cancelled"));
    AddRequestItem(503, 104, QStringLiteral("Loan"), QStringLiteral("9"));

    // The decoy goes to the opposite mode: LIVE maps to TEST, and any other mode maps to LIVE.
    const TableNames other =
        TableNames::ForMode(mode == QLatin1String("LIVE") ? QStringLiteral("TEST") : QStringLiteral("LIVE"));
    // It reuses invoice number 500, so a print that read the wrong mode's tables would show 999.
    db.AddInvoice(500, Money::FromWhole(999), Money(), QStringLiteral("Paid"), processType.Word(),
                  other.InvoiceSessionsTable);
    AddPayment(500, 1, QStringLiteral("999"), QStringLiteral("decoy"), other);
  }
  ~PrintFixture() {
    SetCurrentUi(nullptr);
    QLocale::setDefault(previousLocale_);
  }

  // The customer of an invoice: a patron (Borrowing, Doc Del) or a partner library's address
  // (Lending) named CUST{Invoice}, as TestDatabase::AddInvoice names it.
  void AddInvoice(int invoice, const QString& status) {
    // Every invoice gets the same two whole amounts, 20 and 16, whatever items are added later.
    db.AddInvoice(invoice, Money::FromWhole(20), Money::FromWhole(16), status, session.CurrentProcessType.Word(),
                  session.Tables.InvoiceSessionsTable);
    const QString customer = QStringLiteral("CUST%1").arg(invoice);
    // Lending invoices bill a lender address; every other process type bills a user with one
    // account.
    if (session.CurrentProcessType.IsLending()) {
      db.Exec(QStringLiteral(
                  "INSERT INTO LenderAddresses (LenderString, AddressNumber, LibraryName, ArticleBillingCategory, "
                  "LoanBillingCategory, BAddress1, Phone) VALUES (N'%1', 1, N'Library %1', N'Partner article', "
                  "N'Partner loan', N'%1 billing office', N'555-%1')")
                  .arg(customer));
    } else {
      db.Exec(
          QStringLiteral("INSERT INTO Users (Username, LastName, FirstName, Status, Organization, "
                         "ArticleBillingCategory, LoanBillingCategory, Phone) VALUES (N'%1', N'Last%1', N'First%1', "
                         "N'Faculty', N'Chemistry', N'Faculty article', N'Faculty loan', N'555-%1')")
              .arg(customer));
      // The account's InternalNo is the invoice number, which AddRequestItem repeats as
      // InternalAcctNo, so invoice 500's transactions point at CUST500's Main account.
      db.Exec(QStringLiteral("INSERT INTO UserAccounts (InternalNo, Username, AccountName) VALUES (%1, N'%2', N'Main')")
                  .arg(invoice)
                  .arg(customer));
    }
  }

  void AddRequestItem(int invoice, int transaction, const QString& requestType, const QString& amount) {
    // Username and InternalAcctNo come from the invoice number and match the customer AddInvoice
    // created; the title Title {transaction} recurs as the detail's citation.
    db.Exec(QStringLiteral(
                "INSERT INTO Transactions (TransactionNumber, ProcessType, Username, InternalAcctNo, RequestType, "
                "LoanTitle) VALUES (%1, N'%2', N'CUST%3', %3, N'%4', N'Title %1')")
                .arg(transaction)
                .arg(session.CurrentProcessType.Word())
                .arg(invoice)
                .arg(requestType));
    db.Exec(QStringLiteral("INSERT INTO Billing (TransactionNumber, InternalNo, Amount, BillingDate, Note) "
                           "VALUES (%1, %2, %3, '2026-11-10 10:15:00.000', N'Charge note %1')")
                .arg(transaction)
                .arg(invoice)
                .arg(amount));
    // DetailNumber holds the transaction number, which ties this detail row to the Transactions
    // and Billing rows above.
    db.Exec(QStringLiteral("INSERT INTO %1 (InvoiceNumber, DetailType, DetailNumber, ItemAmount, Citation) "
                           "VALUES (%2, N'Transaction', %3, %4, N'Title %3')")
                .arg(session.Tables.InvoiceDetailsTable)
                .arg(invoice)
                .arg(transaction)
                .arg(amount));
    // Outside LIVE mode the transaction is also listed in TestModeTransactions against its
    // invoice.
    if (session.BillingMode != QLatin1String("LIVE"))
      db.Exec(QStringLiteral("INSERT INTO TestModeTransactions (TransactionNumber, InvoiceNumber) VALUES (%1, %2)")
                  .arg(transaction)
                  .arg(invoice));
  }

  void AddOtherItem(int invoice, const QString& type, const QString& amount) {
    // Added items all use DetailNumber 1; the type serves as DetailType and, with " item"
    // appended, as the citation, e.g. Shipping item.
    db.Exec(QStringLiteral("INSERT INTO %1 (InvoiceNumber, DetailType, DetailNumber, ItemAmount, Citation) "
                           "VALUES (%2, N'%3', 1, %4, N'%3 item')")
                .arg(session.Tables.InvoiceDetailsTable)
                .arg(invoice)
                .arg(type, amount));
  }

  // The tables argument picks the mode whose payments table gets the row, which lets the decoy
  // payment go to the other mode.
  void AddPayment(int invoice, int number, const QString& amount, const QString& notes, const TableNames& tables) {
    db.Exec(QStringLiteral("INSERT INTO %1 (InvoiceNumber, PaymentNumber, PaymentAmount, PaymentDate, PaymentMethod, "
                           "ReferenceNumber, PaymentNotes, Staff) VALUES (%2, %3, %4, '2026-12-01 14:30:00.000', "
                           "N'Check', N'REF-%2', N'%5', N'jsmith')")
                .arg(tables.InvoicePaymentsTable)
                .arg(invoice)
                .arg(number)
                .arg(amount, QString(notes).replace(QLatin1Char('\''), QStringLiteral("''"))));
  }

  // Search results as the search window and the sessions list hand them over.
  static Dataset Results(const QList<std::pair<int, QString>>& invoices) {
    Dataset results;
    results.columns = {QStringLiteral("Invoice"), QStringLiteral("Status")};
    results.kinds = {FieldKind::Integer, FieldKind::Text};
    for (const auto& [invoice, status] : invoices) results.rows.append({qlonglong(invoice), status});
    return results;
  }

  // The print table's rows, each as the listed columns' values joined with "|".
  QStringList Rows(const QStringList& columns) const {
    // Reads whatever the last print left in the printer's table, so it is called after printing.
    const PrintTable& table = printer.PrintInvoicesMemData();
    QStringList lines;
    for (int row = 0; row < table.RowCount(); ++row) {
      QStringList values;
      for (const QString& column : columns) {
        const QVariant value = table.Value(row, column);
        // Money is a custom type, so it is matched by meta type and rendered with ToSqlText;
        // date-times use Qt's ISO form and everything else toString.
        if (value.metaType() == QMetaType::fromType<Money>())
          values << value.value<Money>().ToSqlText();
        else if (value.typeId() == QMetaType::QDateTime)
          values << value.toDateTime().toString(Qt::ISODate);
        else
          values << value.toString();
      }
      lines << values.join(QLatin1Char('|'));
    }
    return lines;
  }

  // Members are built in declaration order: session needs db's connection and printer needs
  // session, so this order must hold.
  TestDatabase db;
  ScriptedUi ui;
  Session session{db.Connection()};
  InvoicePrinter printer{session};
  QStringList statusTexts;

 private:
  QLocale previousLocale_;
};
