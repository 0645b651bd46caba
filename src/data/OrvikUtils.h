#pragma once
#include <QString>

// The quote routine (FixSingleQuotes): every apostrophe is doubled, nothing else changes.
// AlsoDoubleQuotes is kept for its callers; double quotes are never altered, since turning
// them into apostrophes would store, or look up, a different text than the one typed.
QString EscapeSQLQuotes(const QString& s, bool AlsoDoubleQuotes);

// The file version of an executable as dotted numbers, Parts (1 to 4) of them: "3.2.0.5" for
// 4, "3.2" for 2. Empty when the file carries no version.
QString GetFileVersionText(const QString& FileName, int Parts);
