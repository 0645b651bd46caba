#pragma once
#include <QString>

// Text routines that put values into SQL statement text and data files.

// The quote routine for a text value between apostrophes: every apostrophe is doubled and
// every other character, double and back quotes included, is kept, so the database stores
// exactly the text that was typed.
QString FixSingleQuotes(const QString& s);
// The same quote routine, under the name some statements use for it.
QString ReplaceSingleQuotes(const QString& s);
// A carriage return becomes a space, a line feed is dropped.
QString StripCRLF(const QString& s);

// Text typed by people goes into statements exactly as typed, but the database cannot hold
// every character: NUL ends a statement's text early, and the other control characters (tab,
// carriage return and line feed excepted) and half of a surrogate pair cannot be stored as
// typed. Raises an AppError naming Field ("The note holds ...") when Text has one, before any
// statement is built. Windows and operations call it for every free-text field they store.
void CheckTypedText(const QString& text, const QString& field);

// A whole number that goes into a statement bare: its digits, or an AppError naming what it
// is ("The invoice number 'x' is not a whole number.").
QString CheckedNumber(const QString& text, const QString& what);
