// The real noruporan-server started by a test on a free loopback port, and a small HTTP
// client that speaks to it over plain sockets, byte by byte where a test needs that.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace server_test {

// A started server: its process, its port and what it wrote on standard error.
class ServerProcess {
  public:
    // Starts the program with these arguments and --listen 127.0.0.1:0; waits for its
    // "serving" line. Fails the test (and leaves port 0) when it does not come.
    explicit ServerProcess(const std::vector<std::string>& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Sends a signal and waits for the end; the exit status, or 128 + signal.
    int stop(int signal_number);
    // Everything written on standard error so far (after stop: all of it).
    std::string log();

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    int log_descriptor_ = -1;
    std::string log_;
};

struct HttpAnswer {
    int status = 0;  // 0 when no answer came
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// A connection to 127.0.0.1:port.
class Connection {
  public:
    // must_connect: a connection refused fails the test.
    explicit Connection(int port, bool must_connect = true);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool send(const std::string& bytes);
    // Reads one answer (by its Content-Length); waits up to timeout_ms for it.
    HttpAnswer read_answer(int timeout_ms = 10000);
    // Whether the server closed the connection within timeout_ms.
    bool closed_within(int timeout_ms);

  private:
    int socket_ = -1;
    std::string pending_;
};

// One request on a fresh connection: method, path (with its query), headers, body.
HttpAnswer request(int port, const std::string& method, const std::string& path,
                   const std::string& body = "", const std::string& headers = "");
// The same to a server that may be gone: no answer (status 0) is not a failure.
HttpAnswer request_unless_gone(int port, const std::string& method, const std::string& path,
                               const std::string& body = "", const std::string& headers = "");

}  // namespace server_test
