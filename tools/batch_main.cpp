// tallyvex-batch: the monthly jobs from the command line.
#include "platform/Logging.h"
#include "tools/Batch.h"

#include <QCoreApplication>
#include <QTextStream>

// Runs one batch command from the command line: a core application supplies the arguments without
// the program name, and RunBatchCommand's result becomes the exit code.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  ConfigureLogging();
  QStringList arguments = app.arguments();
  arguments.removeFirst();
  QTextStream in(stdin);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunBatchCommand(arguments, in, out, err);
}
