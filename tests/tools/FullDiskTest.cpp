// The administrator's tool on a full disk: the command fails with a non-zero exit code and a
// message naming the file, and the file it was to replace stays byte for byte as it was.
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"
#include "tools/ToolRun.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  QString file;
  QStringList first;    // writes the original
  QStringList replace;  // tries to replace it on the full disk
};

TEST(ToolOnAFullDisk, WriteLogonAndInitDbLeaveTheOriginalFileByteIdentical) {
  FullDisk disk;
  if (!disk.Available()) GTEST_SKIP() << "no way to make a disk full here";
  const QString logon = disk.Path(QStringLiteral("Logon.dbc"));
  const QString database = disk.Path(QStringLiteral("site.db"));
  const Case cases[] = {
      {"write-logon",
       logon,
       {QStringLiteral("write-logon"), logon, QStringLiteral("--data-source=sqlite:site.db")},
       {QStringLiteral("write-logon"), logon, QStringLiteral("--data-source=sqlite:other.db"),
        QStringLiteral("--force")}},
      {"init-db",
       database,
       {QStringLiteral("init-db"), database},
       {QStringLiteral("init-db"), database, QStringLiteral("--force"), QStringLiteral("--demo")}},
  };
  QString message;
  for (const Case& c : cases) ASSERT_EQ(RunTool(c.first, &message), 0) << c.name << ": " << message.toStdString();
  QList<QByteArray> originals;
  for (const Case& c : cases) originals << ReadBytes(c.file);
  disk.Fill();

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_NE(RunTool(c.replace, &message), 0) << c.name << " on " << disk.Kind().toStdString();
    EXPECT_TRUE(message.contains(c.file)) << c.name << ": " << message.toStdString();
    EXPECT_EQ(ReadBytes(c.file), originals[qsizetype(i)]) << c.name;
  }
  EXPECT_EQ(QDir(disk.Folder()).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("Logon.dbc"), QStringLiteral("site.db")}));
}

}  // namespace
