// Damaged and random logon settings files, a few thousand of them from a fixed seed: each is
// refused with a message or read into settings that are exactly the written ones.
#include "data/Error.h"
#include "logon/LogonSettings.h"
#include "logon/LogonSettingsFile.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>
#include <random>

namespace {

LogonSettingsContent SiteContent() {
  LogonSettingsContent content;
  content.DataSource = QStringLiteral("srv-01\\SQL2019");
  content.InitialCatalog = QStringLiteral("Varnel");
  content.UserID = QStringLiteral("tallyvex");
  content.Password = QStringLiteral("s3cret; \u00E9<&>");
  content.ConnectTimeout = 45;
  content.Encrypt = true;
  for (const char* site : {"ILL", "MED", "LAW"})
    content.Accounts << TLogonAccount{QString::fromLatin1(site), QStringLiteral("pw-") + QString::fromLatin1(site),
                                      QStringLiteral("Library ") + QString::fromLatin1(site)};
  return content;
}

// Everything the program takes from the settings, as one text to compare.
QString Read(const TLogonSettings& settings) {
  QString text = QStringList{settings.Product(),
                             settings.DataSource(),
                             settings.InitialCatalog(),
                             settings.UserID(),
                             settings.Password(),
                             QString::number(settings.ConnectTimeout()),
                             settings.Encrypt() ? QStringLiteral("true") : QStringLiteral("false")}
                     .join(QLatin1Char('|'));
  auto& accounts = const_cast<TLogonSettings&>(settings).LogonAccounts();
  for (int i = 0; i < accounts.Count(); ++i) {
    const TLogonAccount* account = accounts.Items(i);
    text += QStringLiteral("|%1:%2:%3").arg(account->Username, account->Password, account->Description);
  }
  return text;
}

TEST(LogonSettingsFuzz, DamagedAndRandomFilesAreRefusedOrReadExactly) {
  const QString path = InHome(QStringLiteral("Logon.dbc"));
  const QByteArray valid = EncryptSettingsText(LogonSettingsXml(SiteContent()));
  WriteBytes(path, valid);
  const QString expected = Read(TLogonSettings(path));

  std::mt19937 random(11);
  const auto pick = [&](qsizetype below) { return static_cast<qsizetype>(random() % static_cast<quint64>(below)); };
  const auto randomBytes = [&](qsizetype size) {
    QByteArray bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
  };
  int refused = 0;
  int garbled = 0;
  for (int round = 0; round < 3000; ++round) {
    QByteArray bytes = valid;
    switch (round % 5) {
      case 0:  // one to three flipped bits
        for (qsizetype n = pick(3) + 1; n > 0; --n) bytes[pick(bytes.size())] ^= static_cast<char>(1 << pick(8));
        break;
      case 1:  // one cipher block replaced
        bytes.replace(pick(bytes.size() / 8) * 8, 8, randomBytes(8));
        break;
      case 2:  // cut short or grown, by whole blocks or not
        bytes = pick(2) ? bytes.left(pick(bytes.size())) : bytes + randomBytes(pick(64));
        break;
      case 3:  // two blocks swapped
      {
        const qsizetype a = pick(bytes.size() / 8) * 8;
        const qsizetype b = pick(bytes.size() / 8) * 8;
        const QByteArray blockA = bytes.mid(a, 8);
        bytes.replace(a, 8, bytes.mid(b, 8));
        bytes.replace(b, 8, blockA);
      } break;
      default:  // nothing of the file: random bytes of any length
        bytes = randomBytes(pick(2048));
    }
    WriteBytes(path, bytes);
    try {
      const QString read = Read(TLogonSettings(path));
      if (read != expected) {
        ++garbled;
        ADD_FAILURE() << "round " << round << " accepted garbled settings: " << read.toStdString();
      }
    } catch (const AppError& error) {
      ++refused;
      EXPECT_FALSE(error.Message().trimmed().isEmpty()) << "round " << round;
    }
  }
  RecordProperty("refused", refused);
  EXPECT_EQ(garbled, 0);
}

}  // namespace
