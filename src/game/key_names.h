// The names of the keys, by DirectInput scan code: what the options screen shows for a
// bound key and what the runner's scripts call it.
#pragma once

// The key's name ("A", "F5", "SPACE", "LEFT", ...), or null for a code without one.
const char* key_name(int scan_code);

// The scan code of a name as key_name gives it, or 0 for none.
int key_of_name(const char* name, int length);

// The arrows shown as arrows, every other key by its name; "?" for a code without one.
const char* key_label(int scan_code);
