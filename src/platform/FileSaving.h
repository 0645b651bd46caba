#pragma once
#include "platform/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QString>

// Every file the program or its tool writes is written completely or not at all: the content
// goes to a temporary file in the target's folder, every write, the flush and the sync to disk
// are checked, and only then is the temporary file renamed over the target. On any failure
// the temporary file is removed, the target is left exactly as it was, and a FileError says
// which file could not be written and why ("Unable to write PATH: No space left on device").

// Writes Content as the whole of the file at Path.
void SaveFileAtomically(const QString& path, const QByteArray& content);

// The same for a file written piece by piece (large files), or one that another writer fills
// by name (an SQLite database built at TemporaryPath()). A SaveFile is a QIODevice open for
// writing, so a QTextStream, QXmlStreamWriter or QDataStream may write to it; flush such a
// stream before Commit(). A SaveFile destroyed without Commit() removes its temporary file.
//
//   SaveFile file(path);
//   file.Write(header);
//   for (...) file.Write(line);
//   file.Commit();
class SaveFile : public QIODevice {
 public:
  // Creates the empty temporary file beside Path (an existing file's permissions carried
  // over; a symbolic link is followed to the file it names). Raises a FileError when it cannot.
  explicit SaveFile(const QString& path);
  ~SaveFile() override;
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // The file that Commit() replaces, and the temporary file until then.
  const QString& TargetPath() const { return target_; }
  const QString& TemporaryPath() const { return temporary_; }

  // Appends Bytes; raises a FileError (and discards the file) when they cannot all be written.
  void Write(QByteArrayView bytes);

  // Syncs the temporary file to disk and renames it over the target. Raises a FileError,
  // leaving the target untouched, when any write through the device failed, or the sync, the
  // close or the rename fails. After Commit() (successful or not) the SaveFile is spent.
  void Commit();

  // Removes the temporary file; the target stays as it was.
  void Discard();

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  // The reason why writing failed, or empty while all is well.
  QString WriteAll(const char* data, qint64 size);
  [[noreturn]] void Fail(const QString& reason);

  QString target_;
  QString temporary_;
  QFile file_;
  QString failure_;  // the first failed write's reason, reported by Commit()
  bool finished_ = false;
};
