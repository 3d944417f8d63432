#include "launch/file_locations.h"

#ifndef _WIN32
#include <pwd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/common/data_folder.h"
#include "platform/common/portable_file.h"
#include "platform/common/quoted_text.h"

#ifndef NORUPORAN_DATA_FROM_BIN
#define NORUPORAN_DATA_FROM_BIN "../share/noruporan"
#endif

const char* const kDataFolderFromProgram = NORUPORAN_DATA_FROM_BIN;

namespace {

bool is_folder(const std::string& path) {
    struct stat status;
    return portable::file_status(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool is_absolute(const std::string& path) {
    return portable::is_absolute_path(path);
}

// A relative path as seen from the working folder; as it is when that folder is unknown, so
// that it still means the same folder as long as the process stays where it is.
std::string from_working_folder(const std::string& path, const std::string& working_folder) {
    if (path.empty() || is_absolute(path) || working_folder.empty()) {
        return path;
    }
    return working_folder + "/" + path;
}

// The data folder of a program file, e.g. /usr/share/noruporan for /usr/bin/noruporan. The
// program file comes from the kernel with every link resolved, so folding ".." away by the
// text alone is exact.
std::string data_folder_of(const std::string& program_file) {
    if (!is_absolute(program_file)) {
        return "";
    }
    const std::filesystem::path program = std::filesystem::u8path(program_file);
    return (program.parent_path() / kDataFolderFromProgram).lexically_normal().u8string();
}

std::string reason(int error) {
    return std::strerror(error);
}

// A working folder in which no file can be made and none is found: a fresh private folder,
// removed as soon as it has been entered. Opening or making a file in a removed folder
// fails, so every save fails and nothing lands anywhere else. "/" is the last resort.
void enter_folder_that_keeps_nothing() {
    const std::string folder = portable::make_temporary_folder("noruporan-no-save-");
    if (!folder.empty()) {
        if (portable::change_folder(folder.c_str()) == 0 &&
            portable::remove_folder(folder.c_str()) == 0) {
            return;
        }
#ifdef _WIN32
        // Windows cannot remove a process's current folder: there the empty folder stays,
        // in the temporary folder the system clears.
        if (portable::working_folder() == folder) {
            return;
        }
#endif
        portable::remove_folder(folder.c_str());
    }
    if (portable::change_folder("/") != 0) {
        // Nowhere else to go; the working folder stays as it was.
    }
}

}  // namespace

bool is_run_folder(const std::string& folder) {
    for (const char* data : {"picture", "sound", "stage"}) {
        if (is_folder(folder + "/" + data)) {
            return true;
        }
    }
    return false;
}

std::string per_user_folder(const std::string& xdg_data_home, const std::string& home) {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (is_absolute(xdg_data_home)) {
        return xdg_data_home + "/noruporan";
    }
    if (is_absolute(home)) {
        return home + "/.local/share/noruporan";
    }
    return "";
}

FileLocations decide_file_locations(const LocationRequest& request,
                                    const StartEnvironment& environment) {
    const std::string& working = environment.working_folder;
    FileLocations locations;
    locations.installed = request.run_folder.empty() && !environment.working_folder_is_run_folder;
    if (locations.installed) {
        locations.data_folder = data_folder_of(environment.program_file);
        locations.save_folder = per_user_folder(environment.xdg_data_home, environment.home);
    } else {
        locations.run_folder =
            request.run_folder.empty() ? working : from_working_folder(request.run_folder, working);
    }
    if (!request.data_dir.empty()) {
        locations.data_folder = from_working_folder(request.data_dir, working);
    }
    if (!request.save_dir.empty()) {
        locations.save_folder = from_working_folder(request.save_dir, working);
    }
    // Saving elsewhere moves the working folder away from the run folder, so its data must
    // then be found by its full name.
    if (!locations.installed && locations.data_folder.empty() && !locations.save_folder.empty()) {
        locations.data_folder = locations.run_folder;
    }
    return locations;
}

StartEnvironment read_start_environment(const char* argv0) {
    StartEnvironment environment;
    environment.working_folder = portable::working_folder();
    environment.working_folder_is_run_folder =
        !environment.working_folder.empty() && is_run_folder(environment.working_folder);

    environment.program_file = portable::program_file(argv0);

    // On Windows this is %APPDATA%, under which the records' folder goes the same way.
    environment.xdg_data_home = portable::user_data_base();
#ifdef _WIN32
    // A double-click starts the game in its own folder, which holds its data: that is the
    // installed game, whose folder may be under Program Files, where nobody may write; its
    // records go to %APPDATA% as every Windows game's do. Any other run folder is one.
    std::error_code unknown;
    const std::filesystem::path program_folder =
        std::filesystem::u8path(environment.program_file).parent_path();
    if (environment.working_folder_is_run_folder && !program_folder.empty() &&
        std::filesystem::equivalent(std::filesystem::u8path(environment.working_folder),
                                    program_folder, unknown)) {
        environment.working_folder_is_run_folder = false;
    }
#else
    const char* home = std::getenv("HOME");
    environment.home = home != nullptr ? home : "";
    if (!is_absolute(environment.home)) {
        const passwd* account = ::getpwuid(::getuid());
        if (account != nullptr && account->pw_dir != nullptr) {
            environment.home = account->pw_dir;
        }
    }
#endif
    return environment;
}

std::string make_save_folder(const std::string& folder) {
    if (!is_absolute(folder)) {
        return "there is no home folder to keep the records in";
    }
    // Each missing folder on the way is made private, as the base directory rules ask.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!is_folder(part) && portable::make_folder(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot make the folder " + escaped_text(part) + " (" + reason(errno) + ")";
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    if (!is_folder(folder)) {
        return escaped_text(folder) + " is not a folder";
    }
    if (!portable::can_write_in_folder(folder.c_str())) {
        return "cannot write in the folder " + escaped_text(folder) + " (" + reason(errno) + ")";
    }
    return "";
}

// What is wrong with a data folder that is set, in one phrase naming it; empty when it can
// be read.
std::string data_folder_problem(const std::string& folder) {
    const std::string name = "the data folder " + escaped_text(folder);
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0) {
        return errno == ENOENT || errno == ENOTDIR
                   ? name + " is missing"
                   : name + " cannot be reached (" + reason(errno) + ")";
    }
    if (!S_ISDIR(status.st_mode)) {
        return name + " is not a folder";
    }
    // There but closed to this player: unreadable, which is not the same as missing.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        return name + " cannot be read (" + reason(errno) + ")";
    }
    return "";
}

