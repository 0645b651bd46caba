#include "efts/EFTSReport.h"

#include "efts/EFTSFile.h"
#include "efts/EFTSSql.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "reports/ReportProject.h"
#include "session/Session.h"
#include "session/StatusScope.h"

#include <QDir>
#include <QFileInfo>

EFTSReport::EFTSReport(Session& session, ReportOutput& output)
    : RvQueryConnectionEFTSMaster(session.Connection),
      RvQueryConnectionEFTSDetail(session.Connection),
      ReportsFolder(Paths::ExecutableFolder() + QStringLiteral("Reports")),
      session_(session),
      output_(output) {}

QString EFTSReport::ReportFile() const {
  return QDir::toNativeSeparators(ReportsFolder + QStringLiteral("/") + ReportName + QStringLiteral(".rav"));
}

void EFTSReport::GenerateEFTSReport(const QDate& BeginDate, const QDate& EndDate) {
  const StatusScope status(session_, EFTSFile::StatusText);
  const bool bySite = EFTSSql::BySite(session_);

  Query& libraries = RvQueryConnectionEFTSMaster;
  libraries.Close();
  libraries.SQL.Clear();
  libraries.SQL.Add(QStringLiteral("SELECT DISTINCT "));
  libraries.SQL.Add(QStringLiteral(" t.LendingLibrary, "));
  libraries.SQL.Add(QStringLiteral(" t.LenderAddressNumber "));
  EFTSSql::AddTables(libraries.SQL);
  libraries.SQL.Add(QStringLiteral(" AND t.lendinglibrary = l.lenderstring "));
  libraries.SQL.Add(QStringLiteral(" AND t.LenderAddressNumber = l.AddressNumber "));
  libraries.SQL.Add(QStringLiteral(" AND t.ProcessType = N'Lending'"));
  EFTSSql::AddMonthCharges(libraries.SQL, session_, BeginDate, EndDate);
  if (bySite) libraries.SQL.Add(EFTSSql::SiteLine(session_));
  libraries.SQL.Add(QStringLiteral("ORDER BY t.LendingLibrary, t.LenderAddressNumber "));
  libraries.Open();

  Query& charges = RvQueryConnectionEFTSDetail;
  charges.Close();
  charges.SQL.Clear();
  charges.SQL.Add(QStringLiteral("SELECT * "));
  EFTSSql::AddTables(charges.SQL);
  charges.SQL.Add(QStringLiteral(" AND t.ProcessType = N'Lending'"));
  if (bySite) charges.SQL.Add(EFTSSql::SiteLine(session_));
  charges.SQL.Add(QStringLiteral(" AND LendingLibrary = l.LenderString "));
  charges.SQL.Add(QStringLiteral(" AND t.LenderAddressNumber = l.AddressNumber "));
  EFTSSql::AddMonthCharges(charges.SQL, session_, BeginDate, EndDate);
  charges.SQL.Add(QStringLiteral("ORDER BY t.TransactionNumber "));
  charges.Open();

  const QString reportFile = ReportFile();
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
