/*
 * The file checks how a log4d-style properties file becomes log4cxx properties and where the
 * configured loggers write. TranslateLog4dProperties renames keys, appender classes and date
 * tokens. ConfigureLoggingFrom applies a file, or turns logging off when the file is absent.
 * CapturedOutput points file descriptors 1 and 2 at a temporary file while an action runs, which
 * proves that nothing reaches the console. TearDown resets the configuration so that no test
 * inherits another's appenders.
 */
#include "platform/Logging.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

void WriteText(const QString& path, const QString& text) { WriteBytes(path, text.toUtf8()); }

// A file that cannot be opened yields an empty list. Empty pieces are dropped, so the final
// newline adds no blank entry.
QStringList Lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A properties file as sites write it for the log4d format.
QString Log4dProperties(const QString& logFile) {
  // The root logger is at ERROR, TMainForm is at INFO and LogonSettings at DEBUG, all writing to
  // one file appender. QString::arg only fills numbered markers, so "%1" takes the file name while
  // the pattern's %p, %c, %m and %n are left as they are.
  return QStringLiteral(
             "# Tallyvex log\n"
             "log4d.configDebug=false\n"
             "log4d.loggerFactory=TLogDefaultLoggerFactory\n"
             "log4d.rootLogger=ERROR,Log\n"
             "log4d.logger.TMainForm = INFO\n"
             "log4d.logger.LogonSettings=DEBUG\n"
             "log4d.appender.Log=TLogFileAppender\n"
             "log4d.appender.Log.fileName=%1\n"
             "log4d.appender.Log.append=true\n"
             "log4d.appender.Log.layout=TLogPatternLayout\n"
             "log4d.appender.Log.layout.pattern=[%p] %c: %m%n\n"
             "log4d.appender.Quiet=TLogNullAppender\n")
      .arg(logFile);
}

// Everything the process writes to its standard output and error while Action runs.
template <typename Action>
std::string CapturedOutput(Action action) {
  // Both the C and the C++ buffers are flushed before redirecting, so text printed earlier is not
  // captured and does not land in the wrong place.
  std::fflush(stdout);
  std::fflush(stderr);
  std::cout.flush();
  std::cerr.flush();
  FILE* capture = std::tmpfile();
  // The original descriptors are kept so that they can be restored afterwards. dup2 then makes
  // descriptors 1 and 2 refer to the capture file, which also catches output written straight to
  // the descriptors.
  const int savedOut = dup(1);
  const int savedErr = dup(2);
  dup2(fileno(capture), 1);
  dup2(fileno(capture), 2);
  action();
  // The buffers are flushed again before restoring, so output the action left buffered reaches the
  // capture file rather than the real console.
  std::fflush(stdout);
  std::fflush(stderr);
  std::cout.flush();
  std::cerr.flush();
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::string text;
  // The shared file position is at the end after the writes, so it is rewound before the capture
  // is read back byte by byte.
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

class LoggingTest : public testing::Test {
 protected:
  // An empty path resets logging after each test, so appenders opened by one test do not write
  // during the next.
  void TearDown() override { ConfigureLoggingFrom(QString()); }
};

}  // namespace

