// The main of every test program: a QApplication on the offscreen platform, and for each
// test its own HOME, XDG folders, VARNEL_ROOT and settings files, and a fresh clock.
#include "platform/Logging.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ConfigureLoggingFrom(QString());  // the log stays silent, as the program is without a properties file
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new PerTestEnvironment);
  return RUN_ALL_TESTS();
}
