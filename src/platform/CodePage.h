#pragma once
#include <QByteArray>
#include <QString>

// Text in the single-byte code pages that files for other programs are written in.

// Text in the Windows-1252 code page. Characters it lacks become "?"; Lossless (when given)
// tells whether every character was kept.
QByteArray ToWindows1252(const QString& Text, bool* Lossless = nullptr);
QString FromWindows1252(const QByteArray& Bytes);

// Text in the workstation's ANSI code page: the system's own on Windows, Windows-1252
// elsewhere. Characters it lacks become "?"; Lossless (when given) tells whether every
// character was kept.
QByteArray ToAnsiCodePage(const QString& Text, bool* Lossless = nullptr);
