// The board in a PostgreSQL database through libpq: every statement with bound parameters,
// a pool of connections for the server's threads, each run kept in one commit.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

// Connects with the libpq connection string (empty: libpq's environment, PGHOST and the
// rest) and makes the tables when missing. Throws StoreError.
std::unique_ptr<Store> open_postgres_store(const std::string& connection, int connections = 4);
