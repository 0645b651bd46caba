#pragma once
#include "logon/StaffLogon.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;
class TVarnelDM;

// The logon dialog of the start-up: the staff member's user name and password and, on a
// database that serves several sites, the site, whose own database login the dialog then
// switches to. On success it fixes SessionUsername, SessionNVTGC and SharedServer.
class TLogonForm : public QDialog {
  Q_OBJECT

 public:
  TLogonForm(Session& session, TVarnelDM& dm, QWidget* parent = nullptr);

  // "{DataSource}\{InitialCatalog}": the hint of the application image.
  QString ConnectionHint() const;
  void SetConnectionHint(const QString& hint);
  // "Version {ClientVersion}", shown under the application name.
  QString Version() const;
  void SetVersion(const QString& version);

  // Prepares the dialog and shows it modally; Accepted after a successful logon. Ends with
  // Rejected, without showing, when a shared server has no site logins to offer.
  int Execute();

  // Empties the fields, brings back the remembered user name and fills the site list. False
  // (after the message) when the shared-server configuration is unusable.
  bool FormShow();
  void btnOKClick();
  void btnCancelClick();

 private:
  void BuildLayout();
  void UpdateOKEnabled();
  void LoadRememberMe();
  void LoadLastUsername();
  void SaveRememberMe();
  void SaveLastUsername();
  // Reconnects with the chosen site's login when it is not the one in use; false (after
  // the message, with the dialog ended) when that login cannot connect.
  bool SwitchSite(const QString& site);
  void ShowLogonError(const QString& text, QWidget* focus);

  StaffLogon FLogon;

  QLabel* imgApplication;
  QLabel* lblApplicationName;
  QLabel* lblVersion;
  QGroupBox* grpCredentials;
  QLabel* lblUsername;
  QLineEdit* txtUsername;
  QLabel* lblPassword;
  QLineEdit* txtPassword;
  QLabel* lblSite;
  QComboBox* cbLogonSite;
  QCheckBox* chkRememberMe;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};
