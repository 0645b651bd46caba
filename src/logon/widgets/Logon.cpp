/*
 * Runs the start-up logon dialog. The widgets are built in code, and the decisions are left to
 * StaffLogon. Execute calls FormShow, which clears the fields, brings back the remembered user
 * name and fills the site list from FLogon, and only then shows the dialog modally. OK leads to
 * btnOKClick, which switches to the chosen site's login, asks FLogon for a verdict and saves the
 * remember settings only on success. The remember flag and the last user name live under the
 * user's settings key.
 */
#include "logon/widgets/Logon.h"

#include "data/Error.h"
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
// The remember flag is stored as 1 or 0. The last user name is written only when the flag is
// ticked at a successful logon.
const QString kRememberUsername = QStringLiteral("Tallyvex/Remember Username");
const QString kLastUsername = QStringLiteral("Tallyvex/Last Username");

// The application image of the dialog: a stack of invoices with a tick.
QPixmap ApplicationImage() {
  // The size is 48×48 to match the fixed size of imgApplication. The transparent fill lets the
  // dialog's blue show around the sheets.
  QPixmap image(48, 48);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 0, 128), 1.5));
  // Sheets are painted from back to front so the white front sheet covers the others. For example,
  // sheet 2 is drawn at (14,10) and sheet 0 at (6,4), each 28×36.
  for (int sheet = 2; sheet >= 0; --sheet) {
    painter.setBrush(sheet == 0 ? QColor(255, 255, 255) : QColor(200, 215, 240));
    painter.drawRect(QRectF(6 + sheet * 4, 4 + sheet * 3, 28, 36));
  }
  painter.setPen(QPen(QColor(120, 140, 170), 1.5));
  // Four text lines sit on the front sheet at y 12, 18, 24 and 30.
  for (int line = 0; line < 4; ++line) painter.drawLine(QPointF(11, 12 + line * 6), QPointF(29, 12 + line * 6));
  painter.setPen(QPen(QColor(0, 140, 60), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The tick runs from (24,34) down to (31,41) and up to (44,24), crossing the front sheet's right
  // edge.
  painter.drawPolyline(QPolygonF({QPointF(24, 34), QPointF(31, 41), QPointF(44, 24)}));
  return image;
}
}  // namespace

