#pragma once
#include <QString>

class Session;

// The writers of request rows, shared by the generation run and the billing charges.

// Sets one column of one request: the single writer of the request table's columns.
// "BaseFee" and "PerPage" take numbers (empty means 0), every other column text.
void UpdateTransactions(Session& session, const QString& TransactionNumber, const QString& ColumnName,
                        const QString& Value);

// Adds an entry to the request's history, with the server's time and the logged-on staff member.
void UpdateHistory(Session& session, const QString& TransactionNumber, const QString& Entry);

// Links a request to its invoice in TEST mode, where live requests are never touched.
void AddTestTransaction(Session& session, const QString& TransactionNumber, const QString& InvoiceNumber);
