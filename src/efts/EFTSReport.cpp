/*
 * Runs the EFTS report. Both queries are rebuilt and reopened on the session's connection, the
 * project file is checked, and the two result sets are handed to the report project as master and
 * detail, related on library and address number, before ExecuteReport writes to the output given
 * at construction. EFTSStarterReport supplies the template a site's report project begins with.
 */
#include "efts/EFTSReport.h"

#include "efts/EFTSFile.h"
#include "efts/EFTSSql.h"
#include "platform/Ui.h"
#include "reports/ReportProject.h"
#include "session/Session.h"
#include "session/StatusScope.h"

#include <QFileInfo>

EFTSReport::EFTSReport(Session& session, ReportOutput& output)
    : RvQueryConnectionEFTSMaster(session.Connection),
      RvQueryConnectionEFTSDetail(session.Connection),
      ReportsFolder(ProgramReportsFolder()),
      session_(session),
      output_(output) {}

QString EFTSReport::ReportFile() const { return ReportProjectFile(ReportsFolder, ReportName); }

void EFTSReport::GenerateEFTSReport(const QDate& BeginDate, const QDate& EndDate) {
  const StatusScope status(session_, EFTSFile::StatusText);
  Query& libraries = RvQueryConnectionEFTSMaster;
  // The queries are members and may still be open from the last run, so each is closed and its
  // text cleared before the new statement is added.
  libraries.Close();
  libraries.SQL.Clear();
  EFTSSql::AddLibraries(libraries.SQL, session_, BeginDate, EndDate);
  libraries.Open();

  // Every EFTS library's charges at once, zero charges included; the report relates them.
  Query& charges = RvQueryConnectionEFTSDetail;
  charges.Close();
  charges.SQL.Clear();
  // Called without a library, AddCharges builds one statement over the charges of all the period's
  // EFTS libraries.
  EFTSSql::AddCharges(charges.SQL, session_, BeginDate, EndDate);
  charges.Open();

  const QString reportFile = ReportFile();
  // Both queries have already run when the file is found missing; the run then ends with the
  // message and no report.
  if (!QFileInfo::exists(reportFile)) {
    CurrentUi().MessageBox(session_.OwnerWindow, QStringLiteral("EFTS report file not found."),
                           QStringLiteral("Report Error"), MsgIcon::Error);
    return;
  }
  ReportProject project;
  project.SetProjectFile(reportFile);
  project.Open();
  project.SetDataset(MasterName, libraries.Data());
  project.SetDataset(DetailName, charges.Data());
  // The report relates each library's charges to it.
  project.Relate(MasterName, DetailName, {QStringLiteral("LendingLibrary"), QStringLiteral("LenderAddressNumber")});
  project.ExecuteReport(ReportName, output_);
  project.Close();
}

ReportDefinition EFTSStarterReport() {
  // Sections named after the data sets repeat per row, the detail section nested inside the master
  // one so each library lists only its related charges; the inverted section shows the no-charges
  // line only when the master set is empty.
  return {EFTSReport::ReportName, QStringLiteral("EFTS charges"), QString::fromUtf8(R"(<h2>EFTS charges</h2>
{{#RvQueryConnectionEFTSMaster}}
<h3>{{LendingLibrary}}, address {{LenderAddressNumber}}</h3>
<table width="100%" border="1" cellspacing="0" cellpadding="3">
<tr><th>Request</th><th>ILL number</th><th>Billed</th><th>Patron</th><th>Type</th><th>Processed</th><th>Amount</th></tr>
{{#RvQueryConnectionEFTSDetail}}
<tr><td>{{TransactionNumber}}</td><td>{{ILLNumber}}</td><td>{{BillingDate}}</td><td>{{Patron}}</td><td>{{RequestType}}</td><td>{{Processed}}</td><td align="right">{{Amount}}</td></tr>
{{/RvQueryConnectionEFTSDetail}}
<tr><td colspan="6"><b>{{RvQueryConnectionEFTSDetail_count}} charges</b></td><td align="right"><b>{{RvQueryConnectionEFTSDetail_totals.Amount}}</b></td></tr>
</table>
{{/RvQueryConnectionEFTSMaster}}
{{^RvQueryConnectionEFTSMaster}}<p>No EFTS charges in these days.</p>{{/RvQueryConnectionEFTSMaster}}
<p>{{RvQueryConnectionEFTSMaster_count}} libraries, {{RvQueryConnectionEFTSDetail_count}} charges, {{RvQueryConnectionEFTSDetail_totals.Amount}} in all. Printed {{PrintedDate}}.</p>
)"),
          true};
}