TEST_F(LoggingTest, Log4dPropertiesBecomeLog4cxxOnes) {
  // The input mixes "#" and "!" comments, a CRLF line ending, spaces around "=", keys with no
  // log4cxx counterpart (loggerFactory, renderer), a key already in log4j form and a line with no
  // "=". Only the translatable properties survive.
  const LogProperties log4d = ReadLogProperties(
      "# comment\n"
      "! comment\n"
      "log4d.rootLogger = DEBUG, File\r\n"
      "log4d.configDebug=TRUE\n"
      "log4d.loggerFactory=TLogDefaultLoggerFactory\n"
      "log4d.renderer.Exception=TLogExceptionRenderer\n"
      "log4d.additivity.TMainForm=false\n"
      "log4d.appender.File=TLogRollingFileAppender\n"
      "log4d.appender.File.fileName=C:\\Varnel\\Billing\\Tallyvex.log\n"
      "log4d.appender.File.maxFileSize=1MB\n"
      "log4d.appender.File.layout=TLogPatternLayout\n"
      "log4d.appender.File.layout.pattern=%d{yyyy-mm-dd hh:nn:ss.zzz} [%t] %-5p %c - %m%n\n"
      "log4d.appender.Short=TLogFileAppender\n"
      "log4d.appender.Short.layout=TLogPatternLayout\n"
      "log4d.appender.Short.layout.pattern=%-24d{d/m/yy h:mm AM/PM 'at' dddd} %d %m\n"
      "log4d.appender.Debugger=TLogODSAppender\n"
      "log4d.appender.Debugger.layout=TLogSimpleLayout\n"
      "log4d.appender.Nothing=TLogNullAppender\n"
      "log4j.logger.Other=INFO\n"
      "not a property\n");
  // Worked mappings: "yyyy-mm-dd hh:nn:ss.zzz" becomes "yyyy-MM-dd HH:mm:ss.SSS", and "d/m/yy h:mm
  // AM/PM" becomes "d/M/yy h:mm a". The month "m" becomes "M", while "mm" after the hour stays
  // minutes. The quoted 'at' is kept. A null appender becomes a console appender with Threshold
  // OFF.
  const LogProperties expected = {
      {"log4j.rootLogger", "DEBUG, File"},
      {"log4j.debug", "TRUE"},
      {"log4j.additivity.TMainForm", "false"},
      {"log4j.appender.File", "RollingFileAppender"},
      {"log4j.appender.File.File", "C:\\Varnel\\Billing\\Tallyvex.log"},
      {"log4j.appender.File.maxFileSize", "1MB"},
      {"log4j.appender.File.layout", "PatternLayout"},
      {"log4j.appender.File.layout.ConversionPattern", "%d{yyyy-MM-dd HH:mm:ss.SSS} [%t] %-5p %c - %m%n"},
      {"log4j.appender.Short", "FileAppender"},
      {"log4j.appender.Short.layout", "PatternLayout"},
      {"log4j.appender.Short.layout.ConversionPattern", "%-24d{d/M/yy h:mm a 'at' EEEE} %d %m"},
      {"log4j.appender.Debugger", "ConsoleAppender"},
      {"log4j.appender.Debugger.layout", "SimpleLayout"},
      {"log4j.appender.Nothing", "ConsoleAppender"},
      {"log4j.appender.Nothing.Threshold", "OFF"},
      {"log4j.logger.Other", "INFO"},
  };
  EXPECT_EQ(TranslateLog4dProperties(log4d), expected);
}

// Four messages are logged, but only two reach the file. TMainForm's debug message is below INFO,
// and "Other" falls back to the root level ERROR. Nothing is printed, because the file appender is
// the only one.
TEST_F(LoggingTest, Log4dFileSendsTheLoggersToItsAppenderAtTheirLevels) {
  const QString logFile = InHome(QStringLiteral("logs/tallyvex.log"));
  QDir().mkpath(InHome(QStringLiteral("logs")));
  const QString properties = InHome(QStringLiteral("Tallyvex.log4d.props"));
  WriteText(properties, Log4dProperties(logFile));
  const std::string printed = CapturedOutput([&] {
    ConfigureLoggingFrom(properties);
    Log mainForm("TMainForm");
    mainForm.Info(QStringLiteral("Tallyvex Logging Initialized"));
    mainForm.Debug(QStringLiteral("below TMainForm's level"));
    Log("LogonSettings").Debug(QStringLiteral("Loading logon settings from x"));
    Log("Other").Info(QStringLiteral("below the root level"));
  });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(Lines(logFile), (QStringList{QStringLiteral("[INFO] TMainForm: Tallyvex Logging Initialized"),
                                         QStringLiteral("[DEBUG] LogonSettings: Loading logon settings from x")}));
}

// Logging is first set up and used once, then reconfigured from an absent file. That second step
// must switch logging off rather than keep the old appender or fall back to the console, even for
// a logger that has never been used.
TEST_F(LoggingTest, WithoutAPropertiesFileNothingIsLoggedOrPrinted) {
  const QString logFile = InHome(QStringLiteral("tallyvex.log"));
  const QString properties = InHome(QStringLiteral("Tallyvex.log4d.props"));
  WriteText(properties, Log4dProperties(logFile));
  ConfigureLoggingFrom(properties);
  Log("TMainForm").Info(QStringLiteral("configured"));

  const std::string printed = CapturedOutput([] {
    ConfigureLoggingFrom(InHome(QStringLiteral("absent.props")));
    Log("TMainForm").Error(QStringLiteral("dropped"));
    Log("A logger never used before").Error(QStringLiteral("dropped"));
  });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(Lines(logFile), QStringList{QStringLiteral("[INFO] TMainForm: configured")});
}

// Because the test program's folder holds no properties file, LoggingPropertiesFile falls back to
// the Billing folder under the root from Paths.
TEST_F(LoggingTest, ProgramFindsThePropertiesInTheVarnelBillingFolder) {
  // The test program's folder holds no properties file, so the Varnel folder's is used.
  const QString properties = Paths::InVarnelRoot(QStringLiteral("Billing/Tallyvex.log4d.props"));
  EXPECT_EQ(LoggingPropertiesFile(), properties);
  const QString logFile = InHome(QStringLiteral("tallyvex.log"));
  WriteText(properties, Log4dProperties(logFile));
  ConfigureLogging();
  Log("TMainForm").Info(QStringLiteral("Tallyvex Logging Initialized"));
  EXPECT_EQ(Lines(logFile), QStringList{QStringLiteral("[INFO] TMainForm: Tallyvex Logging Initialized")});
}
