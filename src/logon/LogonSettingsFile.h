#pragma once
#include "logon/LogonSettings.h"
#include "platform/CodePage.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The logon settings file on disk: an XML document in the Windows-1252 code page, encrypted
// with triple DES in CBC mode under the program's own key, with no header. The program only
// reads these files; the administrator's tool writes them.

// What a logon settings file holds, for writing one.
struct LogonSettingsContent {
  QString Product = QStringLiteral("KeldaVarnel");
  QString DataSource;
  QString InitialCatalog;
  QString UserID;
  QString Password;
  int ConnectTimeout = 30;
  bool Encrypt = false;
  QList<TLogonAccount> Accounts;
};

// The XML document of a logon settings file, its checksum last.
QString LogonSettingsXml(const LogonSettingsContent& Content);

// A checksum of the settings themselves (every value in a fixed order, whatever the XML's
// layout), written by LogonSettingsXml as the root's last element "SettingsChecksum". The file
// format has no integrity check of its own, and a flipped bit that garbles a cipher block may
// still leave well-formed XML with a wrong value; the reader refuses a file whose settings do
// not match its checksum. Readers that know nothing of it ignore it like any unknown element,
// and files without it are read as before.
QString LogonSettingsChecksum(const LogonSettingsContent& Content);
const QLatin1String kSettingsChecksumElement("SettingsChecksum");

// Encrypts Text as a logon settings file: the text in Windows-1252, filled with blanks up to
// whole cipher blocks. Raises an error when the text holds characters Windows-1252 lacks.
QByteArray EncryptSettingsText(const QString& Text);

// Decrypts the bytes of a logon settings file and keeps the text up to and including the
// first "</LogonSettings>" (without that end tag only the first 15 characters, which no
// parser accepts). Raises an error for an empty file or one that is not whole cipher blocks.
QString DecryptSettingsText(const QByteArray& CipherText);

// Reads and decrypts a logon settings file (DecryptSettingsText on its bytes). A file larger
// than any logon settings file could be (kMaxLogonSettingsFileSize) is refused unread.
QString DecryptSettingsFile(const QString& FileName);

// The largest logon settings file read: a site's file is well under 4 KB, with a few hundred
// site logins some tens of KB.
constexpr qint64 kMaxLogonSettingsFileSize = 64 * 1024;

// The deepest nesting of elements read: the document needs four levels (LogonSettings,
// LogonAccounts, LogonAccount, Username); a few more leave room for elements of other
// writers, which are ignored.
constexpr int kMaxLogonSettingsDepth = 8;

// Raises an error when the XML text nests elements deeper than kMaxLogonSettingsDepth, or
// declares entities (a few bytes of them expand to megabytes; no settings file needs one).
// Text that is not well-formed passes, for the parser to give its reason.
void CheckSettingsShape(const QString& Text);

// The position of the first character in Value that no logon setting holds (a control
// character: text a bit of damage put there, never a server, name or password), or -1.
qsizetype FirstCharacterSettingsCannotHold(const QString& Value);

// Writes Content as a logon settings file (a value made only of blanks is refused, as the
// reader would lose it), completely or not at all (SaveFileAtomically).
void WriteLogonSettingsFile(const QString& FileName, const LogonSettingsContent& Content);

// The constant the file's cipher key and vector are taken from: the 24-byte key is its first
// 24 bytes, the 8-byte initialisation vector the 8 after them.
QByteArray LogonSettingsKeyMaterial();
