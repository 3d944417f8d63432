// Where the game's files live, for the game and the headless runner alike.
//
// A run folder is a folder with a picture, sound or stage folder in it: the build's run
// folder, where ./play starts the game, and whatever the runner's --dir names. Everything is
// read from and written to it, by the same relative names as always. Anywhere else the game
// is installed: its data is found from its own program file (../share/noruporan from bin/),
// and the player's records and screenshots go to the per-user folder
// $XDG_DATA_HOME/noruporan (~/.local/share/noruporan), made on first start.
#pragma once

#include <string>

// What the command line asked for; an empty string where the option was not given.
struct LocationRequest {
    std::string run_folder;  // the runner's --dir: this is the run folder, whatever it holds
    std::string data_dir;    // --data-dir: pictures, sounds and stages from here
    std::string save_dir;    // --save-dir: savedata.dat and screenshot.png here
};

// What the process was started with; read_start_environment gathers it.
struct StartEnvironment {
    std::string working_folder;  // absolute
    bool working_folder_is_run_folder = false;
    std::string program_file;   // absolute path of the running program; empty if unknown
    std::string xdg_data_home;  // as set; empty when unset
    std::string home;           // $HOME, or the account's home when that is not absolute
};

// The folders the program is to use, every one of them absolute.
struct FileLocations {
    bool installed = false;
    // Entered first when the game runs in a run folder; empty when installed.
    std::string run_folder;
    // Where relative data file names are found; empty means the run folder itself, so that
    // a run folder is read exactly by the names the game gives.
    std::string data_folder;
    // Where the records and screenshots go, made when missing (installed, or --save-dir);
    // empty means the run folder. Installed without any home folder it is empty too, and
    // the records then stay in memory.
    std::string save_folder;
};

// The folder the data is installed in, seen from the folder of the program (from bin/ to
// share/noruporan/, as configured at build time).
extern const char* const kDataFolderFromProgram;

// Whether `folder` has a picture, sound or stage folder in it.
bool is_run_folder(const std::string& folder);

// The per-user folder: $XDG_DATA_HOME/noruporan when that is absolute, otherwise
// HOME/.local/share/noruporan; empty when neither is absolute.
std::string per_user_folder(const std::string& xdg_data_home, const std::string& home);

// Decides the folders; touches nothing. Relative folders on the command line count from
// the working folder.
FileLocations decide_file_locations(const LocationRequest& request,
                                    const StartEnvironment& environment);

// The working folder, the program file (argv0 is the fallback when /proc cannot say),
// XDG_DATA_HOME and the home folder of this process.
StartEnvironment read_start_environment(const char* argv0);

// Makes `folder` and any missing folder above it with mode 0700, and checks that files can
// be made in it. Empty when the folder is ready, otherwise why not, naming the folder.
std::string make_save_folder(const std::string& folder);

// What entering the locations came to.
struct EnteredLocations {
    // False when the run folder cannot be entered; nothing has changed then.
    bool entered = false;
    // Set when the records can only be kept in memory: why, naming the folder.
    std::string save_warning;
    // Set when an installed game finds no data in its data folder.
    std::string data_warning;
};

// Makes the save folder the working folder (or, when it cannot be used, a folder where
// nothing can be written, so that saves fail and the records stay in memory) and points the
// platform's data file reading at the data folder.
EnteredLocations enter_file_locations(const FileLocations& locations);
