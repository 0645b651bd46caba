#pragma once
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// The options of one command: "--name VALUE" or "--name=VALUE" for the names that take a
// value, "--name" alone for flags, and the rest as positional arguments.
struct ParsedOptions {
  QStringList positional;
  QList<QPair<QString, QString>> values;  // name and value, in the order given
  QSet<QString> flags;
  QString error;  // set when the arguments do not fit

  QStringList All(const QString& name) const {
    QStringList all;
    for (const auto& [key, value] : values)
      if (key == name) all << value;
    return all;
  }
  QString Value(const QString& name) const { return All(name).value(0); }
};

ParsedOptions ParseOptions(const QStringList& args, const QStringList& valueNames, const QStringList& flagNames);
