#pragma once
#include <QString>
#include <array>
#include <optional>

// The executable's file version. On Windows it is the version resource; elsewhere the build
// compiles a marker text into every executable, and the reader finds it by scanning the file.
namespace FileVersion {

using Numbers = std::array<quint16, 4>;

// The marker of this build; referencing it keeps it in the executable.
const char* Marker();

// The four numbers of the file's version, or nothing when the file carries none.
std::optional<Numbers> Read(const QString& fileName);

}  // namespace FileVersion
