/*
 * Serves the inspector over HTTP on the loopback address. serve blocks the stop signals, builds
 * the server with its session and token, binds, prints the URL, and only then starts the signal
 * waiter and the listening loop. A request goes through guard to the first matching route; an
 * /api/ handler asks the session for a document and turns exceptions into JSON errors. Live views
 * and dumps are streamed by callbacks that the HTTP library runs after the handler has returned,
 * so what they need is captured by value or held in the server.
 */
#include "server.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <pthread.h>
#include <sys/random.h>

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "errors.h"
#include "json_text.h"
#include "output.h"
#include "page_files.h"
#include "request_guard.h"

namespace sramctl::inspector {

namespace {

constexpr const char *loopback = "127.0.0.1";
constexpr size_t token_bytes = 16; // 128 bits
// Workers, and the live streams that may hold them at once: the rest
// answer the page's other requests.
constexpr size_t workers = 8;
constexpr int live_stream_cap = 4;
constexpr int unavailable = 503;
constexpr int server_error = 500;
// A request body larger than any the API takes is refused unread.
constexpr size_t body_limit = 4096;
constexpr uint32_t dump_piece = 1024 * 1024;
constexpr std::chrono::milliseconds live_tick{100};
// 20 quiet ticks of 100 ms make a heartbeat about every 2 seconds.
constexpr int ticks_between_heartbeats = 20;

// Sixteen bytes from the kernel become 32 hex digits, which need no escaping in the URL's
// fragment.
std::string random_token() {
    unsigned char bytes[token_bytes];
    size_t done = 0;
    while (done < token_bytes) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // adds up what came, such as 10 and then 6, and repeats on EINTR.
        const ssize_t got = getrandom(bytes + done, token_bytes - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw run_error(exit_failed, std::string("no random token: ") + std::strerror(errno));
        done += static_cast<size_t>(got);
    }
    std::string token;
    for (const unsigned char b : bytes)
        token += fmt::format("{:02x}", b);
    return token;
}

std::optional<std::string_view> header(const httplib::Request &request, const char *name) {
    if (!request.has_header(name))
        return std::nullopt;
    // The value lives in the request's header map, as long as the request.
    const auto found = request.headers.find(name);
    return std::string_view(found->second);
}

// A parameter given without a value, as in ?offset=, yields an empty text and not nullopt, so it
// does not get the default of an absent one.
std::optional<std::string_view> parameter(const httplib::Request &request, const char *name) {
    const auto found = request.params.find(name);
    if (found == request.params.end())
        return std::nullopt;
    return std::string_view(found->second);
}

void send_error(httplib::Response &response, int status, const std::string &message) {
    response.status = status;
    response.set_content(
        json_object()
            .add("error", json_object().add("status", status).add("message", message))
            .text(),
        "application/json");
}

void send(httplib::Response &response, const json_object &document) {
    response.set_content(document.text(), "application/json");
}

// The HTTP status of an error a document's function threw.
int status_of(const run_error &e) {
    if (e.status() == exit_bad_input)
        return bad_request;
    if (e.status() == exit_no_device)
        return unavailable;
    return server_error;
}

// A handler's errors as JSON documents; nothing else leaves it.
template <typename Make> httplib::Server::Handler answer(Make make) {
    return [make](const httplib::Request &request, httplib::Response &response) {
        try {
            // request_error must be caught before std::exception, from which it derives, or a 400
            // would go out as a 500.
            make(request, response);
        } catch (const request_error &e) {
            send_error(response, e.status(), e.what());
        } catch (const run_error &e) {
            send_error(response, status_of(e), e.what());
        } catch (const std::exception &e) {
            send_error(response, server_error, e.what());
        }
    };
}

class server {
  public:
    server(const context &ctx, const serve_options &options)
        : session_(ctx, options), token_(random_token()) {
        http_.new_task_queue = [] { return new httplib::ThreadPool(workers); };
        http_.set_payload_max_length(body_limit);
        // An idle kept-alive connection occupies a worker, so it is dropped after one second.
        http_.set_keep_alive_timeout(1);
        // An answer goes out as its headers and its body: without this the
        // body waits for the client's delayed acknowledgement.
        http_.set_tcp_nodelay(true);
        http_.set_default_headers({
            {"Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'"},
            {"X-Content-Type-Options", "nosniff"},
            {"Cache-Control", "no-store"},
            {"Referrer-Policy", "no-referrer"},
        });
        // What the HTTP library refuses itself (a body too large, a request
        // it cannot read) is told as JSON too.
        http_.set_error_handler([](const httplib::Request &, httplib::Response &response) {
            // Errors from send_error already have a body and stay as they are.
            if (response.body.empty())
                send_error(response, response.status,
                           fmt::format("the request was refused ({})", response.status));
        });
        http_.set_pre_routing_handler(
            [this](const httplib::Request &request, httplib::Response &response) {
                return guard(request, response);
            });
        route();
    }

