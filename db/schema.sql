-- The embedded database: every table and column the program reads or writes.
-- Text columns compare without regard to letter case, as the site database does; money
-- columns are declared MONEY so that they read as money; dates are ISO text.

CREATE TABLE Customization (
  CustKey TEXT COLLATE NOCASE,
  NVTGC TEXT COLLATE NOCASE,
  Value TEXT COLLATE NOCASE
);

CREATE TABLE LocalInfo (
  NVTGC TEXT COLLATE NOCASE,
  SystemName TEXT COLLATE NOCASE,
  SystemURL TEXT COLLATE NOCASE,
  InstitutionName TEXT COLLATE NOCASE,
  LibraryName TEXT COLLATE NOCASE,
  QORVSymbol TEXT COLLATE NOCASE,
  DoclineSymbol TEXT COLLATE NOCASE,
  GeneralContactName TEXT COLLATE NOCASE,
  GeneralPhone TEXT COLLATE NOCASE,
  GeneralEMailAddress TEXT COLLATE NOCASE,
  GeneralAddress1 TEXT COLLATE NOCASE,
  GeneralAddress2 TEXT COLLATE NOCASE,
  GeneralCity TEXT COLLATE NOCASE,
  GeneralState TEXT COLLATE NOCASE,
  GeneralZip TEXT COLLATE NOCASE,
  GeneralCountry TEXT COLLATE NOCASE,
  GeneralFax TEXT COLLATE NOCASE,
  GeneralHours TEXT COLLATE NOCASE,
  BillingContactName TEXT COLLATE NOCASE,
  BillingPhone TEXT COLLATE NOCASE,
  BillingEMailAddress TEXT COLLATE NOCASE,
  BillingAddress1 TEXT COLLATE NOCASE,
  BillingAddress2 TEXT COLLATE NOCASE,
  BillingCity TEXT COLLATE NOCASE,
  BillingState TEXT COLLATE NOCASE,
  BillingZip TEXT COLLATE NOCASE,
  BillingFax TEXT COLLATE NOCASE,
  BillingHours TEXT COLLATE NOCASE,
  BorrowingContactName TEXT COLLATE NOCASE,
  BorrowingPhone TEXT COLLATE NOCASE,
  BorrowingEMailAddress TEXT COLLATE NOCASE,
  BorrowingAddress1 TEXT COLLATE NOCASE,
  BorrowingAddress2 TEXT COLLATE NOCASE,
  BorrowingCity TEXT COLLATE NOCASE,
  BorrowingState TEXT COLLATE NOCASE,
  BorrowingZip TEXT COLLATE NOCASE,
  BorrowingFax TEXT COLLATE NOCASE,
  BorrowingHours TEXT COLLATE NOCASE,
  BorrowingArielAddress TEXT COLLATE NOCASE,
  LendingContactName TEXT COLLATE NOCASE,
  LendingPhone TEXT COLLATE NOCASE,
  LendingEMailAddress TEXT COLLATE NOCASE,
  LendingAddress1 TEXT COLLATE NOCASE,
  LendingAddress2 TEXT COLLATE NOCASE,
  LendingCity TEXT COLLATE NOCASE,
  LendingState TEXT COLLATE NOCASE,
  LendingZip TEXT COLLATE NOCASE,
  LendingFax TEXT COLLATE NOCASE,
  LendingHours TEXT COLLATE NOCASE,
  LendingArielAddress TEXT COLLATE NOCASE,
  DocDelContactName TEXT COLLATE NOCASE,
  DocDelPhone TEXT COLLATE NOCASE,
  DocDelEMailAddress TEXT COLLATE NOCASE,
  DocDelAddress1 TEXT COLLATE NOCASE,
  DocDelAddress2 TEXT COLLATE NOCASE,
  DocDelCity TEXT COLLATE NOCASE,
  DocDelState TEXT COLLATE NOCASE,
  DocDelZip TEXT COLLATE NOCASE,
  DocDelFax TEXT COLLATE NOCASE,
  DocDelHours TEXT COLLATE NOCASE,
  DocDelArielAddress TEXT COLLATE NOCASE
);

