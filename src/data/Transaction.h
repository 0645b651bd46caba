#pragma once
#include <QString>

class DatabaseConnection;

// One database transaction as a scope guard. The outermost guard begins it (SQLite: an
// immediate transaction, which takes the write lock at once; SQL Server: a transaction that
// also holds the application lock LockResource, when one is named); inner guards join it and
// take their own application lock. A guard left without Commit() rolls everything back, so
// an error anywhere inside leaves nothing of the transaction behind.
class Transaction {
 public:
  explicit Transaction(DatabaseConnection& connection, const QString& lockResource = {});
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The outermost guard commits; an inner one only marks its part done. Throws when an inner
  // part failed and the transaction was already rolled back.
  void Commit();
  // Whether this guard began the transaction (rather than joining an outer one).
  bool Outermost() const { return outermost_; }

 private:
  void Abandon();

  DatabaseConnection& connection_;
  int session_;
  bool outermost_ = false;
  bool finished_ = false;
};
