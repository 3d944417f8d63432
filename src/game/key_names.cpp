/*
 * Translates between scan codes and key names through one constant table, searched from the top in
 * both directions. The on-screen label uses the same lookup except for the four arrow keys, and
 * turns a missing name into a printable mark. The strings handed out are literals, so callers must
 * not free them.
 */
#include "game/key_names.h"

#include <cstring>

namespace {

struct Named {
    int scan_code;
    const char* name;
};

// Codes and names each occur once, so the name found for a code leads back to that code. Code 0
// must stay out of the table, because key_of_name returns it for no match.
constexpr Named kNames[] = {
    {1, "ESC"},       {2, "1"},         {3, "2"},       {4, "3"},        {5, "4"},
    {6, "5"},         {7, "6"},         {8, "7"},       {9, "8"},        {10, "9"},
    {11, "0"},        {12, "MINUS"},    {13, "EQUALS"}, {14, "BACKSPACE"}, {15, "TAB"},
    {16, "Q"},        {17, "W"},        {18, "E"},      {19, "R"},       {20, "T"},
    {21, "Y"},        {22, "U"},        {23, "I"},      {24, "O"},       {25, "P"},
    {26, "LBRACKET"}, {27, "RBRACKET"}, {28, "ENTER"},  {29, "LCTRL"},   {30, "A"},
    {31, "S"},        {32, "D"},        {33, "F"},      {34, "G"},       {35, "H"},
    {36, "J"},        {37, "K"},        {38, "L"},      {39, "SEMICOLON"}, {40, "QUOTE"},
    {41, "GRAVE"},    {42, "LSHIFT"},   {43, "BACKSLASH"}, {44, "Z"},    {45, "X"},
    {46, "C"},        {47, "V"},        {48, "B"},      {49, "N"},       {50, "M"},
    {51, "COMMA"},    {52, "PERIOD"},   {53, "SLASH"},  {54, "RSHIFT"},  {55, "KP*"},
    {56, "LALT"},     {57, "SPACE"},    {58, "CAPSLOCK"}, {59, "F1"},    {60, "F2"},
    {61, "F3"},       {62, "F4"},       {63, "F5"},     {64, "F6"},      {65, "F7"},
    {66, "F8"},       {67, "F9"},       {68, "F10"},    {71, "KP7"},     {72, "KP8"},
    {73, "KP9"},      {74, "KP-"},      {75, "KP4"},    {76, "KP5"},     {77, "KP6"},
    {78, "KP+"},      {79, "KP1"},      {80, "KP2"},    {81, "KP3"},     {82, "KP0"},
    {83, "KP."},      {87, "F11"},      {88, "F12"},    {156, "KPENTER"}, {157, "RCTRL"},
    {181, "KP/"},     {184, "RALT"},    {199, "HOME"},  {200, "UP"},     {201, "PAGEUP"},
    {203, "LEFT"},    {205, "RIGHT"},   {207, "END"},   {208, "DOWN"},   {209, "PAGEDOWN"},
    {210, "INSERT"},  {211, "DELETE"},
};

}  // namespace

const char* key_name(int scan_code) {
    for (const Named& named : kNames) {
        if (named.scan_code == scan_code) {
            return named.name;
        }
    }
    return nullptr;
}

int key_of_name(const char* name, int length) {
    for (const Named& named : kNames) {
        // The length test keeps a prefix from matching: without it "E" with length 1 would stop at
        // "ESC" and give 1 instead of 18. It runs first, so a negative length never reaches
        // strncmp, and name needs no zero byte at its end.
        if (static_cast<int>(std::strlen(named.name)) == length &&
            std::strncmp(named.name, name, static_cast<std::size_t>(length)) == 0) {
            return named.scan_code;
        }
    }
    return 0;
}

const char* key_label(int scan_code) {
    switch (scan_code) {
        // Answered before the table, which holds "UP" for 200. The arrow is for display only:
        // key_of_name has no row for it.
        case 200:
            return "↑";
        case 203:
            return "←";
        case 205:
            return "→";
        case 208:
            return "↓";
        default:
            break;
    }
    const char* name = key_name(scan_code);
    return name != nullptr ? name : "?";
}
