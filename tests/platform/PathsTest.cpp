#include "platform/Paths.h"
#include "platform/Settings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(Paths, VarnelRootFollowsTheEnvironment) {
  EXPECT_EQ(Paths::VarnelRoot(), TestHome() + QStringLiteral("/Varnel"));
  EXPECT_EQ(Paths::InVarnelRoot(QStringLiteral("Print/")),
            QDir::toNativeSeparators(TestHome() + QStringLiteral("/Varnel/Print/")));
  qunsetenv("VARNEL_ROOT");
  EXPECT_EQ(Paths::VarnelRoot(), QDir::homePath() + QStringLiteral("/Varnel"));
}

TEST(Settings, UserAndMachineKeysAreSeparateAndRedirected) {
  Settings::UserVarnelKey()->setValue(QStringLiteral("Tallyvex/Last Process"), QStringLiteral("Lending"));
  EXPECT_EQ(Settings::UserVarnelKey()->value(QStringLiteral("Tallyvex/Last Process")).toString(), QStringLiteral("Lending"));
  EXPECT_FALSE(Settings::MachineVarnelKey()->contains(QStringLiteral("Tallyvex/Last Process")));
  EXPECT_TRUE(Settings::UserVarnelKey()->fileName().startsWith(TestHome()));
  EXPECT_TRUE(Settings::MachineVarnelKey()->fileName().startsWith(TestHome()));
}

}  // namespace
