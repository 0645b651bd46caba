// Tallyvex: billing and invoicing for interlibrary-loan departments.
#include "data/DM.h"
#include "data/Error.h"
#include "platform/FileVersion.h"
#include "platform/widgets/QtUi.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnel Tallyvex"));
  QtUi ui;
  SetCurrentUi(&ui);
  FileVersion::Marker();

  QTextStream out(stdout);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    out << "usage: tallyvex CONNECTION-STRING" << Qt::endl;
    return 2;
  }
  TVarnelDM dm;
  VarnelDM = &dm;
  try {
    dm.SetConnectionString(args[1]);
    dm.VarnelConnection.Open();
    dm.QCustomization.SQL.Add(QStringLiteral("SELECT CustKey, Value FROM Customization ORDER BY CustKey"));
    dm.QCustomization.Open();
    out << "Connected. Site configuration:" << Qt::endl;
    for (; !dm.QCustomization.Eof(); dm.QCustomization.Next())
      out << "  " << dm.QCustomization.FieldByName(QStringLiteral("CustKey")).AsString() << " = "
          << dm.QCustomization.FieldByName(QStringLiteral("Value")).AsString() << Qt::endl;
  } catch (const AppError& error) {
    out << "Unable to connect to database: " << error.Message() << Qt::endl;
    return 1;
  }
  return 0;
}
