#pragma once
#include <QDate>

class DatabaseConnection;

// The demo site's past: the two months before this one generated for each invoicing process
// type by the program's own generation run, with the clock set back to the first of the
// following month, and the invoices then given the states a billing office meets through the
// program's own ledger (paid, partly paid, overpaid, a voided payment, an added item and a
// credit, a cancelled invoice, untouched ones), and the older month's EFTS file recorded.
// This month's charges stay pending, and last month's EFTS file is still to write.
//
// Runs inside the caller's transaction; the clock is given back as it was.
void WriteDemoHistory(DatabaseConnection& database, const QDate& today);
