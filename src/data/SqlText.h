#pragma once
#include <QString>

// Text routines that put values into SQL statement text and data files.

// Every character of QuoteCharacters in S becomes two apostrophes.
QString DoubleApostrophes(const QString& s, QStringView quoteCharacters);

// Every apostrophe, double quote and back quote becomes two apostrophes.
QString FixSingleQuotes(const QString& s);
// Every apostrophe and double quote becomes two apostrophes; back quotes stay.
QString ReplaceSingleQuotes(const QString& s);
// A carriage return becomes a space, a line feed is dropped.
QString StripCRLF(const QString& s);
