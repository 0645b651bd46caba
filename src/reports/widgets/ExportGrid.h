#pragma once

class DataGrid;
class QWidget;

// Exports the grid's rows, as the user arranged its columns, to a file chosen in the export
// save dialog (Excel spreadsheet, HTML, text, XML, or All Files as text). Nothing happens when
// the user cancels; a file that cannot be written raises a FileError naming it.
void ExportGrid(const DataGrid& Grid, QWidget* owner);
