#pragma once
#include <QList>
#include <QPair>
#include <QString>

// The program's text log. Where messages go, and in which layout, is set by the properties
// file "Tallyvex.log4d.props" alone; without it nothing is logged and nothing is printed.

// Configures the log from "Tallyvex.log4d.props" in the executable's folder, else from
// "Billing\Tallyvex.log4d.props" in the Varnel folder.
void ConfigureLogging();

// Configures the log from PropertiesFile; when that file does not exist (or the name is
// empty) the log stays silent. Any earlier configuration is dropped first.
void ConfigureLoggingFrom(const QString& PropertiesFile);

// The properties file ConfigureLogging uses: the executable's folder's one when it exists,
// else the Varnel folder's (which may not exist either).
QString LoggingPropertiesFile();

using LogProperties = QList<QPair<QString, QString>>;

// Reads a properties file the way the log4d format has it: one "key=value" a line, blanks
// around both trimmed, lines starting with "#" or "!" ignored, backslashes kept as they are
// (Windows paths).
LogProperties ReadLogProperties(const QByteArray& content);

// Turns log4d properties into their log4cxx equivalents: "log4d." keys become "log4j.",
// the log4d appender and layout classes become log4cxx's, and the log4d option names that
// differ ("fileName", "pattern") get log4cxx's, and Delphi date formats in patterns
// ("%d{yyyy-mm-dd hh:nn:ss}") become log4cxx date patterns. Keys without a log4cxx counterpart are dropped;
// properties already written for log4cxx pass unchanged.
LogProperties TranslateLog4dProperties(const LogProperties& properties);
