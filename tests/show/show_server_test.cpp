// The show's server over loopback, with Boost.Beast as the phones' browser: the page only for
// the secret, the WebSocket only for the program's own origin, the seats and turns, the
// pictures, and every limit closing only the connection that breaks it.

#include "show/show_server.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_inbox.h"
#include "show/picture_update.h"

namespace ww::show {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr int unit = 0x200000;

// Collects the keys the server delivers, as a display's key queue would.
class Inbox : public KeyInbox {
  public:
    void deliverKeys(std::span<const Key> keys) override {
        const std::lock_guard lock(mutex_);
        keys_.insert(keys_.end(), keys.begin(), keys.end());
        arrived_.notify_all();
    }
    // Waits (a minute at most) until this many keys have come.
    std::vector<Key> keysOnceThere(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, 60s, [&] { return keys_.size() >= count; });
        return keys_;
    }
    std::vector<Key> keys() {
        const std::lock_guard lock(mutex_);
        return keys_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Key> keys_;
};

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

tcp::socket connectTo(asio::io_context& io, int port) {
    tcp::socket socket(io);
    socket.connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    return socket;
}

http::response<http::string_body> get(const Served& served, const std::string& target,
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

// A phone's WebSocket.
class Phone {
  public:
    Phone(const Served& served, const std::string& origin = "")
        : ws_(connectTo(io_, served.server->port())) {
        ws_.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
            request.set(http::field::origin, origin.empty() ? "http://" + served.host : origin);
        }));
        ws_.handshake(served.host, served.path + "ws");
    }
    // Sends a text message; the server may cut the connection before it has all of it.
    void say(const std::string& text) {
        ws_.text(true);
        beast::error_code error;
        ws_.write(asio::buffer(text), error);
    }
    // The next message, as text; binary ones are applied to the picture and skipped.
    std::string nextStatus() {
        for (;;) {
            beast::flat_buffer buffer;
            ws_.read(buffer);
            const std::string data = beast::buffers_to_string(buffer.data());
            if (ws_.got_text())
                return data;
            applyPictureUpdate(std::vector<std::uint8_t>(data.begin(), data.end()), picture);
        }
    }
    // Reads until the picture is this one; how many pictures that took.
    int awaitPicture(const Picture& expected) {
        int pictures = 0;
        while (picture != expected) {
            beast::flat_buffer buffer;
            ws_.read(buffer);
            const std::string data = beast::buffers_to_string(buffer.data());
            if (!ws_.got_text()) {
                applyPictureUpdate(std::vector<std::uint8_t>(data.begin(), data.end()), picture);
                ++pictures;
            }
        }
        return pictures;
    }
    // True once the server has closed the connection (reading on, a minute at most).
    bool closedByServer() {
        beast::get_lowest_layer(ws_).expires_after(60s);
        for (;;) {
            beast::flat_buffer buffer;
            beast::error_code error;
            ws_.read(buffer, error);
            if (error)
                return error != beast::error::timeout;
        }
    }

    Picture picture{};

  private:
    asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
};

std::string keysMessage(const std::string& characters) {
    std::string message = "keys";
    for (const char c : characters)
        message += " " + std::to_string(c == '\n' ? 2 * unit + 13 : unit + c);
    return message;
}

std::vector<Key> keysOf(const std::string& characters) {
    std::vector<Key> keys;
    for (const char c : characters)
        keys.push_back(c == '\n' ? characterKey(13) : typedCharacter(static_cast<std::uint8_t>(c)));
    return keys;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ShowServer, ThePageOnlyForTheSecretAndItsOwnHost) {
    Served served;
    const auto page = get(served, served.path, served.host);
    EXPECT_EQ(page.result(), http::status::ok);
    EXPECT_TRUE(has(page.body(), "<title>WARENWETTE</title>"));
    EXPECT_TRUE(has(page.body(), "warenwetteTextInput.create"));
    EXPECT_TRUE(
        has(std::string(page["Content-Security-Policy"]), "connect-src ws://" + served.host));

    const std::string secret = served.path.substr(1, 32);
    std::string wrong = secret;
    wrong[5] = wrong[5] == 'a' ? 'b' : 'a';
    const std::vector<std::pair<std::string, std::string>> refused{
        {"/", served.host},
        {"/" + wrong + "/", served.host},
        {"/" + secret, served.host},
        {served.path + "index.html", served.host},
        {served.path + "../../etc/passwd", served.host},
        {served.path + "ws", served.host},  // no upgrade
        {served.path, "localhost:" + std::to_string(served.server->port())},
        {served.path, "127.0.0.1:1"},
        {served.path, "evil.example"},
    };
    for (const auto& [target, host] : refused) {
        const auto response = get(served, target, host);
        EXPECT_EQ(response.result(), http::status::not_found) << target << " " << host;
        EXPECT_EQ(response.body(), "") << target;
    }
}

