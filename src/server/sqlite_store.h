// The board in one SQLite file: WAL mode with full sync, so that a run answered as kept
// survives a crash or a power cut.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

// Opens (making on first use) the database file at path. Throws StoreError.
std::unique_ptr<Store> open_sqlite_store(const std::string& path);