CREATE TABLE Staff (
  Username TEXT COLLATE NOCASE,
  Password TEXT COLLATE NOCASE,
  NVTGC TEXT COLLATE NOCASE,
  TallyvexAccessBorrowing TEXT COLLATE NOCASE,
  TallyvexAccessDocDel TEXT COLLATE NOCASE,
  TallyvexAccessLending TEXT COLLATE NOCASE
);

CREATE TABLE ReportQueries (
  ReportNumber INTEGER,
  ReportName TEXT COLLATE NOCASE,
  ReportCategory TEXT COLLATE NOCASE,
  ProcessType TEXT COLLATE NOCASE,
  NVTGC TEXT COLLATE NOCASE,
  ReportQuery1 TEXT COLLATE NOCASE,
  ReportQuery2 TEXT COLLATE NOCASE,
  ReportQuery3 TEXT COLLATE NOCASE,
  ReportQuery4 TEXT COLLATE NOCASE,
  InternalReportName TEXT COLLATE NOCASE
);

-- InvoiceNumber holds an invoice number (or the empty text of an unlinked request). It is an
-- INTEGER column so that joins with the invoice tables' integer numbers can use its index;
-- the empty text is kept as it is.
CREATE TABLE Transactions (
  TransactionNumber INTEGER,
  ProcessType TEXT COLLATE NOCASE,
  Username TEXT COLLATE NOCASE,
  InternalAcctNo INTEGER,
  InvoiceNumber INTEGER,
  LendingLibrary TEXT COLLATE NOCASE,
  LenderAddressNumber INTEGER,
  ILLNumber TEXT COLLATE NOCASE,
  RequestType TEXT COLLATE NOCASE,
  DocumentType TEXT COLLATE NOCASE,
  MaxCost TEXT COLLATE NOCASE,
  Pages INTEGER,
  Rush TEXT COLLATE NOCASE,
  ShippingOptions TEXT COLLATE NOCASE,
  BillingAmount MONEY,
  QSFCost MONEY,
  BaseFee MONEY,
  PerPage MONEY,
  Patron TEXT COLLATE NOCASE,
  LoanTitle TEXT COLLATE NOCASE,
  LoanAuthor TEXT COLLATE NOCASE,
  LoanDate TEXT COLLATE NOCASE,
  PhotoJournalTitle TEXT COLLATE NOCASE,
  PhotoJournalVolume TEXT COLLATE NOCASE,
  PhotoJournalIssue TEXT COLLATE NOCASE,
  PhotoJournalYear TEXT COLLATE NOCASE,
  PhotoJournalInclusivePages TEXT COLLATE NOCASE,
  PhotoArticleTitle TEXT COLLATE NOCASE,
  PhotoArticleAuthor TEXT COLLATE NOCASE,
  TransactionStatus TEXT COLLATE NOCASE,
  TransactionDate DATETIME
);

CREATE TABLE TestModeTransactions (
  TransactionNumber INTEGER,
  InvoiceNumber INTEGER
);

CREATE TABLE Billing (
  TransactionNumber INTEGER,
  InternalNo INTEGER,
  Amount MONEY,
  BillingDate DATETIME,
  Processed TEXT COLLATE NOCASE,
  Note TEXT COLLATE NOCASE
);

CREATE TABLE BillingDetails (
  TransactionNumber INTEGER,
  ChargeName TEXT COLLATE NOCASE,
  ChargeDate DATETIME,
  ChargeBase MONEY,
  ChargeUnit MONEY,
  ChargeAmount MONEY,
  ChargeQty TEXT COLLATE NOCASE
);

CREATE TABLE BillingDefaults (
  ProcessType TEXT COLLATE NOCASE,
  DocumentType TEXT COLLATE NOCASE,
  Category TEXT COLLATE NOCASE,
  Range1Pages INTEGER,
  Range2Pages INTEGER,
  Range1Amount MONEY,
  Range2Amount MONEY,
  Range3Amount MONEY
);

CREATE TABLE billingservicelevels (
  ProcessType TEXT COLLATE NOCASE,
  ServiceLevel TEXT COLLATE NOCASE,
  Amount MONEY
);

CREATE TABLE billingshippingfees (
  ProcessType TEXT COLLATE NOCASE,
  ShippingMethod TEXT COLLATE NOCASE,
  Amount MONEY
);

