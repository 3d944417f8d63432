// The name screen's character grid: kana, katakana, and letters with digits, the same size
// each, so that the cursor keeps its cell when the page changes.
#pragma once

#include "game/name_entry.h"

constexpr int kGridColumns = 10;
constexpr int kGridRows = 9;
constexpr int kGridCells = kGridColumns * kGridRows;

// The character (UTF-8) in a cell of a page, or "" for an empty cell or one off the grid.
const char* grid_cell(int page, int row, int column);
