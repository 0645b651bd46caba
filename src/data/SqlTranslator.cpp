#include "data/SqlTranslator.h"

#include <QList>
#include <QPair>
#include <initializer_list>
#include <optional>

namespace {

enum class TokenType { Blank, Comment, String, Word, Bracketed, Other };

// A token is a view into the statement: tokenising copies nothing.
struct Token {
  TokenType type;
  QStringView text;
  bool Is(const char* word) const {
    return type == TokenType::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool IsPunct(QChar c) const { return type == TokenType::Other && text.size() == 1 && text[0] == c; }
  bool Significant() const { return type != TokenType::Blank && type != TokenType::Comment; }
};

// Letters, digits, "_" and "$" continue a name in SQLite, and so does every character beyond
// ASCII; "@" and "#" begin SQL Server's variables and temporary tables.
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c.unicode() >= 0x80 || c == u'_' || c == u'$' || c == u'@' || c == u'#';
}

// One past the end of the quoted token that opens at i, as SQLite reads it: a string literal
// ('...') and the quoted names "...", `...` end at the first closing character that is not
// doubled (a doubled one stands for itself); a bracketed name [...] ends at the first "]",
// with no escape. Without its closing character the token runs to the end of the text.
qsizetype QuotedTokenEnd(QStringView sql, qsizetype i) {
  const QChar open = sql[i];
  const QChar close = open == u'[' ? QChar(u']') : open;
  const bool doubling = open != u'[';
  const qsizetype n = sql.size();
  for (++i; i < n; ++i) {
    if (sql[i] != close) continue;
    if (doubling && i + 1 < n && sql[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return n;
}

bool OpensQuotedName(QChar c) { return c == u'"' || c == u'[' || c == u'`'; }

// Literals and quoted names keep their text exactly; an N prefix is kept on the literal token
// so that the rewrite can drop it.
QList<Token> Tokenize(const QString& statement) {
  const QStringView sql(statement);
  QList<Token> tokens;
  tokens.reserve(sql.size() / 3);
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    const qsizetype start = i;
    if (c.isSpace()) {
      while (i < n && sql[i].isSpace()) ++i;
      tokens.append({TokenType::Blank, sql.mid(start, i - start)});
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
      tokens.append({TokenType::Comment, sql.mid(start, i - start)});
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      tokens.append({TokenType::Comment, sql.mid(start, i - start)});
    } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && sql[i + 1] == u'\'')) {
      i = QuotedTokenEnd(sql, c == u'\'' ? i : i + 1);
      tokens.append({TokenType::String, sql.mid(start, i - start)});
    } else if (OpensQuotedName(c)) {
      i = QuotedTokenEnd(sql, i);
      tokens.append({TokenType::Bracketed, sql.mid(start, i - start)});
    } else if (IsWordChar(c)) {
      while (i < n && IsWordChar(sql[i])) ++i;
      tokens.append({TokenType::Word, sql.mid(start, i - start)});
    } else {
      ++i;
      tokens.append({TokenType::Other, sql.mid(start, 1)});
    }
  }
  return tokens;
}

// The index of the next significant token at or after i, or tokens.size().
qsizetype NextSignificant(const QList<Token>& tokens, qsizetype i) {
  while (i < tokens.size() && !tokens[i].Significant()) ++i;
  return i;
}

bool IsSessionOption(const Token& t) {
  static const char* const options[] = {"QUOTED_IDENTIFIER",
                                        "IMPLICIT_TRANSACTIONS",
                                        "ANSI_PADDING",
                                        "ANSI_NULLS",
                                        "ANSI_WARNINGS",
                                        "ANSI_NULL_DFLT_ON",
                                        "CONCAT_NULL_YIELDS_NULL",
                                        "ARITHABORT",
                                        "NUMERIC_ROUNDABORT",
                                        "NOCOUNT",
                                        "XACT_ABORT",
                                        "DATEFORMAT",
                                        "DATEFIRST",
                                        "LANGUAGE",
                                        "LOCK_TIMEOUT",
                                        "DEADLOCK_PRIORITY",
                                        "TRANSACTION"};
  for (const char* option : options)
    if (t.Is(option)) return true;
  return false;
}

// Whether a rule of the translation may apply: a literal with the N prefix, or a word that a
// rule begins with. A statement with neither needs no rewriting and is passed through.
bool MayNeedRewrite(const QList<Token>& tokens) {
  static const char* const ruleWords[] = {"SET", "BEGIN",    "COMMIT",   "ROLLBACK", "GETDATE",           "ISNULL",
                                          "LEN", "DATEPART", "DATENAME", "CONVERT",  "INFORMATION_SCHEMA"};
  for (const Token& t : tokens) {
    if (t.type == TokenType::String && t.text[0] != u'\'') return true;
    if (t.type != TokenType::Word) continue;
    for (const char* word : ruleWords)
      if (t.Is(word)) return true;
  }
  return false;
}

const char kInformationSchemaTables[] =
    "(SELECT name AS TABLE_NAME, 'main' AS TABLE_CATALOG, 'main' AS TABLE_SCHEMA, "
    "'BASE TABLE' AS TABLE_TYPE FROM sqlite_master WHERE type = 'table')";

// How DATEPART and DATENAME of one date part are written with strftime: the text that
// replaces "DATEPART(part" and the text that follows the argument's closing parenthesis.
struct DatePartForm {
  QString prefix;
  QString suffix;
};

std::optional<DatePartForm> DatePartFormFor(QStringView function, QStringView part) {
  const auto is = [&](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (part.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  const bool name = function.compare(QLatin1String("DATENAME"), Qt::CaseInsensitive) == 0;
  if (is({"month", "mm", "m"}) && name) {
    QString cases;
    const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    for (int m = 0; m < 12; ++m)
      cases += QStringLiteral(" WHEN '%1' THEN '%2'").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QLatin1String(months[m]));
    return DatePartForm{QStringLiteral("(CASE strftime('%m'"), QStringLiteral(")") + cases + QStringLiteral(" END)")};
  }
  if (is({"weekday", "dw"}) && name) {
    QString cases;
    const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int d = 0; d < 7; ++d) cases += QStringLiteral(" WHEN '%1' THEN '%2'").arg(d).arg(QLatin1String(days[d]));
    return DatePartForm{QStringLiteral("(CASE strftime('%w'"), QStringLiteral(")") + cases + QStringLiteral(" END)")};
  }
  QString format;
  if (is({"year", "yy", "yyyy"}))
    format = QStringLiteral("%Y");
  else if (is({"month", "mm", "m"}))
    format = QStringLiteral("%m");
  else if (is({"day", "dd", "d"}))
    format = QStringLiteral("%d");
  else if (is({"dayofyear", "dy", "y"}))
    format = QStringLiteral("%j");
  else if (is({"hour", "hh"}))
    format = QStringLiteral("%H");
  else if (is({"minute", "mi", "n"}))
    format = QStringLiteral("%M");
  else if (is({"second", "ss", "s"}))
    format = QStringLiteral("%S");
  if (!format.isEmpty()) {
    // DATENAME of a numeric part is the number as text.
    const QString type = name ? QStringLiteral("TEXT") : QStringLiteral("INTEGER");
    return DatePartForm{QStringLiteral("CAST(CAST(strftime('%1'").arg(format),
                        QStringLiteral(") AS INTEGER) AS %1)").arg(type)};
  }
  if (is({"weekday", "dw"}))
    return DatePartForm{QStringLiteral("(CAST(strftime('%w'"), QStringLiteral(") AS INTEGER) + 1)")};
  if (is({"quarter", "qq", "q"}))
    return DatePartForm{QStringLiteral("((CAST(strftime('%m'"), QStringLiteral(") AS INTEGER) + 2) / 3)")};
  return std::nullopt;
}

}  // namespace

