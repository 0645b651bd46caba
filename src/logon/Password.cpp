/*
 * Produces the stored staff password text. The decimal byte values run together without
 * separators: for example, bytes 5 and 200 give "5200", so results range from 16 to 48 characters.
 */
#include "logon/Password.h"

#include <QCryptographicHash>

QString HashPassword(const QString& Password) {
  QByteArray ascii;
  ascii.reserve(Password.size());
  for (QChar c : Password) ascii.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
  const QByteArray digest = QCryptographicHash::hash(ascii, QCryptographicHash::Md5);
  QString text;
  for (char byte : digest) text += QString::number(static_cast<unsigned char>(byte));
  return text;
}
