/*
 * Works out the program's fixed folders: a root folder that InVarnelRoot builds paths under, and
 * the running executable's path and folder, each of which also works before a QCoreApplication
 * exists.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace Paths {

QString VarnelRoot() {
#ifdef _WIN32
  return QStringLiteral("C:\\Varnel");
#else
  // Off Windows a non-empty VARNEL_ROOT wins and is cleaned, so "/data//v/" becomes "/data/v".
  const QString configured = qEnvironmentVariable("VARNEL_ROOT");
  if (!configured.isEmpty()) return QDir::cleanPath(configured);
  return QDir::homePath() + QStringLiteral("/Varnel");
#endif
}

QString InVarnelRoot(const QString& relative) {
  QString path = VarnelRoot() + QLatin1Char('/') + relative;
  return QDir::toNativeSeparators(path);
}

QString ExecutablePath() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QDir(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString ExecutableFolder() {
  QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  folder = QDir::toNativeSeparators(folder);
  // The separator is added only when missing, so callers can append a file name directly.
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder;
}

}  // namespace Paths
