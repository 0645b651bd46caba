#include "platform/CodePage.h"

#ifdef Q_OS_WIN
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. Its five unassigned bytes there keep
// the code point of the same number, as Windows itself maps them.
constexpr char16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QByteArray ToWindows1252(const QString& Text, bool* Lossless) {
  QByteArray bytes;
  bytes.reserve(Text.size());
  bool lossless = true;
  for (QChar c : Text) {
    const char16_t u = c.unicode();
    char byte = '?';
    bool found = false;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      byte = static_cast<char>(u);
      found = true;
    } else {
      for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == u) {
          byte = static_cast<char>(0x80 + i);
          found = true;
          break;
        }
      }
    }
    if (!found) lossless = false;
    bytes.append(byte);
  }
  if (Lossless) *Lossless = lossless;
  return bytes;
}

QString FromWindows1252(const QByteArray& Bytes) {
  QString text;
  text.reserve(Bytes.size());
  for (char b : Bytes) {
    const auto byte = static_cast<unsigned char>(b);
    text.append(byte >= 0x80 && byte <= 0x9F ? QChar(kHighControls[byte - 0x80]) : QChar(byte));
  }
  return text;
}

QByteArray ToAnsiCodePage(const QString& Text, bool* Lossless) {
#ifdef Q_OS_WIN
  // The system converter puts a replacement character in silently; reading the bytes back
  // shows whether every character survived.
  QStringEncoder encoder(QStringConverter::System);
  const QByteArray bytes = encoder.encode(Text);
  if (Lossless) {
    QStringDecoder decoder(QStringConverter::System);
    *Lossless = !encoder.hasError() && QString(decoder.decode(bytes)) == Text;
  }
  return bytes;
#else
  return ToWindows1252(Text, Lossless);
#endif
}
