/*
 * Reads a file's four-part version. On Windows it comes from the version resource. Elsewhere the
 * file's bytes are scanned for the marker compiled into every build, and the dotted text after it,
 * up to the next NUL, is parsed.
 */
#include "platform/FileVersion.h"

#include "Version.h"

#include <QFile>
#include <QStringList>

#ifdef _WIN32
#include <windows.h>
#endif

namespace FileVersion {
namespace {
// Framed by NUL bytes so that the reader can tell where the version text ends.
#if defined(__GNUC__)
__attribute__((used))
#endif
const char kMarker[] =
    "\0TVFILE"
    "VERSION=" TALLYVEX_VERSION "\0";

QByteArray Needle() {
  // Built at run time so that the needle itself never appears in the file as a marker.
  QByteArray needle("TVFILE");
  needle.append("VERSION=");
  return needle;
}

std::optional<Numbers> ParseDotted(const QByteArray& text) {
  const QList<QByteArray> parts = text.split('.');
  if (parts.size() != 4) return std::nullopt;
  Numbers numbers{};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const uint value = parts[i].toUInt(&ok);
    if (!ok || value > 0xFFFF) return std::nullopt;
    numbers[i] = static_cast<quint16>(value);
  }
  return numbers;
}
}  // namespace

// Adding 1 skips the leading NUL, so the returned text starts at TVFILE.
const char* Marker() { return kMarker + 1; }

std::optional<Numbers> Read(const QString& fileName) {
#ifdef _WIN32
  const std::wstring path = fileName.toStdWString();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return std::nullopt;
  QByteArray info(static_cast<int>(size), '\0');
  if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The "\\" query yields the fixed file info. The MS word pair holds major and minor, and the LS
  // pair holds the third and fourth numbers, as high and low words.
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return std::nullopt;
  return Numbers{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                 LOWORD(fixed->dwFileVersionLS)};
#else
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray content = file.readAll();
  const QByteArray needle = Needle();
  // Every occurrence is tried in turn. A hit whose text does not parse is skipped, and the search
  // resumes one byte later.
  for (qsizetype at = content.indexOf(needle); at >= 0; at = content.indexOf(needle, at + 1)) {
    const qsizetype start = at + needle.size();
    const qsizetype end = content.indexOf('\0', start);
    // With no NUL after the hit, the text runs to the end of the file and cannot be a complete
    // version, so scanning stops.
    if (end < 0) break;
    if (auto numbers = ParseDotted(content.mid(start, end - start))) return numbers;
  }
  return std::nullopt;
#endif
}

}  // namespace FileVersion
