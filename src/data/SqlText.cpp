/*
 * Prepares values for SQL statement text: apostrophes are doubled, line breaks flattened,
 * characters that cannot be stored are rejected with an AppError, and whole numbers are checked
 * and normalised.
 */
#include "data/SqlText.h"

#include "data/Error.h"

QString FixSingleQuotes(const QString& s) {
  QString result = s;
  // The copy is changed, not the caller's string: O'Brien becomes O''Brien.
  return result.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString ReplaceSingleQuotes(const QString& s) { return FixSingleQuotes(s); }

QString StripCRLF(const QString& s) {
  QString result;
  result.reserve(s.size());
  for (QChar c : s) {
    // A Windows line end "a\r\nb" becomes "a b": the return turns into a space and the feed is
    // dropped.
    if (c == QLatin1Char('\r'))
      result += QLatin1Char(' ');
    else if (c != QLatin1Char('\n'))
      result += c;
  }
  return result;
}

namespace {

bool IsAllowedControl(QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

void CheckTypedText(const QString& text, const QString& field) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    QString what;
    if (c.category() == QChar::Other_Control && !IsAllowedControl(c)) {
      what = QStringLiteral("the control character %1").arg(c.unicode());
    } else if (c.isHighSurrogate() && (i + 1 == text.size() || !text[i + 1].isLowSurrogate())) {
      what = QStringLiteral("half of a character");
    } else if (c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate())) {
      what = QStringLiteral("half of a character");
    } else {
      continue;
    }
    throw AppError(QStringLiteral("The %1 holds a character that cannot be stored (%2 at position %3). "
                                  "Remove it and try again.")
                       .arg(field, what)
                       .arg(i + 1));
  }
}

QString CheckedNumber(const QString& text, const QString& what) {
  bool ok = false;
  // Surrounding blanks are ignored and leading zeros drop out: " 042 " gives "42". Empty text, a
  // decimal such as "4.5" or a value past the 64-bit range leaves ok false.
  const qlonglong number = text.trimmed().toLongLong(&ok);
  if (!ok) throw AppError(QStringLiteral("The %1 '%2' is not a whole number.").arg(what, text));
  return QString::number(number);
}
