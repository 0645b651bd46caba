#pragma once
#include <QString>

// Fills a freshly created embedded database with the demo site "ILL" (tools/DemoData.cpp):
// site keys, site information, the staff member "demo" (password "demo"), patrons, partner
// libraries, charge schedules, report catalogue, and requests of every process type with
// charges in the last three months before today (Clock::Today()). Creates the print folders
// that the site keys name, under Paths::VarnelRoot().
//
// All rows are written in one transaction. The tool fills the database while it is still being
// built beside its final place (CreateEmbeddedDatabase), so a failure leaves no half-filled
// demo behind.
void FillDemoSite(const QString& databasePath);
