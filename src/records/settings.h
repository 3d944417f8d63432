// The player's choices kept beside the records: for now only whether the ghost runs.
#pragma once

// The file of the ghost choice, in the save folder.
constexpr const char* kGhostChoiceFile = "ghost.cfg";

// What the player chose; everything off until chosen.
struct Settings {
    bool ghost = false;  // show the best run's ghost in the countdown and the run
};

// Off, then what "ghost.cfg" says; a missing or unreadable file, or one that says anything
// but "ghost on" or "ghost off", leaves the setting off.
void load_settings(Settings& settings);

// What "ghost.cfg" holds for the choice.
const char* ghost_choice_text(const Settings& settings);

// Writes "ghost.cfg" whole through a temporary file; false when it was not replaced.
bool save_settings(const Settings& settings);
