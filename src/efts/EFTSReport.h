#pragma once
#include "data/Query.h"
#include "reports/ReportProject.h"

#include <QDate>
#include <QString>

class Session;

// The "EFTS" report of a month's EFTS charges: the libraries and their charges, handed to the
// report "EFTS" of the site's report project "Reports/EFTS.rav" as the data sets
// "RvQueryConnectionEFTSMaster" (libraries) and "RvQueryConnectionEFTSDetail" (charges, also
// under each library's row). Unlike the file, it keeps charges of zero.
class EFTSReport {
 public:
  EFTSReport(Session& session, ReportOutput& output);

  // Runs the report for the days BeginDate to EndDate; "EFTS report file not found." when the
  // site has no EFTS report project.
  void GenerateEFTSReport(const QDate& BeginDate, const QDate& EndDate);

  // The project file of the report.
  QString ReportFile() const;

  // The two queries; they stay open until the next run.
  Query RvQueryConnectionEFTSMaster;
  Query RvQueryConnectionEFTSDetail;

  // The folder that holds the report project files; the program's own "Reports" folder unless
  // a test sets another.
  QString ReportsFolder;

  static inline const QString ReportName = QStringLiteral("EFTS");
  static inline const QString MasterName = QStringLiteral("RvQueryConnectionEFTSMaster");
  static inline const QString DetailName = QStringLiteral("RvQueryConnectionEFTSDetail");

 private:
  Session& session_;
  ReportOutput& output_;
};

// The report "EFTS" of a starter project that a site begins with: each EFTS library of the
// month with its charges and their total, and the totals of the month.
ReportDefinition EFTSStarterReport();
