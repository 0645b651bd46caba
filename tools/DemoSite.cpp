#include "tools/DemoSite.h"

#include "data/SqliteConnection.h"

void FillDemoSite(const QString& databasePath) {
  SqliteConnection database(databasePath);
  database.Run(QStringLiteral("INSERT INTO Customization (CustKey, NVTGC, Value) VALUES (N'TallyvexLive', N'ILL', N'Yes')"));
}
