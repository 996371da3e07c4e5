// The show's server over loopback, with Boost.Beast as the phones' browser: the page only for
// the secret, the WebSocket only for the program's own origin, the seats and turns, the
// pictures, and every limit closing only the connection that breaks it.

#include "show/show_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "show/page_request.h"
#include "show/show_platform.h"
#include "tests/show/phone_client.h"

namespace ww::show {
namespace {

using namespace ww::show::testing;
using namespace std::chrono_literals;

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
    const std::string token = tokenIn(statuses[2]);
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
    const std::string token = tokenIn(status);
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

// Reads statuses until one holds the part; the last one read.
std::string statusWith(Phone& phone, const std::string& part) {
    std::string status;
    do {
        status = phone.nextStatus();
    } while (!has(status, part));
    return status;
}

TEST(ShowServer, ThePlayersByNameAndTheSeatsBeyondThemWatch) {
    Served served;
    Phone first(served), second(served), third(served);
    joinInOrder(first, second);
    ASSERT_TRUE(has(second.nextStatus(), "\"seat\":2,"));
    third.say("hello");
    statusWith(third, "\"seat\":3,");
    served.server->tellPlayers(Players{2, {"J\xC3\xB6rg", "\"Do\""}});
    EXPECT_TRUE(
        has(statusWith(third, "\"players\":2"), "\"names\":[\"J\xC3\xB6rg\",\"\\\"Do\\\"\"]"));

    // Seat 3 of two players types nothing, not even at a wait for anyone's "j".
    served.server->publish(Picture{}, InputState{InputKind::keyWait, 0});
    statusWith(third, "\"input\":\"key\"");
    third.say(keysMessage("j"));
    statusWith(third, "\"refused\":true");
    // Player 2's spin, at player 2's phone: only that phone's "j" counts.
    served.server->publish(Picture{}, InputState{InputKind::keyWait, 2});
    statusWith(first, "\"input\":\"key\",\"player\":2,");
    first.say(keysMessage("j"));
    statusWith(first, "\"refused\":true");
    second.say(keysMessage("j"));
    EXPECT_EQ(served.inbox.keysOnceThere(1), keysOf("j"));
    // Without player 2's phone the spin is any player's.
    served.server->publish(Picture{}, InputState{InputKind::keyWait, 2});
    statusWith(first, "\"input\":\"key\",\"player\":2,");
    second.close();
    statusWith(first, "\"input\":\"key\",\"player\":0,");
    first.say(keysMessage("j"));
    EXPECT_EQ(served.inbox.keysOnceThere(2), keysOf("jj"));
}

TEST(ShowServer, AGoneSeatIsTakenOverAndItsOldPhoneWatches) {
    Limits limits;
    limits.seatGone = 300ms;
    Served served(limits);
    served.server->tellPlayers(Players{2, {"J\xC3\xB6rg"}});
    auto gone = std::make_unique<Phone>(served);
    gone->say("hello");
    const std::string status = gone->nextStatus();
    const std::string token = status.substr(status.find("\"token\":\"") + 9, 32);
    Phone newcomer(served);
    newcomer.say("hello");
    newcomer.nextStatus();
    newcomer.say("seat 0");
    statusWith(newcomer, "\"seat\":0,");
    newcomer.say("take 1");  // too early: nothing changes
    gone.reset();
    // Told with the answer to a ping once the time has passed.
    std::this_thread::sleep_for(400ms);
    newcomer.say("ping");
    statusWith(newcomer, "\"take\":[1]");
    EXPECT_TRUE(served.inbox.notices().empty());
    newcomer.say("take 1");
    EXPECT_TRUE(has(statusWith(newcomer, "\"seat\":1,"), "\"take\":[]"));
    // The shared screen says so, with the seat's player in the display's code page.
    EXPECT_EQ(served.inbox.notices(),
              std::vector<std::string>{"J\x94rg spielt jetzt an einem anderen Handy."});
    Phone back(served);
    back.say("hello " + token);
    EXPECT_TRUE(has(back.nextStatus(), "\"seat\":0,"));
}

// A display that counts the times it is taken and given back, with a key inbox.
class CountedDisplay : public HeadlessPlatform {
  public:
    CountedDisplay() : HeadlessPlatform({}, {0}) {}
    void open() override { ++opens; }
    void close() override { ++closes; }
    KeyInbox* keyInbox() override { return &inbox; }
    int opens = 0;
    int closes = 0;
    Inbox inbox;
};

TEST(ShowPlatform, TheDisplayStaysFromGameToGameAndEachGameBeginsWithoutPlayers) {
    Served served;
    Phone phone(served);
    phone.say("hello");
    phone.nextStatus();
    CountedDisplay display;
    const Picture picture{};
    const TextMap text{};
    const ScreenView view{picture, text, std::nullopt};
    {
        ShowPlatform shown(display, *served.server);
        shown.open();
        shown.playerCountTaken(2);
        shown.playerNamed(1, "J\x94rg");
        statusWith(phone, "\"players\":2,\"names\":[\"J\xC3\xB6rg\"]");
        // The announced key wait is that one wait's.
        shown.nextKeyWait(1);
        shown.present(view, PresentMoment::keyWait);
        statusWith(phone, "\"input\":\"key\",\"player\":1,");
        shown.present(view, PresentMoment::keyWait);
        statusWith(phone, "\"input\":\"key\",\"player\":0,");
        // The game's end gives nothing back; the next game begins afresh.
        shown.present(view, PresentMoment::end);
        shown.close();
        EXPECT_TRUE(display.inbox.notices().empty());
        shown.open();
        statusWith(phone, "\"players\":0,\"names\":[]");
        // A take-over's line is gone at the next game's title.
        EXPECT_EQ(display.inbox.notices(), std::vector<std::string>{""});
        EXPECT_EQ(display.opens, 1);
        EXPECT_EQ(display.closes, 0);
    }
    EXPECT_EQ(display.closes, 1);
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
    Phone second(served);  // the same phone in a second tab
    second.say("hello " + tokenIn(status));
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
    // pinging player fall silent, and as often as the pings' rate allows.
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
            std::this_thread::sleep_for(250ms);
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

// The upgrade a browser sends for the phone's WebSocket, with these header lines changed
// (an empty value leaves the line out).
std::string upgradeRequest(const Served& served,
                           const std::map<std::string, std::string>& changed = {}) {
    std::map<std::string, std::string> fields{
        {"Host", served.host},           {"Origin", "http://" + served.host},
        {"Connection", "Upgrade"},       {"Upgrade", "websocket"},
        {"Sec-WebSocket-Version", "13"}, {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
    };
    for (const auto& [name, value] : changed)
        fields[name] = value;
    std::string request = "GET " + served.path + "ws HTTP/1.1\r\n";
    for (const auto& [name, value] : fields) {
        if (!value.empty())
            request += name + ": " + value + "\r\n";
    }
    return request + "\r\n";
}

const std::string empty404 =
    "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nCache-Control: no-store\r\n"
    "Referrer-Policy: no-referrer\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n"
    "Content-Length: 0\r\n\r\n";

TEST(ShowServer, EveryRefusalIsTheSameEmpty404) {
    Served served;
    ASSERT_EQ(refusal(), empty404);
    const std::string port = std::to_string(served.server->port());
    const auto page = [&](const std::string& host, const std::string& more = "") {
        return "GET " + served.path + " HTTP/1.1\r\nHost: " + host + "\r\n" + more + "\r\n";
    };
    const std::vector<std::pair<std::string, std::string>> refused{
        {"no secret", "GET / HTTP/1.1\r\nHost: " + served.host + "\r\n\r\n"},
        {"a foreign host", page("10.9.9.9:" + port)},
        {"IPv6 loopback", page("[::1]:" + port)},
        {"a name", page("localhost:" + port)},
        {"no host", "GET " + served.path + " HTTP/1.1\r\n\r\n"},
        {"a body", page(served.host, "Content-Length: 5\r\n") + "hello"},
        {"a foreign origin", upgradeRequest(served, {{"Origin", "http://evil.example"}})},
        {"no origin", upgradeRequest(served, {{"Origin", ""}})},
        {"no key", upgradeRequest(served, {{"Sec-WebSocket-Key", ""}})},
        {"a short key", upgradeRequest(served, {{"Sec-WebSocket-Key", "c2hvcnQ="}})},
        {"version 8", upgradeRequest(served, {{"Sec-WebSocket-Version", "8"}})},
        {"no upgrade", upgradeRequest(served, {{"Upgrade", ""}})},
        {"upgrade to h2c", upgradeRequest(served, {{"Upgrade", "h2c"}})},
        {"connection kept", upgradeRequest(served, {{"Connection", "keep-alive"}})},
        {"HTTP/1.0", "GET " + served.path + "ws HTTP/1.0\r\nHost: " + served.host +
                         "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n"},
        {"garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n"},
        {"a bad request line", "GET  / HTTP/1.1\r\n\r\n"},
        {"a header too long", page(served.host, "X: " + std::string(5000, 'x') + "\r\n")},
        {"a header line without a colon", page(served.host, "Broken\r\n")},
    };
    for (const auto& [what, bytes] : refused)
        EXPECT_EQ(answerTo(served, bytes), empty404) << what;
}

// Strangers have an allowance of their own: the places are for those who showed the secret.
TEST(ShowServer, SixteenConnectionsWithTheSecretAtMost) {
    Served served;
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < 16; ++i)
        phones.push_back(std::make_unique<Phone>(served));
    EXPECT_EQ(answerTo(served, upgradeRequest(served)), empty404);
    EXPECT_EQ(get(served, served.path, served.host).result(), http::status::not_found);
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

// Reads statuses until one says the keys were refused: the phone's messages so far were taken.
void awaitRefusal(Phone& phone) {
    while (!has(phone.nextStatus(), "\"refused\":true")) {
    }
}

TEST(ShowServer, EveryKindOfMessageHasItsRateForEachConnection) {
    Limits limits;
    limits.silence = 600s;  // longer than closedByServer waits: only a rate can close them
    Served served(limits);
    // 60 numbers that are no key (the euro sign) at once: twice that with the probe's key is
    // more than the 100 a second, unless a fifth of a second passes between them (an emulator).
    std::string noKeys = "keys";
    for (int i = 0; i < 60; ++i)
        noKeys += " " + std::to_string(unit + 0x20AC);
    const struct {
        std::string what;
        std::function<void(Phone&, int)> send;
        int allowed;
    } kinds[] = {
        {"seat requests", [](Phone& phone, int i) { phone.say(i % 2 ? "seat 0" : "seat 2"); }, 4},
        {"pings", [](Phone& phone, int) { phone.say("ping"); }, 5},
        {"WebSocket pings", [](Phone& phone, int) { phone.ping(); }, 5},
        {"numbers that are no key", [&](Phone& phone, int) { phone.say(noKeys); }, 1},
    };
    for (const auto& kind : kinds) {
        Phone phone(served);
        phone.say("hello");
        phone.nextStatus();
        for (int i = 0; i < kind.allowed; ++i)
            kind.send(phone, i);
        phone.say(keysMessage("x"));  // out of turn: answered with a refusal
        awaitRefusal(phone);
        for (int i = 0; i < kind.allowed; ++i)
            kind.send(phone, i);
        EXPECT_TRUE(phone.closedByServer()) << kind.what;
    }
    Phone twice(served);
    twice.say("hello");
    twice.say("hello");
    EXPECT_TRUE(twice.closedByServer()) << "a second hello";
}

// Another phone floods the server, reconnecting as soon as it is cut, while the game shows 60
// pictures 20 ms apart: nearly each of them reaches this phone.
void picturesKeepTheirPace(Served& served, Phone& watcher,
                           const std::function<void(const std::string& token)>& flood) {
    Phone flooding(served);
    flooding.say("hello");
    const std::string token = tokenIn(flooding.nextStatus());
    std::vector<Picture> pictures(60, watcher.picture);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        pictures[i][pixelIndex(static_cast<int>(i), 0)] ^= 15;
    std::atomic<bool> done = false;
    std::thread flooder([&] {
        while (!done) {
            try {
                flood(token);
            } catch (const beast::system_error&) {
            }
        }
    });
    std::thread game([&] {
        for (const Picture& picture : pictures) {
            served.server->publish(picture);
            std::this_thread::sleep_for(20ms);
        }
    });
    int seen = 0;
    while (watcher.picture != pictures.back()) {
        const Picture before = watcher.picture;
        watcher.nextMessage();
        seen += watcher.picture != before;
    }
    game.join();
    done = true;
    flooder.join();
    // 60 where each goes out in time; with the statuses ahead of them, about 25.
    EXPECT_GE(seen, 40) << "of 60 pictures";
}

// So many seat requests, one after the other, from the phone with this token.
std::function<void(const std::string& token)> seatRequests(Served& served, int count) {
    return [&served, count](const std::string& token) {
        Phone again(served);
        again.say("hello " + token);
        for (int i = 0; i < count; ++i)
            again.say(i % 2 ? "seat 0" : "seat 3");
    };
}

TEST(ShowServer, FloodsFromAPhoneNeverHoldUpAnotherPhonesPictures) {
    Served served;
    Phone watcher(served);
    watcher.say("hello");
    watcher.nextStatus();
    picturesKeepTheirPace(served, watcher, seatRequests(served, 100));
    picturesKeepTheirPace(served, watcher, [&](const std::string& token) {
        Phone again(served);
        again.say("hello " + token);
        for (int i = 0; i < 100 && again.ping(); ++i)
            again.say("ping");
    });
}

// Even where seat requests had no rate, each status would tell of all the changes since the
// last, and a picture would go out between two of them.
TEST(ShowServer, StatusesAreMergedAndNeverHoldUpAPicture) {
    Limits limits;
    limits.seatRequestsPerSecond = 1'000'000'000;
    Served served(limits);
    Phone watcher(served);
    watcher.say("hello");
    watcher.nextStatus();
    picturesKeepTheirPace(served, watcher, seatRequests(served, 100'000));
}

}  // namespace
}  // namespace ww::show
