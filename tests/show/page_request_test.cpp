// What a request gets, judged without a socket: the page and the phone's WebSocket only for the
// secret, the server's own address and the page's own origin, and an upgrade that Beast takes
// as it is.

#include "show/page_request.h"

#include <gtest/gtest.h>

#include <boost/beast/http.hpp>

#include <string>
#include <vector>

namespace ww::show {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using Request = http::request<http::empty_body>;

// Judges HTTP requests built in memory, without a connection. The constants describe one server,
// and upgradeRequest() makes a request it accepts in full. The later tests start from an accepted
// request and change one thing in it, so a refusal can be put down to that change. isOwnHost and
// isWebSocketUpgrade are checked alone first, then answerFor with the whole request, the secret,
// the address and the port.
const std::string secret(32, 'c');
const asio::ip::address own = asio::ip::make_address("192.168.1.20");
constexpr int port = 8437;
const std::string host = "192.168.1.20:8437";

Request upgradeRequest() {
    Request request(http::verb::get, "/" + secret + "/ws", 11);
    request.set(http::field::host, host);
    request.set(http::field::origin, "http://" + host);
    request.set(http::field::connection, "keep-alive, Upgrade");
    request.set(http::field::upgrade, "websocket");
    // 24 Base64 characters with two pad signs: the 22 others carry the 16 bytes the WebSocket
    // standard asks for.
    request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    request.set(http::field::sec_websocket_version, "13");
    return request;
}

// Near misses decide this table: 84370 begins with the right port, and a bare address passes only
// where the port is 80. [FD00:0::20] is spelled unlike fd00::20 yet accepted, so IPv6 addresses
// count by value and not by text. Without brackets the last group could be address or port.
TEST(PageRequest, OnlyTheServersOwnAddressAsTheHost) {
    const auto v6 = asio::ip::make_address("fd00::20");
    const struct {
        std::string host;
        asio::ip::address own;
        int port;
        bool accepted;
    } cases[] = {
        {host, own, port, true},
        {"10.9.9.9:8437", own, port, false},
        {"[::1]:8437", own, port, false},
        {"127.0.0.1:8437", own, port, false},
        {"192.168.1.20:8438", own, port, false},
        {"192.168.1.20:84370", own, port, false},
        {"192.168.1.20", own, port, false},
        {":8437", own, port, false},
        {"", own, port, false},
        {"[192.168.1.20]:8437", own, port, false},
        {"localhost:8437", own, port, false},
        {"0xc0.168.1.20:8437", own, port, false},
        {"192.168.1.20 :8437", own, port, false},
        {"[fd00::20]:8437", v6, port, true},
        {"[FD00:0::20]:8437", v6, port, true},
        {"fd00::20:8437", v6, port, false},
        {"[fd00::20%1]:8437", v6, port, false},
        {"[fd00::21]:8437", v6, port, false},
        // HTTP's own port goes without it.
        {"192.168.1.20", own, 80, true},
        {"192.168.1.20:80", own, 80, true},
        {"[fd00::20]", v6, 80, true},
        {"192.168.1.21", own, 80, false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(isOwnHost(each.host, each.own, each.port), each.accepted) << each.host;
}

TEST(PageRequest, AnUpgradeThatBeastTakesAsItIs) {
    EXPECT_TRUE(isWebSocketUpgrade(upgradeRequest()));
    // Each value replaces one good header. The bad keys have 0, 23, 25, 24 and 24 characters, so a
    // check for 24 characters alone would let the last two through.
    const std::vector<std::pair<http::field, std::string>> broken{
        {http::field::connection, "keep-alive"},
        {http::field::upgrade, "h2c"},
        {http::field::sec_websocket_key, ""},
        {http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ="},
        {http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==="},
        {http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQA="},  // 17 bytes
        {http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZ?=="},
        {http::field::sec_websocket_version, "8"},
        {http::field::sec_websocket_version, "13, 8"},
    };
    for (const auto& [field, value] : broken) {
        Request request = upgradeRequest();
        request.set(field, value);
        EXPECT_FALSE(isWebSocketUpgrade(request)) << value;
    }
    for (const http::field field :
         {http::field::connection, http::field::upgrade, http::field::sec_websocket_key,
          http::field::sec_websocket_version}) {
        Request request = upgradeRequest();
        request.erase(field);
        EXPECT_FALSE(isWebSocketUpgrade(request)) << field;
    }
    Request older = upgradeRequest();
    // Beast writes HTTP 1.0 as 10 and 1.1 as 11; a WebSocket upgrade needs at least 1.1.
    older.version(10);
    EXPECT_FALSE(isWebSocketUpgrade(older));
    Request posted = upgradeRequest();
    posted.method(http::verb::post);
    EXPECT_FALSE(isWebSocketUpgrade(posted));
}

TEST(PageRequest, ThePageAndThePhoneOnlyForTheSecretAndTheOwnOrigin) {
    Request page(http::verb::get, "/" + secret + "/?from=qr", 11);
    page.set(http::field::host, host);
    EXPECT_EQ(answerFor(page, secret, own, port), Answer::page);
    EXPECT_EQ(answerFor(upgradeRequest(), secret, own, port), Answer::phone);

    std::string wrong = secret;
    // Differs in the last of the 32 characters, so a comparison that stops early would accept it.
    wrong[31] = 'd';
    // Targets are matched as they stand: the one with /../ would lead to the page if it were
    // resolved first, and the secret without its closing slash is refused too.
    const std::vector<std::string> targets{"/",
                                           "/" + wrong + "/",
                                           "/" + secret,
                                           "/" + secret + "/index.html",
                                           "/" + secret + "/../" + secret + "/",
                                           "/" + secret.substr(0, 31) + "/",
                                           "/" + secret + "//"};
    for (const std::string& target : targets) {
        Request request = page;
        request.target(target);
        EXPECT_EQ(answerFor(request, secret, own, port), Answer::refusal) << target;
    }
    Request posted = page;
    posted.method(http::verb::post);
    Request named = page;
    named.set(http::field::host, "localhost:8437");
    Request noHost = page;
    noHost.erase(http::field::host);
    Request notUpgraded = upgradeRequest();
    // Path and origin are right, but this must not fall back to the page.
    notUpgraded.erase(http::field::upgrade);
    std::vector<Request> refused{posted, named, noHost, notUpgraded};
    // An origin is scheme, host and port. These miss by host, scheme, port or a closing slash;
    // null is what browsers send for an origin they keep to themselves.
    for (const std::string& origin :
         std::vector<std::string>{"http://evil.example", "null", "https://" + host,
                                  "http://192.168.1.20:1", "", "http://" + host + "/"}) {
        refused.push_back(upgradeRequest());
        refused.back().set(http::field::origin, origin);
    }
    refused.push_back(upgradeRequest());
    // Browsers send an Origin with a WebSocket handshake, so a phone without one is refused, while
    // the page request above passes without it.
    refused.back().erase(http::field::origin);
    for (const Request& request : refused)
        EXPECT_EQ(answerFor(request, secret, own, port), Answer::refusal) << request;
}

}  // namespace
}  // namespace ww::show
