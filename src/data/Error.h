#pragma once
#include "platform/Error.h"

// An error reported by the database or its driver; the message is the database's own.
class DatabaseError : public AppError {
 public:
  using AppError::AppError;
};
