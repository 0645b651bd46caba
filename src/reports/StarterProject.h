#pragma once
#include "reports/ReportProject.h"

class DatabaseConnection;

// Starter report projects: for a catalogue report, a project holding one report named like
// its InternalReportName that lays the statement's columns out as a table, with the site's name
// and address in the header and totals under the money columns. A site starts from it and
// edits the template.

// The report of a starter project for the given columns (only the columns' names and kinds
// count); landscape when the columns are many.
ReportDefinition StarterReport(const QString& internalName, const QString& title, const Dataset& columns);

// The columns of a catalogue report: its statement run read-only with every placeholder given
// its default ("0" where it has none), so that no one is asked.
Dataset StarterColumns(DatabaseConnection& connection, const QString& statement);

// One catalogue report as the starter command lists it.
struct CatalogueReport {
  QString ReportNumber;
  QString ReportName;
  QString InternalReportName;
  QString Statement;
};
// Every billing report of the catalogue, by number.
QList<CatalogueReport> ReadReportCatalogue(DatabaseConnection& connection);
