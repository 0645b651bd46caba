#include "platform/Settings.h"

namespace Settings {

std::unique_ptr<QSettings> UserVarnelKey() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Orvik Systems"), QStringLiteral("Varnel"));
}

std::unique_ptr<QSettings> MachineVarnelKey() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope,
                                     QStringLiteral("OrvikSystems"), QStringLiteral("Varnel"));
}

void RedirectTo(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + QStringLiteral("/user"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + QStringLiteral("/user"));
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
}

}  // namespace Settings
