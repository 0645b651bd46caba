/*
 * Implements the two free helpers: apostrophe escaping forwarded to FixSingleQuotes, and a file's
 * version as dotted text.
 */
#include "data/OrvikUtils.h"

#include "data/SqlText.h"
#include "platform/FileVersion.h"

QString EscapeSQLQuotes(const QString& s, bool /*AlsoDoubleQuotes*/) { return FixSingleQuotes(s); }

QString GetFileVersionText(const QString& FileName, int Parts) {
  const auto numbers = FileVersion::Read(FileName);
  if (!numbers) return {};
  QString text = QString::number((*numbers)[0]);
  // Parts above 4 still give four numbers, and Parts of 1 or less give only the first.
  for (int i = 1; i < 4 && i < Parts; ++i) text += QLatin1Char('.') + QString::number((*numbers)[i]);
  return text;
}
