/*
 * Wraps a log4cxx logger named at construction. Each method converts the message to std::string
 * and logs it at its level.
 */
#include "platform/Log.h"

Log::Log(const char* name) : logger_(log4cxx::Logger::getLogger(name)) {}

void Log::Debug(const QString& message) const { LOG4CXX_DEBUG(logger_, message.toStdString()); }

void Log::Info(const QString& message) const { LOG4CXX_INFO(logger_, message.toStdString()); }

void Log::Error(const QString& message) const { LOG4CXX_ERROR(logger_, message.toStdString()); }