TEST(ShowServer, TheWebSocketOnlyForTheProgramsOwnOrigin) {
    Served served;
    for (const std::string& origin : std::vector<std::string>{
             "http://evil.example", "null", "https://" + served.host, "http://127.0.0.1:1"}) {
        EXPECT_THROW(Phone(served, origin), beast::system_error) << origin;
    }
    Phone phone(served);
    phone.say("hello");
    EXPECT_TRUE(has(phone.nextStatus(), "\"seat\":1"));
}

TEST(ShowServer, SeatsInOrderOfJoiningKeptByTheirTokens) {
    Served served;
    std::vector<std::unique_ptr<Phone>> phones;
    std::vector<std::string> statuses;
    for (int i = 0; i < 5; ++i) {
        phones.push_back(std::make_unique<Phone>(served));
        phones.back()->say("hello");
        statuses.push_back(phones.back()->nextStatus());
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(has(statuses[i], "\"seat\":" + std::to_string(i + 1))) << statuses[i];
    EXPECT_TRUE(has(statuses[4], "\"seat\":0,")) << statuses[4];
    EXPECT_TRUE(has(statuses[4], "\"free\":[]"));

    // Phone 3 goes and comes back with its token: seat 3 again, although a phone watches.
    const std::size_t at = statuses[2].find("\"token\":\"") + 9;
    const std::string token = statuses[2].substr(at, 32);
    phones[2].reset();
    Phone back(served);
    back.say("hello " + token);
    EXPECT_TRUE(has(back.nextStatus(), "\"seat\":3,"));
    // The watcher moves to a seat freed by another phone.
    phones[3]->say("seat 0");
    std::string status;
    do {
        status = phones[4]->nextStatus();
    } while (!has(status, "\"free\":[4]"));
    phones[4]->say("seat 4");
    do {
        status = phones[4]->nextStatus();
    } while (!has(status, "\"seat\":4,"));
}

// Seats the first phone, then the second: two hellos at once may be taken in either order.
void joinInOrder(Phone& first, Phone& second) {
    first.say("hello");
    ASSERT_TRUE(has(first.nextStatus(), "\"seat\":1,"));
    second.say("hello");
}

TEST(ShowServer, KeysOnlyFromThePhoneWhoseTurnItIs) {
    Served served;
    Phone first(served), second(served);
    joinInOrder(first, second);
    Picture picture{};
    picture[pixelIndex(3, 4)] = 14;
    served.server->publish(picture, InputState{InputKind::lineEntry, 2});
    first.awaitPicture(picture);

    first.say(keysMessage("Anna\n"));
    std::string status;
    do {
        status = first.nextStatus();
    } while (!has(status, "\"refused\":true"));
    EXPECT_TRUE(has(status, "\"player\":2"));
    second.say(keysMessage("Bert\nmore"));
    // Only up to the Enter: what comes after it waits for the game to ask again.
    EXPECT_EQ(served.inbox.keysOnceThere(5), keysOf("Bert\n"));

    served.server->publish(picture, InputState{InputKind::keyWait, 0});
    do {
        status = first.nextStatus();
    } while (!has(status, "\"input\":\"key\""));
    first.say(keysMessage("xj"));
    EXPECT_EQ(served.inbox.keysOnceThere(7), keysOf("Bert\nxj"));
}

TEST(ShowServer, TwoConnectionsWithOneTokenShareItsSeat) {
    Served served;
    Phone tab(served), secondTab(served), other(served);
    tab.say("hello");
    const std::string status = tab.nextStatus();
    const std::string token = status.substr(status.find("\"token\":\"") + 9, 32);
    secondTab.say("hello " + token);
    EXPECT_TRUE(has(secondTab.nextStatus(), "\"seat\":1,"));
    // The second tab moves the phone to seat 3; the first tab hears it, and seat 1 is free.
    secondTab.say("seat 3");
    while (!has(tab.nextStatus(), "\"seat\":3,")) {
    }
    other.say("hello");
    EXPECT_TRUE(has(other.nextStatus(), "\"seat\":1,"));

    Picture picture{};
    served.server->publish(picture, InputState{InputKind::lineEntry, 1});
    tab.say(keysMessage("Anna\n"));
    tab.say("seat 2");  // heard by the others once the keys before it are dealt with
    while (!has(other.nextStatus(), "\"free\":[3,4]")) {
    }
    other.say(keysMessage("Bert\n"));
    EXPECT_EQ(served.inbox.keysOnceThere(5), keysOf("Bert\n"));
}

// The next message about the phone's field.
std::string nextLine(Phone& phone) {
    std::string message;
    do {
        message = phone.nextStatus();
    } while (message.rfind("{\"keep\"", 0) != 0);
    return message;
}

TEST(ShowServer, TheEditedLineGoesToThePhoneWhoseLineItIs) {
    Served served;
    Phone first(served), second(served);
    joinInOrder(first, second);
    served.server->publish(Picture{}, InputState{InputKind::lineEntry, 2},
                           EditedLine{"Do \"R\xC3\xA9\"", 3});
    EXPECT_EQ(nextLine(second), lineChange({}, {"Do \"R\xC3\xA9\"", 3}));
    // Then only what changed since what this phone was told.
    served.server->publish(Picture{}, std::nullopt, EditedLine{"Do \"R\xC3\xB6", 6});
    EXPECT_EQ(nextLine(second), "{\"keep\":5,\"end\":\"\xC3\xB6\",\"caret\":6}");
    // The phone that moves away from the seat has its field emptied.
    second.say("seat 0");
    EXPECT_EQ(nextLine(second), R"({"keep":0,"end":"","caret":0})");
    // The other phone heard of no line at all: its field stayed empty.
    first.say("seat 4");
    std::string status;
    do {
        status = first.nextStatus();
        EXPECT_FALSE(has(status, "keep")) << status;
    } while (!has(status, "\"seat\":4,"));
}

TEST(ShowServer, AfterKeysThePhoneHearsTheGamesLineAgain) {
    Served served;
    Phone phone(served);
    phone.say("hello");
    served.server->publish(Picture{}, InputState{InputKind::lineEntry, 1}, EditedLine{"Ab", 2});
    EXPECT_EQ(nextLine(phone), R"({"keep":0,"end":"Ab","caret":2})");
    // The game refuses the key: its line stays, and the phone's field is told so.
    phone.say(keysMessage("x"));
    served.inbox.keysOnceThere(1);
    served.server->publish(Picture{}, std::nullopt, EditedLine{"Ab", 2});
    EXPECT_EQ(nextLine(phone), R"({"keep":2,"end":"","caret":2})");
    // Without keys the same line is not told again: the words that follow come first.
    served.server->publish(Picture{}, std::nullopt, EditedLine{"Ab", 2});
    served.server->publish(Picture{}, std::nullopt, EditedLine{"Ab", 2}, GameWords{"a", "b", ""});
    std::string message;
    do {
        message = phone.nextStatus();
    } while (has(message, "\"seat\""));
    EXPECT_EQ(message, R"({"said":"a","asked":"b","result":""})");
}

TEST(ShowServer, EveryRequestOfTheGameIsATurnOfItsOwn) {
    Served served;
    Phone first(served), second(served);
    joinInOrder(first, second);
    const auto statusWith = [](Phone& phone, const std::string& part) {
        std::string status;
        do {
            status = phone.nextStatus();
        } while (!has(status, part));
        return status;
    };
    // The same player asked again, after a wrong entry, is a new entry.
    served.server->publish(Picture{}, InputState{InputKind::lineEntry, 1});
    EXPECT_TRUE(has(statusWith(first, "\"entry\":1,"), "\"typing\":true"));
    EXPECT_TRUE(has(statusWith(second, "\"entry\":1,"), "\"typing\":false"));
    served.server->publish(Picture{}, std::nullopt);
    served.server->publish(Picture{}, InputState{InputKind::lineEntry, 1});
    EXPECT_TRUE(has(statusWith(first, "\"entry\":2,"), "\"typing\":true"));
    // A spin asks nothing: no new entry, and nobody types.
    served.server->publish(Picture{}, InputState{});
    EXPECT_TRUE(has(statusWith(first, "\"input\":\"none\""), "\"entry\":2,"));
    served.server->publish(Picture{}, InputState{InputKind::keyWait, 0});
    EXPECT_TRUE(has(statusWith(second, "\"entry\":3,"), "\"typing\":true"));
}

TEST(ShowServer, APingIsAnsweredAndTheWordsGoToEveryPhone) {
    Served served;
    Phone first(served), second(served);
    joinInOrder(first, second);
    first.say("ping");
    std::string message;
    do {
        message = first.nextStatus();
    } while (has(message, "\"seat\""));
    EXPECT_EQ(message, R"({"pong":true})");
    served.server->publish(Picture{}, InputState{InputKind::keyWait, 0}, std::nullopt,
                           GameWords{"Preis", "Weiter?", ""});
    for (Phone* phone : {&first, &second}) {
        do {
            message = phone->nextStatus();
        } while (has(message, "\"seat\""));
        EXPECT_EQ(message, R"({"said":"Preis","asked":"Weiter?","result":""})");
    }
}

TEST(ShowServer, ASlowPhoneGetsTheNewestPictureNotABacklog) {
    Served served;
    Phone phone(served);
    phone.say("hello");
    phone.nextStatus();
    // 300 pictures that differ everywhere (9.6 MB in all) while the phone reads nothing.
    Picture picture{};
    for (int i = 0; i < 300; ++i) {
        for (std::size_t at = 0; at < picture.size(); ++at)
            picture[at] = static_cast<std::uint8_t>((at + static_cast<std::size_t>(i)) % 16);
        served.server->publish(picture);
    }
    // What the connection held on the way, then the newest.
    EXPECT_LT(phone.awaitPicture(picture), 50);
}

TEST(ShowServer, EachBrokenRuleClosesOnlyItsConnection) {
    Served served;
    Phone player(served);
    player.say("hello");
    player.nextStatus();
    served.server->publish(Picture{}, InputState{InputKind::lineEntry, 0});

    const std::vector<std::string> bad{
        std::string(1 << 20, 'k'),  // a message of 1 MiB
        "keys 1",                   // before hello
        "hello\x01",
    };
    for (const std::string& message : bad) {
        Phone phone(served);
        phone.say(message);
        EXPECT_TRUE(phone.closedByServer()) << message.substr(0, 20);
    }
    {
        Phone flood(served);
        flood.say("hello");
        flood.say(keysMessage(std::string(101, 'x')));
        EXPECT_TRUE(flood.closedByServer());
    }
    {
        Phone twice(served);
        twice.say("hello");
        twice.say("hello");
        EXPECT_TRUE(twice.closedByServer());
    }
    // Nothing typed by them; the player goes on.
    player.say(keysMessage("ok"));
    EXPECT_EQ(served.inbox.keysOnceThere(2), keysOf("ok"));
}

TEST(ShowServer, AHundredKeysASecondFromAPhoneHoweverManyConnections) {
    Served served;
    Phone first(served);
    first.say("hello");
    const std::string status = first.nextStatus();
    const std::size_t at = status.find("\"token\":\"") + 9;
    Phone second(served);  // the same phone in a second tab
    second.say("hello " + status.substr(at, 32));
    second.nextStatus();
    served.server->publish(Picture{}, InputState{InputKind::lineEntry, 1});
    first.say(keysMessage(std::string(90, 'a')));
    EXPECT_EQ(served.inbox.keysOnceThere(90).size(), 90u);
    second.say(keysMessage(std::string(90, 'b')));
    EXPECT_TRUE(second.closedByServer());
    EXPECT_EQ(served.inbox.keys().size(), 90u);
}

TEST(ShowServer, ASilentConnectionIsClosedAndOneThatPingsStays) {
    // Pings far more often than the silence allows, so that a loaded machine cannot make the
    // pinging player fall silent.
    Limits limits;
    limits.silence = 1s;
    Served served(limits);
    Phone player(served);
    player.say("hello");
    player.nextStatus();
    Phone silent(served);  // never says hello
    asio::io_context io;
    tcp::socket idle = connectTo(io, served.server->port());  // never asks for anything
    std::atomic<bool> othersClosed = false;
    std::thread pinging([&] {
        while (!othersClosed) {
            player.say("ping");
            std::this_thread::sleep_for(100ms);
        }
    });
    EXPECT_TRUE(silent.closedByServer());
    char byte = 0;
    beast::error_code error;
    idle.read_some(asio::buffer(&byte, 1), error);
    EXPECT_EQ(error, asio::error::eof);
    othersClosed = true;
    pinging.join();
    served.server->publish(Picture{}, InputState{InputKind::lineEntry, 0});
    player.say(keysMessage("ok"));
    EXPECT_EQ(served.inbox.keysOnceThere(2), keysOf("ok"));
}

TEST(ShowServer, SixteenConnectionsAtMost) {
    Served served;
    asio::io_context io;
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < 16; ++i)
        phones.push_back(std::make_unique<Phone>(served));
    tcp::socket seventeenth = connectTo(io, served.server->port());
    char byte = 0;
    beast::error_code error;
    seventeenth.read_some(asio::buffer(&byte, 1), error);
    EXPECT_EQ(error, asio::error::eof);
    // One goes, and there is room again.
    phones.pop_back();
    for (auto deadline = std::chrono::steady_clock::now() + 60s;;) {
        try {
            Phone again(served);
            again.say("hello");
            again.nextStatus();
            break;
        } catch (const beast::system_error&) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            std::this_thread::sleep_for(10ms);
        }
    }
}

}  // namespace
}  // namespace ww::show