    // The port: the one asked for, or a free one.
    uint16_t bind(std::optional<uint16_t> port) {
        // Asking for port 0 explicitly fails too, because bound is then not above 0; a free port
        // is had by leaving the port out.
        const int bound = port ? (http_.bind_to_port(loopback, *port) ? *port : -1)
                               : http_.bind_to_any_port(loopback);
        if (bound <= 0)
            throw run_error(exit_failed, port ? fmt::format("serve: port {} on {} cannot be had",
                                                            *port, loopback)
                                              : fmt::format("serve: no free port on {}", loopback));
        // guard checks requests against port_, so bind must come before run.
        port_ = static_cast<uint16_t>(bound);
        return port_;
    }

    const std::string &token() const { return token_; }

    // The first check starts at once, while the browser loads the page,
    // which then asks for what it has found.
    bool run() {
        // The check runs beside the listening loop and holds the session's lock, so requests that
        // need the device wait for it. Its exceptions stop here because one that leaves a thread
        // ends the process.
        std::thread first_check([this] {
            try {
                session_.check();
            } catch (const std::exception &) {
                // The page asks again and is told.
            }
        });
        const bool served = http_.listen_after_bind();
        first_check.join();
        return served;
    }

    void stop() {
        // The flag is set before the listener stops: listen_after_bind returns only once the
        // workers have finished, and a live stream with a connected client goes on until it sees
        // the flag.
        stopping_ = true;
        http_.stop();
    }

  private:
    httplib::Server::HandlerResponse guard(const httplib::Request &request,
                                           httplib::Response &response) {
        const verdict v = guard_request({request.method, request.path, header(request, "Host"),
                                         header(request, "Origin"), header(request, token_header),
                                         header(request, "Content-Type")},
                                        {port_, token_});
        // Unhandled lets the library go on to the routes; Handled ends the request with the error
        // set here.
        if (v.status == 0)
            return httplib::Server::HandlerResponse::Unhandled;
        send_error(response, v.status, v.message);
        return httplib::Server::HandlerResponse::Handled;
    }

    void route();
    void serve_file(const httplib::Request &request, httplib::Response &response);
    void stream_live(const httplib::Request &request, httplib::Response &response);
    void stream_dump(httplib::Response &response);

