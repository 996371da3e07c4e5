// The show's server on Boost.Beast: one thread runs every connection. A page request is
// answered and closed; a phone's WebSocket lives until the phone goes, stays silent too long,
// breaks a rule, or the game ends. Everything here runs in that thread but publish and stop.

#include "show/show_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/key_inbox.h"
#include "show/phone_message.h"
#include "show/phone_page.h"
#include "show/picture_update.h"

namespace ww::show {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

namespace {

constexpr std::size_t headerLimit = 4096;
constexpr int sendBuffer = 64 * 1024;
constexpr std::size_t secretBytes = 16;  // 128 bits
constexpr std::size_t tokenBytes = tokenLength / 2;
constexpr auto goodbyeTime = std::chrono::milliseconds(500);

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// "HOST:PORT" where HOST is an IP address literal and PORT ours: a name (which DNS could bind
// to any address) is never this server's own.
bool isOwnHost(std::string_view host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    if (host.size() <= suffix.size() || host.substr(host.size() - suffix.size()) != suffix)
        return false;
    std::string_view address = host.substr(0, host.size() - suffix.size());
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    else if (address.find(':') != std::string_view::npos)
        return false;
    ErrorCode error;
    asio::ip::make_address(std::string(address), error);
    return !error;
}

std::string inputName(InputKind kind) {
    switch (kind) {
        case InputKind::lineEntry:
            return "line";
        case InputKind::keyWait:
            return "key";
        case InputKind::none:
            return "none";
    }
    return "none";
}

// A JSON string of UTF-8 text.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char digits[] = "0123456789abcdef";
            out += "\\u00";
            out += digits[(c >> 4) & 15];
            out += digits[c & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// What turns the line a phone's field holds into the next one: the number of characters kept
// from its start, the text that follows them, and the caret. A key costs what it changed, not
// the whole line.
std::string lineChange(const EditedLine& before, const EditedLine& after) {
    const auto kept =
        std::mismatch(before.text.begin(), before.text.end(), after.text.begin(), after.text.end());
    auto end = kept.second;
    const auto inCharacter = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (end != after.text.begin() && end != after.text.end() && inCharacter(*end))
        --end;
    // Every character of the line is one UTF-16 unit in the phone's field.
    const auto characters = std::count_if(after.text.begin(), end, std::not_fn(inCharacter));
    return "{\"keep\":" + std::to_string(characters) +
           ",\"end\":" + jsonString(std::string_view(end, after.text.end())) +
           ",\"caret\":" + std::to_string(after.caret) + "}";
}

class PhoneSession;

}  // namespace

// What the thread knows: the seats, the game's newest picture and input, the phones.
struct ShowServer::Impl {
    std::string secret;
    std::string url;
    int port = 0;
    Limits limits;
    KeyInbox* inbox = nullptr;
    bool stopped = false;

    // The thread's alone (before io, so that sessions it still holds find them to the end).
    Seats seats;
    InputState input;
    std::shared_ptr<const Picture> picture;
    std::optional<EditedLine> line;
    std::vector<KeyRate> seatRates;  // one for each seat's phone
    std::vector<std::weak_ptr<PhoneSession>> phones;
    int connections = 0;
    bool ending = false;

    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    std::thread thread;
    std::future<void> finished;

    void accept();
    void everyPhone(void (PhoneSession::*action)());
    void changed(std::shared_ptr<const Picture> newPicture, std::optional<InputState> newInput,
                 std::optional<EditedLine> newLine);
};

namespace {

// One page request, or the start of a phone's WebSocket.
class PageRequest : public std::enable_shared_from_this<PageRequest> {
  public:
    PageRequest(tcp::socket socket, ShowServer::Impl& server)
        : stream_(std::move(socket)), server_(server) {
        ++server_.connections;
    }
    ~PageRequest() { --server_.connections; }

    void start() {
        parser_.header_limit(headerLimit);
        parser_.body_limit(0);
        stream_.expires_after(server_.limits.silence);
        http::async_read(stream_, buffer_, parser_,
                         [self = shared_from_this()](ErrorCode error, std::size_t) {
                             if (!error)
                                 self->answer();
                         });
    }

