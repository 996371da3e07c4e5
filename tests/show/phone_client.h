#pragma once
// The show's server on the loopback for a test, and Boost.Beast as the phones' browser.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/key_inbox.h"
#include "show/picture_update.h"
#include "show/show_server.h"

namespace ww::show::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

/// The page's kinds of keys, as web_keys.js numbers them.
inline constexpr int unit = 0x200000;

/// Collects the keys and notices the server delivers, as a display's key queue would.
class Inbox : public KeyInbox {
  public:
    void deliverKeys(std::span<const Key> keys) override {
        const std::lock_guard lock(mutex_);
        keys_.insert(keys_.end(), keys.begin(), keys.end());
        arrived_.notify_all();
    }
    /// Waits (a minute at most) until this many keys have come.
    std::vector<Key> keysOnceThere(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(60), [&] { return keys_.size() >= count; });
        return keys_;
    }
    /// The keys that have come.
    std::vector<Key> keys() {
        const std::lock_guard lock(mutex_);
        return keys_;
    }
    void deliverNotice(std::string notice) override {
        const std::lock_guard lock(mutex_);
        notices_.push_back(std::move(notice));
    }
    /// The notices that have come, in order.
    std::vector<std::string> notices() {
        const std::lock_guard lock(mutex_);
        return notices_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Key> keys_;
    std::vector<std::string> notices_;
};

/// A server on 127.0.0.1 and a free port, started.
struct Served {
    explicit Served(Limits limits = {}) {
        ServerSettings settings;
        settings.address = "127.0.0.1";
        settings.port = 0;
        settings.limits = limits;
        std::string whyNot;
        server = ShowServer::listen(settings, whyNot);
        if (!server)
            throw std::runtime_error(whyNot);
        server->start(inbox);
        const std::string& url = server->joinUrl();
        host = "127.0.0.1:" + std::to_string(server->port());
        path = url.substr(url.find('/', 7));
    }
    Inbox inbox;
    std::unique_ptr<ShowServer> server;
    std::string host;
    std::string path;  // "/SECRET/"
};

/// A connection to the server at port, from the address from.
inline tcp::socket connectTo(asio::io_context& io, int port, const char* from = "127.0.0.1") {
    tcp::socket socket(io, tcp::endpoint(asio::ip::make_address(from), 0));
    socket.connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    return socket;
}

/// Sends these bytes on a new connection and returns all the server answers until it closes.
inline std::string answerTo(const Served& served, const std::string& bytes) {
    asio::io_context io;
    tcp::socket socket = connectTo(io, served.server->port());
    asio::write(socket, asio::buffer(bytes));
    std::string answer;
    beast::error_code error;
    asio::read(socket, asio::dynamic_buffer(answer), error);
    return answer;
}

/// A GET request for target with this Host.
inline http::response<http::string_body> get(const Served& served, const std::string& target,
                                             const std::string& host) {
    asio::io_context io;
    tcp::socket socket = connectTo(io, served.server->port());
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, host);
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response;
}

/// A phone's WebSocket.
class Phone {
  public:
    /// Connects (throwing where the server refuses) with the page's own origin unless told.
    explicit Phone(const Served& served, const std::string& origin = "")
        : ws_(connectTo(io_, served.server->port())) {
        ws_.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
            request.set(http::field::origin, origin.empty() ? "http://" + served.host : origin);
        }));
        ws_.handshake(served.host, served.path + "ws");
    }
    /// Sends a text message; the server may cut the connection before it has all of it.
    void say(const std::string& text) {
        ws_.text(true);
        beast::error_code error;
        ws_.write(asio::buffer(text), error);
    }
    /// Closes the connection, as a phone that goes away.
    void close() { ws_.close(websocket::close_code::going_away); }
    /// Sends a WebSocket ping; false once the connection is gone.
    bool ping() {
        beast::error_code error;
        ws_.ping({}, error);
        return !error;
    }
    /// The next message: a text as it is, a picture applied to the picture (and "").
    std::string nextMessage() {
        beast::flat_buffer buffer;
        ws_.read(buffer);
        const std::string data = beast::buffers_to_string(buffer.data());
        if (ws_.got_text())
            return data;
        applyPictureUpdate(std::vector<std::uint8_t>(data.begin(), data.end()), picture);
        return "";
    }
    /// The next text message; pictures on the way are applied to the picture.
    std::string nextStatus() {
        for (;;) {
            if (std::string text = nextMessage(); !text.empty())
                return text;
        }
    }
    /// Reads until the picture is this one; how many pictures that took.
    int awaitPicture(const Picture& expected) {
        int pictures = 0;
        while (picture != expected)
            pictures += nextMessage().empty();
        return pictures;
    }
    /// True once the server has closed the connection (reading on, a minute at most).
    bool closedByServer() {
        // Asynchronously, as the stream's time limit holds for nothing else.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(60));
        std::optional<bool> closed;
        beast::flat_buffer buffer;
        std::function<void()> readOn = [&] {
            ws_.async_read(buffer, [&](beast::error_code error, std::size_t) {
                buffer.clear();
                if (error)
                    closed = error != beast::error::timeout;
                else
                    readOn();
            });
        };
        readOn();
        io_.restart();
        io_.run();
        return closed.value_or(false);
    }

    Picture picture{};

  private:
    asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
};

/// The keys message of these characters ('\n' for Enter).
inline std::string keysMessage(const std::string& characters) {
    std::string message = "keys";
    for (const char c : characters)
        message += " " + std::to_string(c == '\n' ? 2 * unit + 13 : unit + c);
    return message;
}

/// The keys the game gets for these characters.
inline std::vector<Key> keysOf(const std::string& characters) {
    std::vector<Key> keys;
    for (const char c : characters)
        keys.push_back(c == '\n' ? characterKey(13) : typedCharacter(static_cast<std::uint8_t>(c)));
    return keys;
}

/// True where text holds part.
inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// The seat token a status message gives.
inline std::string tokenIn(const std::string& status) {
    return status.substr(status.find("\"token\":\"") + 9, 32);
}

}  // namespace ww::show::testing
