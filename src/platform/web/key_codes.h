// The names that browsers give physical keys (KeyboardEvent.code) as USB HID usages, the
// numbering the desktop's scan-code table maps into, so both read keys through one table.
#pragma once

namespace key_codes {

// The USB HID usage of a KeyboardEvent.code name ("KeyZ", "ArrowLeft", ...), 0 for a name
// with no usage or a null name.
int usage_of_code(const char* code);

}  // namespace key_codes
