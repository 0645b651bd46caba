// Tallyvex: billing and invoicing for interlibrary-loan departments.
#include "app/Application.h"
#include "app/Main.h"
#include "logon/DM.h"
#include "platform/widgets/QtUi.h"

#include <memory>

int main(int argc, char* argv[]) {
  TallyvexApplication app(argc, argv);
  QApplication::setApplicationName(ApplicationTitle);
  QtUi ui;
  SetCurrentUi(&ui);

  // The main window comes first and the data module after it; the main window touches the
  // database only once it is shown, when its start-up runs.
  auto mainForm = std::make_unique<TMainForm>();
  MainForm = mainForm.get();
  auto dataModule = std::make_unique<TVarnelDM>();
  VarnelDM = dataModule.get();

  mainForm->show();
  const int exitCode = QApplication::exec();

  mainForm.reset();
  MainForm = nullptr;
  dataModule.reset();
  VarnelDM = nullptr;
  return exitCode;
}
