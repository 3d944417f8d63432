// Bytes from a file or a command line made safe to print: every message that quotes a path or
// a file's content goes through here, so no message carries raw control bytes or broken
// UTF-8 to a terminal.
#pragma once

#include <cstddef>
#include <string>

// Bytes quoted for a message: printable ASCII as it is, everything else escaped ("\x00",
// "\r"), and a text longer than shown_at_most bytes cut short.
std::string quote_bytes(const std::string& bytes, std::size_t shown_at_most = 40);

// The same escapes without the quotes and never cut short, for a path that stands alone
// in a message.
std::string escaped_text(const std::string& bytes);

// quote_bytes into a fixed buffer, for messages that must not allocate (a save that failed
// on the writer's thread): the whole text (nothing cut short) as long as out has room, and
// always ended. The length written.
std::size_t quote_bytes_into(const char* text, char* out, std::size_t size);