CREATE TABLE BillingAdditions (
  AdditionName TEXT COLLATE NOCASE,
  Range1Pages INTEGER,
  Range2Pages INTEGER,
  Range1Amount MONEY,
  Range2Amount MONEY,
  Range3Amount MONEY,
  BaseFee MONEY
);

-- Request history: the program inserts without a column list, so exactly these four
-- columns, in this order.

CREATE TABLE History (
  TransactionNumber INTEGER,
  DateTime DATETIME,
  Entry TEXT COLLATE NOCASE,
  Username TEXT COLLATE NOCASE
);

CREATE TABLE Users (
  Username TEXT COLLATE NOCASE,
  LastName TEXT COLLATE NOCASE,
  FirstName TEXT COLLATE NOCASE,
  Organization TEXT COLLATE NOCASE,
  Status TEXT COLLATE NOCASE,
  Department TEXT COLLATE NOCASE,
  EMailAddress TEXT COLLATE NOCASE,
  Phone TEXT COLLATE NOCASE,
  Fax TEXT COLLATE NOCASE,
  Address TEXT COLLATE NOCASE,
  Address2 TEXT COLLATE NOCASE,
  City TEXT COLLATE NOCASE,
  State TEXT COLLATE NOCASE,
  Zip TEXT COLLATE NOCASE,
  SAddress TEXT COLLATE NOCASE,
  SAddress2 TEXT COLLATE NOCASE,
  SCity TEXT COLLATE NOCASE,
  SState TEXT COLLATE NOCASE,
  SZip TEXT COLLATE NOCASE,
  ArticleBillingCategory TEXT COLLATE NOCASE,
  LoanBillingCategory TEXT COLLATE NOCASE
);

CREATE TABLE UserAccounts (
  InternalNo INTEGER,
  Username TEXT COLLATE NOCASE,
  AccountName TEXT COLLATE NOCASE,
  AccountNumber TEXT COLLATE NOCASE,
  Description TEXT COLLATE NOCASE
);

CREATE TABLE LenderAddresses (
  LenderString TEXT COLLATE NOCASE,
  AddressNumber INTEGER,
  LibraryName TEXT COLLATE NOCASE,
  EFTS TEXT COLLATE NOCASE,
  OverrideQSF TEXT COLLATE NOCASE,
  ArticleBillingCategory TEXT COLLATE NOCASE,
  LoanBillingCategory TEXT COLLATE NOCASE,
  Phone TEXT COLLATE NOCASE,
  Fax TEXT COLLATE NOCASE,
  EMailAddress TEXT COLLATE NOCASE,
  Address1 TEXT COLLATE NOCASE,
  Address2 TEXT COLLATE NOCASE,
  Address3 TEXT COLLATE NOCASE,
  Address4 TEXT COLLATE NOCASE,
  BAddress1 TEXT COLLATE NOCASE,
  BAddress2 TEXT COLLATE NOCASE,
  BAddress3 TEXT COLLATE NOCASE,
  BAddress4 TEXT COLLATE NOCASE
);

CREATE TABLE InvoiceSessions (
  InvoiceNumber INTEGER,
  NVTGC TEXT COLLATE NOCASE,
  ProcessType TEXT COLLATE NOCASE,
  InvoiceType TEXT COLLATE NOCASE,
  DateGenerated DATETIME,
  CustomerName TEXT COLLATE NOCASE,
  CustomerSymbol TEXT COLLATE NOCASE,
  CustomerNumber TEXT COLLATE NOCASE,
  BeginDate DATETIME,
  EndDate DATETIME,
  TotalAmount MONEY,
  BalanceDue MONEY,
  Status TEXT COLLATE NOCASE,
  StatusDate DATETIME
);

CREATE TABLE InvoiceDetails (
  InvoiceNumber INTEGER,
  DetailType TEXT COLLATE NOCASE,
  DetailNumber INTEGER,
  ItemAmount MONEY,
  Citation TEXT COLLATE NOCASE,
  BillingDetails TEXT COLLATE NOCASE,
  ILLNumber TEXT COLLATE NOCASE,
  PaymentNumber INTEGER
);

