// The runner's command line: a script to play with its traces and shots, or a replay to
// check; one table of options (command_line.cpp) gives the usage and the help.
#pragma once

#include <string>
#include <vector>

// A back-buffer picture to write after the scene step of one pass.
struct ShotRequest {
    long long pass = 0;  // from 1
    std::string path;
};

// What the command line asks for, or why it cannot be run.
struct CommandLine {
    std::string dir;         // empty: the current folder
    std::string data_dir;    // empty: the run folder, or the installed data
    std::string save_dir;    // empty: the run folder, or the per-user folder
    std::string trace_path;  // empty: no trace; "-": standard output
    std::vector<ShotRequest> shots;
    std::string script_path;        // "-": standard input; empty with --replay
    bool ghost = false;             // the ghost on, whatever the settings file says
    int language = -1;              // --lang: 0 ja, 1 en; -1: the settings file's, else ja
    std::string server;             // --server: play online against this board
    std::string name;               // --name: the player to register first, with --server
    int online_wait_seconds = 20;   // --online-wait: how long the end waits for the outbox
    std::string replay_path;        // a replay to check instead of a script
    std::string state_hashes_path;  // with --replay: where the per-pass state hashes go
    bool name_entry = false;        // --name-entry: the name screen first, its state traced
    int name_refusal = 0;           // --refuse-name: a NameRefusal for every name sent; 0 takes it
    bool show_help = false;         // --help: print the help and end with status 0
    bool show_version = false;      // --version: print the version and end with status 0
    std::string error;              // empty when the command line is usable
};

// Reads the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The usage line printed with a command-line error.
std::string usage_text();

// The usage line, what the runner does, and a line per option.
std::string help_text();
