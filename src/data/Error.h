#pragma once
#include "platform/Error.h"

// An error reported by the database or its driver; the message is the database's own.
class DatabaseError : public AppError {
 public:
  using AppError::AppError;
};

// A statement that was to run read-only would change data, or is more than one statement.
class NotReadOnlyError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

// What this workstation read has been changed by another one since: the operation wrote
// nothing, and the window should read the data again before the user tries once more.
class ChangedMeanwhileError : public AppError {
 public:
  using AppError::AppError;
};
