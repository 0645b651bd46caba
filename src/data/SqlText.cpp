#include "data/SqlText.h"

QString DoubleApostrophes(const QString& s, QStringView quoteCharacters) {
  QString result;
  result.reserve(s.size() + 8);
  for (QChar c : s) {
    if (quoteCharacters.contains(c)) result += QStringLiteral("''");
    else result += c;
  }
  return result;
}

QString FixSingleQuotes(const QString& s) { return DoubleApostrophes(s, u"'\"`"); }

QString ReplaceSingleQuotes(const QString& s) { return DoubleApostrophes(s, u"'\""); }

QString StripCRLF(const QString& s) {
  QString result;
  result.reserve(s.size());
  for (QChar c : s) {
    if (c == QLatin1Char('\r')) result += QLatin1Char(' ');
    else if (c != QLatin1Char('\n')) result += c;
  }
  return result;
}
