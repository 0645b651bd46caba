#pragma once
#include <QString>
#include <log4cxx/logger.h>

// A named logger of the program's text log. Without a configured log every message is dropped.
class Log {
 public:
  explicit Log(const char* name);
  void Debug(const QString& message) const;
  void Info(const QString& message) const;
  void Error(const QString& message) const;

 private:
  log4cxx::LoggerPtr logger_;
};