EnteredLocations enter_file_locations(const FileLocations& locations) {
    EnteredLocations entered;
    if (!locations.installed && portable::change_folder(locations.run_folder.c_str()) != 0) {
        return entered;
    }
    const std::string data_problem =
        locations.data_folder.empty() ? std::string() : data_folder_problem(locations.data_folder);
    if (!locations.data_folder.empty() && !SetDataFolder(locations.data_folder.c_str())) {
        entered.data_warning =
            "the data folder name is too long: " + escaped_text(locations.data_folder);
    } else if (!data_problem.empty()) {
        entered.data_warning = data_problem +
                               "; the game goes on without its pictures, sounds "
                               "and stages";
    } else if (locations.installed && locations.data_folder.empty()) {
        entered.data_warning =
            "cannot tell where the game is installed; --data-dir DIR names "
            "its data folder";
    } else if (locations.installed && !is_run_folder(locations.data_folder)) {
        entered.data_warning = "no pictures, sounds or stages in " +
                               escaped_text(locations.data_folder) +
                               "; --data-dir DIR names another folder";
    }
    if (!locations.save_folder.empty() || locations.installed) {
        const std::string problem = make_save_folder(locations.save_folder);
        if (!problem.empty()) {
            entered.save_warning = problem +
                                   "; records are kept only until the game ends, and no screenshot "
                                   "is saved";
        }
        // A folder that is there but cannot be written still gives the records it holds.
        const bool enterable = !locations.save_folder.empty() && is_folder(locations.save_folder) &&
                               portable::change_folder(locations.save_folder.c_str()) == 0;
        if (!enterable) {
            enter_folder_that_keeps_nothing();
        }
    }
    entered.entered = true;
    return entered;
}
