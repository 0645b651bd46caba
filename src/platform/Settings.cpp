#include "platform/Settings.h"

namespace Settings {

namespace {
// Exactly the one key: QSettings would otherwise also read the machine-wide key behind a
// user's key and the company's key behind the product's, which the program never consults.
std::unique_ptr<QSettings> Key(QSettings::Scope scope, const QString& company) {
  auto key = std::make_unique<QSettings>(QSettings::NativeFormat, scope, company, QStringLiteral("Varnel"));
  key->setFallbacksEnabled(false);
  return key;
}
}  // namespace

std::unique_ptr<QSettings> UserVarnelKey() { return Key(QSettings::UserScope, QStringLiteral("Orvik Systems")); }

std::unique_ptr<QSettings> MachineVarnelKey() { return Key(QSettings::SystemScope, QStringLiteral("OrvikSystems")); }

void RedirectTo(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + QStringLiteral("/user"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + QStringLiteral("/user"));
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
}

}  // namespace Settings
