/*
 * Reads and writes the encrypted logon settings file. Writing runs LogonSettingsXml, which appends
 * a SHA-256 checksum of the values, then EncryptSettingsText, which converts to Windows-1252 and
 * pads with blanks to 8-byte blocks, then SaveFileAtomically. Reading runs DecryptSettingsFile,
 * which caps the size, then DecryptSettingsText, which checks whole blocks, decrypts and cuts at
 * the end tag. The caller then runs CheckSettingsShape before parsing. RunCipher takes both key
 * and vector from one constant, and FirstCharacterSettingsCannotHold is shared by writer and
 * reader so both refuse the same characters.
 */
#include "logon/LogonSettingsFile.h"

#include "data/Error.h"
#include "platform/FileSaving.h"

#include <QCryptographicHash>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace {

// The key material of every logon settings file: the 24-byte triple-DES key is its first 24
// bytes and the 8-byte initialisation vector the 8 after them. Changing it makes every
// existing file unreadable.
constexpr char kKeyMaterial[] = "Tallyvex:Varnel/LogonSettings;2026-key";
// Guards the offsets below: key bytes 0 to 23 and vector bytes 24 to 31 must lie inside the
// literal's text, not on its terminating NUL.
static_assert(sizeof(kKeyMaterial) - 1 >= 32, "the key material holds a 24-byte key and an 8-byte vector");
constexpr int kKeyOffset = 0;
constexpr int kVectorOffset = 24;
constexpr int kBlockSize = 8;

const QLatin1String kEndTag("</LogonSettings>");

// Takes the earliest queued OpenSSL error and clears the rest of the queue, so a later failure
// cannot report a stale reason; 0 means nothing was queued.
QString OpenSslReason() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return QStringLiteral("unknown cipher error");
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return QString::fromLatin1(text);
}

// Runs the file's cipher over whole blocks, without padding.
QByteArray RunCipher(const QByteArray& input, bool encrypt) {
  // The deleter frees the context on every exit, the throw below included.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const auto* key = reinterpret_cast<const unsigned char*>(kKeyMaterial + kKeyOffset);
  const auto* vector = reinterpret_cast<const unsigned char*>(kKeyMaterial + kVectorOffset);
  // One block of spare room beyond the input for OpenSSL's writes; with padding off the result is
  // exactly the input length, and the buffer is cut to that below.
  QByteArray output(input.size() + kBlockSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(output.data());
  int written = 0;
  int finalWritten = 0;
  // The chain stops at the first failing step, and a null context fails it too. With padding
  // disabled, the final step fails on input that is not whole 8-byte blocks, which is why both
  // callers pad or check to whole blocks first.
  const bool ok =
      context && EVP_CipherInit_ex(context.get(), EVP_des_ede3_cbc(), nullptr, key, vector, encrypt ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
      EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                       static_cast<int>(input.size())) == 1 &&
      EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) == 1;
  if (!ok)
    throw AppError((encrypt ? QStringLiteral("Unable to encrypt the logon settings: ")
                            : QStringLiteral("Unable to decrypt the logon settings: ")) +
                   OpenSslReason());
  // Drops the unused tail: for example, 40 input bytes give written plus finalWritten equal to 40
  // of the 48 bytes allocated.
  output.truncate(written + finalWritten);
  return output;
}

}  // namespace

// Returns the constant up to its first NUL, not just the 32 bytes the cipher uses.
QByteArray LogonSettingsKeyMaterial() { return QByteArray(kKeyMaterial); }

namespace {

// An XML reader drops text made only of blanks, so such a value would not read back.
void WriteValue(QXmlStreamWriter& writer, const QString& element, const QString& value) {
  // Empty text passes. For example, two blanks are refused but " a" is kept, because the reader
  // drops only text made entirely of blanks.
  if (!value.isEmpty() && value.trimmed().isEmpty())
    throw AppError(QStringLiteral("A logon settings value made only of blanks cannot be stored (%1)").arg(element));
  // The reader takes a control character for damage.
  if (FirstCharacterSettingsCannotHold(value) >= 0)
    throw AppError(QStringLiteral("A logon settings value cannot hold control characters (%1)").arg(element));
  // writeTextElement escapes markup characters such as < and &, so values need no check for them.
  writer.writeTextElement(element, value);
}

}  // namespace

QString LogonSettingsXml(const LogonSettingsContent& Content) {
  QString xml;
  QXmlStreamWriter writer(&xml);
  writer.setAutoFormatting(true);
  writer.setAutoFormattingIndent(2);
  writer.writeStartElement(QStringLiteral("LogonSettings"));
  WriteValue(writer, QStringLiteral("Product"), Content.Product);
  writer.writeStartElement(QStringLiteral("ConnectionSettings"));
  WriteValue(writer, QStringLiteral("DataSource"), Content.DataSource);
  WriteValue(writer, QStringLiteral("InitialCatalog"), Content.InitialCatalog);
  WriteValue(writer, QStringLiteral("UserId"), Content.UserID);
  WriteValue(writer, QStringLiteral("Password"), Content.Password);
  WriteValue(writer, QStringLiteral("ConnectTimeout"), QString::number(Content.ConnectTimeout));
  WriteValue(writer, QStringLiteral("Encrypt"), Content.Encrypt ? QStringLiteral("true") : QStringLiteral("false"));
  writer.writeEndElement();
  writer.writeStartElement(QStringLiteral("LogonAccounts"));
  for (const TLogonAccount& account : Content.Accounts) {
    writer.writeStartElement(QStringLiteral("LogonAccount"));
    WriteValue(writer, QStringLiteral("Username"), account.Username);
    WriteValue(writer, QStringLiteral("Password"), account.Password);
    WriteValue(writer, QStringLiteral("Description"), account.Description);
    writer.writeEndElement();
  }
  writer.writeEndElement();
  // Written directly rather than through WriteValue: a hex digest is never blank and holds no
  // control characters.
  writer.writeTextElement(kSettingsChecksumElement, LogonSettingsChecksum(Content));
  writer.writeEndElement();
  return xml.trimmed();  // the writer starts with a line break
}

