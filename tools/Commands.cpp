#include "tools/Commands.h"

#include "data/EmbeddedDatabase.h"
#include "data/Error.h"
#include "tools/DemoSite.h"

namespace {

const char kUsage[] =
    "usage: tallyvex-admin COMMAND [OPTIONS]\n"
    "\n"
    "  init-db PATH [--demo] [--force]\n"
    "      Creates an embedded database at PATH. --demo fills it with a demo site;\n"
    "      --force replaces an existing file.\n";

int InitDb(const QStringList& args, QTextStream& out, QTextStream& err) {
  QString path;
  bool demo = false;
  bool force = false;
  for (const QString& arg : args) {
    if (arg == QLatin1String("--demo")) demo = true;
    else if (arg == QLatin1String("--force")) force = true;
    else if (arg.startsWith(QLatin1String("--"))) {
      err << "init-db: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else if (path.isEmpty()) path = arg;
    else {
      err << "init-db: only one PATH may be given\n" << kUsage;
      return 2;
    }
  }
  if (path.isEmpty()) {
    err << "init-db: PATH is missing\n" << kUsage;
    return 2;
  }
  CreateEmbeddedDatabase(path, force);
  if (demo) FillDemoSite(path);
  out << "Created " << path << (demo ? " with the demo site" : "") << Qt::endl;
  return 0;
}

}  // namespace

int RunAdminCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  if (arguments.isEmpty() || arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("help")) {
    (arguments.isEmpty() ? err : out) << kUsage;
    return arguments.isEmpty() ? 2 : 0;
  }
  const QString command = arguments[0];
  const QStringList rest = arguments.mid(1);
  if (command == QLatin1String("init-db")) return InitDb(rest, out, err);
  err << "tallyvex-admin: unknown command " << command << "\n" << kUsage;
  return 2;
}
