// The command line of `noruporan-server`: one table of options, from which --help is
// printed, in the style of the game's own (launch/game_command_line.h).
#pragma once

#include <string>
#include <vector>

struct ServerCommandLine {
    enum class Action {
        Serve,        // serve the board
        Reverify,     // re-run every stored run and take off those that no longer reproduce
        ShowHelp,     // print the help and end with status 0
        ShowVersion,  // print "noruporan-server VERSION" and end with status 0
        Refuse,       // print `error` and the usage and end with status 2
    };
    Action action = Action::Serve;
    std::string listen_address = "127.0.0.1";
    int listen_port = 8090;
    std::string database = "sqlite:board.sqlite";
    std::string data_dir;            // empty: found as the game finds its data
    double players_per_hour = 20;    // per address
    double runs_per_minute = 30;     // per player
    int threads = 4;                 // request threads (and database connections)
    int connections_per_address = 32;
    int connection_limit = 512;
    int idle_seconds = 15;           // a connection idle this long is dropped
    bool behind_proxy = false;       // the client's address is the front's X-Real-IP
    std::string site;                // empty: no page served, only the board
    std::string error;               // for Refuse
};

// Reads the arguments after the program name; the first problem refuses.
ServerCommandLine parse_server_command_line(const std::vector<std::string>& arguments);

// "usage: noruporan-server [--help] ..." with every option of the table, on one line.
std::string server_usage_line();

// The usage line, then one line per option with its help.
std::string server_help_text();

// "ADDRESS:PORT" (an IPv4 address, or [IPv6]) into its parts; an error text, or empty.
std::string parse_listen_address(const std::string& text, std::string& address, int& port);
