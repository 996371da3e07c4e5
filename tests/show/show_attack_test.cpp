// The show against the network it shares: from other addresses (127.0.0.2 on), hundreds of
// connections that never show the secret, idle, slow or half a WebSocket upgrade, reconnecting
// as soon as they are cut, while a phone plays. A second phone still joins, a phone that drops
// rejoins its seat, and both play on.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/show/phone_client.h"

namespace ww::show {
namespace {

using namespace ww::show::testing;
using namespace std::chrono_literals;

enum class Behaviour {
    idle,         // connects and says nothing
    slowloris,    // a request, a byte a second
    halfUpgrade,  // the start of a WebSocket upgrade, never finished
};

// Connections from 127.0.0.2 (and on, one address for each addresses) that behave so, each
// connecting again at once when the server cuts it where they reconnect.
class Attack {
  public:
    Attack(int port, int count, Behaviour behaviour, bool reconnect, int addresses)
        : port_(port), behaviour_(behaviour), reconnect_(reconnect) {
        for (int i = 0; i < count; ++i)
            strangers_.push_back(std::make_unique<Stranger>(*this, 2 + i % addresses));
        for (auto& stranger : strangers_)
            stranger->connect();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~Attack() {
        io_.stop();
        thread_.join();
    }
    Attack(const Attack&) = delete;
    Attack& operator=(const Attack&) = delete;

    // How many connections were made (and answered, or cut).
    long connections() const { return connections_; }

  private:
    struct Stranger {
        Stranger(Attack& attack, int address)
            : attack(attack),
              from(asio::ip::make_address("127.0.0." + std::to_string(address))),
              socket(attack.io_),
              drip(attack.io_) {}

        void connect() {
            beast::error_code ignored;
            socket.close(ignored);
            socket.open(tcp::v4(), ignored);
            socket.bind(tcp::endpoint(from, 0), ignored);
            const tcp::endpoint server(asio::ip::make_address("127.0.0.1"),
                                       static_cast<unsigned short>(attack.port_));
            socket.async_connect(server, [this](beast::error_code error) {
                ++attack.connections_;  // cut before it knew, it still took a place for a while
                if (error)
                    return again();
                behave();
                awaitCut();
            });
        }
        void behave() {
            sent = 0;
            if (attack.behaviour_ == Behaviour::halfUpgrade) {
                static const std::string half =
                    "GET /0123456789abcdef0123456789abcdef/ws HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                    "Connection: Upgrade\r\nUpgrade: websocket\r\n";
                asio::async_write(socket, asio::buffer(half),
                                  [](beast::error_code, std::size_t) {});
            } else if (attack.behaviour_ == Behaviour::slowloris) {
                dripByte();
            }
        }
        void dripByte() {
            static const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-a: ";
            const char byte = sent < request.size() ? request[sent] : 'a';
            ++sent;
            asio::async_write(socket, asio::buffer(&byte, 1),
                              [](beast::error_code, std::size_t) {});
            drip.expires_after(1s);
            drip.async_wait([this](beast::error_code error) {
                if (!error && socket.is_open())
                    dripByte();
            });
        }
        void awaitCut() {
            socket.async_read_some(asio::buffer(scratch),
                                   [this](beast::error_code error, std::size_t) {
                                       if (!error)
                                           return awaitCut();
                                       drip.cancel();
                                       again();
                                   });
        }
        void again() {
            if (attack.reconnect_)
                connect();
        }

        Attack& attack;
        asio::ip::address from;
        tcp::socket socket;
        asio::steady_timer drip;
        std::size_t sent = 0;
        char byte = 0;
        std::array<char, 512> scratch{};
    };

    asio::io_context io_;
    int port_;
    Behaviour behaviour_;
    bool reconnect_;
    std::atomic<long> connections_ = 0;
    std::vector<std::unique_ptr<Stranger>> strangers_;
    std::thread thread_;
};

// A phone that has joined (or rejoined with its token) and heard its status. A connection the
// server drops on the way is made again a little later, as the page does.
struct Joined {
    Joined(Served& served, const std::string& token = "") {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            try {
                phone = std::make_unique<Phone>(served);
                phone->say(token.empty() ? "hello" : "hello " + token);
                status = phone->nextStatus();
                return;
            } catch (const beast::system_error&) {
                ++tries;
                if (std::chrono::steady_clock::now() > deadline)
                    throw;
                std::this_thread::sleep_for(20ms);
            }
        }
    }
    std::unique_ptr<Phone> phone;
    std::string status;
    int tries = 0;
};

// Enough descriptors for a thousand connections at each end; false where the system allows
// fewer.
bool roomForAThousand() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max < 2200)
        return false;
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 2200);
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