  private:
    void answer();
    void respond(http::status status, std::string body, std::string_view type);

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_{headerLimit};
    http::request_parser<http::empty_body> parser_;
    ShowServer::Impl& server_;
    http::response<http::string_body> response_;
};

class PhoneSession : public std::enable_shared_from_this<PhoneSession> {
  public:
    PhoneSession(beast::tcp_stream stream, ShowServer::Impl& server)
        : ws_(std::move(stream)),
          server_(server),
          silence_(server.io),
          rate_(server.limits.keysPerSecond) {
        ++server_.connections;
    }
    ~PhoneSession() { --server_.connections; }

    void start(http::request<http::empty_body> request) {
        request_ = std::move(request);
        // What the system holds for a phone that reads slowly stays short: the rest of the
        // way it gets the newest picture, not every one.
        ErrorCode ignored;
        beast::get_lowest_layer(ws_).socket().set_option(
            asio::socket_base::send_buffer_size(sendBuffer), ignored);
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = server_.limits.silence;
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        ws_.set_option(timeout);
        ws_.read_message_max(messageLimit);
        ws_.auto_fragment(false);
        ws_.async_accept(request_, [self = shared_from_this()](ErrorCode error) {
            if (error)
                return;
            self->server_.phones.push_back(self);
            self->awaitSilence();
            self->read();
        });
    }

    // Sends what changed since the last message, newest first: the seat and turn, the line in
    // the phone's field, then the picture, each from what this phone already has. One write at a
    // time.
    void kick() {
        if (writing_ || closed_ || !greeted_)
            return;
        if (statusDue_) {
            statusDue_ = false;
            // Only what this phone has not heard yet, but every refusal.
            std::string now = status();
            const bool refused = refused_;
            refused_ = false;
            if (now != text_ || refused) {
                text_ = std::move(now);
                write(true, asio::buffer(text_));
                return;
            }
        }
        if (EditedLine now = fieldLine(); now != field_) {
            lineText_ = lineChange(field_, now);
            field_ = std::move(now);
            write(true, asio::buffer(lineText_));
            return;
        }
        if (server_.picture && server_.picture != sent_) {
            binary_ = pictureUpdate(sent_.get(), *server_.picture);
            sent_ = server_.picture;
            if (!binary_.empty())
                write(false, asio::buffer(binary_));
        }
    }
    void statusChanged() {
        statusDue_ = true;
        kick();
    }
    void sayGoodbye() {
        if (closed_)
            return;
        closed_ = true;
        silence_.cancel();
        ws_.async_close(websocket::close_reason(websocket::close_code::going_away, "end"),
                        [self = shared_from_this()](ErrorCode) { self->cut(); });
    }
    void cut() {
        closed_ = true;
        silence_.cancel();
        ErrorCode ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

  private:
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](ErrorCode error, std::size_t) {
            if (error)
                return self->cut();
            self->take();
        });
    }

    // A message: valid, it is acted on and the silence starts again; else the connection ends.
    void take() {
        const std::string text = ws_.got_text() ? beast::buffers_to_string(buffer_.data()) : "";
        buffer_.consume(buffer_.size());
        const std::optional<PhoneMessage> message =
            ws_.got_text() ? parsePhoneMessage(text) : std::nullopt;
        if (!message || !act(*message))
            return cut();
        awaitSilence();
        read();
    }

    bool act(const PhoneMessage& message) {
        if (const auto* hello = std::get_if<Hello>(&message)) {
            if (greeted_)
                return false;
            greeted_ = true;
            token_ = hello->token.value_or("");
            server_.seats.join(token_, randomHex(tokenBytes));
            server_.everyPhone(&PhoneSession::statusChanged);
            return true;
        }
        if (!greeted_)
            return false;  // hello comes first
        if (const auto* typed = std::get_if<TypedKeys>(&message))
            return type(typed->keys);
        if (const auto* request = std::get_if<SeatRequest>(&message)) {
            server_.seats.move(token_, request->seat);
            server_.everyPhone(&PhoneSession::statusChanged);
            return true;
        }
        return true;  // a ping
    }

