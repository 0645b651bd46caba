// Files are written completely or not at all: a failed write, sync or rename leaves the
// target exactly as it was and no temporary file behind.
#include "platform/FileSaving.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Only plain files are listed, sorted by name, so a leftover temporary file shows up as an extra
// entry next to the target.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

TEST(SaveFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
  const QString path = InHome(QStringLiteral("out.txt"));
  SaveFileAtomically(path, "first");
  EXPECT_EQ(ReadBytes(path), "first");
  // The target is narrowed to owner read and write. The replacements below must keep these
  // permissions rather than take the default ones.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

  // An empty array still replaces the file, leaving it present with zero bytes.
  SaveFileAtomically(path, QByteArray());
  EXPECT_EQ(ReadBytes(path), "");
  SaveFileAtomically(path, "second");
  EXPECT_EQ(ReadBytes(path), "second");
  const QFile::Permissions permissions = QFile::permissions(path);
  EXPECT_TRUE(permissions.testFlag(QFile::WriteOwner));
  EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::ReadOther));
  // After three saves the folder holds only the target, so no temporary file has survived any of
  // them.
  EXPECT_EQ(FilesIn(TestHome()), QStringList{QStringLiteral("out.txt")});
}

TEST(SaveFile, StreamsThroughTheDeviceAndFollowsASymbolicLink) {
  const QString real = InHome(QStringLiteral("real.csv"));
  const QString link = InHome(QStringLiteral("link.csv"));
  SaveFileAtomically(real, "old");
  ASSERT_TRUE(QFile::link(real, link));

  // SaveFile is a device that QTextStream can write to. Everything goes to a temporary file, and
  // Commit replaces the file the link points to, while the link itself stays a link.
  SaveFile file(link);
  QTextStream stream(&file);
  for (int i = 0; i < 3; ++i) stream << "line " << i << "\n";
  // The stream's buffer is flushed first, so the streamed lines reach the device before Write
  // appends "end".
  stream.flush();
  file.Write("end");
  EXPECT_EQ(ReadBytes(real), "old");  // nothing is seen before Commit()
  file.Commit();
  EXPECT_EQ(ReadBytes(real), "line 0\nline 1\nline 2\nend");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Destroying an uncommitted SaveFile discards its temporary file and leaves the target's old
// contents in place.
TEST(SaveFile, NotCommittedLeavesTheTargetAndNoTemporaryFile) {
  const QString path = InHome(QStringLiteral("kept.txt"));
  SaveFileAtomically(path, "kept");
  {
    SaveFile file(path);
    file.Write("half of it");
    // The temporary file already exists while writing is under way, beside the target in the same
    // folder.
    EXPECT_TRUE(QFile::exists(file.TemporaryPath()));
  }
  EXPECT_EQ(ReadBytes(path), "kept");
  EXPECT_EQ(FilesIn(TestHome()), QStringList{QStringLiteral("kept.txt")});
}

TEST(SaveFile, UnwritablePlacesGiveAClearErrorNamingTheFile) {
  const QString missingFolder = InHome(QStringLiteral("no/such/folder/out.txt"));
  const QString folder = InHome(QStringLiteral("a-folder"));
  QDir().mkpath(folder);
  // Both a path under missing folders and a path that names a folder fail. The message starts with
  // the path in native separators.
  for (const QString& path : {missingFolder, folder}) {
    try {
      SaveFileAtomically(path, "x");
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const FileError& error) {
      EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Unable to write ") + QDir::toNativeSeparators(path)))
          << error.Message().toStdString();
    }
  }
}

// The full disk: the write fails, the original stays byte for byte, nothing else is left.
TEST(SaveFile, AFullDiskLeavesTheOriginalByteIdentical) {
  FullDisk disk;
  // The test is skipped where no full disk can be set up, rather than reported as passed or
  // failed.
  if (!disk.Available()) GTEST_SKIP() << "no way to make a disk full here";
  const QString path = disk.Path(QStringLiteral("data.bin"));
  const QByteArray original(1000, 'o');
  SaveFileAtomically(path, original);
  disk.Fill();

  // Two sizes are tried: a small write whose failure may only appear when it is flushed or synced,
  // and a large one that fails while writing. Both must throw, and each must leave the original
  // 1000 bytes intact.
  for (const qsizetype size : {qsizetype(100), qsizetype(300000)}) {
    try {
      SaveFileAtomically(path, QByteArray(size, 'n'));
      ADD_FAILURE() << "a write of " << size << " bytes on " << disk.Kind().toStdString() << " reported success";
    } catch (const FileError& error) {
      EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Unable to write ") + path))
          << error.Message().toStdString();
    }
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(FilesIn(disk.Folder()), QStringList{QStringLiteral("data.bin")});
  }

  // Streamed: the failure is kept and reported by Commit().
  SaveFile file(path);
  // When streamed, the write failure is not thrown through QTextStream. It is kept by the device
  // until Commit.
  QTextStream stream(&file);
  stream << QString(50000, QLatin1Char('s'));
  stream.flush();
  // Commit reports the failure that was kept, removes the temporary file and leaves the target
  // untouched.
  EXPECT_THROW(file.Commit(), FileError);
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(FilesIn(disk.Folder()), QStringList{QStringLiteral("data.bin")});
}

}  // namespace
