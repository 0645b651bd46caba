// log4cxx first: its LogLog::emit clashes with Qt's "emit" macro once QObject is included.
#include <log4cxx/helpers/loglog.h>

#include "platform/Logging.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/spi/loggerrepository.h>

namespace {

const char kPropertiesName[] = "Tallyvex.log4d.props";

// log4d class names and the log4cxx classes that do the same.
struct ClassName {
  const char* log4d;
  const char* log4cxx;
};
const ClassName kClassNames[] = {
    {"TLogFileAppender", "FileAppender"},    {"TLogRollingFileAppender", "RollingFileAppender"},
    {"TLogODSAppender", "ConsoleAppender"},  {"TLogStreamAppender", "ConsoleAppender"},
    {"TLogNullAppender", "ConsoleAppender"},  // with its threshold OFF, below
    {"TLogSimpleLayout", "SimpleLayout"},    {"TLogPatternLayout", "PatternLayout"},
    {"TLogHTMLLayout", "HTMLLayout"},        {"TLogXMLLayout", "XMLLayout"},
};

// log4d option names that log4cxx spells differently (log4cxx ignores letter case in the rest).
struct OptionName {
  const char* log4d;
  const char* log4cxx;
};
const OptionName kOptionNames[] = {
    {"fileName", "File"},
    {"pattern", "ConversionPattern"},
};

QString TranslateClass(const QString& value, bool* isNullAppender) {
  for (const ClassName& name : kClassNames) {
    if (value.compare(QLatin1String(name.log4d), Qt::CaseInsensitive) == 0) {
      if (isNullAppender) *isNullAppender = QLatin1String(name.log4d) == QLatin1String("TLogNullAppender");
      return QString::fromLatin1(name.log4cxx);
    }
  }
  return value;
}

// The key's last segment in log4cxx's spelling.
QString TranslateOption(const QString& key) {
  const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
  const QString option = key.mid(dot + 1);
  for (const OptionName& name : kOptionNames) {
    if (option.compare(QLatin1String(name.log4d), Qt::CaseInsensitive) == 0)
      return key.left(dot + 1) + QString::fromLatin1(name.log4cxx);
  }
  return key;
}

// The length of the Delphi am/pm marker ("am/pm", "ampm", "a/p") at Index, or 0.
qsizetype AmPmLength(const QString& format, qsizetype index) {
  for (const QLatin1String marker : {QLatin1String("am/pm"), QLatin1String("ampm"), QLatin1String("a/p")}) {
    if (QStringView(format).mid(index).startsWith(marker, Qt::CaseInsensitive)) return marker.size();
  }
  return 0;
}

// A Delphi date-time format (log4d's "%d{...}") in log4cxx's Java-style date pattern:
// "yyyy-mm-dd hh:nn:ss.zzz" becomes "yyyy-MM-dd HH:mm:ss.SSS". Delphi's letters ignore case,
// and "m" right after an hour means minutes.
QString JavaDatePattern(const QString& delphi) {
  QString java;
  bool afterHour = false;
  bool twelveHour = false;
  for (qsizetype at = 0; at < delphi.size(); ++at) twelveHour = twelveHour || AmPmLength(delphi, at) > 0;
  qsizetype i = 0;
  while (i < delphi.size()) {
    const QChar c = delphi[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {  // quoted literal text
      const qsizetype end = delphi.indexOf(c, i + 1);
      QString literal = delphi.mid(i + 1, (end < 0 ? delphi.size() : end) - i - 1);
      java += QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
      i = end < 0 ? delphi.size() : end + 1;
      continue;
    }
    if (const qsizetype length = AmPmLength(delphi, i)) {
      java += QLatin1Char('a');
      i += length;
      afterHour = false;
      continue;
    }
    if (c.isLetter()) {
      const QChar letter = c.toLower();
      qsizetype run = 1;
      while (i + run < delphi.size() && delphi[i + run].toLower() == letter) ++run;
      const char l = static_cast<char>(letter.unicode());
      QString part;
      if (l == 'y')
        part = run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
      else if (l == 'm' && afterHour)
        part = run >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
      else if (l == 'm')
        part = QString(qMin<qsizetype>(run, 4), QLatin1Char('M'));
      else if (l == 'd' && run >= 5)
        part = QStringLiteral("yyyy-MM-dd");
      else if (l == 'd')
        part = run >= 3 ? QString(run, QLatin1Char('E')) : QString(run, QLatin1Char('d'));
      else if (l == 'h')
        part = QString(qMin<qsizetype>(run, 2), QLatin1Char(twelveHour ? 'h' : 'H'));
      else if (l == 'n')
        part = run >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
      else if (l == 's')
        part = run >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
      else if (l == 'z')
        part = run >= 3 ? QStringLiteral("SSS") : QStringLiteral("S");
      else if (l == 't')
        part = run >= 2 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
      else if (l == 'c' && run == 1)
        part = QStringLiteral("yyyy-MM-dd HH:mm:ss");
      else
        part = QLatin1Char('\'') + delphi.mid(i, run) + QLatin1Char('\'');  // not a Delphi letter
      java += part;
      afterHour = l == 'h';
      i += run;
      continue;
    }
    java += c;
    ++i;
  }
  return java;
}

// log4d's conversion pattern for log4cxx: only the date formats differ.
QString TranslatePattern(const QString& pattern) {
  static const QRegularExpression date(QStringLiteral("(%[-0-9.]*d)\\{([^}]*)\\}"));
  QString translated;
  qsizetype last = 0;
  for (const QRegularExpressionMatch& match : date.globalMatch(pattern)) {
    translated += pattern.mid(last, match.capturedStart() - last);
    translated += match.captured(1) + QLatin1Char('{') + JavaDatePattern(match.captured(2)) + QLatin1Char('}');
    last = match.capturedEnd();
  }
  return translated + pattern.mid(last);
}

// Silences log4cxx completely: no appenders, the root logger OFF, no internal warnings, and
// the repository marked configured so that log4cxx does not look for files of its own.
void ConfigureSilent() {
  log4cxx::helpers::LogLog::setQuietMode(true);
  log4cxx::LogManager::resetConfiguration();
  log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
  log4cxx::LogManager::getLoggerRepository()->setConfigured(true);
}

log4cxx::LogString ToLogString(const QString& text) {
  // This log4cxx keeps its text as UTF-8.
  return text.toStdString();
}

}  // namespace

LogProperties ReadLogProperties(const QByteArray& content) {
  // Files written on Windows are in its ANSI code page; UTF-8 is taken when the bytes are valid.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(content);
  if (utf8.hasError()) text = QString::fromLatin1(content);
  LogProperties properties;
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('!'))) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0) continue;
    properties.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
  }
  return properties;
}

