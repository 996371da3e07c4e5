#pragma once
// A connection's first request: the phone page for the secret, the start of a phone's WebSocket
// for the secret and the page's own origin, and the same refusal for anything else.

#include <boost/asio/ip/tcp.hpp>

#include <string_view>

namespace ww::show {

struct ServerState;

/// Reads and answers the request of a connection just accepted; a phone's WebSocket goes on as
/// a phone session.
void servePageRequest(boost::asio::ip::tcp::socket socket, ServerState& server);

/// True for "HOST:PORT" where HOST is an IP address literal and PORT this server's: a name
/// (which DNS could bind to any address) is never this server's own.
bool isOwnHost(std::string_view host, int port);

}  // namespace ww::show
