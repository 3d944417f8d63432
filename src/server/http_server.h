// The board over HTTP with libmicrohttpd: polling threads that answer reads, workers that
// answer writes, bodies capped per call before they are read, per-address connection limits,
// idle connections dropped, and one log line per request. Stopping finishes the requests under
// way.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "server/board_api.h"
#include "server/request_workers.h"
#include "server/site_files.h"

struct MHD_Daemon;

struct HttpSettings {
    std::string address = "127.0.0.1";  // IPv4, or IPv6 without brackets
    int port = 8090;                    // 0: any free port
    int threads = 4;                    // polling threads for reads, and as many workers for writes
    int connection_limit = 512;
    int connections_per_address = 32;
    int idle_seconds = 15;
    // A front on this machine (nginx) passes the client's address in X-Real-IP; only a
    // loopback peer is believed.
    bool behind_proxy = false;
};

class HttpServer {
  public:
    // With a site, the paths that are not the board's are its files.
    HttpServer(BoardApi& api, const HttpSettings& settings, std::FILE* log,
               const SiteFiles* site = nullptr);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts serving; false with the reason when it cannot.
    bool start(std::string& error);
    // The port it listens on (the one the system gave for port 0).
    int port() const { return port_; }
    // Accepts no more connections, waits up to grace_seconds for the requests under way to
    // be answered, then closes everything.
    void stop(int grace_seconds);

    // For the request threads (libmicrohttpd's callbacks).
    BoardApi& api() { return api_; }
    const SiteFiles* site() const { return site_; }
    std::FILE* log() { return log_; }
    std::atomic<int>& requests_under_way() { return under_way_; }
    RequestWorkers& workers() { return workers_; }
    bool behind_proxy() const { return settings_.behind_proxy; }

  private:
    BoardApi& api_;
    HttpSettings settings_;
    std::FILE* log_;
    const SiteFiles* site_;
    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;
    std::atomic<int> under_way_{0};
    RequestWorkers workers_;
};

// Path text made safe for a log line: bytes outside printable ASCII as \xNN.
std::string loggable(const std::string& text);
