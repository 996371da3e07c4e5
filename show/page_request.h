#pragma once
// A connection's first request: the phone page for the secret, the start of a phone's WebSocket
// for the secret and the page's own origin, and the same empty 404 for anything else. Until it
// has shown the secret a connection is a stranger, in the strangers' allowance.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

#include <string_view>

namespace ww::show {

struct ServerState;

/// What a request gets.
enum class Answer { page, phone, refusal };

/// Reads and answers the request of a connection just accepted; a phone's WebSocket goes on as
/// a phone session.
void servePageRequest(boost::asio::ip::tcp::socket socket, ServerState& server);

/// What this request, come in on the server's address own (with the port), gets for secret.
Answer answerFor(const boost::beast::http::request<boost::beast::http::empty_body>& request,
                 std::string_view secret, const boost::asio::ip::address& own, int port);

/// True where host (a Host header) names the address the request came in on and the port: an
/// IP address literal, never a name (which DNS could bind to any address).
bool isOwnHost(std::string_view host, const boost::asio::ip::address& own, int port);

/// True for an upgrade to a WebSocket that Beast accepts as it is, so that it never answers one
/// itself.
bool isWebSocketUpgrade(const boost::beast::http::request<boost::beast::http::empty_body>& request);

/// The one answer to every refusal, byte for byte.
std::string_view refusal();

}  // namespace ww::show