    // Declared before http_ and so destroyed after it, as the handlers refer to it.
    session session_;
    std::string token_;
    uint16_t port_ = 0;
    httplib::Server http_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> live_streams_{0};
};

void server::route() {
    // Makes a handler from a session method without arguments. The inner lambda copies make, since
    // this local is gone once route returns.
    const auto document = [this](json_object (session::*make)()) {
        return answer([this, make](const httplib::Request &, httplib::Response &response) {
            send(response, (session_.*make)());
        });
    };
    http_.Get("/api/session", document(&session::overview));
    http_.Get("/api/info", document(&session::info));
    http_.Get("/api/check", document(&session::check));
    http_.Get("/api/log", document(&session::log));
    http_.Get("/api/compare", answer([this](const httplib::Request &, httplib::Response &response) {
                  response.set_content(session_.compare(), "application/json");
              }));
    http_.Get("/api/map",
              answer([this](const httplib::Request &request, httplib::Response &response) {
                  send(response, session_.map(parameter(request, "buckets")));
              }));
    http_.Get(
        "/api/hex", answer([this](const httplib::Request &request, httplib::Response &response) {
            send(response, session_.hex(parameter(request, "view"), parameter(request, "offset"),
                                        parameter(request, "length")));
        }));
    http_.Get("/api/record",
              answer([this](const httplib::Request &request, httplib::Response &response) {
                  send(response,
                       session_.record(parameter(request, "offset"), parameter(request, "size")));
              }));
    // The body is parsed before repair is entered, so a malformed one gets its 400 before the
    // device is touched.
    http_.Post("/api/repair",
               answer([this](const httplib::Request &request, httplib::Response &response) {
                   send(response, session_.repair(parse_repair_body(request.body)));
               }));
    http_.Get("/api/live",
              answer([this](const httplib::Request &request, httplib::Response &response) {
                  stream_live(request, response);
              }));
    http_.Get("/api/dump", answer([this](const httplib::Request &, httplib::Response &response) {
                  stream_dump(response);
              }));
    // Routes are tried in the order they were added, so the catch-all patterns must come last. A
    // GET for an unknown /api/ path ends in serve_file's 404.
    http_.Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        serve_file(request, response);
    });
    http_.Post(".*", [](const httplib::Request &request, httplib::Response &response) {
        send_error(response, not_found, "no such path: " + request.path);
    });
}

void server::serve_file(const httplib::Request &request, httplib::Response &response) {
    // The path is only compared with the table built into the executable and never opened as a
    // file; one that equals no entry gets a 404.
    const std::string path = request.path == "/" ? "/index.html" : request.path;
    for (size_t i = 0; i < page_file_count; ++i) {
        const page_file &file = page_files[i];
        if (path == file.path) {
            response.set_content(reinterpret_cast<const char *>(file.bytes), file.size, file.type);
            return;
        }
    }
    send_error(response, not_found, "no such path: " + request.path);
}

// Server-sent events: "change" with the scan id and the changed ranges
// whenever the device changes, a comment now and then so that a gone
// client is noticed. The stream ends when the server stops.
void server::stream_live(const httplib::Request &request, httplib::Response &response) {
    // The slot is claimed atomically: if two requests both read 3, one stores 4, the other's
    // exchange fails and reloads open as 4, and the next turn refuses it with 503.
    int open = live_streams_.load();
    do {
        if (open >= live_stream_cap)
            throw request_error(unavailable,
                                fmt::format("{} live views are open already: close one", open));
    } while (!live_streams_.compare_exchange_weak(open, open + 1));
    const std::optional<std::string_view> since = parameter(request, "scan_id");
    // The library calls the provider again for each piece, so the last scan told and the tick
    // count live on the heap between calls. Without scan_id, seen starts at 0 and the first tick
    // reports the current scan unless its id is 0.
    auto seen = std::make_shared<uint64_t>(since ? parse_offset("scan_id", since) : 0);
    auto ticks = std::make_shared<int>(0);
    response.set_chunked_content_provider(
        "text/event-stream",
        [this, seen, ticks](size_t, httplib::DataSink &sink) {
            if (stopping_) {
                sink.done();
                return true;
            }
            std::string event;
            // The status line has already gone out, so a failed look is told as an event, and the
            // stream tries again at the next tick.
            try {
                const json_object news = session_.live(*seen);
                const auto parsed = nlohmann::json::parse(news.text());
                const auto scan = parsed["scan_id"].get<uint64_t>();
                if (scan != *seen) {
                    *seen = scan;
                    event = "event: change\ndata: " + news.text() + "\n\n";
                }
            } catch (const std::exception &e) {
                event = "event: failure\ndata: " + json_object().add("message", e.what()).text() +
                        "\n\n";
            }
            // ticks counts only the turns without an event. A line that starts with a colon is a
            // comment in the event-stream format, so the page sees no event.
            if (event.empty() && ++*ticks % ticks_between_heartbeats == 0)
                event = ": still here\n\n";
            // Returning false makes the library give up the connection; the release callback below
            // then frees the slot.
            if (!event.empty() && !sink.write(event.data(), event.size()))
                return false;
            std::this_thread::sleep_for(live_tick);
            return true;
        },
        [this](bool) { --live_streams_; });
}

