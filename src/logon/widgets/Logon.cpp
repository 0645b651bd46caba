#include "logon/widgets/Logon.h"

#include "session/Session.h"
#include "session/SiteChecks.h"
#include "logon/DM.h"
#include "data/Error.h"
#include "logon/LogonSettings.h"
#include "logon/Password.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "platform/widgets/CommandGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kRememberUsername = QStringLiteral("Tallyvex/Remember Username");
const QString kLastUsername = QStringLiteral("Tallyvex/Last Username");

// The application image of the dialog: a stack of invoices with a tick.
QPixmap ApplicationImage() {
  QPixmap image(48, 48);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 0, 128), 1.5));
  for (int sheet = 2; sheet >= 0; --sheet) {
    painter.setBrush(sheet == 0 ? QColor(255, 255, 255) : QColor(200, 215, 240));
    painter.drawRect(QRectF(6 + sheet * 4, 4 + sheet * 3, 28, 36));
  }
  painter.setPen(QPen(QColor(120, 140, 170), 1.5));
  for (int line = 0; line < 4; ++line) painter.drawLine(QPointF(11, 12 + line * 6), QPointF(29, 12 + line * 6));
  painter.setPen(QPen(QColor(0, 140, 60), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({QPointF(24, 34), QPointF(31, 41), QPointF(44, 24)}));
  return image;
}

// Closes a query when the click handler leaves, whichever way it leaves.
struct CloseOnExit {
  Query& query;
  ~CloseOnExit() { query.Close(); }
};
}  // namespace

