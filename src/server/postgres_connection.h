// libpq as the PostgreSQL store uses it: results cleared by scope, parameters always bound
// (never spliced into SQL), a pool of connections lent one call at a time, and transactions
// rolled back when left by an exception.
#pragma once

#include <libpq-fe.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/store.h"

namespace postgres {

// A result, cleared when it goes out of scope.
class Result {
  public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const { return PQntuples(result_); }
    std::int64_t integer(int row, int column) const {
        return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
    }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column),
                           static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    // A bytea column asked for in binary form.
    std::vector<unsigned char> bytes(int row, int column) const {
        const auto* value =
            reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column));
        return std::vector<unsigned char>(value, value + PQgetlength(result_, row, column));
    }
    bool ok() const {
        const ExecStatusType status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }

  private:
    PGresult* result_;
};

// Parameters of one statement, all sent as text but the replay, which goes as binary.
class Parameters {
  public:
    Parameters& text(std::string value) {
        values_.push_back(std::move(value));
        binary_.push_back(0);
        return *this;
    }
    Parameters& integer(std::int64_t value) { return text(std::to_string(value)); }
    Parameters& bytes(const std::vector<unsigned char>& value) {
        values_.emplace_back(value.begin(), value.end());
        binary_.push_back(1);
        return *this;
    }
    int count() const { return static_cast<int>(values_.size()); }
    std::vector<const char*> pointers() const {
        std::vector<const char*> out;
        for (const std::string& value : values_) {
            out.push_back(value.data());
        }
        return out;
    }
    std::vector<int> lengths() const {
        std::vector<int> out;
        for (const std::string& value : values_) {
            out.push_back(static_cast<int>(value.size()));
        }
        return out;
    }
    const int* formats() const { return binary_.data(); }

  private:
    std::vector<std::string> values_;
    std::vector<int> binary_;
};

// One connection of the pool.
class Connection {
  public:
    explicit Connection(const std::string& conninfo) : connection_(PQconnectdb(conninfo.c_str())) {
        if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) {
            const std::string why =
                connection_ != nullptr ? PQerrorMessage(connection_) : "out of memory";
            PQfinish(connection_);
            throw StoreError("cannot connect to PostgreSQL: " + why);
        }
    }
    ~Connection() { PQfinish(connection_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement; results in binary when binary_results (for bytea). Each statement
    // is prepared once per connection: the store's few statements are planned once, not on
    // every call, which is most of a small read's cost.
    Result run(const char* sql, const Parameters& parameters = Parameters(),
               bool binary_results = false) {
        const std::string& name = prepared(sql, parameters.count());
        const std::vector<const char*> values = parameters.pointers();
        const std::vector<int> lengths = parameters.lengths();
        Result result(PQexecPrepared(connection_, name.c_str(), parameters.count(), values.data(),
                                     lengths.data(), parameters.formats(), binary_results ? 1 : 0));
        if (!result.ok()) {
            broken_ = PQstatus(connection_) != CONNECTION_OK;
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(connection_));
        }
        return result;
    }
    void run_script(const char* sql) {
        Result result(PQexec(connection_, sql));
        if (!result.ok()) {
            broken_ = PQstatus(connection_) != CONNECTION_OK;
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(connection_));
        }
    }
    bool usable() {
        if (broken_ || PQstatus(connection_) != CONNECTION_OK) {
            PQreset(connection_);
            // A new session knows none of the old one's statements.
            statements_.clear();
            broken_ = false;
        }
        return PQstatus(connection_) == CONNECTION_OK;
    }

  private:
    // The name of sql's statement on this connection, prepared on its first use.
    const std::string& prepared(const char* sql, int parameter_count) {
        const auto found = statements_.find(sql);
        if (found != statements_.end()) {
            return found->second;
        }
        const std::string name = "s" + std::to_string(statements_.size());
        Result result(PQprepare(connection_, name.c_str(), sql, parameter_count, nullptr));
        if (!result.ok()) {
            broken_ = PQstatus(connection_) != CONNECTION_OK;
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(connection_));
        }
        return statements_.emplace(sql, name).first->second;
    }

    PGconn* connection_;
    bool broken_ = false;
    std::unordered_map<std::string, std::string> statements_;  // SQL text to statement name
};

// Lends a connection of the pool for one call; a broken one is reset before it is lent.
class Pool {
  public:
    Pool(const std::string& conninfo, int size) {
        for (int i = 0; i < size; ++i) {
            free_.push_back(std::make_unique<Connection>(conninfo));
        }
    }
    class Lease {
      public:
        Lease(Pool& pool, std::unique_ptr<Connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() { pool_.give_back(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }

      private:
        Pool& pool_;
        std::unique_ptr<Connection> connection_;
    };
    Lease lend() {
        std::unique_lock<std::mutex> lock(mutex_);
        available_.wait(lock, [this] { return !free_.empty(); });
        std::unique_ptr<Connection> connection = std::move(free_.back());
        free_.pop_back();
        lock.unlock();
        if (!connection->usable()) {
            give_back(std::move(connection));
            throw StoreError("PostgreSQL: the connection is lost and cannot be made again");
        }
        return Lease(*this, std::move(connection));
    }

  private:
    void give_back(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(std::move(connection));
        }
        available_.notify_one();
    }
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> free_;
};

// BEGIN ... COMMIT on one connection, rolled back when left by an exception.
class Transaction {
  public:
    explicit Transaction(Connection& connection) : connection_(connection) {
        connection_.run("BEGIN");
    }
    ~Transaction() {
        if (!done_) {
            try {
                connection_.run("ROLLBACK");
            } catch (const StoreError&) {
                // The connection is marked broken and reset before its next use.
            }
        }
    }
    void commit() {
        connection_.run("COMMIT");
        done_ = true;
    }

  private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace postgres
