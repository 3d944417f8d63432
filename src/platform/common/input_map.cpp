// Scan-code table and stick dead zone.
#include "platform/common/input_map.h"

namespace input_map {

namespace {

// Codes above 0x7F are keys of their own, so they must keep all eight bits: 0x1C gives 40 but 0x9C
// gives 88.
struct CodePair {
    int direct_input;
    int usb;
};

// The published DirectInput keyboard codes with the matching USB HID usages.
constexpr CodePair kCodes[] = {
    {0x01, 41},  {0x02, 30}, {0x03, 31},  {0x04, 32},  {0x05, 33},  {0x06, 34},  {0x07, 35},
    {0x08, 36},  {0x09, 37}, {0x0A, 38},  {0x0B, 39},  {0x0C, 45},  {0x0D, 46},  {0x0E, 42},
    {0x0F, 43},  {0x10, 20}, {0x11, 26},  {0x12, 8},   {0x13, 21},  {0x14, 23},  {0x15, 28},
    {0x16, 24},  {0x17, 12}, {0x18, 18},  {0x19, 19},  {0x1A, 47},  {0x1B, 48},  {0x1C, 40},
    {0x1D, 224}, {0x1E, 4},  {0x1F, 22},  {0x20, 7},   {0x21, 9},   {0x22, 10},  {0x23, 11},
    {0x24, 13},  {0x25, 14}, {0x26, 15},  {0x27, 51},  {0x28, 52},  {0x29, 53},  {0x2A, 225},
    {0x2B, 49},  {0x2C, 29}, {0x2D, 27},  {0x2E, 6},   {0x2F, 25},  {0x30, 5},   {0x31, 17},
    {0x32, 16},  {0x33, 54}, {0x34, 55},  {0x35, 56},  {0x36, 229}, {0x37, 85},  {0x38, 226},
    {0x39, 44},  {0x3A, 57}, {0x3B, 58},  {0x3C, 59},  {0x3D, 60},  {0x3E, 61},  {0x3F, 62},
    {0x40, 63},  {0x41, 64}, {0x42, 65},  {0x43, 66},  {0x44, 67},  {0x45, 83},  {0x46, 71},
    {0x47, 95},  {0x48, 96}, {0x49, 97},  {0x4A, 86},  {0x4B, 92},  {0x4C, 93},  {0x4D, 94},
    {0x4E, 87},  {0x4F, 89}, {0x50, 90},  {0x51, 91},  {0x52, 98},  {0x53, 99},  {0x57, 68},
    {0x58, 69},  {0x9C, 88}, {0x9D, 228}, {0xB5, 84},  {0xB7, 70},  {0xB8, 230}, {0xC5, 72},
    {0xC7, 74},  {0xC8, 82}, {0xC9, 75},  {0xCB, 80},  {0xCD, 79},  {0xCF, 77},  {0xD0, 81},
    {0xD1, 78},  {0xD2, 73}, {0xD3, 76},  {0xDB, 227}, {0xDC, 231}, {0xDD, 101},
};

}  // namespace

// Searches from the start, as the codes have gaps. No row holds usage 0, so 0 can only mean that
// nothing matched.
int sdl_scancode_of(int direct_input_code) {
    for (const CodePair& pair : kCodes) {
        if (pair.direct_input == direct_input_code) {
            return pair.usb;
        }
    }
    return 0;
}

int scale_axis(int sdl_axis_value) {
    // Multiplying first keeps the fraction: 16384 gives 500. Division truncates towards zero, so
    // even -32768 gives -1000, and the clamps below act only on values outside the axis range.
    const int scaled = sdl_axis_value * 1000 / 32767;
    if (scaled < -1000) {
        return -1000;
    }
    return scaled > 1000 ? 1000 : scaled;
}

// Each axis is tested by itself, so a diagonal sets two bits: (400, -500) gives 4 | 8 = 12.
// Positive y is down.
int stick_bits(int scaled_x, int scaled_y) {
    int bits = 0;
    // The comparison is strict, so exactly 350 still counts as centred; from scale_axis, a raw
    // 11501 gives 350 and 11502 gives 351.
    if (scaled_y > kDeadZone) {
        bits |= 1;
    }
    if (scaled_x < -kDeadZone) {
        bits |= 2;
    }
    if (scaled_x > kDeadZone) {
        bits |= 4;
    }
    if (scaled_y < -kDeadZone) {
        bits |= 8;
    }
    return bits;
}

}  // namespace input_map