LogProperties TranslateLog4dProperties(const LogProperties& properties) {
  const QLatin1String log4d("log4d.");
  LogProperties translated;
  for (const auto& [originalKey, value] : properties) {
    if (!originalKey.startsWith(log4d, Qt::CaseInsensitive)) {
      translated.append({originalKey, value});
      continue;
    }
    const QString rest = originalKey.mid(log4d.size());
    // log4d's factory and renderers have no log4cxx counterpart.
    if (rest.compare(QLatin1String("loggerFactory"), Qt::CaseInsensitive) == 0 ||
        rest.startsWith(QLatin1String("renderer."), Qt::CaseInsensitive))
      continue;
    if (rest.compare(QLatin1String("configDebug"), Qt::CaseInsensitive) == 0) {
      translated.append({QStringLiteral("log4j.debug"), value});
      continue;
    }
    QString key = QStringLiteral("log4j.") + rest;
    const QStringList parts = rest.split(QLatin1Char('.'));
    const bool isAppender = parts.size() == 2 && parts[0].compare(QLatin1String("appender"), Qt::CaseInsensitive) == 0;
    const bool isLayout = parts.size() == 3 && parts[0].compare(QLatin1String("appender"), Qt::CaseInsensitive) == 0 &&
                          parts[2].compare(QLatin1String("layout"), Qt::CaseInsensitive) == 0;
    if (isAppender || isLayout) {
      bool isNullAppender = false;
      translated.append({key, TranslateClass(value, &isNullAppender)});
      // log4cxx has no appender that drops everything; a console appender that lets nothing
      // through does the same.
      if (isNullAppender) translated.append({key + QStringLiteral(".Threshold"), QStringLiteral("OFF")});
      continue;
    }
    if (parts.size() >= 3 && parts[0].compare(QLatin1String("appender"), Qt::CaseInsensitive) == 0)
      key = TranslateOption(key);
    translated.append({key, key.endsWith(QLatin1String(".ConversionPattern")) ? TranslatePattern(value) : value});
  }
  return translated;
}

QString LoggingPropertiesFile() {
  const QString besideProgram = Paths::ExecutableFolder() + QLatin1String(kPropertiesName);
  if (QFileInfo::exists(besideProgram)) return besideProgram;
  return Paths::InVarnelRoot(QStringLiteral("Billing/") + QLatin1String(kPropertiesName));
}

void ConfigureLogging() { ConfigureLoggingFrom(LoggingPropertiesFile()); }

void ConfigureLoggingFrom(const QString& PropertiesFile) {
  QFile file(PropertiesFile);
  if (PropertiesFile.isEmpty() || !QFileInfo(PropertiesFile).isFile() || !file.open(QIODevice::ReadOnly)) {
    ConfigureSilent();
    return;
  }
  log4cxx::helpers::Properties properties;
  for (const auto& [key, value] : TranslateLog4dProperties(ReadLogProperties(file.readAll())))
    properties.setProperty(ToLogString(key), ToLogString(value));
  // A file that is there is the administrator's: let log4cxx report its mistakes.
  log4cxx::helpers::LogLog::setQuietMode(false);
  log4cxx::LogManager::resetConfiguration();
  log4cxx::PropertyConfigurator::configure(properties);
  log4cxx::LogManager::getLoggerRepository()->setConfigured(true);
}
