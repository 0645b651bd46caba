#pragma once
#include <QStringList>
#include <QTextStream>

// tallyvex-batch: the monthly jobs without the window. Each command logs on as the window does
// (logon settings file, staff user name and password, site, version check, operating mode,
// staff access) and runs the program's own operation. Returns the exit code: 0 done,
// 1 refused or failed (the message on the error stream), 2 usage.
int RunBatchCommand(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err);