TLogonForm::TLogonForm(Session& session, TVarnelDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FLogon(session, dm) {
  setObjectName(QStringLiteral("LogonForm"));
  setWindowTitle(QStringLiteral("Tallyvex Logon"));
  BuildLayout();
  connect(txtUsername, &QLineEdit::textChanged, this, &TLogonForm::UpdateOKEnabled);
  connect(txtPassword, &QLineEdit::textChanged, this, &TLogonForm::UpdateOKEnabled);
  connect(btnOK, &QPushButton::clicked, this, [this] { RunCommand([this] { btnOKClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &TLogonForm::btnCancelClick);
}

void TLogonForm::BuildLayout() {
  // The fixed 400×200 size must stay equal to the frame label's geometry, or the drawn edge no
  // longer meets the window border.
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
  // lower() keeps the frame behind every other child so it never covers them.
  frame->lower();

  imgApplication = new QLabel(this);
  imgApplication->setObjectName(QStringLiteral("imgApplication"));
  imgApplication->setPixmap(ApplicationImage());
  imgApplication->setFixedSize(48, 48);

  lblApplicationName = new QLabel(QStringLiteral("Tallyvex"), this);
  lblApplicationName->setObjectName(QStringLiteral("lblApplicationName"));
  QFont nameFont = lblApplicationName->font();
  nameFont.setBold(true);
  // The name is drawn at 1.4 times the default size; for example, 9 pt becomes 12.6 pt.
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
  // The buddy lets the label's & mnemonic (Alt+U) move focus into the field; the same holds for
  // the password and site labels.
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
  // OK stays disabled until UpdateOKEnabled sees text in both fields. Restoring a remembered user
  // name still leaves it disabled until a password is typed.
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
  // The stretch factor 1 gives the credentials column all spare width, while the title column
  // keeps its natural width.
  layout->addLayout(right, 1);
}

// The hint is kept as the image's tooltip, so it needs no field of its own.
QString TLogonForm::ConnectionHint() const { return imgApplication->toolTip(); }
void TLogonForm::SetConnectionHint(const QString& hint) { imgApplication->setToolTip(hint); }
QString TLogonForm::Version() const { return lblVersion->text(); }
void TLogonForm::SetVersion(const QString& version) { lblVersion->setText(version); }

int TLogonForm::Execute() {
  // A failed FormShow has already called done(Rejected), so result() returns Rejected and the
  // dialog is never shown.
  if (!FormShow()) return result();
  return exec();
}

bool TLogonForm::FormShow() {
  // Both fields are cleared first, so a reused dialog never shows an earlier password; the
  // password is never remembered.
  txtUsername->clear();
  txtPassword->clear();
  LoadRememberMe();
  if (chkRememberMe->isChecked()) LoadLastUsername();

  const bool shared = FLogon.ReadSharedServerSupport();
  const QStringList sites = FLogon.SiteNames();
  cbLogonSite->clear();
  // Per SiteNames, the list is empty only on a shared server whose logon settings hold no site
  // logins.
  if (sites.isEmpty()) {
    CurrentUi().MessageBox(
        this, QStringLiteral("Shared server configuration requires at least one account in logon settings."),
        QStringLiteral("Shared Server Configuration Error"), MsgIcon::Error);
    done(QDialog::Rejected);
    return false;
  }
  cbLogonSite->addItems(sites);
  // The combo is enabled only on a shared server. btnOKClick reads this enabled state to decide
  // whether to switch site, so the single "ILL" entry never triggers a reconnect.
  cbLogonSite->setEnabled(shared);
  cbLogonSite->setCurrentIndex(0);
  return true;
}

void TLogonForm::LoadRememberMe() {
  const QVariant value = Settings::UserVarnelKey()->value(kRememberUsername);
  bool readable = false;
  // Anything that does not read as an integer leaves the box unticked, including a missing key.
  // For example, 1 ticks it, while 0 or "yes" do not.
  const int remember = value.toInt(&readable);
  chkRememberMe->setChecked(readable && remember != 0);
}

void TLogonForm::LoadLastUsername() {
  const QVariant value = Settings::UserVarnelKey()->value(kLastUsername);
  // A stored value that cannot be read as text clears the field. A missing key yields an empty
  // string, so the field stays empty.
  if (value.isValid() && !value.canConvert<QString>()) {
    txtUsername->clear();
    return;
  }
  txtUsername->setText(value.toString());
  // Once a name is restored, focus moves to the password field so the user only has to type that.
  if (!txtUsername->text().isEmpty()) txtPassword->setFocus();
}

void TLogonForm::SaveRememberMe() {
  Settings::UserVarnelKey()->setValue(kRememberUsername, chkRememberMe->isChecked() ? 1 : 0);
}

void TLogonForm::SaveLastUsername() { Settings::UserVarnelKey()->setValue(kLastUsername, txtUsername->text()); }

void TLogonForm::UpdateOKEnabled() {
  // Trimming keeps OK disabled for input made only of blanks. CheckStaff still receives the
  // untrimmed text.
  btnOK->setEnabled(!txtUsername->text().trimmed().isEmpty() && !txtPassword->text().trimmed().isEmpty());
}

bool TLogonForm::SwitchSite(const QString& site) {
  try {
    FLogon.SwitchSite(site);
  } catch (const AppError& error) {
    // A failed connection ends the whole logon with Rejected; the user cannot go back and pick
    // another site.
    CurrentUi().MessageBox(nullptr, QStringLiteral("Unable to connect to database:\r\n\r\n") + error.Message(),
                           QStringLiteral("Tallyvex"), MsgIcon::Error);
    done(QDialog::Rejected);
    return false;
  }
  return true;
}

void TLogonForm::ShowLogonError(const QString& text, QWidget* focus) {
  // Focus moves before the message, so after it is dismissed the user is in the field to correct:
  // the user name for Access Denied, the password for Invalid Password.
  focus->setFocus();
  CurrentUi().MessageBox(this, text, QStringLiteral("Logon Error"), MsgIcon::Error);
}

void TLogonForm::btnOKClick() {
  btnOK->setFocus();
  const QString site = cbLogonSite->currentText();
  // The switch comes first so that the staff check runs on the chosen site's login. On failure the
  // dialog has already been ended, so the method just returns.
  if (cbLogonSite->isEnabled() && !SwitchSite(site)) return;

  // The user name is looked up exactly as typed, blanks included.
  switch (FLogon.CheckStaff(txtUsername->text(), txtPassword->text(), site)) {
    case StaffLogon::Verdict::AccessDenied:
      ShowLogonError(QStringLiteral("Access Denied"), txtUsername);
      return;
    case StaffLogon::Verdict::InvalidPassword:
      ShowLogonError(QStringLiteral("Invalid Password"), txtPassword);
      return;
    case StaffLogon::Verdict::Accepted:
      break;
  }
  // The flag is saved on every success, even when unticked (as 0). Unticking therefore stops later
  // restores but leaves the old name stored.
  SaveRememberMe();
  if (chkRememberMe->isChecked()) SaveLastUsername();
  done(QDialog::Accepted);
}

void TLogonForm::btnCancelClick() { done(QDialog::Rejected); }
