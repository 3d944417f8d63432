/*
 * Carries HTTP requests to the board's API, or to the site's files, through libmicrohttpd. A
 * request's state is created on the first callback, gathers the body over later ones and is freed
 * on completion. Reads are answered on the polling thread; writes are suspended, worked out by a
 * worker and resumed, after which the polling thread sends the stored answer. A counter of
 * requests under way lets stop() wait for them, and the workers must finish before the daemon
 * stops.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr std::size_t kConnectionMemory = 64 * 1024;  // headers and buffers per connection

using Clock = std::chrono::steady_clock;

// One request as it comes in, from its headers to its log line.
struct RequestState {
    Clock::time_point started = Clock::now();
    std::string method;
    std::string path;
    std::size_t largest_body = 0;
    std::vector<unsigned char> body;
    // Set once a response is queued; body data that still arrives afterwards is thrown away.
    bool answered = false;
    int status = 0;
    // A write handed to the workers: its answer, set before the connection is resumed.
    bool handed_over = false;
    ApiAnswer worked_answer;
};

MHD_Result send_answer(MHD_Connection* connection, RequestState& state, const ApiAnswer& answer) {
    // The library makes its own copy of the body, because answers are often temporaries that are
    // gone before the bytes are sent.
    MHD_Response* response = MHD_create_response_from_buffer(
        answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.content_type.c_str());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    if (answer.retry_after > 0) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER,
                                std::to_string(answer.retry_after).c_str());
    }
    if (!answer.allow.empty()) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, answer.allow.c_str());
    }
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned int>(answer.status), response);
    // Gives up this function's reference; a queued response is kept by the library until it has
    // been sent.
    MHD_destroy_response(response);
    // When queueing fails, status stays 0 and the log line shows "-".
    if (queued == MHD_YES) {
        state.answered = true;
        state.status = answer.status;
    }
    return queued;
}

// A file of the page: sent from its descriptor, which the response closes.
MHD_Result send_site_file(MHD_Connection* connection, RequestState& state, SiteAnswer file) {
    // No descriptor is used for any status but 200; the answer is then an ordinary JSON error.
    if (file.status != 200) {
        ApiAnswer answer = error_answer(file.status, file.error);
        if (file.status == 405) {
            answer.allow = "GET, HEAD";
        }
        return send_answer(connection, state, answer);
    }
    MHD_Response* response =
        MHD_create_response_from_fd64(static_cast<std::uint64_t>(file.size), file.descriptor);
    // Without a response nothing else owns the descriptor, so it is closed here. Once the response
    // exists, closing it here as well would be a double close.
    if (response == nullptr) {
        close(file.descriptor);
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, file.content_type.c_str());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    // A new build of the page is seen at once; the browser still revalidates cheaply.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    if (queued == MHD_YES) {
        state.answered = true;
        state.status = MHD_HTTP_OK;
    }
    return queued;
}

ApiAnswer too_large(std::size_t largest) {
    return error_answer(413, "the body is larger than this call takes (" + std::to_string(largest) +
                                 " bytes at most)");
}

// A Content-Length header over the cap, so that the body is refused before it is read.
bool declared_too_large(MHD_Connection* connection, std::size_t largest) {
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    // A body sent without a declared length passes here and is measured as it arrives in
    // on_request().
    if (length == nullptr) {
        return false;
    }
    char* end = nullptr;
    const unsigned long long declared = std::strtoull(length, &end, 10);
    // Trailing characters count as too large, so "12x" is refused. A number too big for the type
    // comes back from strtoull() as the largest value, which is over the cap as well.
    return *end != '\0' || declared > largest;
}

MHD_Result collect_query(void* context, MHD_ValueKind, const char* key, const char* value) {
    auto* query = static_cast<std::map<std::string, std::string>*>(context);
    // Holds at most 32 different names. A repeated name replaces the earlier value until the map
    // is full, after which nothing more is stored. Returning MHD_YES keeps the library going
    // through the rest.
    if (key != nullptr && query->size() < 32) {
        (*query)[key] = value != nullptr ? value : "";
    }
    return MHD_YES;
}

std::string client_address(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (info == nullptr || info->client_addr == nullptr) {
        return "unknown";
    }
    // The initial text stays for an address that is neither IPv4 nor IPv6.
    char text[INET6_ADDRSTRLEN] = "unknown";
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    }
    return text;
}

// What the API needs of a request, read off the connection on its polling thread: a
// suspended connection is not touched from another thread.
ApiRequest read_request(HttpServer& server, MHD_Connection* connection, RequestState& state) {
    ApiRequest request;
    request.method = state.method;
    request.path = state.path;
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collect_query, &request.query);
    const char* authorization =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_AUTHORIZATION);
    request.authorization = authorization != nullptr ? authorization : "";
    request.address = client_address(connection);
    // X-Real-IP counts only when the server is set to run behind a proxy and the connection comes
    // from this machine. Any client can send the header, and the address is the key of the limit
    // on new players.
    if (server.behind_proxy() && (request.address == "127.0.0.1" || request.address == "::1")) {
        const char* real = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Real-IP");
        // Big enough for both address families. The parsed value is not used; parsing just shows
        // that the header holds an IP address.
        in6_addr parsed{};
        if (real != nullptr &&
            (inet_pton(AF_INET, real, &parsed) == 1 || inet_pton(AF_INET6, real, &parsed) == 1)) {
            request.address = real;
        }
    }
    // Moves the body out of the state, so this may be called once per request.
    request.body = std::move(state.body);
    return request;
}

ApiAnswer answer_request(HttpServer& server, const ApiRequest& request) {
    // Exceptions end here because the callers are a callback of a C library and a worker's job. A
    // database failure gives 503, which tells the client to try again; any other standard
    // exception gives 500.
    try {
        return server.api().handle(request);
    } catch (const StoreError& error) {
        std::fprintf(server.log(), "noruporan-server: database: %s\n", error.what());
        return error_answer(503, "the board's database is not available; try again later");
    } catch (const std::exception& error) {
        std::fprintf(server.log(), "noruporan-server: %s %s: %s\n", request.method.c_str(),
                     loggable(request.path).c_str(), error.what());
        return error_answer(500, "the server could not answer this request");
    }
}

// Every POST writes (a player, a run), and a write commits to the disk.
bool is_write(const RequestState& state) {
    return state.method == "POST";
}

MHD_Result on_request(void* context, MHD_Connection* connection, const char* url,
                      const char* method, const char*, const char* upload_data,
                      size_t* upload_data_size, void** request_context) {
    // The library calls this several times for one request: first with no state, then with each
    // piece of the body, then with an upload size of 0 when the body is complete. A write gets one
    // further call after it is resumed.
    auto& server = *static_cast<HttpServer*>(context);
    auto* state = static_cast<RequestState*>(*request_context);
    if (state == nullptr) {
        state = new RequestState;
        *request_context = state;
        // Paired with the decrement in on_completed(), which is reached only for requests that
        // have a state.
        ++server.requests_under_way();
        state->method = method;
        state->path = url;
        state->largest_body = largest_body(state->method, state->path);
        // Answers before any of the body is read when the declared length is already over the cap.
        if (declared_too_large(connection, state->largest_body)) {
            return send_answer(connection, *state, too_large(state->largest_body));
        }
        return MHD_YES;
    }
    if (*upload_data_size != 0) {
        // Kept before the count is set to 0, which tells the library that the whole piece was
        // taken.
        const std::size_t size = *upload_data_size;
        *upload_data_size = 0;
        if (state->answered) {
            return MHD_YES;
        }
        // Tested before the insert, so body never grows past its cap: with 4096 allowed and 4000
        // held, a piece of 200 is refused.
        if (state->body.size() + size > state->largest_body) {
            // A body without a length that grew past the cap: answer now, read no more.
            return send_answer(connection, *state, too_large(state->largest_body));
        }
        state->body.insert(state->body.end(), upload_data, upload_data + size);
        return MHD_YES;
    }
    if (state->answered) {
        return MHD_YES;
    }
    if (state->handed_over) {
        // Resumed: the worker's answer is ready.
        return send_answer(connection, *state, state->worked_answer);
    }
    // Without a site, such paths go to the API too, which answers 404.
    if (server.site() != nullptr && !is_board_path(state->path)) {
        return send_site_file(connection, *state, server.site()->find(state->method, state->path));
    }
    ApiRequest request = read_request(server, connection, *state);
    if (!is_write(*state)) {
        return send_answer(connection, *state, answer_request(server, request));
    }
    // The flag is set and the connection suspended before the job is posted, since a worker may
    // finish at once. Posted earlier, it could resume a connection not yet suspended, or the
    // resumed call could miss the flag and handle the request again.
    state->handed_over = true;
    MHD_suspend_connection(connection);
    // The request is moved into the job, so the worker has its own values and reads nothing from
    // the connection. The state is shared by pointer and is freed in on_completed().
    server.workers().post([&server, connection, state, request = std::move(request)] {
        state->worked_answer = answer_request(server, request);
        // Neither the state nor the connection is ours once resumed.
        MHD_resume_connection(connection);
    });
    return MHD_YES;
}

void on_completed(void* context, MHD_Connection*, void** request_context,
                  MHD_RequestTerminationCode) {
    auto& server = *static_cast<HttpServer*>(context);
    // Takes back the state allocated in on_request(), so it is freed however this function
    // returns.
    std::unique_ptr<RequestState> state(static_cast<RequestState*>(*request_context));
    *request_context = nullptr;
    // Without a state the counter was never raised, so it must not be lowered.
    if (!state) {
        return;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - state->started).count();
    const std::string status = state->status != 0 ? std::to_string(state->status) : "-";
    std::fprintf(server.log(), "%s %s %s %.1f ms\n", loggable(state->method).c_str(),
                 loggable(state->path).c_str(), status.c_str(), ms);
    // Comes after the log line, so when stop() sees the counter at 0 those lines have been
    // written.
    --server.requests_under_way();
}

}  // namespace

std::string loggable(const std::string& text) {
    std::string out;
    // Read as unsigned so that bytes from 0x80 up print as two hex digits and not as a
    // sign-extended value.
    for (unsigned char c : text) {
        // The space is escaped too, because spaces separate the fields of a log line: "a b"
        // becomes "a\x20b". Escaping the backslash keeps a literal "\x20" in a path distinct from
        // an escaped space.
        if (c >= 0x21 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    // The cut is made on the escaped text, so it can fall inside an escape; the result is at most
    // 303 characters.
    return out.size() > 300 ? out.substr(0, 300) + "..." : out;
}

// The same thread setting sizes the workers here and the daemon's polling pool in start().
HttpServer::HttpServer(BoardApi& api, const HttpSettings& settings, std::FILE* log,
                       const SiteFiles* site)
    : api_(api), settings_(settings), log_(log), site_(site), workers_(settings.threads) {}

HttpServer::~HttpServer() {
    // daemon_ is null after stop() or a failed start, and then there is nothing to shut down.
    if (daemon_ != nullptr) {
        // A suspended connection must be resumed before the daemon stops.
        workers_.finish();
        MHD_stop_daemon(daemon_);
    }
}

bool HttpServer::start(std::string& error) {
    // Both stand outside the branches because address points into one of them until the daemon has
    // been started.
    sockaddr_in ipv4{};
    sockaddr_in6 ipv6{};
    const sockaddr* address = nullptr;
    unsigned int flags =
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_ALLOW_SUSPEND_RESUME;
    // Only numeric addresses are accepted; a host name such as "localhost" ends in the error
    // below.
    if (inet_pton(AF_INET, settings_.address.c_str(), &ipv4.sin_addr) == 1) {
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(static_cast<std::uint16_t>(settings_.port));
        address = reinterpret_cast<const sockaddr*>(&ipv4);
    } else if (inet_pton(AF_INET6, settings_.address.c_str(), &ipv6.sin6_addr) == 1) {
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(static_cast<std::uint16_t>(settings_.port));
        address = reinterpret_cast<const sockaddr*>(&ipv6);
        flags |= MHD_USE_IPv6;
    } else {
        error = "\"" + settings_.address + "\" is not an IP address";
        return false;
    }
    // The options in their pairs, as libmicrohttpd reads them.
    // clang-format off
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &on_request, this,
        MHD_OPTION_SOCK_ADDR, address,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned int>(settings_.threads),
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(settings_.connection_limit),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned int>(settings_.connections_per_address),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned int>(settings_.idle_seconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_NOTIFY_COMPLETED, &on_completed, this,
        MHD_OPTION_LISTENING_ADDRESS_REUSE, 1U,
        MHD_OPTION_END);
    // clang-format on
    if (daemon_ == nullptr) {
        error = "cannot listen on " + settings_.address + ":" + std::to_string(settings_.port) +
                " (in use, or not an address of this machine)";
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    // With port 0 the system picks a free port, so the bound one is asked for; the configured
    // number is the fallback.
    port_ = info != nullptr ? info->port : settings_.port;
    return true;
}

void HttpServer::stop(int grace_seconds) {
    if (daemon_ == nullptr) {
        return;
    }
    // The listening socket is ours once quiesced: closed, so that new clients are refused
    // at once rather than left waiting in its queue.
    const MHD_socket listening = MHD_quiesce_daemon(daemon_);
    if (listening != MHD_INVALID_SOCKET) {
        close(listening);
    }
    const Clock::time_point until = Clock::now() + std::chrono::seconds(grace_seconds);
    // Looks every 10 ms and leaves as soon as nothing is under way. With a grace of 0 it does not
    // wait at all.
    while (under_way_.load() > 0 && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The writes still queued are answered (each holds a suspended connection, which must
    // be resumed before the daemon stops); their clients may still be listening.
    workers_.finish();
    MHD_stop_daemon(daemon_);
    // Makes a second stop() and the destructor do nothing.
    daemon_ = nullptr;
}
