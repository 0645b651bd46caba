// tallyvex-admin: the administrator's command-line tool.
#include "tools/Commands.h"

#include "data/Error.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // The demo site is written by the program's own operations, which log as the program does.
  ConfigureLogging();
  QStringList arguments = app.arguments();
  arguments.removeFirst();
  QTextStream out(stdout);
  QTextStream err(stderr);
  try {
    return RunAdminCommand(arguments, out, err);
  } catch (const AppError& error) {
    err << "tallyvex-admin: " << error.Message() << Qt::endl;
    return 1;
  }
}
