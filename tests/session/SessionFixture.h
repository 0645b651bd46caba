#pragma once
// A session on a fresh embedded site for the site configuration tests, with a stand-in owner
// window and the scripted Ui, and the program log captured in a file.
#include "session/Session.h"
#include "platform/Logging.h"
#include "platform/widgets/ScriptedUi.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

class ConfigTest : public testing::Test {
 protected:
  ConfigTest() {
    owner.setObjectName(QStringLiteral("MainForm"));
    session.OwnerWindow = &owner;
  }
  void SetUp() override { SetCurrentUi(&ui); }
  void TearDown() override {
    SetCurrentUi(nullptr);
    ConfigureLoggingFrom(QString());
  }

  // Sends the program log, every level, to a file of the test.
  void CaptureLog() {
    const QString properties = TestHome() + QStringLiteral("/log.props");
    QFile file(properties);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("log4j.rootLogger=DEBUG, file\n"
                              "log4j.appender.file=org.apache.log4j.FileAppender\n"
                              "log4j.appender.file.File=%1\n"
                              "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
                              "log4j.appender.file.layout.ConversionPattern=%c %p %m%n\n")
                   .arg(LogFile())
                   .toUtf8());
    file.close();
    ConfigureLoggingFrom(properties);
  }
  QString LogFile() const { return TestHome() + QStringLiteral("/tallyvex.log"); }
  QStringList LogLines() const {
    QFile file(LogFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  TestDatabase db;
  ScriptedUi ui;
  QWidget owner;
  Session session{db.Connection()};
};
