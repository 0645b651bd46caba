#include "platform/FileSaving.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::filesystem::path NativePath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Forces the file's content out of the operating system's cache onto the disk; the reason
// when that fails.
QString SyncToDisk(int handle) {
#ifdef _WIN32
  if (_commit(handle) != 0) return SystemReason(errno);
#else
  if (::fsync(handle) != 0) return SystemReason(errno);
#endif
  return {};
}

// Makes the rename itself durable. Best effort: the new content is complete whatever happens
// here, and some file systems refuse to sync a folder.
void SyncFolder(const QString& folder) {
#ifndef _WIN32
  const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
#else
  Q_UNUSED(folder);
#endif
}

// The file a path names, a symbolic link followed, so that replacing it keeps the link.
QString ResolvedTarget(const QString& path) {
  const QFileInfo info(path);
  return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

QString WriteFailure(const QString& path, const QString& reason) {
  return QStringLiteral("Unable to write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

void SaveFileAtomically(const QString& path, const QByteArray& content) {
  SaveFile file(path);
  file.Write(content);
  file.Commit();
}

SaveFile::SaveFile(const QString& path) : target_(ResolvedTarget(path)) {
  const QFileInfo target(target_);
  if (target.isDir()) throw FileError(WriteFailure(path, QStringLiteral("it is a folder")));
  // A name of our own in the same folder, so that the final rename stays on one file system;
  // NewOnly refuses a name that is taken (by another program's temporary file), and we draw again.
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary_ = target.absolutePath() +
                 QStringLiteral("/%1.%2.tmp")
                     .arg(target.fileName(), QString::number(QRandomGenerator::global()->generate(), 36));
    file_.setFileName(temporary_);
    if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
    if (file_.error() != QFileDevice::OpenError || !QFileInfo::exists(temporary_))
      throw FileError(WriteFailure(path, file_.errorString()));
  }
  if (!file_.isOpen()) throw FileError(WriteFailure(path, file_.errorString()));
  if (target.exists()) file_.setPermissions(QFile::permissions(target_));
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

SaveFile::~SaveFile() {
  if (!finished_) Discard();
}

QString SaveFile::WriteAll(const char* data, qint64 size) {
  // A write may take only part of the bytes; the next attempt then reports why (a full disk,
  // a file-size limit) or goes on.
  while (size > 0) {
    const qint64 written = file_.write(data, size);
    if (written <= 0)
      return file_.error() != QFileDevice::NoError ? file_.errorString()
                                                   : QStringLiteral("the data could not be written");
    data += written;
    size -= written;
  }
  return {};
}

qint64 SaveFile::writeData(const char* data, qint64 size) {
  if (finished_ || !failure_.isEmpty()) return -1;
  failure_ = WriteAll(data, size);
  if (!failure_.isEmpty()) {
    setErrorString(failure_);
    return -1;
  }
  return size;
}

void SaveFile::Write(QByteArrayView bytes) {
  if (finished_) throw FileError(WriteFailure(target_, QStringLiteral("the file was already finished")));
  if (failure_.isEmpty()) failure_ = WriteAll(bytes.data(), bytes.size());
  if (!failure_.isEmpty()) Fail(failure_);
}

void SaveFile::Commit() {
  if (finished_) throw FileError(WriteFailure(target_, QStringLiteral("the file was already finished")));
  if (!failure_.isEmpty()) Fail(failure_);
  if (!file_.flush()) Fail(file_.errorString());
  const QString syncFailure = SyncToDisk(file_.handle());
  if (!syncFailure.isEmpty()) Fail(syncFailure);
  file_.close();
  if (file_.error() != QFileDevice::NoError) Fail(file_.errorString());
  std::error_code error;
  std::filesystem::rename(NativePath(temporary_), NativePath(target_), error);
  if (error) Fail(QString::fromStdString(error.message()));
  finished_ = true;
  QIODevice::close();
  SyncFolder(QFileInfo(target_).absolutePath());
}

void SaveFile::Fail(const QString& reason) {
  Discard();
  throw FileError(WriteFailure(target_, reason));
}

void SaveFile::Discard() {
  finished_ = true;
  file_.close();
  QFile::remove(temporary_);
  QIODevice::close();
}
