#pragma once
#include <QStringList>
#include <QTextStream>

// Runs one command of the administrator's tool; returns the process exit code.
int RunAdminCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
