/*
 * Gives each test a fresh temporary home folder, points HOME, the XDG config folder, VARNEL_ROOT
 * and the settings store into it, and resets the clock around the test. The path helpers read the
 * folder that OnTestStart records, so they only make sense while a test runs. OnTestEnd clears
 * that folder again.
 */
#include "support/TestEnvironment.h"

#include "platform/Clock.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString g_home;
}

QString TestHome() { return g_home; }

QString InHome(const QString& name) { return QDir(g_home).filePath(name); }

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void PerTestEnvironment::OnTestStart(const testing::TestInfo&) {
  home_ = std::make_unique<QTemporaryDir>();
  g_home = home_->path();
  QDir(g_home).mkpath(QStringLiteral("config"));
  QDir(g_home).mkpath(QStringLiteral("Varnel"));
  qputenv("HOME", g_home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (g_home + QStringLiteral("/config")).toUtf8());
  qputenv("VARNEL_ROOT", (g_home + QStringLiteral("/Varnel")).toUtf8());
  Settings::RedirectTo(g_home + QStringLiteral("/settings"));
  Clock::Reset();
}

void PerTestEnvironment::OnTestEnd(const testing::TestInfo&) {
  Clock::Reset();
  // Destroying the QTemporaryDir deletes the folder and every file the test wrote there.
  home_.reset();
  g_home.clear();
}
