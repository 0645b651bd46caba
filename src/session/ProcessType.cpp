/*
 * Maps each ProcessType kind to its four spellings through one table. Output indexes the table by
 * the kind, while parsing searches it linearly. Parsing is exact and case-sensitive, and it
 * returns None only as the fallback, never by a match.
 */
#include "session/ProcessType.h"

namespace {
struct Spellings {
  ProcessType::Kind kind;
  const char* word;
  const char* displayName;
  const char* storedName;
  const char* keyName;
};

// The rows must stay in the enum's order, because SpellingsOf indexes this array by the kind's
// integer value.
constexpr Spellings kSpellings[] = {
    {ProcessType::Kind::None, "", "", "", ""},
    {ProcessType::Kind::Borrowing, "Borrowing", "Borrowing", "Borrowing", "Borrowing"},
    {ProcessType::Kind::DocDel, "Doc Del", "Document Delivery", "Doc Delivery", "DocDel"},
    {ProcessType::Kind::Lending, "Lending", "Lending", "Lending", "Lending"},
    {ProcessType::Kind::EFTS, "EFTS", "EFTS", "EFTS", "EFTS"},
};

const Spellings& SpellingsOf(ProcessType::Kind kind) { return kSpellings[static_cast<int>(kind)]; }

template <typename Spelling>
ProcessType Find(const QString& name, Spelling spelling) {
  for (const Spellings& s : kSpellings)
    if (s.kind != ProcessType::Kind::None && name == QLatin1String(spelling(s))) return ProcessType(s.kind);
  return ProcessType();
}
}  // namespace

ProcessType ProcessType::FromWord(const QString& word) {
  return Find(word, [](const Spellings& s) { return s.word; });
}

ProcessType ProcessType::FromDisplayName(const QString& name) {
  return Find(name, [](const Spellings& s) { return s.displayName; });
}

ProcessType ProcessType::FromStoredName(const QString& name) {
  const ProcessType stored = Find(name, [](const Spellings& s) { return s.storedName; });
  // Falls back to display names so that an older setting such as "Document Delivery" still gives
  // DocDel.
  return stored.IsNone() ? FromDisplayName(name) : stored;
}

QString ProcessType::Word() const { return QLatin1String(SpellingsOf(kind_).word); }
QString ProcessType::DisplayName() const { return QLatin1String(SpellingsOf(kind_).displayName); }
QString ProcessType::StoredName() const { return QLatin1String(SpellingsOf(kind_).storedName); }
QString ProcessType::KeyName() const { return QLatin1String(SpellingsOf(kind_).keyName); }