    bool type(const std::vector<Key>& keys) {
        // A seat's phone has one rate, however many connections it opens; a watcher's is its
        // connection's.
        const int seat = this->seat();
        KeyRate& rate = seat == watching ? rate_ : server_.seatRates[seat - 1];
        if (!rate.take(keys.size(), nowMs()))
            return false;  // a flood
        const std::vector<Key> through = keysLetThrough(keys, seat, server_.input);
        if (!through.empty() && server_.inbox != nullptr)
            server_.inbox->deliverKeys(through);
        if (through.size() < keys.size()) {
            refused_ = true;  // told with the next status
            statusChanged();
        }
        if (server_.input.kind == InputKind::none && !through.empty())
            server_.everyPhone(&PhoneSession::statusChanged);
        return true;
    }

    // The seat held by this phone's token, which another connection with the same token (a
    // second tab, a reload before this one is gone) may have moved.
    int seat() const { return server_.seats.seatOf(token_); }

    void awaitSilence() {
        silence_.expires_after(server_.limits.silence);
        silence_.async_wait([self = shared_from_this()](ErrorCode error) {
            if (!error)
                self->cut();
        });
    }

    template <typename Buffer>
    void write(bool text, Buffer buffer) {
        writing_ = true;
        ws_.text(text);
        ws_.async_write(buffer, [self = shared_from_this()](ErrorCode error, std::size_t) {
            self->writing_ = false;
            if (error)
                return self->cut();
            self->kick();
        });
    }

    std::string status() const {
        std::string free;
        for (const int number : server_.seats.freeSeats())
            free += (free.empty() ? "" : ",") + std::to_string(number);
        return "{\"seat\":" + std::to_string(seat()) + ",\"token\":\"" + token_ + "\",\"free\":[" +
               free + "],\"input\":\"" + inputName(server_.input.kind) +
               "\",\"player\":" + std::to_string(server_.input.player) +
               ",\"refused\":" + (refused_ ? "true" : "false") + "}";
    }

    // What the phone's field holds: the edited line where this phone may type into it, else
    // nothing.
    EditedLine fieldLine() const {
        return server_.line && mayType(seat(), server_.input) ? *server_.line : EditedLine{};
    }

    http::request<http::empty_body> request_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    ShowServer::Impl& server_;
    asio::steady_timer silence_;
    KeyRate rate_;
    std::string token_;
    bool greeted_ = false;  // the phone has said hello
    bool writing_ = false;
    bool closed_ = false;
    bool statusDue_ = false;
    bool refused_ = false;
    std::string text_;
    EditedLine field_;  // the line this connection's phone was told, empty as a new field is
    std::string lineText_;
    std::vector<std::uint8_t> binary_;
    std::shared_ptr<const Picture> sent_;
};

void PageRequest::answer() {
    const http::request<http::empty_body>& request = parser_.get();
    std::string_view target(request.target().data(), request.target().size());
    target = target.substr(0, target.find('?'));
    const std::string_view host(request[http::field::host].data(),
                                request[http::field::host].size());
    const std::string page = "/" + server_.secret + "/";
    const bool known = request.method() == http::verb::get && isOwnHost(host, server_.port);
    if (known && sameText(target, page + "ws") && websocket::is_upgrade(request)) {
        const std::string_view origin(request[http::field::origin].data(),
                                      request[http::field::origin].size());
        if (sameText(origin, "http://" + std::string(host)) && !server_.ending) {
            std::make_shared<PhoneSession>(std::move(stream_), server_)->start(parser_.release());
            return;
        }
        return respond(http::status::forbidden, "", "text/plain");
    }
    if (known && sameText(target, page)) {
        response_.set("Content-Security-Policy",
                      "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                      "img-src data:; connect-src ws://" +
                          std::string(host));
        return respond(http::status::ok, std::string(phonePage()), "text/html; charset=utf-8");
    }
    respond(http::status::not_found, "", "text/plain");
}

void PageRequest::respond(http::status status, std::string body, std::string_view type) {
    response_.result(status);
    response_.version(11);
    response_.set(http::field::content_type, beast::string_view(type.data(), type.size()));
    response_.set(http::field::cache_control, "no-store");
    response_.set("Referrer-Policy", "no-referrer");
    response_.set("X-Content-Type-Options", "nosniff");
    response_.keep_alive(false);
    response_.body() = std::move(body);
    response_.prepare_payload();
    http::async_write(stream_, response_, [self = shared_from_this()](ErrorCode, std::size_t) {
        ErrorCode ignored;
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    });
}

}  // namespace

