#pragma once
#include <QSettings>
#include <memory>

// The registry stand-in. QSettings in native format: the registry itself on Windows, an INI
// file under the XDG config folder elsewhere.
namespace Settings {

// HKEY_CURRENT_USER "Software\Orvik Systems\Varnel": the per-user Varnel key. The program's
// own values live in its group "Tallyvex".
std::unique_ptr<QSettings> UserVarnelKey();

// HKEY_LOCAL_MACHINE "Software\OrvikSystems\Varnel": machine-wide Varnel values.
std::unique_ptr<QSettings> MachineVarnelKey();

// Sends both scopes' files into Folder (tests; also useful for a portable set-up).
void RedirectTo(const QString& folder);

}  // namespace Settings
