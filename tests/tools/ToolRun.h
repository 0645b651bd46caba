#pragma once
#include "data/Error.h"
#include "tools/Commands.h"

#include <QStringList>
#include <QTextStream>

// Runs one command of the administrator's tool as its main() does: an error the command raises
// is printed after what it wrote to the error output, and the exit code is 1.
inline int RunTool(const QStringList& arguments, QString* errorOutput = nullptr, QString* output = nullptr) {
  QString outText;
  QString errText;
  QTextStream out(&outText);
  QTextStream err(&errText);
  int code = 0;
  try {
    code = RunAdminCommand(arguments, out, err);
  } catch (const AppError& error) {
    err.flush();
    errText += error.Message();
    code = 1;
  }
  err.flush();
  out.flush();
  if (errorOutput) *errorOutput = errText;
  if (output) *output = outText;
  return code;
}
