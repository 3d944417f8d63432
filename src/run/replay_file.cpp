/*
 * Moves encoded replays between memory and disk, and hashes files block by block. Saving encodes
 * into the caller's scratch buffer, then hands the bytes to a RecordWriter or writes them on the
 * spot. Loading runs the other way: open, size check, read into scratch, then decode_replay.
 * Nothing is kept between calls, and failures come back as false or as a ReplayCheck.
 */
#include "run/replay_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/common/data_folder.h"
#include "platform/common/portable_file.h"
#include "platform/common/regular_file.h"
#include "platform/common/safe_write.h"
#include "run/run_state.h"

namespace {

constexpr const char* kReplayFolder = "replays";

// Reads up to capacity bytes; the count read, or -1 on an error. One byte more than
// capacity is asked for, so a file too large to be a replay shows as such.
long read_up_to(int descriptor, unsigned char* bytes, std::size_t capacity) {
    std::size_t got = 0;
    while (got < capacity) {
        // A read may deliver fewer bytes than asked for, so each turn asks for the rest: with 1000
        // wanted and 600 in, the next one asks for 400 at offset 600.
        const ssize_t result = ::read(descriptor, bytes + got, capacity - got);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result < 0) {
            return -1;
        }
        if (result == 0) {
            break;
        }
        got += static_cast<std::size_t>(result);
    }
    return static_cast<long>(got);
}

}  // namespace

void replay_path(int stage, char* out, std::size_t size) {
    std::snprintf(out, size, "%s/stage%d.replay", kReplayFolder, stage);
}

bool hash_file(const char* path, std::uint64_t& hash) {
    const int descriptor = open_regular_file(path, nullptr);
    if (descriptor < 0) {
        return false;
    }
    StateHash state;
    unsigned char chunk[4096];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Leaves the loop, not the function, so that the descriptor is still closed. The hash then
        // covers only the part that was read and means nothing beside a false result.
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        state.add_bytes(chunk, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    hash = state.value();
    return ok;
}

bool hash_stage_file(int stage, std::uint64_t& hash) {
    char name[64];
    stage_file_name(stage, name, sizeof name);
    // The same file the stage loader reads: an installed game keeps it in its data folder,
    // apart from the records and replays.
    char joined[kDataPathSize];
    const char* path = DataFilePath(name, joined, sizeof joined);
    return path != nullptr && hash_file(path, hash);
}

bool save_replay(const ReplayHeader& header, const RunInput* inputs, ReplayBytes& scratch,
                 RecordWriter* writer, const char* copy_folder, const char* copy_path) {
    const std::size_t size =
        encode_replay(header, inputs, scratch.bytes.data(), scratch.bytes.size());
    if (size == 0) {
        return false;
    }
    char path[64];
    replay_path(header.stage, path, sizeof path);
    if (writer != nullptr) {
        // True here means that the writer took the request, not that the file is already on disk.
        return writer->request_file(kReplayFolder, path, scratch.bytes.data(), size, copy_folder,
                                    copy_path);
    }
    // Written even when the folder could not be made, so that the failure is reported.
    ensure_folder(kReplayFolder);
    bool written = write_file_safely(path, scratch.bytes.data(), size);
    if (copy_path != nullptr) {
        if (copy_folder != nullptr) {
            ensure_folder(copy_folder);
        }
        // The write stands before "&& written" so that the copy is tried even when the first file
        // failed; the result is true only when both were written.
        written = write_file_safely(copy_path, scratch.bytes.data(), size) && written;
    }
    return written;
}

ReplayCheck load_replay(const char* path, Replay& replay, ReplayBytes& scratch) {
    ReplayCheck check;
    OpenFailure why = OpenFailure::None;
    const int descriptor = open_regular_file(path, &why);
    if (descriptor < 0) {
        check.error = why == OpenFailure::Missing      ? ReplayError::Missing
                      : why == OpenFailure::Unreadable ? ReplayError::Unreadable
                                                       : ReplayError::NotAFile;
        check.value = static_cast<std::uint64_t>(why);
        return check;
    }
    struct stat info;
    if (portable::descriptor_status(descriptor, &info) != 0) {
        ::close(descriptor);
        check.error = ReplayError::Unreadable;
        return check;
    }
    // Checked before reading, so that an oversized file is reported with its full size and no
    // bytes are read from it.
    if (static_cast<std::uint64_t>(info.st_size) > scratch.bytes.size()) {
        ::close(descriptor);
        check.error = ReplayError::TooLarge;
        check.value = static_cast<std::uint64_t>(info.st_size);
        return check;
    }
    const long size = read_up_to(descriptor, scratch.bytes.data(), scratch.bytes.size());
    ::close(descriptor);
    if (size < 0) {
        check.error = ReplayError::Unreadable;
        return check;
    }
    return decode_replay(scratch.bytes.data(), static_cast<std::size_t>(size), replay);
}
