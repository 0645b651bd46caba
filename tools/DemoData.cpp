/*
 * Holds the fixed contents of the demo site as constant tables in an anonymous namespace and hands
 * each one out as a read-only span from namespace demo. The tables point at one another by key
 * rather than by position. Accounts and requests name patrons by username, and requests name
 * accounts by number, libraries by symbol plus address number, and citations by index into the
 * citation table. Charge lines and undetailed charges name a request by its number. The arrays
 * have static storage, so the spans stay valid for the whole run and no call has to come first.
 */
#include "tools/DemoData.h"

// The demo site "ILL": a small university library that borrows for its patrons (Borrowing),
// copies from its own collection for paying customers (Doc Del) and lends to partner
// libraries (Lending), three of which settle through EFTS.
//
// Every charge follows the site's own schedules below, so that the charges window shows the
// same figures when it recalculates a request:
//   standard charges = base fee + pages priced range by range (ChargeDefaults),
//   a service level or shipping method adds its fixed amount (ServiceLevels, ShippingFees),
//   an addition adds pages x its rate + its base fee (Additions),
//   copyright fees = base fee + per-page fee.
// A few charges were stored as a total only, without their lines, and a few requests carry no
// page count, as the wider system leaves some of them.

namespace demo {
namespace {

// Site settings as key and value pairs. The BillingItemPrintDetails values are templates in which
// each <#Name> marks a request field. The three invoice keys name the same files that
// write-invoice-projects writes (BorrowingInvoice.rav and the others), so the demo and that
// command agree on file names. The key names follow BillingMonthlyInvoice{ProcessType}, with the
// process type spelled without the space that Doc Del has in the requests.
const SiteKey kSiteKeys[] = {
    {"BillingItemPrintDetailsBorrowing", "<#RequestType> <#ILLNumber> for <#Patron>: <#PhotoArticleTitle><#LoanTitle>"},
    {"BillingItemPrintDetailsDocDel",
     "Copy <#TransactionNumber> for <#Patron>: <#PhotoArticleTitle> (<#PhotoJournalTitle>, <#PhotoJournalYear>)"},
    {"BillingItemPrintDetailsLending",
     "<#RequestType> <#ILLNumber> (<#LendingLibrary>): <#PhotoArticleTitle><#LoanTitle>, <#PhotoJournalTitle><#LoanAuthor>"},
    // The built-in invoice documents (report projects in the documents folder), so that the
    // demo prints without office software.
    {"BillingMonthlyInvoiceBorrowing", "BorrowingInvoice.rav"},
    {"BillingMonthlyInvoiceDocDel", "DocDelInvoice.rav"},
    {"BillingMonthlyInvoiceLending", "LendingInvoice.rav"},
    {"EFTSSHID", "ILLDEMO"},
    {"EFTSLIBID", "DEMOLIB"},
    {"SharedServerSupport", "No"},
    {"TallyvexLive", "Yes"},
    {"EFTSActive", "Yes"},
    {"QSFSupport", "Yes"},
};

// Contact details in groups of keys for General, Billing, Borrowing, Lending and DocDel, each
// group with the same suffixes such as Phone, City and Hours. Only General has a Country key, and
// only Borrowing, Lending and DocDel have an ArielAddress key.
const SiteInfo kSiteInformation[] = {
    {"SystemName", "Tallyvex Demo"},
    {"SystemURL", "https://ill.demo-university.example/"},
    {"InstitutionName", "Demo University"},
    {"LibraryName", "Demo University Library"},
    {"QORVSymbol", "DEMO"},
    {"DoclineSymbol", "DEMOLIB"},
    {"GeneralContactName", "Ruth Alvarez"},
    {"GeneralPhone", "555-0100"},
    {"GeneralEMailAddress", "library@demo-university.example"},
    {"GeneralAddress1", "100 Library Way"},
    {"GeneralAddress2", "Main Library, Ground Floor"},
    {"GeneralCity", "Springfield"},
    {"GeneralState", "ST"},
    {"GeneralZip", "10001"},
    {"GeneralCountry", "United States"},
    {"GeneralFax", "555-0101"},
    {"GeneralHours", "Mon-Fri 8:00-18:00"},
    {"BillingContactName", "Tom Becker"},
    {"BillingPhone", "555-0110"},
    {"BillingEMailAddress", "billing@demo-university.example"},
    {"BillingAddress1", "100 Library Way"},
    {"BillingAddress2", "Library Business Office"},
    {"BillingCity", "Springfield"},
    {"BillingState", "ST"},
    {"BillingZip", "10001"},
    {"BillingFax", "555-0111"},
    {"BillingHours", "Mon-Fri 9:00-16:00"},
    {"BorrowingContactName", "Nadia Kerr"},
    {"BorrowingPhone", "555-0120"},
    {"BorrowingEMailAddress", "borrowing@demo-university.example"},
    {"BorrowingAddress1", "100 Library Way"},
    {"BorrowingAddress2", "Interlibrary Loan, Room 12"},
    {"BorrowingCity", "Springfield"},
    {"BorrowingState", "ST"},
    {"BorrowingZip", "10001"},
    {"BorrowingFax", "555-0121"},
    {"BorrowingHours", "Mon-Fri 8:30-17:00"},
    {"BorrowingArielAddress", "192.0.2.20"},
    {"LendingContactName", "Owen Price"},
    {"LendingPhone", "555-0130"},
    {"LendingEMailAddress", "lending@demo-university.example"},
    {"LendingAddress1", "100 Library Way"},
    {"LendingAddress2", "Interlibrary Loan, Room 14"},
    {"LendingCity", "Springfield"},
    {"LendingState", "ST"},
    {"LendingZip", "10001"},
    {"LendingFax", "555-0131"},
    {"LendingHours", "Mon-Fri 8:30-17:00"},
    {"LendingArielAddress", "192.0.2.21"},
    {"DocDelContactName", "Grace Lee"},
    {"DocDelPhone", "555-0140"},
    {"DocDelEMailAddress", "docdel@demo-university.example"},
    {"DocDelAddress1", "100 Library Way"},
    {"DocDelAddress2", "Document Delivery, Room 16"},
    {"DocDelCity", "Springfield"},
    {"DocDelState", "ST"},
    {"DocDelZip", "10001"},
    {"DocDelFax", "555-0141"},
    {"DocDelHours", "Mon-Fri 9:00-17:00"},
    {"DocDelArielAddress", "192.0.2.22"},
};

// Billing categories: patrons are "Faculty", "Student" or "Corporate"; partner libraries
// "Standard", "Reciprocal" (no charge) or "Consortium".
const Patron kPatrons[] = {
    // The site itself, owner of the lending requests.
    {"ILL", "Interlibrary Loan", "Lending", "Demo University Library", "Library", "Interlibrary Loan",
     "lending@demo-university.example", "555-0130", "100 Library Way", "Interlibrary Loan, Room 14", "Springfield", "ST",
     "10001", "100 Library Way", "Interlibrary Loan, Room 14", "Springfield", "ST", "10001", nullptr, nullptr},
    {"jsmith", "Smith", "Jane", "Demo University", "Faculty", "Biology", "jane.smith@demo-university.example",
     "555-0142", "12 Elm Street", "Apt 3", "Springfield", "ST", "10002", "Biology Building, Room 210",
     "Demo University", "Springfield", "ST", "10003", "Faculty", "Faculty"},
    {"obrien", "O'Brien", "Patrick", "Demo University", "Graduate", "History",
     "patrick.obrien@demo-university.example", "555-0177", "48 Harbour Road", nullptr, "Springfield", "ST", "10004",
     "History Department, Hall B", "Demo University", "Springfield", "ST", "10003", "Student", "Student"},
    {"mgarcia", "Garcia", "Maria", "Springfield General Hospital", "Staff", "Pharmacy",
     "maria.garcia@sgh.example", "555-0188", "7 Orchard Lane", nullptr, "Springfield", "ST", "10005",
     "Springfield General Hospital, Pharmacy", "1 Hospital Plaza", "Springfield", "ST", "10006", "Faculty", "Faculty"},
    {"lchen", "Chen", "Li", "Demo University", "Undergraduate", "Geology", "li.chen@demo-university.example",
     "555-0199", "230 College Avenue", "Room 4B", "Springfield", "ST", "10003", "230 College Avenue", "Room 4B",
     "Springfield", "ST", "10003", "Student", "Student"},
    {"acme", "Acme Pharmaceuticals", "Accounts Payable", "Acme Pharmaceuticals Ltd.", "External", "Research Library",
     "library@acme-pharma.example", "555-0250", "900 Industrial Parkway", "Building C", "Riverton", "ST", "10020",
     "Acme Research Library", "900 Industrial Parkway, Building C", "Riverton", "ST", "10020", "Corporate",
     "Corporate"},
};

// Patron accounts keyed by number; requests name an account by that number. The Borrowing and Doc
// Del reports join billing rows on the account as well (InternalAcctNo against InternalNo), and
// report 1 groups by it, so a patron with two accounts gets one row per account. One patron holds
// accounts 101 and 102: requests 1001 and 1003 go to the first, and 1002 and 1008 to the second.
// Every lending request is booked to kLendingAccount, owned by the site's own ILL patron.
const Account kAccounts[] = {
    {kLendingAccount, "ILL", "Lending", "ILL-LEND", "Charges to partner libraries"},
    {101, "jsmith", "Personal", "JS-0101", "Billed to the patron"},
    // Jane Smith's second account: her charges are invoiced per account.
    {102, "jsmith", "Grant BIO-2291", "BIO-2291", "Research grant of the Biology department"},
    {103, "obrien", "Personal", "PO-0103", "Billed to the patron"},
    {104, "mgarcia", "Pharmacy department", "PH-7781", "Cost centre of the hospital pharmacy"},
    {105, "lchen", "Personal", "LC-0105", "Billed to the patron"},
    {106, "acme", "Corporate account", "ACME-0042", "Invoiced monthly"},
};

// Partner libraries keyed by symbol and address number. A symbol may appear more than once, as
// RIVU does with addresses 1 and 2, and a request picks one through its address field. After the
// name come two Yes/No columns, the first being the EFTS one the reports test and the second the
// OverrideQSF one. Then come two billing categories matched against the Lending rows of the charge
// defaults, three contact values and two address blocks of up to four lines, where nullptr leaves
// a line empty.
const Library kLibraries[] = {
    {"NWMED", 1, "Northwest Medical Center Library", "Yes", "No", "Standard", "Standard", "555-0201", "555-0202",
     "ill@nwmed.example", {"Northwest Medical Center Library", "2200 Hospital Drive", "Lakeview, ST 10040", nullptr},
     {"Accounts Payable", "Northwest Medical Center", "PO Box 4400", "Lakeview, ST 10041"}},
    {"HARBOR", 1, "Harbor General Hospital Library", "Yes", "No", "Standard", "Standard", "555-0211", "555-0212",
     "library@harborgeneral.example", {"Harbor General Hospital", "Medical Library", "15 Quay Street", "Port Ellis, ST 10050"},
     {"Harbor General Hospital", "Finance Office", "15 Quay Street", "Port Ellis, ST 10050"}},
    // Riverside has two addresses: the main library and its health sciences branch, each
    // invoiced on its own. Their EFTS column is empty, which counts as "No".
    {"RIVU", 1, "Riverside University Library", nullptr, nullptr, "Standard", "Standard", "555-0221", "555-0222",
     "ill@riverside.example", {"Riverside University Library", "Interlibrary Loan", "1 University Drive", "Riverside, ST 10060"},
     {"Riverside University", "Library Accounts", "1 University Drive", "Riverside, ST 10060"}},
    {"RIVU", 2, "Riverside University Health Sciences Library", nullptr, nullptr, "Standard", "Standard", "555-0231",
     "555-0232", "hsl-ill@riverside.example",
     {"Health Sciences Library", "Riverside University", "40 Medical Campus Road", "Riverside, ST 10061"},
     {"Riverside University", "Health Sciences Library Office", "40 Medical Campus Road", "Riverside, ST 10061"}},
    {"LAKECO", 1, "Lakeside College Library", "No", "No", "Reciprocal", "Reciprocal", "555-0241", "555-0242",
     "library@lakeside.example", {"Lakeside College Library", "5 Shore Road", "Lakeside, ST 10070", nullptr},
     {"Lakeside College Library", "5 Shore Road", "Lakeside, ST 10070", nullptr}},
    // A reciprocal partner that settles through EFTS: its charges are zero, so it counts as a
    // site of the EFTS file without giving a record.
    {"BAYMED", 1, "Bayview Medical Library", "Yes", "No", "Reciprocal", "Reciprocal", "555-0261", "555-0262",
     "ill@bayview.example", {"Bayview Medical Library", "8 Harbour Road", "Bayview, ST 10090", nullptr},
     {"Bayview Medical Library", "8 Harbour Road", "Bayview, ST 10090", nullptr}},
    // The state library bills QSF requests like any other (OverrideQSF).
    {"STATEL", 1, "Capital State Library", "No", "Yes", "Consortium", "Consortium", "555-0251", "555-0252",
     "ill@statelibrary.example", {"Capital State Library", "Government Square", "Capital City, ST 10080", nullptr},
     {"Capital State Library", "Business Services", "Government Square", "Capital City, ST 10080"}},
};

const Citation kCitations[] = {
    /* 0 */ {"Mitochondrial fission in dividing epithelial cells", "Okafor, A.", "Journal of Cellular Dynamics", "41", "3", "2023", "212-229"},
    /* 1 */ {"Soil carbon after wildfire: a ten-year survey", "Lindqvist, E.", "Quarterly Review of Soil Science", "18", "2", "2021", "77-94"},
    /* 2 */ {"A History of the Atlantic Salt Trade", "Keane, M.", nullptr, nullptr, nullptr, "1998", nullptr},
    /* 3 */ {"Tenant farmers and the land agitation in County Clare", "O'Sullivan, D.", "Irish Rural History Review", "12", "1", "2019", "5-31"},
    /* 4 */ {"Field Guide to Coastal Wetlands", "Moreau, C.", nullptr, nullptr, nullptr, "2016", nullptr},
    /* 5 */ {"Dosing errors in paediatric wards", "Hale, R.; Ito, K.", "Annals of Clinical Pharmacy", "57", "9", "2022", "1001-1012"},
    /* 6 */ {"Stability of reconstituted antibiotics", "Brandt, P.", "Pharmaceutical Practice Letters", "9", "4", "2020", "44-58"},
    // A book chapter is copied like an article: the book's title stands in the journal field.
    /* 7 */ {"Preclinical toxicology", "Ruiz, T.", "Handbook of Drug Development", nullptr, nullptr, "2018", "301-330"},
    /* 8 */ {"Outcomes of early mobilisation after hip surgery", "Nakamura, Y.", "Journal of Orthopaedic Nursing", "33", "6", "2024", "410-418"},
    /* 9 */ {"Principles of Pharmacology", "Adeyemi, F.", nullptr, nullptr, nullptr, "2015", nullptr},
    /* 10 */ {"Groundwater recharge in karst aquifers", "Petrov, I.", "Hydrology Letters", "27", "11", "2022", "1550-1561"},
    /* 11 */ {"The Medieval Hospital", "Carver, L.", nullptr, nullptr, nullptr, "2009", nullptr},
    /* 12 */ {"Famine relief committees, 1846-1848", "Ni Bhriain, S.", "Irish Rural History Review", "10", "2", "2017", "133-150"},
    /* 13 */ {"Excipient interactions in oral suspensions", "Varga, Z.", "Pharmaceutical Practice Letters", "10", "1", "2021", "3-6"},
    /* 14 */ {"Neonatal jaundice screening in rural clinics", "Abara, C.", "Journal of Perinatal Care", "15", "2", "2023", "88-101"},
    /* 15 */ {"Hand hygiene compliance audits", "Strand, M.", "Clinical Infection Practice", "8", "5", "2022", "240-247"},
    /* 16 */ {"Pressure ulcer prevention bundles", "Quinn, B.", "Journal of Wound Care Nursing", "22", "7", "2024", "301-316"},
    /* 17 */ {"Sepsis alerts in emergency departments", "Lund, H.", "Emergency Care Reports", "31", "1", "2023", "12-19"},
    /* 18 */ {"Sediment transport in braided rivers", "Oyelaran, T.", "Hydrology Letters", "26", "3", "2021", "310-329"},
    /* 19 */ {"Anatomy of the Human Hand", "Ferreira, J.", nullptr, nullptr, nullptr, "2012", nullptr},
    /* 20 */ {"Tendon repair outcomes", "Kowalski, A.", "Journal of Hand Surgery Research", "14", "4", "2020", "199-203"},
    /* 21 */ {"Reading habits of first-year students", "Byrne, E.", "College Library Quarterly", "45", "2", "2019", "60-77"},
    /* 22 */ {"Riparian buffers and nitrate loss", "Sato, M.", "Quarterly Review of Soil Science", "19", "1", "2022", "1-12"},
    /* 23 */ {"Atlas of State Railways", "Hughes, R.", nullptr, nullptr, nullptr, "1987", nullptr},
    /* 24 */ {"Rail freight and rural towns, 1880-1920", "Dunne, P.", "Journal of Transport History Studies", "33", "2", "2018", "145-184"},
    /* 25 */ {"Nurse staffing and falls on medical wards", "Ortiz, L.", "Journal of Clinical Nursing Practice", "19", "8", "2023", "512-520"},
    /* 26 */ {"Oral anticoagulants in the elderly", "Fischer, H.", "Geriatric Pharmacotherapy", "11", "2", "2022", "77-86"},
    // A title typed with a line break in it; the EFTS file writes it on one line.
    /* 27 */ {"Atlas of Tropical Dermatology\r\nSecond Edition", "Mbeki, N.", nullptr, nullptr, nullptr, "2014", nullptr},
};

// Borrowing 1001-1008, Doc Del 2001-2005, Lending 3001-3015. Loans count as one page, the
// quantity their per-item rate is charged for.
const Request kRequests[] = {
    // number, type, patron, account, library, address, document type, citation, pages, service level, shipping,
    // maximum cost, for, billed (months back, day), processed, note
    {1001, "Borrowing", "jsmith", 101, "RIVU", 1, "Article", 0, 12, "Regular", "Electronic", "25.00", "Smith, Jane", {2, 6}, "No", nullptr},
    {1002, "Borrowing", "jsmith", 102, "STATEL", 1, "Article", 1, 35, "Rush", "Electronic", "40.00", "Smith, Jane", {2, 20}, "No", "Charged to the department's grant"},
    {1003, "Borrowing", "jsmith", 101, "NWMED", 1, "Book", 2, 1, "Regular", "Mail", "20.00", "Smith, Jane", {1, 9}, "No", nullptr},
    {1004, "Borrowing", "obrien", 103, "LAKECO", 1, "Article", 3, 8, "Regular", "Electronic", "15.00", "O'Brien, Patrick", {1, 15}, "No", nullptr},
    {1005, "Borrowing", "obrien", 103, "RIVU", 2, "Book", 4, kNoPageCount, "Regular", "Courier", "30.00", "O'Brien, Patrick", {0, 3}, "No", nullptr},
    {1006, "Borrowing", "lchen", 105, "HARBOR", 1, "Article", 10, 60, "Regular", "Electronic", "25.00", "Chen, Li", {1, 27}, "No", nullptr},
    {1007, "Borrowing", "mgarcia", 104, "NWMED", 1, "Article", 8, 22, "Regular", "Electronic", "30.00", "Garcia, Maria", {0, 5}, "No", "Copyright fee paid to the publisher"},
    {1008, "Borrowing", "jsmith", 102, "STATEL", 1, "Book", 11, 1, "Rush", "Courier", "50.00", "Smith, Jane", {0, 8}, "No", nullptr},

    {2001, "Doc Del", "acme", 106, nullptr, 0, "Article", 5, 15, "Regular", "Email", "50.00", "Dr. R. Patel", {2, 10}, "No", nullptr},
    {2002, "Doc Del", "acme", 106, nullptr, 0, "Book Chapter", 7, 30, "Rush", "Fax", "75.00", "Dr. R. Patel", {1, 4}, "No", nullptr},
    {2003, "Doc Del", "obrien", 103, nullptr, 0, "Article", 12, 6, "Regular", "Mail", "10.00", "O'Brien, Patrick", {1, 21}, "No", nullptr},
    {2004, "Doc Del", "mgarcia", 104, nullptr, 0, "Article", 6, 45, "Regular", "Email", "40.00", "Garcia, Maria", {0, 2}, "No", "Scanned from a bound volume"},
    {2005, "Doc Del", "acme", 106, nullptr, 0, "Article", 13, kNoPageCount, "Regular", "Email", "20.00", "Dr. R. Patel", {0, 9}, "No", nullptr},

    {3001, "Lending", nullptr, kLendingAccount, "NWMED", 1, "Article", 14, 14, "Regular", "Electronic", "25.00", "Dr. K. Nguyen", {1, 6}, "No", nullptr},
    {3002, "Lending", nullptr, kLendingAccount, "NWMED", 1, "Book", 9, 1, "Regular", "Mail", "30.00", "T. Walsh", {1, 18}, "No", nullptr},
    {3003, "Lending", nullptr, kLendingAccount, "NWMED", 1, "Article", 15, 8, "Regular", "Electronic", "25.00", "Dr. K. Nguyen", {1, 24}, "No", "Credit: the first copy sent was illegible"},
    {3004, "Lending", nullptr, kLendingAccount, "HARBOR", 1, "Article", 16, 25, "Rush", "Electronic", "40.00", "S. Amari", {1, 12}, "No", nullptr},
    {3005, "Lending", nullptr, kLendingAccount, "HARBOR", 1, "Article", 17, 8, "Regular", "Electronic", "25.00", "S. Amari", {2, 16}, "No", nullptr},
    {3006, "Lending", nullptr, kLendingAccount, "RIVU", 1, "Article", 18, 20, "Regular", "Mail", "30.00", "Prof. D. Haas", {2, 8}, "No", nullptr},
    {3007, "Lending", nullptr, kLendingAccount, "RIVU", 2, "Book", 19, 1, "Regular", "Courier", "40.00", "M. Rossi", {1, 11}, "No", nullptr},
    {3008, "Lending", nullptr, kLendingAccount, "RIVU", 2, "Article", 20, 5, "Regular", "Electronic", "20.00", "M. Rossi", {0, 4}, "No", nullptr},
    // Reciprocal partner: the charge is zero.
    {3009, "Lending", nullptr, kLendingAccount, "LAKECO", 1, "Article", 21, 18, "Regular", "Electronic", "0.00", "J. Park", {1, 20}, "No", "Reciprocal agreement"},
    // Settled through QSF: never invoiced.
    {3010, "Lending", nullptr, kLendingAccount, "RIVU", 1, "Article", 22, 12, "Regular", "Electronic", "QSF 15.00", "Prof. D. Haas", {0, 6}, "QSF", nullptr},
    // Asked for through QSF, but the state library overrides QSF: billed as usual.
    {3011, "Lending", nullptr, kLendingAccount, "STATEL", 1, "Book", 23, 1, "Regular", "Mail", "QSF", "Reference desk", {2, 22}, "No", nullptr},
    {3012, "Lending", nullptr, kLendingAccount, "STATEL", 1, "Article", 24, 40, "Regular", "Electronic", "30.00", "Reference desk", {0, 7}, "No", nullptr},
    // EFTS libraries last month: a zero charge of the reciprocal partner, a QSF charge (left
    // out of the EFTS file), and a loan whose title holds a line break, for a patron whose
    // name needs the file's code page.
    {3013, "Lending", nullptr, kLendingAccount, "BAYMED", 1, "Article", 25, 9, "Regular", "Electronic", "0.00", "A. Costa", {1, 14}, "No", "Reciprocal agreement"},
    {3014, "Lending", nullptr, kLendingAccount, "NWMED", 1, "Article", 26, 10, "Regular", "Electronic", "QSF 10.00", "Dr. K. Nguyen", {1, 9}, "QSF", nullptr},
    {3015, "Lending", nullptr, kLendingAccount, "HARBOR", 1, "Book", 27, 1, "Regular", "Mail", "30.00", "Dr. Zoë Ångström", {1, 21}, "No", nullptr},
};

const ChargeLine kChargeLines[] = {
    // request, charge name, base fee, per-page fee, quantity, total
    {1001, "Standard Charges", "0.00", "0.20", "12", "2.40"},
    {1002, "Standard Charges", "0.00", "0.15", "35", "6.25"},
    {1002, "Service Level - Rush", "10.00", "0.00", "1", "10.00"},
    {1003, "Standard Charges", "0.00", "8.00", "1", "8.00"},
    {1003, "Shipping Fees - Mail", "3.50", "0.00", "1", "3.50"},
    {1005, "Standard Charges", "0.00", "5.00", "1", "5.00"},
    {1005, "Shipping Fees - Courier", "12.00", "0.00", "1", "12.00"},
    {1006, "Standard Charges", "0.00", "0.05", "60", "4.90"},
    {1007, "Standard Charges", "0.00", "0.15", "22", "4.30"},
    {1007, "Copyright Fees", "2.00", "0.50", "22", "2.50"},
    {1008, "Standard Charges", "0.00", "8.00", "1", "8.00"},
    {1008, "Service Level - Rush", "10.00", "0.00", "1", "10.00"},
    {1008, "Shipping Fees - Courier", "12.00", "0.00", "1", "12.00"},

    {2001, "Standard Charges", "2.00", "0.40", "15", "9.00"},
    {2002, "Standard Charges", "2.00", "0.50", "30", "18.00"},
    {2002, "Service Level - Rush", "15.00", "0.00", "1", "15.00"},
    {2002, "Shipping Fees - Fax", "2.00", "0.00", "1", "2.00"},
    {2003, "Standard Charges", "0.00", "0.15", "6", "0.90"},
    {2003, "Shipping Fees - Mail", "4.00", "0.00", "1", "4.00"},
    {2004, "Standard Charges", "0.00", "0.10", "45", "7.00"},
    {2004, "Scanning", "1.00", "0.20", "45", "10.00"},
    {2005, "Standard Charges", "2.00", "0.50", "4", "4.00"},

    {3001, "Standard Charges", "5.00", "0.20", "14", "8.30"},
    {3002, "Standard Charges", "0.00", "15.00", "1", "15.00"},
    {3002, "Shipping Fees - Mail", "5.00", "0.00", "1", "5.00"},
    // The credit: a negative base fee typed by staff on the adjustment line.
    {3003, "Credit Adjustment", "-5.00", "0.00", "1", "-5.00"},
    {3004, "Standard Charges", "5.00", "0.20", "25", "10.50"},
    {3004, "Service Level - Rush", "12.00", "0.00", "1", "12.00"},
    {3005, "Standard Charges", "5.00", "0.25", "8", "7.00"},
    {3006, "Standard Charges", "5.00", "0.20", "20", "9.50"},
    {3006, "Shipping Fees - Mail", "5.00", "0.00", "1", "5.00"},
    {3007, "Standard Charges", "0.00", "15.00", "1", "15.00"},
    {3007, "Shipping Fees - Courier", "15.00", "0.00", "1", "15.00"},
    {3008, "Standard Charges", "5.00", "0.25", "5", "6.25"},
    {3010, "Standard Charges", "5.00", "0.20", "12", "7.90"},
    {3011, "Standard Charges", "0.00", "10.00", "1", "10.00"},
    {3011, "Shipping Fees - Mail", "5.00", "0.00", "1", "5.00"},
    {3012, "Standard Charges", "5.00", "0.10", "40", "9.50"},
    {3013, "Standard Charges", "0.00", "0.00", "9", "0.00"},
    {3014, "Standard Charges", "5.00", "0.25", "10", "7.50"},
    {3015, "Standard Charges", "0.00", "15.00", "1", "15.00"},
    {3015, "Shipping Fees - Mail", "5.00", "0.00", "1", "5.00"},
};

// These requests have no lines in ChargeLines, yet their totals still follow the schedules. 1004
// is a Student article of 8 pages at 0.10, giving 0.80, and 3009 is a lending article to a
// Reciprocal partner, whose rates are all zero.
const UndetailedCharge kUndetailedCharges[] = {
    {1004, "0.80"},
    {3009, "0.00"},
};

// Borrowing and Doc Del look their row up by the request's DocumentType and the patron's
// category; Lending by the request's RequestType ("Article" or "Loan") and the library's.
const ChargeDefault kChargeDefaults[] = {
    {"Borrowing", "Article", "Faculty", 20, 50, "0.20", "0.15", "0.10"},
    {"Borrowing", "Article", "Student", 20, 50, "0.10", "0.08", "0.05"},
    {"Borrowing", "Book", "Faculty", 1, 1, "8.00", "8.00", "8.00"},
    {"Borrowing", "Book", "Student", 1, 1, "5.00", "5.00", "5.00"},
    {"Doc Del", "Article", "Corporate", 10, 40, "0.50", "0.40", "0.30"},
    {"Doc Del", "Article", "Faculty", 10, 40, "0.20", "0.15", "0.10"},
    {"Doc Del", "Article", "Student", 10, 40, "0.15", "0.12", "0.10"},
    {"Doc Del", "Book Chapter", "Corporate", 10, 40, "0.60", "0.50", "0.40"},
    {"Lending", "Article", "Standard", 10, 50, "0.25", "0.20", "0.15"},
    {"Lending", "Loan", "Standard", 1, 1, "15.00", "15.00", "15.00"},
    {"Lending", "Article", "Reciprocal", 10, 50, "0.00", "0.00", "0.00"},
    {"Lending", "Loan", "Reciprocal", 1, 1, "0.00", "0.00", "0.00"},
    {"Lending", "Article", "Consortium", 10, 50, "0.15", "0.10", "0.08"},
    {"Lending", "Loan", "Consortium", 1, 1, "10.00", "10.00", "10.00"},
};

// Regular adds nothing, so only Rush requests carry a "Service Level - Rush" line: 1002 and 1008
// add 10.00, 2002 adds 15.00 and 3004 adds 12.00, the amount of their own process type.
const Fee kServiceLevels[] = {
    {"Borrowing", "Regular", "0.00"}, {"Borrowing", "Rush", "10.00"},
    {"Doc Del", "Regular", "0.00"},   {"Doc Del", "Rush", "15.00"},
    {"Lending", "Regular", "0.00"},   {"Lending", "Rush", "12.00"},
};

// Electronic and Email cost nothing and the demo gives them no line. Mail, Courier and Fax each
// give a "Shipping Fees - " line named after the method, at the amount of the request's process
// type. For example, Mail adds 3.50 to Borrowing request 1003 and 5.00 to Lending request 3002.
// Doc Del calls its free method Email where the other two say Electronic.
const Fee kShippingFees[] = {
    {"Borrowing", "Electronic", "0.00"}, {"Borrowing", "Mail", "3.50"}, {"Borrowing", "Courier", "12.00"},
    {"Doc Del", "Email", "0.00"},        {"Doc Del", "Fax", "2.00"},    {"Doc Del", "Mail", "4.00"},
    {"Lending", "Electronic", "0.00"},   {"Lending", "Mail", "5.00"},   {"Lending", "Courier", "15.00"},
};

// Each row holds two page limits, three rates and then the base fee. Scanning on request 2004
// charges all 45 pages at its second rate plus the base fee: 45 × 0.20 + 1.00 = 10.00.
const Addition kAdditions[] = {
    {"Photocopying", 20, 100, "0.10", "0.08", "0.05", "0.00"},
    {"Scanning", 20, 100, "0.25", "0.20", "0.15", "1.00"},
    // Rates of zero: staff type the amount of a credit as its base fee.
    {"Credit Adjustment", 0, 0, "0.00", "0.00", "0.00", "0.00"},
    // A fixed fee: its base fee alone, whatever the page count.
    {"Publisher's Permission Fee", 0, 0, "0.00", "0.00", "0.00", "6.00"},
};

// Each row holds the report number, title, process type, statement in several strings and internal
// name. The internal name is what write-report-projects uses for the .rav file, so report 6
// becomes LendingChargesOfPeriod.rav. Period reports keep a BillingDate from the first day up to,
// but not including, the day after the last day. Report 5 counts an empty EFTS column as No
// through ISNULL. Report 7 leaves out QSF and zero amounts, so a reciprocal EFTS library gives no
// record there. Only reports 1 and 3 join Billing on the account as well as the request number.
const Report kReports[] = {
    {1, "Borrowing charges by patron account", "Borrowing",
     {"SELECT t.Username, u.LastName, u.FirstName, t.InternalAcctNo AS Account, COUNT(*) AS Requests, SUM(b.Amount) AS Total",
      "FROM Transactions t INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber AND t.InternalAcctNo = b.InternalNo) INNER JOIN Users u ON t.Username = u.Username",
      "WHERE t.ProcessType = N'Borrowing'",
      "GROUP BY t.Username, u.LastName, u.FirstName, t.InternalAcctNo ORDER BY u.LastName, u.FirstName, t.InternalAcctNo"},
     "BorrowingChargesByAccount"},
    {2, "Borrowing charges of a period", "Borrowing",
     {"SELECT b.BillingDate, t.TransactionNumber, t.ILLNumber, t.Username, t.InternalAcctNo AS Account, t.RequestType, t.LendingLibrary, b.Amount",
      "FROM Transactions t INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber AND t.InternalAcctNo = b.InternalNo)",
      "WHERE t.ProcessType = N'Borrowing' AND b.BillingDate >= N'<#First day (YYYY-MM-DD),{FirstDay}>' AND b.BillingDate < N'<#Day after the last day (YYYY-MM-DD),{DayAfter}>'",
      "ORDER BY b.BillingDate, t.TransactionNumber"},
     "BorrowingChargesOfPeriod"},
    {3, "Document delivery charges by customer", "Doc Del",
     {"SELECT t.Username, u.LastName, u.FirstName, u.Organization, t.InternalAcctNo AS Account, COUNT(*) AS Requests, SUM(b.Amount) AS Total",
      "FROM Transactions t INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber AND t.InternalAcctNo = b.InternalNo) INNER JOIN Users u ON t.Username = u.Username",
      "WHERE t.ProcessType = N'Doc Del'",
      "GROUP BY t.Username, u.LastName, u.FirstName, u.Organization, t.InternalAcctNo ORDER BY u.LastName, u.FirstName, t.InternalAcctNo"},
     "DocDelChargesByCustomer"},
    {4, "Document delivery charges of a period", "Doc Del",
     {"SELECT b.BillingDate, t.TransactionNumber, t.Username, t.InternalAcctNo AS Account, t.DocumentType, t.PhotoJournalTitle, t.Pages, b.Amount",
      "FROM Transactions t INNER JOIN Billing b ON (t.TransactionNumber = b.TransactionNumber AND t.InternalAcctNo = b.InternalNo)",
      "WHERE t.ProcessType = N'Doc Del' AND b.BillingDate >= N'<#First day (YYYY-MM-DD),{FirstDay}>' AND b.BillingDate < N'<#Day after the last day (YYYY-MM-DD),{DayAfter}>'",
      "ORDER BY b.BillingDate, t.TransactionNumber"},
     "DocDelChargesOfPeriod"},
    {5, "Lending charges by library", "Lending",
     {"SELECT t.LendingLibrary, t.LenderAddressNumber, l.LibraryName, ISNULL(l.EFTS, N'No') AS EFTS, COUNT(*) AS Requests, SUM(b.Amount) AS Total",
      "FROM Transactions t INNER JOIN Billing b ON t.TransactionNumber = b.TransactionNumber INNER JOIN LenderAddresses l ON (t.LendingLibrary = l.LenderString AND t.LenderAddressNumber = l.AddressNumber)",
      "WHERE t.ProcessType = N'Lending' AND NOT b.Processed = N'QSF'",
      "GROUP BY t.LendingLibrary, t.LenderAddressNumber, l.LibraryName, l.EFTS ORDER BY t.LendingLibrary, t.LenderAddressNumber"},
     "LendingChargesByLibrary"},
    {6, "Lending charges of a period", "Lending",
     {"SELECT b.BillingDate, t.TransactionNumber, t.ILLNumber, t.LendingLibrary, t.LenderAddressNumber, t.RequestType, t.MaxCost, b.Processed, b.Amount",
      "FROM Transactions t INNER JOIN Billing b ON t.TransactionNumber = b.TransactionNumber",
      "WHERE t.ProcessType = N'Lending' AND b.BillingDate >= N'<#First day (YYYY-MM-DD),{FirstDay}>' AND b.BillingDate < N'<#Day after the last day (YYYY-MM-DD),{DayAfter}>'",
      "ORDER BY b.BillingDate, t.TransactionNumber"},
     "LendingChargesOfPeriod"},
    {7, "EFTS charges by library", "EFTS",
     {"SELECT t.LendingLibrary, t.LenderAddressNumber, l.LibraryName, COUNT(*) AS Records, SUM(b.Amount) AS Total",
      "FROM Transactions t INNER JOIN Billing b ON t.TransactionNumber = b.TransactionNumber INNER JOIN LenderAddresses l ON (t.LendingLibrary = l.LenderString AND t.LenderAddressNumber = l.AddressNumber)",
      "WHERE t.ProcessType = N'Lending' AND l.EFTS = N'Yes' AND NOT b.Processed = N'QSF' AND NOT b.Amount = 0",
      "GROUP BY t.LendingLibrary, t.LenderAddressNumber, l.LibraryName ORDER BY t.LendingLibrary, t.LenderAddressNumber"},
     "EFTSChargesByLibrary"},
    {8, "EFTS charges of a period", "EFTS",
     {"SELECT b.BillingDate, t.ILLNumber, t.TransactionNumber, t.Patron, t.LendingLibrary, t.RequestType, b.Amount",
      "FROM Transactions t INNER JOIN Billing b ON t.TransactionNumber = b.TransactionNumber INNER JOIN LenderAddresses l ON (t.LendingLibrary = l.LenderString AND t.LenderAddressNumber = l.AddressNumber)",
      "WHERE t.ProcessType = N'Lending' AND l.EFTS = N'Yes' AND NOT b.Processed = N'QSF' AND b.BillingDate >= N'<#First day (YYYY-MM-DD),{FirstDay}>' AND b.BillingDate < N'<#Day after the last day (YYYY-MM-DD),{DayAfter}>'",
      "ORDER BY t.LendingLibrary, b.BillingDate, t.TransactionNumber"},
     "EFTSChargesOfPeriod"},
};

}  // namespace

// EFTSActive is Yes, and three libraries are marked for EFTS (NWMED, HARBOR and BAYMED), so the
// EFTS reports find lending requests to list.
std::span<const SiteKey> SiteKeys() { return kSiteKeys; }
// Key and value pairs in a fixed order; no key appears twice, so a lookup by key finds a single
// value.
std::span<const SiteInfo> SiteInformation() { return kSiteInformation; }
// The first entry is the site itself, with nullptr in both category fields. For the others, the
// category, not the status, picks the Borrowing and Doc Del pricing rows: a Staff patron billed as
// Faculty pays Faculty rates, so request 1007 has 22 pages giving 4.00 + 0.30 = 4.30.
std::span<const Patron> Patrons() { return kPatrons; }
// Every account names a patron of Patrons by username, so renaming a patron means changing both
// tables together.
std::span<const Account> Accounts() { return kAccounts; }
// Seven entries for six symbols. A request naming a symbol with an address number missing here
// would drop out of every report that inner-joins LenderAddresses.
std::span<const Library> Libraries() { return kLibraries; }
// Entries 0 to 27; entry 27 holds a CR LF inside its title.
std::span<const Citation> Citations() { return kCitations; }
// Twenty-eight requests in three number ranges. Doc Del requests name no library (nullptr and
// address 0), and lending requests name no patron. Processed is No everywhere except 3010 and
// 3014, which are QSF.
std::span<const Request> Requests() { return kRequests; }
// Several lines may belong to one request; 1008 has three, 8.00, 10.00 and 12.00. Requests 1004
// and 3009 have no line here, since their totals are in UndetailedCharges.
std::span<const ChargeLine> ChargeLines() { return kChargeLines; }
// Each entry pairs a request number with a total written in the same two-decimal form as the
// charge lines.
std::span<const UndetailedCharge> UndetailedCharges() { return kUndetailedCharges; }
// Limits 20 and 50 split pages into ranges 1 to 20, 21 to 50 and 51 upward, as request 1006 shows.
// Book and Loan rows use limits of 1 with equal rates, so a one-page loan costs its first rate,
// such as 8.00 for Faculty Borrowing.
std::span<const ChargeDefault> ChargeDefaults() { return kChargeDefaults; }
// Amounts are strings in two-decimal form, like the charge amounts.
std::span<const Fee> ServiceLevels() { return kServiceLevels; }
// A method's price depends on the process type: Mail costs 3.50 for Borrowing, 4.00 for Doc Del
// and 5.00 for Lending.
std::span<const Fee> ShippingFees() { return kShippingFees; }
// Request 3003 carries only its Credit Adjustment line, so its charge is the -5.00 base fee alone.
std::span<const Addition> Additions() { return kAdditions; }
// Report numbers run from 1 to 8, two per process type for Borrowing, Doc Del, Lending and EFTS.
// One of each pair totals by patron, customer or library, and the other lists a period.
std::span<const Report> Reports() { return kReports; }

}  // namespace demo
