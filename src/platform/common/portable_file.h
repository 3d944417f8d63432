// The file-system calls the game, its records and its tools make, with one meaning on Linux
// and on Windows. Paths are UTF-8 everywhere (Windows gets them as wide strings, so a user
// folder with Japanese letters works); every file is opened in binary mode (Windows' text
// mode would turn "\n" into "\r\n" and stop reading at byte 0x1A); a rename replaces its
// target on both. Descriptors are the C library's, so read, write and close work on them
// as they are.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
// Flags that only mean something to a POSIX kernel: Windows has no pipes where files are
// expected, no controlling terminal and no inherited descriptors unless asked.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef W_OK
#define W_OK 2
#endif
#endif

namespace portable {

// open(2) with the flags of <fcntl.h>, in binary mode and not inherited by child processes.
int open_file(const char* path, int flags, unsigned mode = 0);

// fopen, always in binary mode whatever mode says ("r", "w", "rb", "wb", ...).
std::FILE* open_stream(const char* path, const char* mode);

// fdopen, always in binary mode.
std::FILE* stream_of(int descriptor, const char* mode);

// A descriptor opened with O_NONBLOCK back in blocking mode (Windows never opens one
// non-blocking).
void make_blocking(int descriptor);

// pread(2): reads up to size bytes at offset without moving the descriptor's position
// (retried on EINTR); the count read, 0 at the end, -1 on an error.
long read_at(int descriptor, void* buffer, std::size_t size, long long offset);

// Sets the file's length (ftruncate); 0 on success.
int set_length(int descriptor, long long length);

// fchmod(2) with the permission bits of mode; Windows keeps none beyond read-only (which a
// file that is written has not), so there it does nothing. 0 on success.
int set_permissions(int descriptor, unsigned mode);

// Pushes the file's written bytes to the disk (fsync, FlushFileBuffers); 0 on success.
int flush_file(int descriptor);

// Renames from over to, replacing to when it exists, and on Windows only returns once the
// new name is on the disk (std::rename there refuses to replace). 0 on success, with errno
// set otherwise.
int replace_file(const char* from, const char* to);

// Makes a rename in the folder durable (fsync of the folder); Windows has no such call and
// replace_file already writes through there.
void sync_folder(const char* folder);

// stat(2) and fstat(2), with st_mode's kind and write bits, st_size and st_mtime filled.
int file_status(const char* path, struct stat* status);
int descriptor_status(int descriptor, struct stat* status);

// unlink(2), mkdir(2) (mode is ignored on Windows), rmdir(2).
int remove_file(const char* path);
int make_folder(const char* path, unsigned mode);
int remove_folder(const char* path);

// Whether this process may write the file or folder (access(2) with W_OK).
bool can_write(const char* path);

// Whether this process may make and enter files in the folder (access(2), W_OK | X_OK).
bool can_write_in_folder(const char* path);

// readlink(2) into buffer (not terminated); -1 with errno EINVAL where path is no link,
// as for every path on Windows.
long read_link(const char* path, char* buffer, std::size_t size);
// Whether the path is itself a symbolic link (false on Windows, where the game makes none).
bool is_link(const char* path);

// The current folder ("" when it cannot be read) and chdir(2).
std::string working_folder();
int change_folder(const char* path);

// A path that names the same file from any working folder: "/..." on Linux; "C:\...",
// "C:/...", "\\server\share\..." and "//server/share/..." on Windows, where "\..." and
// "C:..." still depend on the current drive or its folder.
bool is_absolute_path(const char* path);
inline bool is_absolute_path(const std::string& path) {
    return is_absolute_path(path.c_str());
}

// The running program's own file, every link resolved (/proc/self/exe, GetModuleFileNameW);
// argv0 is the last resort. "" when it cannot be told.
std::string program_file(const char* argv0);

// The folder under which the game keeps its own folder of records for this user:
// $XDG_DATA_HOME on Linux (may be empty or relative: the caller judges it), %APPDATA% on
// Windows.
std::string user_data_base();

// The folder for temporary files: $TMPDIR or /tmp, GetTempPathW.
std::string temporary_folder();

// The same tests of a path's form on every system, for the tests and for tools that read
// the other system's paths.
bool is_absolute_posix_path(const char* path);
bool is_absolute_windows_path(const char* path);

// A fresh private folder in the temporary folder, named prefix and a part no other folder
// has (mkdtemp); its path, or "" when none could be made.
std::string make_temporary_folder(const char* prefix);

// mkdtemp: makes the folder pattern names, its last six characters "XXXXXX" replaced by a
// part no folder there has yet, and returns pattern, or nullptr with errno set.
char* make_fresh_folder(char* pattern);

// The size of a memory page.
long page_size();

// This process's number, for names no other process picks.
long process_id();

// tmpfile(): a fresh file, opened for update, that goes when it is closed (in the user's
// temporary folder on Windows, where the C library's own wants the drive's root).
std::FILE* temporary_stream();

// A stream for reading size bytes: fmemopen over them where there is one (they must then
// stay in place until the stream is closed), a temporary file holding a copy elsewhere;
// null when it cannot be made.
std::FILE* memory_stream(const void* bytes, std::size_t size);

}  // namespace portable
