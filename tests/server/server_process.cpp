/*
 * Runs the server as a child process, reads its standard error through a pipe, and speaks HTTP/1.1
 * over plain loopback sockets. Both halves read through read_some, which appends to a buffer kept
 * between calls: log_ for the child, pending_ for a connection. The constructor reads the log
 * until the port stands in it, and callers pass that port to a Connection or a one-shot request.
 * Waits made of several reads share one steady-clock deadline, so slow pieces cannot stretch them.
 */
#include "server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace server_test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever", which a deadline already
// past would otherwise give.
int remaining_ms(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return std::max<int>(0, static_cast<int>(left.count()));
}

// Appends what the descriptor has within timeout_ms; false at its end or on an error.
bool read_some(int descriptor, std::string& into, int timeout_ms) {
    pollfd waiting{descriptor, POLLIN, 0};
    if (poll(&waiting, 1, timeout_ms) <= 0) {
        // True means only "not ended": after a timeout nothing was added, so callers check a
        // deadline or compare sizes.
        return true;
    }
    char buffer[65536];
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& arguments) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "pipe";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // The child's standard error becomes the pipe before execv, so the program's own log
        // arrives in the parent.
        dup2(pipe_ends[1], 2);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        // argv points into these strings, so the vector must stay unchanged until execv.
        std::vector<std::string> all = {NORUPORAN_SERVER_PATH, "--listen", "127.0.0.1:0"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves the test's inherited exit handlers and
        // unflushed output alone.
        _exit(127);
    }
    // With this end left open in the parent, the pipe would not report its end when the child
    // dies, and a failed start would use up the 30 seconds.
    close(pipe_ends[1]);
    log_descriptor_ = pipe_ends[0];
    const Clock::time_point until = Clock::now() + std::chrono::seconds(30);
    const std::string serving = "serving http://127.0.0.1:";
    while (remaining_ms(until) > 0) {
        const std::size_t at = log_.find(serving);
        if (at != std::string::npos && log_.find('/', at + serving.size()) != std::string::npos) {
            port_ = std::atoi(log_.c_str() + at + serving.size());
            return;
        }
        if (!read_some(log_descriptor_, log_, remaining_ms(until))) {
            break;
        }
    }
    ADD_FAILURE() << "the server did not start: " << log_;
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        stop(SIGKILL);
    }
    if (log_descriptor_ >= 0) {
        close(log_descriptor_);
    }
}

int ServerProcess::stop(int signal_number) {
    if (pid_ <= 0) {
        return -1;
    }
    kill(pid_, signal_number);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Cleared before log(), which picks its timeout by it; it also makes a second stop return -1
    // and the destructor skip the kill.
    pid_ = -1;
    log();
    // A child ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ServerProcess::log() {
    while (log_descriptor_ >= 0) {
        const std::size_t before = log_.size();
        // A running server's log counts as read after 50 ms of quiet; a stopped one is read to the
        // pipe's end.
        if (!read_some(log_descriptor_, log_, pid_ > 0 ? 50 : 1000) || log_.size() == before) {
            break;
        }
    }
    return log_;
}

Connection::Connection(int port, bool must_connect) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        must_connect) {
        ADD_FAILURE() << "cannot connect to port " << port;
    }
}

Connection::~Connection() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

bool Connection::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error instead of a SIGPIPE that would end the test program.
        const ssize_t result = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(result);
    }
    return true;
}

HttpAnswer Connection::read_answer(int timeout_ms) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    HttpAnswer answer;
    std::size_t header_end = std::string::npos;
    bool open = true;
    // Looks in pending_ before reading, since an earlier read may already have brought this answer
    // in.
    while ((header_end = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (!open || remaining_ms(until) == 0) {
            return answer;
        }
        open = read_some(socket_, pending_, remaining_ms(until));
    }
    const std::string head = pending_.substr(0, header_end);
    std::size_t line_end = head.find("\r\n");
    const std::string status_line = head.substr(0, line_end);
    if (status_line.size() > 12) {
        // In "HTTP/1.1 200 OK" the code starts at index 9.
        answer.status = std::atoi(status_line.c_str() + 9);
    }
    while (line_end != std::string::npos) {
        const std::size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            std::size_t value_start = colon + 1;
            while (value_start < line.size() && line[value_start] == ' ') {
                ++value_start;
            }
            answer.headers[name] = line.substr(value_start);
        }
    }
    const std::size_t length = answer.headers.count("content-length") != 0
                                   ? std::stoul(answer.headers["content-length"])
                                   : 0;
    const std::size_t body_start = header_end + 4;
    while (pending_.size() < body_start + length && open && remaining_ms(until) > 0) {
        open = read_some(socket_, pending_, remaining_ms(until));
    }
    answer.body = pending_.substr(body_start, length);
    // Removes just this answer: with header_end 100 and length 20, 124 bytes go and the next
    // answer's bytes stay.
    pending_.erase(0, std::min(pending_.size(), body_start + length));
    return answer;
}

bool Connection::closed_within(int timeout_ms) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (remaining_ms(until) > 0) {
        // Bytes that still arrive are kept in pending_ and the wait goes on; only the stream's end
        // or a read error counts as closed.
        if (!read_some(socket_, pending_, remaining_ms(until))) {
            return true;
        }
    }
    return false;
}

namespace {

HttpAnswer send_request(int port, bool must_connect, const std::string& method,
                        const std::string& path, const std::string& body,
                        const std::string& headers) {
    Connection connection(port, must_connect);
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    // A POST with an empty body still states its length, as 0.
    if (!body.empty() || method == "POST") {
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    text += "Connection: close\r\n\r\n" + body;
    connection.send(text);
    return connection.read_answer();
}

}  // namespace

HttpAnswer request(int port, const std::string& method, const std::string& path,
                   const std::string& body, const std::string& headers) {
    return send_request(port, true, method, path, body, headers);
}

HttpAnswer request_unless_gone(int port, const std::string& method, const std::string& path,
                               const std::string& body, const std::string& headers) {
    return send_request(port, false, method, path, body, headers);
}

}  // namespace server_test