QString LogonSettingsChecksum(const LogonSettingsContent& Content) {
  // Values hold no NUL (a control character is refused on both sides), so NUL separates them
  // unambiguously; the accounts follow the seven fixed values three by three.
  QStringList values{Content.Product,
                     Content.DataSource,
                     Content.InitialCatalog,
                     Content.UserID,
                     Content.Password,
                     QString::number(Content.ConnectTimeout),
                     Content.Encrypt ? QStringLiteral("true") : QStringLiteral("false")};
  // For example, two accounts give 7 + 6 = 13 values joined by 12 NUL separators.
  for (const TLogonAccount& account : Content.Accounts)
    values << account.Username << account.Password << account.Description;
  // Hashes the UTF-8 bytes, not the Windows-1252 ones, and gives 64 lowercase hex digits; the
  // reader compares them ignoring case.
  return QString::fromLatin1(
      QCryptographicHash::hash(values.join(QChar(u'\0')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QByteArray EncryptSettingsText(const QString& Text) {
  bool lossless = true;
  QByteArray plain = ToWindows1252(Text, &lossless);
  if (!lossless)
    throw AppError(QStringLiteral("The logon settings hold characters that the Windows-1252 code page cannot store"));
  // The fill lands after the end tag, where a reader ignores it.
  const qsizetype remainder = plain.size() % kBlockSize;
  // For example, 1,003 bytes leave a remainder of 3, so 5 blanks make 1,008 bytes, or 126 blocks;
  // an exact multiple gets no fill.
  if (remainder != 0) plain.append(kBlockSize - remainder, ' ');
  return RunCipher(plain, true);
}

QString DecryptSettingsText(const QByteArray& CipherText) {
  // Checked before the block test, since 0 bytes is a whole number of blocks and would otherwise
  // reach the cipher.
  if (CipherText.isEmpty()) throw AppError(QStringLiteral("The logon settings file is empty"));
  // The unpadded decrypt needs whole blocks; this names the cause before OpenSSL's own failure
  // would.
  if (CipherText.size() % kBlockSize != 0)
    throw AppError(QStringLiteral("The logon settings file is damaged: its length of %1 bytes is not a whole "
                                  "number of %2-byte cipher blocks")
                       .arg(CipherText.size())
                       .arg(kBlockSize));
  const QString text = FromWindows1252(RunCipher(CipherText, false));
  // The first end tag wins. For example, a tag found at 200 keeps 216 characters, through its
  // closing ">", and drops the blank fill after it.
  const qsizetype end = text.indexOf(kEndTag);
  // Without the end tag only the first 15 characters are kept: never a whole document, so
  // the parser reports why the text is not one.
  return end < 0 ? text.left(kEndTag.size() - 1) : text.left(end + kEndTag.size());
}

QString DecryptSettingsFile(const QString& FileName) {
  QFile file(FileName);
  // A failed open reports both the path and Qt's reason.
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Unable to read %1: %2").arg(FileName, file.errorString()));
  // Decided from the file's size before anything is read, so an oversized file costs no memory;
  // the read below is capped at the same limit as well.
  if (file.size() > kMaxLogonSettingsFileSize)
    throw AppError(QStringLiteral("The logon settings file is damaged: its %1 bytes are more than a logon settings "
                                  "file holds (at most %2)")
                       .arg(file.size())
                       .arg(kMaxLogonSettingsFileSize));
  const QByteArray bytes = file.read(kMaxLogonSettingsFileSize);
  // The device's error state, not the byte count returned, decides whether the read failed.
  if (file.error() != QFileDevice::NoError)
    throw AppError(QStringLiteral("Unable to read %1: %2").arg(FileName, file.errorString()));
  return DecryptSettingsText(bytes);
}

void CheckSettingsShape(const QString& Text) {
  // Streams token by token, so it stops at the first violation without building a document tree.
  QXmlStreamReader reader(Text);
  int depth = 0;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    // Entity declarations are reported by the reader at the DTD token, so they are checked only
    // there.
    if (token == QXmlStreamReader::DTD && !reader.entityDeclarations().isEmpty())
      throw AppError(
          QStringLiteral("The logon settings file is damaged: it declares entities, which no logon "
                         "settings file holds"));
    // Depth counts the elements open at once, so siblings do not add up; with a limit of 8, the
    // ninth nested start tag throws.
    if (token == QXmlStreamReader::StartElement && ++depth > kMaxLogonSettingsDepth)
      throw AppError(QStringLiteral("The logon settings file is damaged: its elements are nested more than %1 deep")
                         .arg(kMaxLogonSettingsDepth));
    if (token == QXmlStreamReader::EndElement) --depth;
  }
}

// Other_Control covers the C0 and C1 controls, tab, line feed and carriage return among them, so
// no value can hold a line break.
qsizetype FirstCharacterSettingsCannotHold(const QString& Value) {
  for (qsizetype i = 0; i < Value.size(); ++i)
    if (Value[i].category() == QChar::Other_Control) return i;
  return -1;
}

// Encryption completes, or throws, before anything is written, so a refused value leaves any
// existing file untouched.
void WriteLogonSettingsFile(const QString& FileName, const LogonSettingsContent& Content) {
  const QByteArray bytes = EncryptSettingsText(LogonSettingsXml(Content));
  SaveFileAtomically(FileName, bytes);
}
