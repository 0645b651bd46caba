/*
 * Tests the SQL text helpers: apostrophe doubling by several routines, how CR and LF are stripped,
 * and CheckTypedText. CheckTypedText refuses control characters and unpaired surrogates, naming
 * the field and the position. It also checks GetFileVersionText, which reads a "TVFILEVERSION="
 * marker from a binary file. FileWithMarker writes such a file into the test home, and the tests
 * read it back with different part counts.
 */
#include "data/Error.h"
#include "data/OrvikUtils.h"
#include "data/SqlText.h"
#include "platform/FileVersion.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Only the apostrophe needs doubling between apostrophes; any other change would store a
// different text than the one typed.
TEST(SqlText, QuoteRoutinesDoubleApostrophesAndKeepEverythingElse) {
  // Double quotes, backticks and an existing pair of apostrophes are all present, so every routine
  // must touch only the apostrophes: '' becomes ''''.
  const QString input = QStringLiteral("O'Hara \"x\" `y` ''");
  const QString quoted = QStringLiteral("O''Hara \"x\" `y` ''''");
  EXPECT_EQ(FixSingleQuotes(input), quoted);
  EXPECT_EQ(ReplaceSingleQuotes(input), quoted);
  EXPECT_EQ(EscapeSQLQuotes(input, false), quoted);
  // The flag does not change the result for this input.
  EXPECT_EQ(EscapeSQLQuotes(input, true), quoted);
  EXPECT_EQ(FixSingleQuotes(QString()), QString());
}

TEST(SqlText, StripCRLFTurnsReturnIntoSpaceAndDropsLineFeed) {
  EXPECT_EQ(StripCRLF(QStringLiteral("a\r\nb")), QStringLiteral("a b"));
  // CR becomes a space and LF is removed, so "a\nb\rc" gives "ab c" and "a\r\nb" gives one space.
  EXPECT_EQ(StripCRLF(QStringLiteral("a\nb\rc")), QStringLiteral("ab c"));
}

TEST(SqlText, TypedTextTheDatabaseCannotHoldIsRefusedNamingTheField) {
  struct Case {
    QString text;
    const char* message;  // nullptr: accepted
  };
  // Tab, CR and LF pass, while other C0 controls, DEL (127) and C1 controls such as 133 are
  // refused. Positions count characters from 1: the bell in "bell\a" is at 5. A proper surrogate
  // pair passes, but a lone high surrogate at the start is at 1, and a lone low one after "x" is
  // at 2.
  const Case cases[] = {
      {QString(), nullptr},
      {QStringLiteral("O'Hara \"x\" `y` [z]"), nullptr},
      {QStringLiteral("two\r\nlines\tand a tab"), nullptr},
      {QStringLiteral("caf\u00E9 \u20AC \U0001F600"), nullptr},  // a pair of surrogates is one character
      {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"),
       "The note holds a character that cannot be stored (the control character 0 at position 2). Remove it and try "
       "again."},
      {QStringLiteral("bell\a"),
       "The note holds a character that cannot be stored (the control character 7 at position 5). Remove it and try "
       "again."},
      {QStringLiteral("esc\x1B"
                      "["),
       "The note holds a character that cannot be stored (the control character 27 at "
       "position 4). Remove it and try again."},
      {QStringLiteral("del\x7F"),
       "The note holds a character that cannot be stored (the control character 127 at "
       "position 4). Remove it and try again."},
      {QStringLiteral("c1\u0085"),
       "The note holds a character that cannot be stored (the control character 133 at "
       "position 3). Remove it and try again."},
      {QString(QChar(0xD83D)) + QStringLiteral("x"),
       "The note holds a character that cannot be stored (half of a character at position 1). Remove it and try "
       "again."},
      {QStringLiteral("x") + QChar(0xDE00),
       "The note holds a character that cannot be stored (half of a character at position 2). Remove it and try "
       "again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    if (!c.message) {
      // The field name given here appears in the message as "The note holds ...".
      EXPECT_NO_THROW(CheckTypedText(c.text, QStringLiteral("note")));
      continue;
    }
    try {
      CheckTypedText(c.text, QStringLiteral("note"));
      ADD_FAILURE() << "accepted";
    } catch (const AppError& error) {
      EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
    }
  }
}

// A file that carries a version marker as the build writes it.
QString FileWithMarker(const QByteArray& version) {
  // Every call writes the same path, replacing the previous file.
  const QString path = TestHome() + QStringLiteral("/program.bin");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  // The marker sits between NUL bytes, after 100 filler bytes and before trailing data, so the
  // reader must find it inside arbitrary binary content.
  file.write(QByteArray(100, 'x') + QByteArray(1, '\0') + "TVFILEVERSION=" + version + QByteArray(1, '\0') + "tail");
  return path;
}

TEST(FileVersionText, GivesAsManyPartsAsAsked) {
  const QString path = FileWithMarker("3.2.0.5");
  // The count keeps that many leading dot-separated parts.
  EXPECT_EQ(GetFileVersionText(path, 4), QStringLiteral("3.2.0.5"));
  EXPECT_EQ(GetFileVersionText(path, 2), QStringLiteral("3.2"));
  EXPECT_EQ(GetFileVersionText(path, 1), QStringLiteral("3"));
}

TEST(FileVersionText, IsEmptyWithoutAVersion) {
  // Text that is not a version and a missing file both give an empty string, not an error.
  EXPECT_EQ(GetFileVersionText(FileWithMarker("not.a.version"), 4), QString());
  EXPECT_EQ(GetFileVersionText(TestHome() + QStringLiteral("/missing.exe"), 4), QString());
}

TEST(FileVersionText, ReadsTheMarkerOfTheBuiltPrograms) {
  const QString marker = QString::fromLatin1(FileVersion::Marker());
  ASSERT_TRUE(marker.startsWith(QStringLiteral("TVFILEVERSION=")));
  // 14 is the length of "TVFILEVERSION=", so version is the text after it.
  const QString version = marker.mid(14);
  // This test program carries the marker as every program built with the platform library does.
  EXPECT_EQ(GetFileVersionText(QCoreApplication::applicationFilePath(), 4), version);
  const QString program = QStringLiteral(TALLYVEX_BINARY_DIR "/tallyvex");
  // The check on the main program is skipped, not failed, when that program is absent from the
  // build directory.
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "tallyvex is not built in " TALLYVEX_BINARY_DIR;
  EXPECT_EQ(GetFileVersionText(program, 4), version);
}

}  // namespace
