#pragma once
#include "data/Transaction.h"
#include "LedgerFixture.h"
#include "data/SqlText.h"
#include "printing/InvoicePrinter.h"
#include "support/TestEnvironment.h"
#include "platform/widgets/ScriptedUi.h"
#include "support/ModalDialog.h"

#include <QCoreApplication>
#include <QDir>

// Invoices of every process type on a fresh database, for the invoice windows: messages
// answered from a script, the staff member "jsmith", amounts in US dollars.
class InvoiceWindowTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    SetCurrentUi(&ui);
    session.CurrentProcessType = ProcessType::Borrowing();
    db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("No"));
    // Printing writes its data file in the test's home and opens no documents.
    printer.FPrintDataPath = InHome(QStringLiteral("print/"));
    QDir().mkpath(printer.FPrintDataPath);
    db.Exec(QStringLiteral("INSERT INTO LocalInfo (NVTGC, InstitutionName) VALUES (N'ILL', N'Hill University')"));
    db.AddCustomization(QStringLiteral("PrintDocumentsPath"), InHome(QStringLiteral("docs/")));
    db.AddCustomization(QStringLiteral("BillingMonthlyInvoiceBorrowing"), QString());
  }
  void TearDown() override {
    SetCurrentUi(nullptr);
    LedgerTest::TearDown();
  }

  static QString Quoted(const QString& text) {
    return text.isNull() ? QStringLiteral("NULL") : QStringLiteral("N'%1'").arg(FixSingleQuotes(text));
  }

  // A patron with the shipping address (Address, Address2, City, State, Zip) and the billing
  // address (SAddress, ..., SZip).
  void AddPatron(const QString& username, const QString& firstName, const QString& lastName,
                 const QStringList& address = {}, const QStringList& billingAddress = {}) {
    auto part = [](const QStringList& parts, int i) { return i < parts.size() ? parts[i] : QString(); };
    db.Exec(QStringLiteral(
                "INSERT INTO Users (Username, FirstName, LastName, Department, Phone, Address, Address2, City, "
                "State, Zip, SAddress, SAddress2, SCity, SState, SZip, ArticleBillingCategory) VALUES "
                "(%1, %2, %3, N'Chemistry', N'555-0100', %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, N'Faculty')")
                .arg(Quoted(username), Quoted(firstName), Quoted(lastName), Quoted(part(address, 0)),
                     Quoted(part(address, 1)), Quoted(part(address, 2)), Quoted(part(address, 3)),
                     Quoted(part(address, 4)), Quoted(part(billingAddress, 0)))
                .arg(Quoted(part(billingAddress, 1)), Quoted(part(billingAddress, 2)), Quoted(part(billingAddress, 3)),
                     Quoted(part(billingAddress, 4))));
  }

  void AddLibrary(const QString& symbol, int address, const QString& name, const QString& efts,
                  const QString& overrideQsf) {
    db.Exec(QStringLiteral("INSERT INTO LenderAddresses (LenderString, AddressNumber, LibraryName, EFTS, OverrideQSF, "
                           "Address1, Address2, BAddress1, BAddress4) VALUES (%1, %2, %3, %4, %5, N'Library Road 1', "
                           "N' , ', N'Accounts', N'Lake City')")
                .arg(Quoted(symbol))
                .arg(address)
                .arg(Quoted(name), Quoted(efts), Quoted(overrideQsf)));
  }

  struct Request {
    int number;
    const char* amount;
    const char* citation;
  };

  // An invoice of a patron (Borrowing, Doc Del) or a library address (Lending) as the
  // generation run leaves it: the requests linked to it, one request item each, the session
  // row with the sum and "Invoice Generated". In TEST mode the requests are linked through
  // TestModeTransactions and the invoice goes into the test tables. Lending requests belong
  // to the site.
  void AddInvoiceOf(int invoice, const ProcessType& type, const QString& customer, int address,
                    const QList<Request>& requests, const QString& site = QStringLiteral("ILL")) {
    // As the generation run does: the items go in before the session row, in one transaction.
    Transaction run(db.Connection());
    const bool test = session.BillingMode == QLatin1String("TEST");
    Money total;
    for (const Request& r : requests) {
      db.Exec(QStringLiteral("INSERT INTO Transactions (TransactionNumber, ProcessType, Username, InternalAcctNo, "
                             "InvoiceNumber, LendingLibrary, LenderAddressNumber, ILLNumber) VALUES (%1, N'%2', %3, 7, "
                             "%4, %5, %6, N'%7')")
                  .arg(r.number)
                  .arg(type.Word(), type.IsLending() ? Quoted(site) : Quoted(customer),
                       test ? QStringLiteral("NULL") : QString::number(invoice))
                  .arg(type.IsLending() ? Quoted(customer) : QStringLiteral("NULL"))
                  .arg(address)
                  .arg(73000000 + r.number));
      if (test)
        db.Exec(QStringLiteral("INSERT INTO TestModeTransactions (TransactionNumber, InvoiceNumber) VALUES (%1, %2)")
                    .arg(r.number)
                    .arg(invoice));
      ledger.AddInvoiceDetail(QString::number(invoice), QStringLiteral("Transaction"), QString::number(r.number),
                              Amount(r.amount), QString::fromUtf8(r.citation), QString::number(73000000 + r.number));
      total += Amount(r.amount);
    }
    db.Exec(
        QStringLiteral("INSERT INTO %6 (InvoiceNumber, NVTGC, ProcessType, InvoiceType, DateGenerated, "
                       "CustomerName, CustomerSymbol, CustomerNumber, BeginDate, EndDate, TotalAmount, BalanceDue) "
                       "VALUES (%1, N'ILL', N'%2', N'Varnel', '2026-12-01 08:00:00.000', %3, %4, N'7', '2026-11-01', "
                       "'2026-11-30', %5, %5)")
            .arg(invoice)
            .arg(type.Word(), Quoted(QStringLiteral("Customer of ") + customer), Quoted(customer), total.ToSqlText(),
                 session.Tables.InvoiceSessionsTable));
    ledger.UpdateInvoiceTracking(QString::number(invoice), QStringLiteral("Invoice Generated"), QString());
    run.Commit();
  }

  // Invoices of every process type:
  //   1 Borrowing, ann O'Brien, two requests, a cheque payment CHK-77 of 2.50;
  //   2 Borrowing, bob Baker, paid;  3 Borrowing, carl Cole, cancelled;
  //   4 Borrowing, dave Dunn, no items (so never found);  5 Doc Del, ann;
  //   6 Lending, Lake Library (LAKE);  7 Lending, Lake Library, a request of another site.
  void ArrangeInvoicesOfEveryKind() {
    AddPatron(QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("O'Brien"));
    AddPatron(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("Baker"));
    AddPatron(QStringLiteral("carl"), QStringLiteral("Carl"), QStringLiteral("Cole"));
    AddPatron(QStringLiteral("dave"), QStringLiteral("Dave"), QStringLiteral("Dunn"));
    AddLibrary(QStringLiteral("LAKE"), 1, QStringLiteral("Lake Library"), QStringLiteral("No"), QStringLiteral("No"));
    AddInvoiceOf(1, ProcessType::Borrowing(), QStringLiteral("ann"), 0,
                 {{101, "5", "Journal of Things"}, {102, "7.5", "Atlas"}});
    AddInvoiceOf(2, ProcessType::Borrowing(), QStringLiteral("bob"), 0, {{103, "4", "Book of Bob"}});
    AddInvoiceOf(3, ProcessType::Borrowing(), QStringLiteral("carl"), 0, {{104, "2", "Cole's Notes"}});
    AddInvoiceOf(4, ProcessType::Borrowing(), QStringLiteral("dave"), 0, {{108, "1", "Nothing"}});
    db.Exec(QStringLiteral("DELETE FROM %1 WHERE InvoiceNumber = 4").arg(session.Tables.InvoiceDetailsTable));
    AddInvoiceOf(5, ProcessType::DocDel(), QStringLiteral("ann"), 0, {{105, "3", "Copy"}});
    AddInvoiceOf(6, ProcessType::Lending(), QStringLiteral("LAKE"), 1, {{106, "9", "Loan"}});
    AddInvoiceOf(7, ProcessType::Lending(), QStringLiteral("LAKE"), 1, {{107, "1", "Loan"}}, QStringLiteral("OTHER"));
    ledger.AddInvoicePayment(QStringLiteral("1"), Amount("2.5"), QStringLiteral("Cheque"), QStringLiteral("CHK-77"),
                             QString());
    ledger.AddInvoicePayment(QStringLiteral("2"), Amount("4"), QStringLiteral("Cash"), QString(), QString());
    ledger.UpdateInvoiceTracking(QStringLiteral("3"), QStringLiteral("Cancelled"), QString());
  }

  static void ProcessEvents() { QCoreApplication::processEvents(); }

  ScriptedUi ui;
  InvoicePrinter printer{session};
};
