/*
 * Splits a command's arguments into positional ones, flags and named values. It stops at the first
 * option that fits neither name list, returning an error message together with whatever was parsed
 * up to then.
 */
#include "tools/CommandOptions.h"

ParsedOptions ParseOptions(const QStringList& args, const QStringList& valueNames, const QStringList& flagNames) {
  ParsedOptions parsed;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (!arg.startsWith(QLatin1String("--"))) {
      parsed.positional << arg;
      continue;
    }
    const qsizetype equals = arg.indexOf(QLatin1Char('='));
    // For "--report=6", equals is 8, so mid(2, 6) gives "report". A value taken from the next
    // argument is accepted whatever it holds, even "--force".
    const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
    if (flagNames.contains(name) && equals < 0) {
      parsed.flags.insert(name);
    } else if (valueNames.contains(name)) {
      if (equals >= 0) {
        parsed.values.append({name, arg.mid(equals + 1)});
      } else if (i + 1 < args.size()) {
        parsed.values.append({name, args[++i]});
      } else {
        parsed.error = QStringLiteral("option --%1 needs a value").arg(name);
        return parsed;
      }
    } else {
      parsed.error = QStringLiteral("unknown option ") + arg;
      return parsed;
    }
  }
  return parsed;
}
