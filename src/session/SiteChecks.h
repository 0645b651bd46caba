#pragma once
#include "session/ProcessType.h"

#include <QString>

class Session;

// The checks the start-up makes on the site's configuration between connecting and handing
// the main window to the staff member.

// The executable's version as four dotted numbers ("3.2.0.5"); empty when it carries none.
QString ClientVersion();

// Compares the client version with the site key "VersionTallyvex". On a mismatch shows the
// "Version Mismatch" box; start-up may go on only when the versions are equal or the override
// file "overrideversion.txt" exists in the Varnel folder.
bool VersionAccepted(Session& session, const QString& clientVersion);

// Chooses LIVE or TEST mode from the site key "TallyvexLive" ("YES" after trimming and
// upper-casing means LIVE) and sets the table names; TEST mode is announced in a message box.
void SetOperatingMode(Session& session);

// The process types the logged-on staff member may bill.
struct StaffAccess {
  bool Borrowing = false;
  bool DocDel = false;
  bool Lending = false;
  bool EFTS = false;  // lending access on a site with "EFTSActive" = "Yes"

  bool AnyBillingModule() const { return Borrowing || DocDel || Lending; }
  // Whether the staff member may bill this process type.
  bool Allows(ProcessType type) const {
    switch (type.kind()) {
      case ProcessType::Kind::Borrowing:
        return Borrowing;
      case ProcessType::Kind::DocDel:
        return DocDel;
      case ProcessType::Kind::Lending:
        return Lending;
      case ProcessType::Kind::EFTS:
        return EFTS;
      case ProcessType::Kind::None:
        break;
    }
    return false;
  }
};

// Reads the staff member's access columns and the site key "EFTSActive".
StaffAccess ReadStaffAccess(Session& session);

// A staff user name as it goes between apostrophes in the Staff statements: apostrophes
// doubled and every other character kept, so the logon and the access check both look up the
// name exactly as it was typed. A user name the database cannot hold (a control character)
// raises an AppError naming it.
QString StaffUsernameText(const QString& username);

// The one statement that finds a staff member's row: "SELECT * FROM Staff WHERE Username = "
// with the name as a national (N'...') or a plain ('...') literal.
enum class StaffLiteral { National, Plain };
QString StaffRowStatement(const QString& username, StaffLiteral literal);
