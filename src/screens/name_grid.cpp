// The name screen's character grid: its pages, one character a cell, read row by row:
// the kana in the order of their table, two of its columns to a row.
#include "screens/name_grid.h"

namespace {

// clang-format off
const char* const kKana[kGridCells] = {
    "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ",
    "さ", "し", "す", "せ", "そ", "た", "ち", "つ", "て", "と",
    "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ",
    "ま", "み", "む", "め", "も", "ら", "り", "る", "れ", "ろ",
    "や", "ゆ", "よ", "わ", "を", "ん", "ー", "！", "？", "・",
    "が", "ぎ", "ぐ", "げ", "ご", "ざ", "じ", "ず", "ぜ", "ぞ",
    "だ", "ぢ", "づ", "で", "ど", "ば", "び", "ぶ", "べ", "ぼ",
    "ぱ", "ぴ", "ぷ", "ぺ", "ぽ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ",
    "っ", "ゃ", "ゅ", "ょ", "ゎ", "", "", "", "", "",
};

// Cells match kKana's order, so turning the page keeps the same sound under the cursor; only ヴ, at
// row 8, column 5, has no partner there. Unused cells are written as "" because one left out would
// be a null pointer, and callers read cell[0] unchecked.
const char* const kKatakana[kGridCells] = {
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ",
    "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ", "テ", "ト",
    "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ",
    "マ", "ミ", "ム", "メ", "モ", "ラ", "リ", "ル", "レ", "ロ",
    "ヤ", "ユ", "ヨ", "ワ", "ヲ", "ン", "ー", "！", "？", "・",
    "ガ", "ギ", "グ", "ゲ", "ゴ", "ザ", "ジ", "ズ", "ゼ", "ゾ",
    "ダ", "ヂ", "ヅ", "デ", "ド", "バ", "ビ", "ブ", "ベ", "ボ",
    "パ", "ピ", "プ", "ペ", "ポ", "ァ", "ィ", "ゥ", "ェ", "ォ",
    "ッ", "ャ", "ュ", "ョ", "ヮ", "ヴ", "", "", "", "",
};

// Each small letter sits three rows below its capital: "A" is cell 0, "a" cell 30.
const char* const kLetters[kGridCells] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
    "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "-", "_", ".", "!",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
    "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z", "?", "#", "&", "+",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "'", "@", "*", "/", ":", "~", "=", "(", ")", ",",
    "", "", "", "", "", "", "", "", "", "",
};
// clang-format on

}  // namespace

// The result is never null and points to a string literal, so it stays valid and nobody frees it.
const char* grid_cell(int page, int row, int column) {
    // Column is checked apart from row, since column 10 of row 0 would otherwise read row 1's
    // first cell.
    if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) {
        return "";
    }
    // Any other page number falls back to the kana.
    const char* const* cells = page == KatakanaPage ? kKatakana
                               : page == LetterPage ? kLetters
                                                    : kKana;
    // Row 2, column 3 is cell 23: ね, ネ or "X" by page.
    return cells[row * kGridColumns + column];
}
