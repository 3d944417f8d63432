// Many different valid replays of one shipped run, for the load program and the tests: each
// starts with the charge trail left at another place (a start the game hands over), and is
// played again on the run's logic for its goal hash, as the game would record it.
#pragma once

#include <string>
#include <vector>

#include "run/replay_verify.h"

// The bytes of `shipped` (a replay file's contents) started with the trail at variant's
// place; the stage must be the one it was played on.
std::vector<unsigned char> replay_variant(const std::vector<unsigned char>& shipped,
                                          const VerifyStage& stage, int variant);
