#pragma once
#include "data/Dataset.h"

// The text a result cell shows wherever rows reach people (grids, report documents, text
// exports): money in the currency format, dates in the workstation's short date format, NULL
// as nothing, anything else as its text.
QString CellText(const Dataset& data, int row, int column);

// The cell as a Field, for reading it as a number, money or date.
Field CellField(const Dataset& data, int row, int column);

// True for the columns that hold numbers (shown right-aligned, exported as numbers).
bool IsNumberKind(FieldKind kind);
