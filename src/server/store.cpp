/*
 * Chooses the storage backend from the spelling of the database value and holds the helpers that
 * do not depend on which one it is. The walk over valid runs is built on the backend's own
 * valid_runs_after.
 */
#include "server/store.h"

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

std::string stage_hash_text(std::uint64_t hash) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        // Fills from the right, four bits a digit, so leading zeros stay: 255 gives fourteen zeros
        // and then "ff".
        text[static_cast<std::size_t>(i)] = digits[hash & 15];
        hash >>= 4;
    }
    return text;
}

std::unique_ptr<Store> open_store(const std::string& database, int connections) {
    const std::string sqlite_prefix = "sqlite:";
    if (database.compare(0, sqlite_prefix.size(), sqlite_prefix) == 0) {
        const std::string path = database.substr(sqlite_prefix.size());
        if (path.empty()) {
            throw StoreError("sqlite: needs a file name, as in sqlite:board.sqlite");
        }
        return open_sqlite_store(path);
    }
    if (database == "postgresql:") {
        return open_postgres_store("", connections);
    }
    if (database.compare(0, 13, "postgresql://") == 0 ||
        database.compare(0, 11, "postgres://") == 0) {
        return open_postgres_store(database, connections);
    }
    throw StoreError("unknown database \"" + database +
                     "\": give sqlite:PATH or a postgresql:// connection string");
}

void Store::for_each_valid_run(const std::function<void(const StoredRun&)>& visit) {
    for (std::int64_t after = 0;;) {
        const std::vector<StoredRun> batch = valid_runs_after(after);
        if (batch.empty()) {
            return;
        }
        // Moves past the whole batch before visiting it, so the loop advances whatever the visits
        // change.
        after = batch.back().id;
        for (const StoredRun& run : batch) {
            visit(run);
        }
    }
}
