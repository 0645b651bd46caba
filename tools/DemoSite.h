#pragma once
#include <QString>

// Fills a freshly created embedded database with the demo site.
void FillDemoSite(const QString& databasePath);