void server::stream_dump(httplib::Response &response) {
    const uint32_t size = session_.device_size();
    response.set_header("Content-Disposition", "attachment; filename=\"sram-dump.bin\"");
    // The library calls this with a growing offset until size bytes are sent: 2.5 MiB go out as
    // pieces of 1, 1 and 0.5 MiB. read_raw takes the lock for each piece, so other requests get
    // their turn in between.
    response.set_content_provider(
        size, "application/octet-stream",
        [this, size](size_t offset, size_t, httplib::DataSink &sink) {
            const auto at = static_cast<uint32_t>(offset);
            std::vector<uint8_t> bytes(std::min(dump_piece, size - at));
            session_.read_raw(at, bytes.data(), static_cast<uint32_t>(bytes.size()));
            return sink.write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        });
}

// SIGINT and SIGTERM are blocked in every thread and taken by one, which
// stops the server: the workers finish, and the device is released as the
// program ends.
class stop_signals {
  public:
    // Threads inherit the signal mask of the thread that creates them, so this object must exist
    // before another thread is started.
    stop_signals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }
    // The server is gone by now: a waiter still waiting is woken to end.
    ~stop_signals() {
        // ending_ is set before the wake-up, so that the woken waiter does not call stop on a
        // server already destroyed. SIGTERM is blocked in the waiter too, so sigwait takes it and
        // the process is not killed.
        if (waiter_.joinable()) {
            ending_ = true;
            if (!signalled_)
                pthread_kill(waiter_.native_handle(), SIGTERM);
            waiter_.join();
        }
        pthread_sigmask(SIG_UNBLOCK, &set_, nullptr);
    }
    stop_signals(const stop_signals &) = delete;
    stop_signals &operator=(const stop_signals &) = delete;

    void on_signal(server &s) {
        waiter_ = std::thread([this, &s] {
            int signal = 0;
            // A signal that came before this point has stayed pending and is returned at once.
            sigwait(&set_, &signal);
            signalled_ = true;
            if (!ending_)
                s.stop();
        });
    }

  private:
    sigset_t set_{};
    std::thread waiter_;
    std::atomic<bool> signalled_{false};
    std::atomic<bool> ending_{false};
};

} // namespace

int serve(const context &ctx, const serve_options &options) {
    // The order of these two matters: signals must be blocked before the server starts threads,
    // and what is built first is destroyed last, after the server that the waiter refers to.
    stop_signals signals;
    server s(ctx, options);
    // Bound before the URL is printed, as a free port is known only from here on.
    const uint16_t port = s.bind(options.port);
    const std::string url = fmt::format("http://{}:{}/#token={}", loopback, port, s.token());
    if (ctx.json)
        write_out(json_object().add("url", url).add("port", port).add("token", s.token()).text() +
                  "\n");
    else
        write_out(url + "\n");
    flush_out();
    write_err(fmt::format("sramctl serve: {} {}; Ctrl-C stops\n", device_description(),
                          options.allow_repair ? "held, repairs allowed" : "read-only"));
    signals.on_signal(s);
    const bool served = s.run();
    return served ? exit_ok : exit_failed;
}

} // namespace sramctl::inspector
