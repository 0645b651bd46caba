#pragma once
#include <QString>

// The five invoice tables exist twice, live and as TEST-mode twins; the program reaches them
// only through these names, chosen once at logon from the operating mode.
struct TableNames {
  QString InvoiceSessionsTable;
  QString InvoiceDetailsTable;
  QString InvoicePaymentsTable;
  QString InvoiceTrackingTable;
  QString EFTSSessionsTable;

  static TableNames Live() {
    return {QStringLiteral("InvoiceSessions"), QStringLiteral("InvoiceDetails"), QStringLiteral("InvoicePayments"),
            QStringLiteral("InvoiceTracking"), QStringLiteral("EFTSSessions")};
  }
  static TableNames Test() {
    return {QStringLiteral("TestModeInvoiceSessions"), QStringLiteral("TestModeInvoiceDetails"),
            QStringLiteral("TestModeInvoicePayments"), QStringLiteral("TestModeInvoiceTracking"),
            QStringLiteral("TestModeEFTSSessions")};
  }
  // "LIVE" gives the live names; any other mode the TEST-mode twins.
  static TableNames ForMode(const QString& billingMode) {
    return billingMode == QLatin1String("LIVE") ? Live() : Test();
  }
};