CREATE TABLE InvoicePayments (
  InvoiceNumber INTEGER,
  PaymentNumber INTEGER,
  PaymentAmount MONEY,
  PaymentDate DATETIME,
  PaymentMethod TEXT COLLATE NOCASE,
  ReferenceNumber TEXT COLLATE NOCASE,
  PaymentNotes TEXT COLLATE NOCASE,
  Staff TEXT COLLATE NOCASE
);

CREATE TABLE InvoiceTracking (
  InvoiceNumber INTEGER,
  TrackingDate DATETIME,
  Status TEXT COLLATE NOCASE,
  Staff TEXT COLLATE NOCASE
);

CREATE TABLE EFTSSessions (
  NVTGC TEXT COLLATE NOCASE,
  BeginDate DATETIME,
  EndDate DATETIME,
  GeneratedDate DATETIME,
  SiteCount INTEGER,
  RecordsCount INTEGER,
  TotalAmount MONEY
);

CREATE TABLE TestModeInvoiceSessions (
  InvoiceNumber INTEGER,
  NVTGC TEXT COLLATE NOCASE,
  ProcessType TEXT COLLATE NOCASE,
  InvoiceType TEXT COLLATE NOCASE,
  DateGenerated DATETIME,
  CustomerName TEXT COLLATE NOCASE,
  CustomerSymbol TEXT COLLATE NOCASE,
  CustomerNumber TEXT COLLATE NOCASE,
  BeginDate DATETIME,
  EndDate DATETIME,
  TotalAmount MONEY,
  BalanceDue MONEY,
  Status TEXT COLLATE NOCASE,
  StatusDate DATETIME
);

CREATE TABLE TestModeInvoiceDetails (
  InvoiceNumber INTEGER,
  DetailType TEXT COLLATE NOCASE,
  DetailNumber INTEGER,
  ItemAmount MONEY,
  Citation TEXT COLLATE NOCASE,
  BillingDetails TEXT COLLATE NOCASE,
  ILLNumber TEXT COLLATE NOCASE,
  PaymentNumber INTEGER
);

CREATE TABLE TestModeInvoicePayments (
  InvoiceNumber INTEGER,
  PaymentNumber INTEGER,
  PaymentAmount MONEY,
  PaymentDate DATETIME,
  PaymentMethod TEXT COLLATE NOCASE,
  ReferenceNumber TEXT COLLATE NOCASE,
  PaymentNotes TEXT COLLATE NOCASE,
  Staff TEXT COLLATE NOCASE
);

CREATE TABLE TestModeInvoiceTracking (
  InvoiceNumber INTEGER,
  TrackingDate DATETIME,
  Status TEXT COLLATE NOCASE,
  Staff TEXT COLLATE NOCASE
);

CREATE TABLE TestModeEFTSSessions (
  NVTGC TEXT COLLATE NOCASE,
  BeginDate DATETIME,
  EndDate DATETIME,
  GeneratedDate DATETIME,
  SiteCount INTEGER,
  RecordsCount INTEGER,
  TotalAmount MONEY
);

-- Invoice tables of the earlier invoice format: read for numbering and the billing period.

CREATE TABLE BorrowingInvoices (
  InvoiceNumber INTEGER,
  NVTGC TEXT COLLATE NOCASE,
  CustomerSymbol TEXT COLLATE NOCASE,
  CustomerNumber TEXT COLLATE NOCASE,
  BeginDate DATETIME,
  EndDate DATETIME,
  TotalAmount MONEY,
  BalanceDue MONEY,
  Status TEXT COLLATE NOCASE
);

CREATE TABLE LendingInvoices (
  InvoiceNumber INTEGER,
  NVTGC TEXT COLLATE NOCASE,
  CustomerSymbol TEXT COLLATE NOCASE,
  CustomerNumber TEXT COLLATE NOCASE,
  BeginDate DATETIME,
  EndDate DATETIME,
  TotalAmount MONEY,
  BalanceDue MONEY,
  Status TEXT COLLATE NOCASE
);

