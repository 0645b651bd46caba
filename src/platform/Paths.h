#pragma once
#include <QString>

// The folders the program works with.
namespace Paths {

// The Varnel folder: "C:\Varnel" on Windows; elsewhere $VARNEL_ROOT, else $HOME/Varnel.
QString VarnelRoot();

// A path below VarnelRoot(), in the platform's native separators ("C:\Varnel\Print\").
QString InVarnelRoot(const QString& relative);

// The folder of the running executable, with a trailing separator.
QString ExecutableFolder();

// The running executable's own path.
QString ExecutablePath();

}  // namespace Paths
