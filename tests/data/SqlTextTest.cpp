#include "data/OrvikUtils.h"
#include "data/SqlText.h"
#include "platform/FileVersion.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(SqlText, QuoteRoutinesDoubleTheirOwnQuoteCharacters) {
  const QString input = QStringLiteral("O'Hara \"x\" `y`");
  EXPECT_EQ(FixSingleQuotes(input), QStringLiteral("O''Hara ''x'' ''y''"));
  EXPECT_EQ(ReplaceSingleQuotes(input), QStringLiteral("O''Hara ''x'' `y`"));
  EXPECT_EQ(EscapeSQLQuotes(input, false), QStringLiteral("O''Hara \"x\" ''y''"));
  EXPECT_EQ(EscapeSQLQuotes(input, true), FixSingleQuotes(input));
  EXPECT_EQ(FixSingleQuotes(QString()), QString());
}

TEST(SqlText, StripCRLFTurnsReturnIntoSpaceAndDropsLineFeed) {
  EXPECT_EQ(StripCRLF(QStringLiteral("a\r\nb")), QStringLiteral("a b"));
  EXPECT_EQ(StripCRLF(QStringLiteral("a\nb\rc")), QStringLiteral("ab c"));
}

// A file that carries a version marker as the build writes it.
QString FileWithMarker(const QByteArray& version) {
  const QString path = TestHome() + QStringLiteral("/program.bin");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(QByteArray(100, 'x') + QByteArray(1, '\0') + "TVFILEVERSION=" + version + QByteArray(1, '\0') + "tail");
  return path;
}

TEST(FileVersionText, GivesAsManyPartsAsAsked) {
  const QString path = FileWithMarker("3.2.0.5");
  EXPECT_EQ(GetFileVersionText(path, 4), QStringLiteral("3.2.0.5"));
  EXPECT_EQ(GetFileVersionText(path, 2), QStringLiteral("3.2"));
  EXPECT_EQ(GetFileVersionText(path, 1), QStringLiteral("3"));
}

TEST(FileVersionText, IsEmptyWithoutAVersion) {
  EXPECT_EQ(GetFileVersionText(FileWithMarker("not.a.version"), 4), QString());
  EXPECT_EQ(GetFileVersionText(TestHome() + QStringLiteral("/missing.exe"), 4), QString());
}

TEST(FileVersionText, ReadsTheMarkerOfTheBuiltPrograms) {
  const QString marker = QString::fromLatin1(FileVersion::Marker());
  ASSERT_TRUE(marker.startsWith(QStringLiteral("TVFILEVERSION=")));
  const QString version = marker.mid(14);
  // This test program carries the marker as every program built with the platform library does.
  EXPECT_EQ(GetFileVersionText(QCoreApplication::applicationFilePath(), 4), version);
  const QString program = QStringLiteral(TALLYVEX_BINARY_DIR "/tallyvex");
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "tallyvex is not built in " TALLYVEX_BINARY_DIR;
  EXPECT_EQ(GetFileVersionText(program, 4), version);
}

}  // namespace
