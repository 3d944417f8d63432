// The names players choose, as the board shows them.
#pragma once

#include <string>

// Why a name cannot be used, or empty when it can: valid UTF-8, 1 to 16 characters, no
// control characters, no space at either end.
std::string player_name_problem(const std::string& name);
