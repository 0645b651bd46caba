#pragma once
#include "data/DatabaseConnection.h"
#include "data/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

// A fresh embedded database with the program's schema in the test's temporary folder, and
// helpers that insert the rows a case needs.
class TestDatabase {
 public:
  TestDatabase();
  explicit TestDatabase(const QString& path);

  const QString& Path() const { return path_; }
  DatabaseConnection& Connection() { return connection_; }

  // Runs statements (in the program's SQL dialect) and returns the first result set.
  Dataset Query(const QString& sql);
  void Exec(const QString& sql);
  // The rows of a query as "a|b|c" lines, values as the program reads them.
  QStringList Rows(const QString& sql);
  // The first column of the first row, as text ("" when no row).
  QString Scalar(const QString& sql);

  void AddCustomization(const QString& key, const QString& value, const QString& site = QStringLiteral("ILL"));
  void AddStaff(const QString& username, const QString& passwordHash, const QString& site,
                const QString& borrowing = QStringLiteral("Yes"), const QString& docDel = QStringLiteral("Yes"),
                const QString& lending = QStringLiteral("Yes"));
  // An invoice session row with the given total (and balance) and status.
  void AddInvoice(int invoiceNumber, Money total, Money balance,
                  const QString& status = QStringLiteral("Invoice Generated"),
                  const QString& processType = QStringLiteral("Borrowing"),
                  const QString& table = QStringLiteral("InvoiceSessions"));

 private:
  QString path_;
  DatabaseConnection connection_;
};
