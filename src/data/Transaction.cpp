/*
 * Nests transaction guards on one DatabaseConnection through three fields kept on that connection:
 * transactionDepth_ counts the open guards, transactionDoomed_ marks a transaction an inner guard
 * has already rolled back, and session_ tells whether the connection was reopened since the guard
 * began. Only the guard that finds the depth at zero sends BEGIN and COMMIT, and each guard lowers
 * the depth once, in Commit or in Abandon.
 */
#include "data/Transaction.h"

#include "data/DatabaseConnection.h"
#include "data/Error.h"
#include "data/SqlText.h"

namespace {
void TakeApplicationLock(DatabaseConnection& connection, const QString& resource) {
  // SQLite's immediate transaction already keeps other writers out, so the application lock is
  // taken only on SQL Server.
  if (resource.isEmpty() || connection.GetDialect() != Dialect::SqlServer) return;
  const BatchResult result =
      connection.Run(QStringLiteral("DECLARE @Result int;\r\n"
                                    "EXEC @Result = sp_getapplock @Resource = N'%1', @LockMode = 'Exclusive', "
                                    "@LockOwner = 'Transaction', @LockTimeout = 30000;\r\n"
                                    "SELECT @Result AS LockResult")
                         .arg(FixSingleQuotes(resource)));
  // sp_getapplock returns zero or more when the lock is granted and a negative code on timeout,
  // deadlock or error; a missing result row counts as failure too.
  if (result.data.rows.isEmpty() || result.data.rows[0][0].toInt() < 0)
    throw DatabaseError(
        QStringLiteral("Another workstation is changing the same data (%1); please try again.").arg(resource));
}

QString BeginText(Dialect dialect) {
  return dialect == Dialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN TRANSACTION");
}
QString CommitText(Dialect dialect) {
  return dialect == Dialect::Sqlite ? QStringLiteral("COMMIT") : QStringLiteral("COMMIT TRANSACTION");
}
QString RollbackText(Dialect dialect) {
  // On SQL Server an error may already have ended the transaction; the @@TRANCOUNT check keeps the
  // rollback from raising an error of its own then.
  return dialect == Dialect::Sqlite ? QStringLiteral("ROLLBACK")
                                    : QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
}
}  // namespace

Transaction::Transaction(DatabaseConnection& connection, const QString& lockResource)
    : connection_(connection), session_(connection.session_), outermost_(connection.transactionDepth_ == 0) {
  if (outermost_) {
    connection_.Run(BeginText(connection_.GetDialect()));
    connection_.transactionDoomed_ = false;
  } else if (connection_.transactionDoomed_) {
    throw AppError(QStringLiteral("The transaction has already been rolled back"));
  }
  // The depth is raised before the lock is taken, so that Abandon, called when the lock fails, has
  // a level to take back.
  ++connection_.transactionDepth_;
  try {
    TakeApplicationLock(connection_, lockResource);
  } catch (...) {
    Abandon();
    throw;
  }
}

Transaction::~Transaction() { Abandon(); }

void Transaction::Abandon() {
  if (finished_) return;
  finished_ = true;
  if (session_ != connection_.session_) return;  // closing the connection rolled it back
  --connection_.transactionDepth_;
  if (!connection_.Connected()) return;
  // The first guard to fail rolls the whole transaction back; the guards around it only
  // clear the mark once the outermost one is left.
  if (!connection_.transactionDoomed_) {
    try {
      connection_.Run(RollbackText(connection_.GetDialect()));
    } catch (...) {
      // Leaving a scope because of an error: that error is the one to report.
    }
  }
  connection_.transactionDoomed_ = !outermost_;
}

void Transaction::Commit() {
  if (finished_) return;
  if (session_ != connection_.session_) {
    finished_ = true;
    throw AppError(QStringLiteral(
        "The database connection was closed before the changes were committed; none of them were saved"));
  }
  // An outermost Commit after an inner failure sends no COMMIT: Abandon skips the rollback already
  // done, clears the mark and lowers the depth before the error is thrown.
  if (outermost_ && connection_.transactionDoomed_) {
    Abandon();
    throw AppError(QStringLiteral("The transaction was rolled back because one of its steps failed"));
  }
  if (outermost_) connection_.Run(CommitText(connection_.GetDialect()));
  finished_ = true;
  --connection_.transactionDepth_;
}
