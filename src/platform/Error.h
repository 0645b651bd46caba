#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// The program's one error class. Every error the program raises is one of these (or derived);
// the application's error handler shows its message.
class AppError : public std::exception {
 public:
  explicit AppError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// A file could not be read or written; the message names the file and the reason.
class FileError : public AppError {
 public:
  using AppError::AppError;
};
