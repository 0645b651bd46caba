// tallyvex-batch: the monthly jobs from the command line.
#include "platform/Logging.h"
#include "tools/batch/Batch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// The command's arguments, decoded as the platform passes them. Qt Gui takes some options out
// of the command line for itself (among them "--session", which the print command uses), so
// the arguments are read by a core application before the Gui one exists, and the Gui one sees
// the program name alone.
QStringList CommandArguments(int argc, char* argv[]) {
  const QCoreApplication core(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  const QStringList arguments = CommandArguments(argc, argv);
#ifndef Q_OS_WIN
  // The PDF outputs lay pages out with Qt Gui but show nothing, so the jobs run on a server
  // without a display too; a platform the caller chose is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  int guiArgc = 1;
  QGuiApplication app(guiArgc, argv);
  ConfigureLogging();
  QTextStream in(stdin);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunBatchCommand(arguments, in, out, err);
}
