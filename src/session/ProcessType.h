#pragma once
#include <QString>
#include <array>

// One of the four kinds of billing the program does, with every spelling it has: the word the
// database and the statements use ("Doc Del"), the name people see ("Document Delivery"), the
// name kept in the user's settings ("Doc Delivery") and the form that site keys, LocalInfo
// columns and file names are built from ("DocDel"). Compare and show process types through
// this type only.
class ProcessType {
 public:
  enum class Kind { None, Borrowing, DocDel, Lending, EFTS };

  constexpr ProcessType() = default;
  constexpr explicit ProcessType(Kind kind) : kind_(kind) {}
  static constexpr ProcessType Borrowing() { return ProcessType(Kind::Borrowing); }
  static constexpr ProcessType DocDel() { return ProcessType(Kind::DocDel); }
  static constexpr ProcessType Lending() { return ProcessType(Kind::Lending); }
  static constexpr ProcessType EFTS() { return ProcessType(Kind::EFTS); }
  // The four in the side bar's order.
  static constexpr std::array<ProcessType, 4> All() { return {Borrowing(), DocDel(), Lending(), EFTS()}; }

  // The process type a spelling names; none for anything else. Letter case counts.
  static ProcessType FromWord(const QString& word);
  static ProcessType FromDisplayName(const QString& name);
  // The stored name, or the display name that the side bar once stored.
  static ProcessType FromStoredName(const QString& name);

  constexpr Kind kind() const { return kind_; }
  constexpr bool IsNone() const { return kind_ == Kind::None; }
  constexpr bool IsLending() const { return kind_ == Kind::Lending; }
  constexpr bool IsEFTS() const { return kind_ == Kind::EFTS; }

  // "Borrowing", "Doc Del", "Lending", "EFTS": the database's word.
  QString Word() const;
  // "Borrowing", "Document Delivery", "Lending", "EFTS": the side bar and captions.
  QString DisplayName() const;
  // "Borrowing", "Doc Delivery", "Lending", "EFTS": the user's "Last Process" setting.
  QString StoredName() const;
  // "Borrowing", "DocDel", "Lending", "EFTS": site keys, LocalInfo columns, file names.
  QString KeyName() const;

  constexpr bool operator==(const ProcessType&) const = default;

 private:
  Kind kind_ = Kind::None;
};