void ShowServer::Impl::accept() {
    acceptor.async_accept([this](ErrorCode error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || ending)
            return;
        if (!error) {
            if (connections >= limits.connections) {
                ErrorCode ignored;
                socket.close(ignored);  // one too many: refused at once
            } else {
                // Small messages go out at once: a key's cells must not wait for an ACK.
                ErrorCode ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<PageRequest>(std::move(socket), *this)->start();
            }
        }
        accept();
    });
}

void ShowServer::Impl::everyPhone(void (PhoneSession::*action)()) {
    std::erase_if(phones, [](const std::weak_ptr<PhoneSession>& phone) { return phone.expired(); });
    for (const std::weak_ptr<PhoneSession>& weak : std::vector(phones)) {
        if (const std::shared_ptr<PhoneSession> phone = weak.lock())
            (phone.get()->*action)();
    }
}

void ShowServer::Impl::changed(std::shared_ptr<const Picture> newPicture,
                               std::optional<InputState> newInput,
                               std::optional<EditedLine> newLine) {
    picture = std::move(newPicture);
    line = std::move(newLine);
    if (newInput && *newInput != input) {
        input = *newInput;
        everyPhone(&PhoneSession::statusChanged);
    }
    everyPhone(&PhoneSession::kick);
}

ShowServer::ShowServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ShowServer::~ShowServer() {
    stop();
}

std::unique_ptr<ShowServer> ShowServer::listen(const ServerSettings& settings,
                                               std::string& whyNot) {
    auto impl = std::make_unique<Impl>();
    impl->limits = settings.limits;
    impl->seatRates.assign(seatCount, KeyRate(settings.limits.keysPerSecond));
    ErrorCode error;
    const asio::ip::address address = asio::ip::make_address(settings.address, error);
    if (error) {
        whyNot = "the show's address '" + settings.address + "' is no IP address";
        return nullptr;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    impl->acceptor.open(endpoint.protocol(), error);
    if (!error)
        impl->acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        impl->acceptor.bind(endpoint, error);
    if (!error)
        impl->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        whyNot = "the show cannot listen on " + settings.address + " port " +
                 std::to_string(settings.port) + ": " + error.message();
        return nullptr;
    }
    impl->port = impl->acceptor.local_endpoint().port();
    impl->secret = randomHex(secretBytes);
    impl->url = show::joinUrl(joinHost(address.to_string()), impl->port, impl->secret);
    return std::unique_ptr<ShowServer>(new ShowServer(std::move(impl)));
}

const std::string& ShowServer::joinUrl() const {
    return impl_->url;
}

int ShowServer::port() const {
    return impl_->port;
}

void ShowServer::start(KeyInbox& inbox) {
    impl_->inbox = &inbox;
    impl_->accept();
    std::promise<void> finished;
    impl_->finished = finished.get_future();
    // The signals stay the game's: its thread notes them and ends its wait.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    impl_->thread = std::thread([impl = impl_.get(), finished = std::move(finished)]() mutable {
        impl->io.run();
        finished.set_value();
    });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ShowServer::publish(const Picture& picture, std::optional<InputState> input,
                         std::optional<EditedLine> line) {
    auto copy = std::make_shared<const Picture>(picture);
    asio::post(impl_->io, [impl = impl_.get(), copy, input, line = std::move(line)]() mutable {
        impl->changed(std::move(copy), input, std::move(line));
    });
}

void ShowServer::stop() {
    if (impl_->stopped)
        return;
    impl_->stopped = true;
    if (!impl_->thread.joinable())
        return;
    // The phones hear that the game is over, for as long as a goodbye may take; the thread
    // ends by itself once nothing is left to do.
    asio::post(impl_->io, [impl = impl_.get()] {
        impl->ending = true;
        ErrorCode ignored;
        impl->acceptor.close(ignored);
        impl->everyPhone(&PhoneSession::sayGoodbye);
    });
    if (impl_->finished.wait_for(goodbyeTime) != std::future_status::ready)
        impl_->io.stop();
    impl_->thread.join();
}

}  // namespace ww::show
