#pragma once
#include <QString>

// Every apostrophe and back quote becomes two apostrophes; with AlsoDoubleQuotes, every
// double quote too.
QString EscapeSQLQuotes(const QString& s, bool AlsoDoubleQuotes);

// The file version of an executable as dotted numbers, Parts (1 to 4) of them: "3.2.0.5" for
// 4, "3.2" for 2. Empty when the file carries no version.
QString GetFileVersionText(const QString& FileName, int Parts);