QString TranslateToSqlite(const QString& statement, SqliteTarget target) {
  const QList<Token> tokens = Tokenize(statement);
  if (!MayNeedRewrite(tokens)) return statement;
  QString out;
  out.reserve(statement.size() + 32);
  bool statementStart = true;          // no significant token yet in this statement
  int depth = 0;                       // parentheses open
  QList<QPair<int, QString>> closers;  // text to write after the parenthesis closing that depth
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (!t.Significant()) {
      out += t.text;
      continue;
    }
    const bool atStart = statementStart;
    statementStart = t.IsPunct(QLatin1Char(';'));
    const qsizetype next = NextSignificant(tokens, i + 1);
    const Token* following = next < tokens.size() ? &tokens[next] : nullptr;
    const bool call = following && following->IsPunct(QLatin1Char('('));

    if (t.IsPunct(QLatin1Char('('))) {
      ++depth;
      out += t.text;
    } else if (t.IsPunct(QLatin1Char(')'))) {
      if (!closers.isEmpty() && closers.last().first == depth)
        out += closers.takeLast().second;
      else
        out += t.text;
      --depth;
    } else if (t.type == TokenType::String) {
      out += t.text[0] == QLatin1Char('\'') ? t.text : t.text.mid(1);
    } else if (atStart && t.Is("SET") && following && IsSessionOption(*following)) {
      // A session option: dropped up to the end of its line, or with its semicolon.
      qsizetype j = i;
      while (j < tokens.size() && !tokens[j].IsPunct(QLatin1Char(';')) &&
             !(tokens[j].type == TokenType::Blank && tokens[j].text.contains(QLatin1Char('\n'))))
        ++j;
      const bool semicolon = j < tokens.size() && tokens[j].IsPunct(QLatin1Char(';'));
      i = semicolon ? j : j - 1;
      statementStart = true;
    } else if ((t.Is("BEGIN") || t.Is("COMMIT") || t.Is("ROLLBACK")) && following &&
               (following->Is("TRAN") || following->Is("TRANSACTION"))) {
      out += t.text;
      i = next;
    } else if (t.Is("GETDATE") && call) {
      const qsizetype close = NextSignificant(tokens, next + 1);
      if (close < tokens.size() && tokens[close].IsPunct(QLatin1Char(')'))) {
        out += target == SqliteTarget::EmbeddedEngine
                   ? QStringLiteral("tv_getdate()")
                   : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
        i = close;
      } else {
        out += t.text;
      }
    } else if (t.Is("ISNULL") && call) {
      out += QStringLiteral("IFNULL");
    } else if (t.Is("LEN") && call) {
      out += QStringLiteral("LENGTH");
    } else if ((t.Is("DATEPART") || t.Is("DATENAME")) && call) {
      const qsizetype part = NextSignificant(tokens, next + 1);
      const auto form = part < tokens.size() && tokens[part].type == TokenType::Word
                            ? DatePartFormFor(t.text, tokens[part].text)
                            : std::nullopt;
      if (form) {
        out += form->prefix;
        ++depth;
        closers.append({depth, form->suffix});
        i = part;
      } else {
        out += t.text;
      }
    } else if (t.Is("CONVERT") && call) {
      // CONVERT(date, x): the day of a date-time, which SQLite's date() gives as ISO text.
      const qsizetype type = NextSignificant(tokens, next + 1);
      const qsizetype comma = type < tokens.size() ? NextSignificant(tokens, type + 1) : tokens.size();
      if (comma < tokens.size() && tokens[type].Is("date") && tokens[comma].IsPunct(QLatin1Char(','))) {
        out += QStringLiteral("date(");
        ++depth;
        i = comma;
      } else {
        out += t.text;
      }
    } else if (t.Is("INFORMATION_SCHEMA") && following && following->IsPunct(QLatin1Char('.'))) {
      const qsizetype table = NextSignificant(tokens, next + 1);
      if (table < tokens.size() && tokens[table].Is("TABLES")) {
        out += QLatin1String(kInformationSchemaTables);
        i = table;
      } else {
        out += t.text;
      }
    } else {
      out += t.text;
    }
  }
  return out;
}

QStringList SplitStatements(const QString& batch) {
  QStringList statements;
  QString current;
  bool hasContent = false;
  for (const Token& t : Tokenize(batch)) {
    if (t.IsPunct(QLatin1Char(';'))) {
      if (hasContent) statements.append(current);
      current.clear();
      hasContent = false;
      continue;
    }
    current += t.text;
    if (t.Significant()) hasContent = true;
  }
  if (hasContent) statements.append(current);
  return statements;
}

QStringList StatementWords(const QString& batch) {
  QStringList words;
  for (const Token& t : Tokenize(batch))
    if (t.type == TokenType::Word) words.append(t.text.toString());
  return words;
}
