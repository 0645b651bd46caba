#pragma once
// The rows of the demo site, kept as small tables so that a reader sees the whole site at a
// glance. FillDemoSite (DemoSite.cpp) turns them into rows of the embedded database.
//
// Texts are plain UTF-8; nullptr stands for a NULL column. Amounts are decimal texts with a
// point. Days are given relative to today, so the charges always lie in the last three months.

#include <span>

namespace demo {

// The site code of the demo site. Lending requests carry it as their user name, and the site
// has a Users row of that name, as the requests of every process type belong to a user.
inline constexpr char kSite[] = "ILL";
// The account of lending charges (Billing.InternalNo of every lending request).
inline constexpr int kLendingAccount = 1;

// The page count of a request that has none (its Pages column is NULL).
inline constexpr int kNoPageCount = -1;

// A day in the past: `day` of the month `monthsBack` months before the current one, moved to
// the month's last day when the month is shorter. A day that is not over yet (today or later
// in the current month) becomes yesterday.
struct DayBack {
  int monthsBack;
  int day;
};

struct SiteKey {
  const char* key;
  const char* value;
};

// A LocalInfo column of the site and its value.
struct SiteInfo {
  const char* column;
  const char* value;
};

struct Patron {
  const char* username;
  const char* lastName;
  const char* firstName;
  const char* organization;
  const char* status;
  const char* department;
  const char* email;
  const char* phone;
  const char* address;
  const char* address2;
  const char* city;
  const char* state;
  const char* zip;
  // Shipping address.
  const char* sAddress;
  const char* sAddress2;
  const char* sCity;
  const char* sState;
  const char* sZip;
  const char* articleCategory;
  const char* loanCategory;
};

struct Account {
  int internalNo;
  const char* username;
  const char* accountName;
  const char* accountNumber;
  const char* description;
};

struct Library {
  const char* symbol;
  int addressNumber;
  const char* name;
  const char* efts;         // "Yes": settles through EFTS; nullptr counts as "No"
  const char* overrideQsf;  // "Yes": QSF requests are billed as ordinary ones
  const char* articleCategory;
  const char* loanCategory;
  const char* phone;
  const char* fax;
  const char* email;
  const char* address[4];
  const char* billingAddress[4];
};

// A citation: an article (or a chapter) when `journal` is set, otherwise a book lent as a loan.
// For a book, `year` is the loan date.
struct Citation {
  const char* title;
  const char* author;
  const char* journal;
  const char* volume;
  const char* issue;
  const char* year;
  const char* pages;
};

// One request and its charge. Borrowing and Doc Del requests belong to a patron account;
// lending requests (username nullptr) belong to the site and are charged to the library.
// Borrowing requests name the library that supplied them; Doc Del requests are filled from
// the site's own collection (library nullptr).
struct Request {
  int number;
  const char* processType;
  const char* username;
  int account;
  const char* library;
  int addressNumber;
  const char* documentType;
  int citation;  // index into Citations()
  int pages;     // kNoPageCount: none
  const char* rush;
  const char* shipping;
  const char* maxCost;
  const char* patron;  // the person the request was made for
  DayBack billed;
  const char* processed;  // "QSF" for a charge settled through QSF, else "No"
  const char* note;
};

// One line of a request's charge (BillingDetails); the charge amount is the sum of its lines.
struct ChargeLine {
  int request;
  const char* name;
  const char* base;
  const char* unit;
  const char* quantity;
  const char* amount;
};

// The charge of a request that the wider system stored as a total only, without charge lines.
struct UndetailedCharge {
  int request;
  const char* amount;
};

struct ChargeDefault {
  const char* processType;
  const char* documentType;
  const char* category;
  int range1Pages;
  int range2Pages;
  const char* range1Amount;
  const char* range2Amount;
  const char* range3Amount;
};

// A service level or a shipping method of a process type.
struct Fee {
  const char* processType;
  const char* name;
  const char* amount;
};

struct Addition {
  const char* name;
  int range1Pages;
  int range2Pages;
  const char* range1Amount;
  const char* range2Amount;
  const char* range3Amount;
  const char* baseFee;
};

// A catalogue report. The markers {FirstDay} and {DayAfter} in its pieces stand for the first
// day of the demo charges and for today; they become the defaults of the period prompts.
struct Report {
  int number;
  const char* name;
  const char* processType;
  const char* query[4];
  const char* internalName;
};

std::span<const SiteKey> SiteKeys();
std::span<const SiteInfo> SiteInformation();
std::span<const Patron> Patrons();
std::span<const Account> Accounts();
std::span<const Library> Libraries();
std::span<const Citation> Citations();
std::span<const Request> Requests();
std::span<const ChargeLine> ChargeLines();
std::span<const UndetailedCharge> UndetailedCharges();
std::span<const ChargeDefault> ChargeDefaults();
std::span<const Fee> ServiceLevels();
std::span<const Fee> ShippingFees();
std::span<const Addition> Additions();
std::span<const Report> Reports();

}  // namespace demo
