// Fills a board with many players for the load program: each with one run on stage 1, in
// one bulk write (not through the server, which would take hours for a million).
#pragma once

#include <string>
#include <vector>

// Adds `players` players named seed<n>, each with a run on stage 1 of a time spread over
// 20 to 200 seconds, to the database that --database names; the schema is the server's
// own. The runs' replays are the given bytes' first byte only: the load never reads them.
bool seed_board(const std::string& database, int players, const std::vector<unsigned char>& replay,
                std::string& error);
