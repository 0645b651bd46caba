/*
 * Implements the Ui interface for the command-line tools, plus a scope guard that installs one as
 * the current Ui. A message with only an Ok button is printed to the error stream with CRLF turned
 * into LF and counts as read. Any other message is a question, settled by the first Answer
 * registered for the same caption and icon, and it throws when none matches. Save dialogs return
 * the SaveTo file, while input and open dialogs always throw.
 */
#include "tools/ConsoleUi.h"

#include "data/Error.h"

#include <exception>

namespace {
AppError Unanswered(const QString& what) {
  return AppError(QStringLiteral("Nobody can answer here: %1").arg(what.simplified()));
}
}  // namespace

void ConsoleUi::Answer(const QString& caption, MsgIcon icon, const QString& option, bool given) {
  answers_.append({caption, icon, option, given});
}

MsgResult ConsoleUi::MessageBox(QWidget*, const QString& text, const QString& caption, MsgIcon icon,
                                MsgButtons buttons) {
  if (buttons != MsgButtons::Ok) {
    for (const Answered& answer : answers_) {
      if (answer.caption != caption || answer.icon != icon) continue;
      // Yes is the only answer a question can get here; when the option was not given, the command
      // stops with the text and the option's name.
      if (answer.given) return MsgResult::Yes;
      throw AppError(QStringLiteral("%1\nGive %2 to go ahead.")
                         .arg(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), answer.option));
    }
    throw Unanswered(caption + QStringLiteral(": ") + text);
  }
  err_ << caption << ": " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << Qt::endl;
  return MsgResult::Ok;
}

std::optional<QString> ConsoleUi::InputBox(const QString& caption, const QString& prompt, const QString&) {
  throw Unanswered(caption + QStringLiteral(": ") + prompt);
}

QString ConsoleUi::SaveFileName(QWidget*, const QString& caption, const QString&, const QString&) {
  if (saveTo_.isEmpty()) throw Unanswered(caption);
  return saveTo_;
}

SaveFileChoice ConsoleUi::SaveFileAs(QWidget*, const SaveFileRequest& request) {
  if (saveTo_.isEmpty()) throw Unanswered(request.caption);
  return {saveTo_, 1};
}

QString ConsoleUi::OpenFileName(QWidget*, const QString& caption, const QString&, const QString&) {
  throw Unanswered(caption);
}

bool ConsoleUi::OpenDocument(const QString& path) {
  err_ << "Not opened here: " << path << Qt::endl;
  return false;
}

// A std::exception from CurrentUi is taken to mean no Ui was set. previous_ then stays nullptr, so
// the destructor clears the current Ui again.
CurrentUiScope::CurrentUiScope(Ui& ui) {
  try {
    previous_ = &CurrentUi();
  } catch (const std::exception&) {
    previous_ = nullptr;  // none was set
  }
  SetCurrentUi(&ui);
}

CurrentUiScope::~CurrentUiScope() { SetCurrentUi(previous_); }
