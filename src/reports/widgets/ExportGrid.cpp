/*
 * Asks the user for an export file and writes the grid's on-screen arrangement there, in the
 * format picked from the dialog filter the user chose.
 */
#include "reports/widgets/ExportGrid.h"

#include "platform/Ui.h"
#include "reports/Exporters.h"
#include "reports/widgets/DataGrid.h"

namespace {

// ExportSaveDialog: its filters in order; the chosen one decides the format.
SaveFileRequest ExportSaveDialog() {
  SaveFileRequest request;
  request.caption = QStringLiteral("Export Data");
  request.filters = {QStringLiteral("Excel Spreadsheet (*.xls)"), QStringLiteral("HTML (*.html)"),
                     QStringLiteral("Text (*.txt)"), QStringLiteral("XML (*.xml)"), QStringLiteral("All Files (*.*)")};
  request.defaultSuffix = QStringLiteral("xls");
  return request;
}

// filterIndex counts from 1 in the order ExportSaveDialog lists its filters: 1 is Excel, 2 is HTML
// and 4 is XML, while 3 (Text), 5 (All Files) and any other index fall to Text.
ExportFormat FormatOfFilter(int filterIndex) {
  switch (filterIndex) {
    case 1:
      return ExportFormat::Xls;
    case 2:
      return ExportFormat::Html;
    case 4:
      return ExportFormat::Xml;
    default:
      return ExportFormat::Text;  // "Text" and "All Files"
  }
}

}  // namespace

void ExportGrid(const DataGrid& Grid, QWidget* owner) {
  const SaveFileChoice choice = CurrentUi().SaveFileAs(owner, ExportSaveDialog());
  // An empty name is taken as a cancelled dialog, and nothing is written.
  if (choice.fileName.isEmpty()) return;
  ExportDataset(Grid.ArrangedData(), choice.fileName, FormatOfFilter(choice.filterIndex));
}
