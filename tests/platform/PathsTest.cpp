/*
 * The file checks where the program's root folder and settings live under the test environment.
 * The root follows the VARNEL_ROOT variable and falls back to the home folder. The user and
 * machine settings keys are separate stores, both redirected into the test home. Each key must
 * return only values written to it.
 */
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(Paths, VarnelRootFollowsTheEnvironment) {
  EXPECT_EQ(Paths::VarnelRoot(), TestHome() + QStringLiteral("/Varnel"));
  // The path returned by InVarnelRoot is in native separators and keeps the trailing slash of its
  // argument.
  EXPECT_EQ(Paths::InVarnelRoot(QStringLiteral("Print/")),
            QDir::toNativeSeparators(TestHome() + QStringLiteral("/Varnel/Print/")));
  // Without the environment variable, the root is the "Varnel" folder in the user's home.
  qunsetenv("VARNEL_ROOT");
  EXPECT_EQ(Paths::VarnelRoot(), QDir::homePath() + QStringLiteral("/Varnel"));
}

TEST(Settings, UserAndMachineKeysAreSeparateAndRedirected) {
  Settings::UserVarnelKey()->setValue(QStringLiteral("Tallyvex/Last Process"), QStringLiteral("Lending"));
  EXPECT_EQ(Settings::UserVarnelKey()->value(QStringLiteral("Tallyvex/Last Process")).toString(),
            QStringLiteral("Lending"));
  EXPECT_FALSE(Settings::MachineVarnelKey()->contains(QStringLiteral("Tallyvex/Last Process")));
  EXPECT_TRUE(Settings::UserVarnelKey()->fileName().startsWith(TestHome()));
  EXPECT_TRUE(Settings::MachineVarnelKey()->fileName().startsWith(TestHome()));
}

// Each key reads only itself: not the machine's copy of the user's key, nor the company's key.
TEST(Settings, KeysReadNoOtherKey) {
  // By default QSettings falls back from user scope to system scope and from an application to its
  // organization. These writes to system-scope stores must therefore stay invisible to both keys.
  QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Orvik Systems"), QStringLiteral("Varnel"))
      .setValue(QStringLiteral("Tallyvex/Last Username"), QStringLiteral("machine"));
  QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("OrvikSystems"))
      .setValue(QStringLiteral("LogonSettingsPath"), QStringLiteral("/company/Logon.dbc"));
  EXPECT_FALSE(Settings::UserVarnelKey()->contains(QStringLiteral("Tallyvex/Last Username")));
  EXPECT_FALSE(Settings::MachineVarnelKey()->contains(QStringLiteral("LogonSettingsPath")));
  // The machine key holds no child keys at all, so none of the values written above reaches it.
  EXPECT_TRUE(Settings::MachineVarnelKey()->childKeys().isEmpty());
}

}  // namespace