TLogonForm::TLogonForm(Session& session, TVarnelDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FSession(session), FDM(dm) {
  setObjectName(QStringLiteral("LogonForm"));
  setWindowTitle(QStringLiteral("Tallyvex Logon"));
  BuildLayout();
  connect(txtUsername, &QLineEdit::textChanged, this, &TLogonForm::UpdateOKEnabled);
  connect(txtPassword, &QLineEdit::textChanged, this, &TLogonForm::UpdateOKEnabled);
  connect(btnOK, &QPushButton::clicked, this, [this] { RunCommand([this] { btnOKClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &TLogonForm::btnCancelClick);
}

void TLogonForm::BuildLayout() {
  setFixedSize(400, 200);
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(227, 239, 255));
  setPalette(background);

  // The frameless dialog draws its edge with a label filling the whole client area.
  auto* frame = new QLabel(this);
  frame->setObjectName(QStringLiteral("lblFrame"));
  frame->setFrameShape(QFrame::Box);
  frame->setGeometry(0, 0, 400, 200);
  frame->lower();

  imgApplication = new QLabel(this);
  imgApplication->setObjectName(QStringLiteral("imgApplication"));
  imgApplication->setPixmap(ApplicationImage());
  imgApplication->setFixedSize(48, 48);

  lblApplicationName = new QLabel(QStringLiteral("Tallyvex"), this);
  lblApplicationName->setObjectName(QStringLiteral("lblApplicationName"));
  QFont nameFont = lblApplicationName->font();
  nameFont.setBold(true);
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
  lblApplicationName->setFont(nameFont);

  lblVersion = new QLabel(this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  QPalette grey = lblVersion->palette();
  grey.setColor(QPalette::WindowText, Qt::gray);
  lblVersion->setPalette(grey);

  grpCredentials = new QGroupBox(this);
  grpCredentials->setObjectName(QStringLiteral("grpCredentials"));
  lblUsername = new QLabel(QStringLiteral("&Username"), grpCredentials);
  lblUsername->setObjectName(QStringLiteral("lblUsername"));
  txtUsername = new QLineEdit(grpCredentials);
  txtUsername->setObjectName(QStringLiteral("txtUsername"));
  lblUsername->setBuddy(txtUsername);
  lblPassword = new QLabel(QStringLiteral("&Password"), grpCredentials);
  lblPassword->setObjectName(QStringLiteral("lblPassword"));
  txtPassword = new QLineEdit(grpCredentials);
  txtPassword->setObjectName(QStringLiteral("txtPassword"));
  txtPassword->setEchoMode(QLineEdit::Password);
  lblPassword->setBuddy(txtPassword);
  lblSite = new QLabel(QStringLiteral("&Site"), grpCredentials);
  lblSite->setObjectName(QStringLiteral("lblSite"));
  cbLogonSite = new QComboBox(grpCredentials);
  cbLogonSite->setObjectName(QStringLiteral("cbLogonSite"));
  cbLogonSite->setEditable(false);
  lblSite->setBuddy(cbLogonSite);

  auto* credentials = new QGridLayout(grpCredentials);
  credentials->addWidget(lblUsername, 0, 0);
  credentials->addWidget(txtUsername, 0, 1);
  credentials->addWidget(lblPassword, 1, 0);
  credentials->addWidget(txtPassword, 1, 1);
  credentials->addWidget(lblSite, 2, 0);
  credentials->addWidget(cbLogonSite, 2, 1);

  chkRememberMe = new QCheckBox(QStringLiteral("&Remember Me"), this);
  chkRememberMe->setObjectName(QStringLiteral("chkRememberMe"));
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnOK->setEnabled(false);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* title = new QVBoxLayout;
  title->addWidget(imgApplication);
  title->addWidget(lblApplicationName);
  title->addWidget(lblVersion);
  title->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(chkRememberMe);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  auto* right = new QVBoxLayout;
  right->addWidget(grpCredentials);
  right->addLayout(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->addLayout(title);
  layout->addLayout(right, 1);
}

QString TLogonForm::ConnectionHint() const { return imgApplication->toolTip(); }
void TLogonForm::SetConnectionHint(const QString& hint) { imgApplication->setToolTip(hint); }
QString TLogonForm::Version() const { return lblVersion->text(); }
void TLogonForm::SetVersion(const QString& version) { lblVersion->setText(version); }

int TLogonForm::Execute() {
  if (!FormShow()) return result();
  return exec();
}

bool TLogonForm::FormShow() {
  txtUsername->clear();
  txtPassword->clear();
  LoadRememberMe();
  if (chkRememberMe->isChecked()) LoadLastUsername();

  FSession.SharedServer = ReadSharedServerSupport();
  cbLogonSite->clear();
  if (FSession.SharedServer) {
    TLogonAccountList& accounts = FDM.LogonSettings()->LogonAccounts();
    if (accounts.Count() == 0) {
      CurrentUi().MessageBox(this,
                             QStringLiteral("Shared server configuration requires at least one account in logon settings."),
                             QStringLiteral("Shared Server Configuration Error"), MsgIcon::Error);
      done(QDialog::Rejected);
      return false;
    }
    for (int i = 0; i < accounts.Count(); ++i) cbLogonSite->addItem(accounts.Items(i)->Username);
    cbLogonSite->setEnabled(true);
  } else {
    cbLogonSite->addItem(QStringLiteral("ILL"));
    cbLogonSite->setEnabled(false);
  }
  cbLogonSite->setCurrentIndex(0);
  return true;
}

void TLogonForm::LoadRememberMe() {
  const QVariant value = Settings::UserVarnelKey()->value(kRememberUsername);
  bool readable = false;
  const int remember = value.toInt(&readable);
  chkRememberMe->setChecked(readable && remember != 0);
}

void TLogonForm::LoadLastUsername() {
  const QVariant value = Settings::UserVarnelKey()->value(kLastUsername);
  if (value.isValid() && !value.canConvert<QString>()) {
    txtUsername->clear();
    return;
  }
  txtUsername->setText(value.toString());
  if (!txtUsername->text().isEmpty()) txtPassword->setFocus();
}

void TLogonForm::SaveRememberMe() {
  Settings::UserVarnelKey()->setValue(kRememberUsername, chkRememberMe->isChecked() ? 1 : 0);
}

void TLogonForm::SaveLastUsername() { Settings::UserVarnelKey()->setValue(kLastUsername, txtUsername->text()); }

bool TLogonForm::ReadSharedServerSupport() {
  Query& customization = FDM.QCustomization;
  customization.Close();
  customization.SQL.Clear();
  customization.SQL.Add(QStringLiteral("SELECT * FROM Customization WHERE CustKey = N'SharedServerSupport'"));
  customization.Open();
  const bool shared = !customization.Eof() &&
                      customization.FieldByName(QStringLiteral("Value")).AsString().toUpper() == QLatin1String("YES");
  customization.Close();
  return shared;
}

void TLogonForm::UpdateOKEnabled() {
  btnOK->setEnabled(!txtUsername->text().trimmed().isEmpty() && !txtPassword->text().trimmed().isEmpty());
}

bool TLogonForm::SwitchSite(const QString& site) {
  TLogonSettings& settings = *FDM.LogonSettings();
  const TLogonAccount* current = settings.SelectedLogonAccount();
  if (site == (current ? current->Username : QString())) return true;

  DatabaseConnection& connection = FDM.VarnelConnection;
  connection.Close();
  TLogonAccountList& accounts = settings.LogonAccounts();
  for (int i = 0; i < accounts.Count(); ++i) {
    if (accounts.Items(i)->Username == site) {
      settings.SetSelectedLogonAccount(accounts.Items(i));
      break;
    }
  }
  connection.ConnectionString = settings.ConnectionString();
  try {
    connection.Open();
  } catch (const AppError& error) {
    CurrentUi().MessageBox(nullptr, QStringLiteral("Unable to connect to database:\r\n\r\n") + error.Message(),
                           QStringLiteral("Tallyvex"), MsgIcon::Error);
    done(QDialog::Rejected);
    return false;
  }
  return true;
}

void TLogonForm::ShowLogonError(const QString& text, QWidget* focus) {
  focus->setFocus();
  CurrentUi().MessageBox(this, text, QStringLiteral("Logon Error"), MsgIcon::Error);
}

void TLogonForm::btnOKClick() {
  btnOK->setFocus();
  const QString site = cbLogonSite->currentText();
  if (cbLogonSite->isEnabled() && !SwitchSite(site)) return;

  // The user name is looked up exactly as typed, blanks included.
  const QString username = txtUsername->text();
  Query qryStaff(FDM.VarnelConnection);
  CloseOnExit closeStaff{qryStaff};
  qryStaff.SQL.Add(QStringLiteral("SELECT * FROM Staff WHERE Username = N'%1'").arg(StaffUsernameText(username)));
  qryStaff.SQL.Add(QStringLiteral(" AND (TallyvexAccessBorrowing = N'Yes'"));
  qryStaff.SQL.Add(QStringLiteral(" OR TallyvexAccessDocDel = N'Yes' "));
  qryStaff.SQL.Add(QStringLiteral(" OR TallyvexAccessLending = N'Yes') "));
  qryStaff.Open();

  if (qryStaff.Eof()) {
    ShowLogonError(QStringLiteral("Access Denied"), txtUsername);
    return;
  }
  const QString staffSite = qryStaff.FieldByName(QStringLiteral("NVTGC")).AsString();
  if (staffSite != site && staffSite != QLatin1String("ALL")) {
    ShowLogonError(QStringLiteral("Access Denied"), txtUsername);
    return;
  }
  if (HashPassword(txtPassword->text()) != qryStaff.FieldByName(QStringLiteral("Password")).AsString()) {
    ShowLogonError(QStringLiteral("Invalid Password"), txtPassword);
    return;
  }

  SaveRememberMe();
  if (chkRememberMe->isChecked()) SaveLastUsername();
  FSession.SessionUsername = username;
  FSession.SessionNVTGC = site;
  done(QDialog::Accepted);
}

void TLogonForm::btnCancelClick() { done(QDialog::Rejected); }