-- Indexes for the joins and lookups the program runs. Without planner statistics SQLite takes
-- any index whose first column is compared for equality, so no index begins with a column of a
-- few values (ProcessType): the charges of a period are found through their billing date,
-- invoices through their number, sessions through their process type and end date.
CREATE INDEX ixCustomizationKey ON Customization (CustKey, NVTGC);
CREATE INDEX ixStaffUsername ON Staff (Username);
CREATE INDEX ixLocalInfoSite ON LocalInfo (NVTGC);
CREATE INDEX ixReportQueriesType ON ReportQueries (ProcessType, ReportCategory);
CREATE UNIQUE INDEX ixTransactionsNumber ON Transactions (TransactionNumber);
CREATE INDEX ixTransactionsInvoice ON Transactions (InvoiceNumber);
CREATE INDEX ixTransactionsLender ON Transactions (LendingLibrary, LenderAddressNumber);
CREATE INDEX ixTestModeTransactionsInvoice ON TestModeTransactions (InvoiceNumber);
CREATE INDEX ixTestModeTransactionsNumber ON TestModeTransactions (TransactionNumber);
CREATE INDEX ixBillingTransaction ON Billing (TransactionNumber, InternalNo);
CREATE INDEX ixBillingDate ON Billing (BillingDate, TransactionNumber, InternalNo, Amount, Processed);
CREATE INDEX ixBillingDetailsTransaction ON BillingDetails (TransactionNumber);
CREATE INDEX ixHistoryTransaction ON History (TransactionNumber);
CREATE UNIQUE INDEX ixUsersUsername ON Users (Username);
CREATE INDEX ixUserAccountsNumber ON UserAccounts (InternalNo);
CREATE UNIQUE INDEX ixLenderAddressesKey ON LenderAddresses (LenderString, AddressNumber);
CREATE INDEX ixBorrowingInvoicesNumber ON BorrowingInvoices (InvoiceNumber);
CREATE INDEX ixLendingInvoicesNumber ON LendingInvoices (InvoiceNumber);
CREATE UNIQUE INDEX ixInvoiceSessionsNumber ON InvoiceSessions (InvoiceNumber);
CREATE INDEX ixInvoiceSessionsProcess ON InvoiceSessions (ProcessType, EndDate, BeginDate, DateGenerated, NVTGC);
CREATE INDEX ixInvoiceSessionsPeriod ON InvoiceSessions (ProcessType, BeginDate, EndDate);
CREATE INDEX ixInvoiceDetailsInvoice ON InvoiceDetails (InvoiceNumber, DetailNumber);
CREATE INDEX ixInvoiceDetailsNumber ON InvoiceDetails (DetailNumber);
CREATE UNIQUE INDEX ixInvoicePaymentsInvoice ON InvoicePayments (InvoiceNumber, PaymentNumber);
CREATE INDEX ixInvoiceTrackingInvoice ON InvoiceTracking (InvoiceNumber, TrackingDate);
CREATE INDEX ixEFTSSessionsSite ON EFTSSessions (NVTGC, BeginDate);
CREATE UNIQUE INDEX ixTestModeInvoiceSessionsNumber ON TestModeInvoiceSessions (InvoiceNumber);
CREATE INDEX ixTestModeInvoiceSessionsProcess ON TestModeInvoiceSessions (ProcessType, EndDate, BeginDate, DateGenerated, NVTGC);
CREATE INDEX ixTestModeInvoiceSessionsPeriod ON TestModeInvoiceSessions (ProcessType, BeginDate, EndDate);
CREATE INDEX ixTestModeInvoiceDetailsInvoice ON TestModeInvoiceDetails (InvoiceNumber, DetailNumber);
CREATE INDEX ixTestModeInvoiceDetailsNumber ON TestModeInvoiceDetails (DetailNumber);
CREATE UNIQUE INDEX ixTestModeInvoicePaymentsInvoice ON TestModeInvoicePayments (InvoiceNumber, PaymentNumber);
CREATE INDEX ixTestModeInvoiceTrackingInvoice ON TestModeInvoiceTracking (InvoiceNumber, TrackingDate);
CREATE INDEX ixTestModeEFTSSessionsSite ON TestModeEFTSSessions (NVTGC, BeginDate);

-- The schema's version: a database of an earlier version is upgraded when it is opened.
PRAGMA user_version = 2;
