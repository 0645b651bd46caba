#pragma once
// Runs the program's start-up against a real embedded site: the main window and the data
// module as the program creates them, the scripted Ui answering message boxes, and a driver
// that answers the modal logon dialog as a person would.
#include "app/Main.h"
#include "session/Session.h"
#include "session/SiteChecks.h"
#include "logon/DM.h"
#include "logon/LogonFormTestSite.h"
#include "platform/Settings.h"
#include "platform/widgets/ScriptedUi.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// What the person does in the logon dialog.
struct LogonAnswer {
  QString username = QStringLiteral("alice");
  QString password = QStringLiteral("secret");
  QString site;  // empty: leave the site list as it is
  bool cancel = false;
  std::function<void()> beforeOK;  // runs while the dialog is open, just before OK
};

class StartupHarness : public testing::Test {
 public:
  StartupHarness() {
    logonDriver_.setInterval(5);
    QObject::connect(&logonDriver_, &QTimer::timeout, [this] { AnswerLogon(); });
    safetyStop_.setSingleShot(true);
    safetyStop_.setInterval(30000);
    QObject::connect(&safetyStop_, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  }

  // A site on which a normal start-up shows no message: every key it reads, and alice with
  // access to all billing modules.
  void SetUp() override {
    SetCurrentUi(&ui);
    QDir(TestHome()).mkpath(QStringLiteral("print"));
    AddSiteKeys(QStringLiteral("ILL"));
    site.AddStaffMember(QStringLiteral("alice"), QStringLiteral("secret"));
  }

  void TearDown() override {
    logonDriver_.stop();
    safetyStop_.stop();
    EndProgram();
    SetCurrentUi(nullptr);
  }

  void AddSiteKeys(const QString& nvtgc) {
    site.db.AddCustomization(QStringLiteral("VersionTallyvex"), ClientVersion(), nvtgc);
    site.db.AddCustomization(QStringLiteral("TallyvexPrintDataPath"), TestHome() + QStringLiteral("/print"), nvtgc);
    site.db.AddCustomization(QStringLiteral("TallyvexLive"), QStringLiteral("Yes"), nvtgc);
    site.db.AddCustomization(QStringLiteral("EFTSActive"), QStringLiteral("Yes"), nvtgc);
    site.db.AddCustomization(QStringLiteral("SharedServerSupport"), QStringLiteral("No"), nvtgc);
  }
  void SetKey(const QString& key, const QString& value) {
    site.db.Exec(QStringLiteral("UPDATE Customization SET Value = N'%1' WHERE CustKey = N'%2'").arg(value, key));
  }

  // The program's objects in the program's order: the main window, then the data module.
  TMainForm& CreateProgram() {
    EndProgram();
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    dm = std::make_unique<TVarnelDM>();
    VarnelDM = dm.get();
    form->LogonSettingsFileName = site.logonFile;
    logonShown = false;
    logonStillOpen = false;
    return *form;
  }
  void EndProgram() {
    form.reset();
    MainForm = nullptr;
    dm.reset();
    VarnelDM = nullptr;
  }

  // Runs the start-up sequence and returns once it is done; the program goes on afterwards.
  TMainForm& Start() {
    CreateProgram();
    logonDriver_.start();
    form->FormShow();
    logonDriver_.stop();
    return *form;
  }

  // Runs the program as main() does: shows the main window and runs the message loop until
  // the program ends; returns the loop's exit code (99 when it never ended).
  int RunProgram() {
    CreateProgram();
    logonDriver_.start();
    safetyStop_.start();
    form->show();
    const int exitCode = QApplication::exec();
    safetyStop_.stop();
    logonDriver_.stop();
    return exitCode;
  }

  Session& CurrentSession() { return form->CurrentSession(); }
  QString StoredLastProcess() {
    return Settings::UserVarnelKey()->value(QStringLiteral("Tallyvex/Last Process")).toString();
  }

  template <typename T>
  T* Find(const char* name) {
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  LogonTestSite site;
  ScriptedUi ui;
  LogonAnswer answer;
  bool logonShown = false;
  bool logonStillOpen = false;  // the dialog refused the answer; the driver cancelled it
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TVarnelDM> dm;

 private:
  void AnswerLogon() {
    QDialog* dialog = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == QLatin1String("LogonForm") && window->isVisible())
        dialog = qobject_cast<QDialog*>(window);
    if (!dialog) return;
    if (logonShown) {
      // Still open after the answer: the dialog refused it. Cancel, or the test would hang.
      logonStillOpen = true;
      dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
      return;
    }
    logonShown = true;
    if (answer.cancel) {
      dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
      return;
    }
    if (!answer.site.isEmpty())
      dialog->findChild<QComboBox*>(QStringLiteral("cbLogonSite"))->setCurrentText(answer.site);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtUsername"))->setText(answer.username);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(answer.password);
    if (answer.beforeOK) answer.beforeOK();
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  }

  QTimer logonDriver_;
  QTimer safetyStop_;
};
