// Checks made on the runner's output paths before the first pass, so that a run of many
// passes never ends with its pictures silently missing.
#pragma once

#include <cstdio>
#include <string>

// Empty when a picture can be written at path now; otherwise why not. Leaves an existing
// file untouched and nothing behind where there was nothing.
std::string why_not_writable(const std::string& path);

// Opens path for the trace, replacing it, without ever waiting on a pipe that nobody reads;
// null with why when it cannot be written.
std::FILE* open_trace_file(const std::string& path, std::string& why);