struct Case {
    std::string what;
    int count;
    Behaviour behaviour;
    bool reconnect;
    int addresses = 1;
};

// Plays through one attack: keys from the first phone, a second phone joins, the first drops
// and rejoins its seat, and both type their turns and see the game's picture.
void playUnder(const Case& attackCase) {
    SCOPED_TRACE(attackCase.what);
    Served served;
    Joined first(served);
    ASSERT_TRUE(has(first.status, "\"seat\":1,")) << first.status;
    Picture picture{};
    picture[pixelIndex(1, 1)] = 14;
    served.server->publish(picture, InputState{InputKind::lineEntry, 1});
    first.phone->awaitPicture(picture);

    Attack attack(served.server->port(), attackCase.count, attackCase.behaviour,
                  attackCase.reconnect, attackCase.addresses);
    while (attack.connections() < attackCase.count)
        std::this_thread::sleep_for(1ms);
    first.phone->say(keysMessage("1\n"));
    served.inbox.keysOnceThere(2);
    Joined second(served);
    EXPECT_TRUE(has(second.status, "\"seat\":2,")) << second.status;
    first.phone.reset();  // dropped without a goodbye
    Joined back(served, tokenIn(first.status));
    EXPECT_TRUE(has(back.status, "\"seat\":1,")) << back.status;

    picture[pixelIndex(2, 2)] = 12;
    served.server->publish(picture, InputState{InputKind::lineEntry, 2});
    second.phone->awaitPicture(picture);
    second.phone->say(keysMessage("22\n"));
    served.inbox.keysOnceThere(5);  // as the game, which asks again once it has the line
    picture[pixelIndex(3, 3)] = 10;
    served.server->publish(picture, InputState{InputKind::lineEntry, 1});
    back.phone->awaitPicture(picture);
    back.phone->say(keysMessage("3\n"));
    EXPECT_EQ(served.inbox.keysOnceThere(7), keysOf("1\n22\n3\n"));
    second.phone->awaitPicture(picture);
    if (attackCase.reconnect) {
        EXPECT_GT(attack.connections(), attackCase.count) << "the strangers were never cut";
    }
}

TEST(ShowUnderAttack, IdleStrangersNeverKeepAPhoneOut) {
    ASSERT_TRUE(roomForAThousand()) << "too few file descriptors allowed";
    for (const Case& attack : {Case{"16 idle", 16, Behaviour::idle, false},
                               Case{"100 idle", 100, Behaviour::idle, false},
                               Case{"1000 idle", 1000, Behaviour::idle, false}})
        playUnder(attack);
}

TEST(ShowUnderAttack, SlowStrangersNeverKeepAPhoneOut) {
    for (const Case& attack : {Case{"slowloris", 100, Behaviour::slowloris, false},
                               Case{"half an upgrade", 100, Behaviour::halfUpgrade, false}})
        playUnder(attack);
}

TEST(ShowUnderAttack, StrangersThatReconnectAtOnceNeverKeepAPhoneOut) {
    ASSERT_TRUE(roomForAThousand()) << "too few file descriptors allowed";
    for (const Case& attack :
         {Case{"1000 idle, reconnecting", 1000, Behaviour::idle, true},
          Case{"100 slowloris, reconnecting", 100, Behaviour::slowloris, true},
          Case{"100 half upgrades, reconnecting", 100, Behaviour::halfUpgrade, true},
          Case{"1000 idle from 16 addresses, reconnecting", 1000, Behaviour::idle, true, 16}})
        playUnder(attack);
}

}  // namespace
}  // namespace ww::show
