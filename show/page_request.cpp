// A page request is answered and closed; the start of a phone's WebSocket becomes a phone
// session.

#include "show/page_request.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <memory>
#include <string>

#include "show/join_address.h"
#include "show/phone_page.h"
#include "show/phone_session.h"
#include "show/server_state.h"

namespace ww::show {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

namespace {

constexpr std::size_t headerLimit = 4096;

std::string_view fieldOf(const http::request<http::empty_body>& request, http::field field) {
    const beast::string_view value = request[field];
    return {value.data(), value.size()};
}

class PageRequest : public std::enable_shared_from_this<PageRequest> {
  public:
    PageRequest(tcp::socket socket, ServerState& server)
        : stream_(std::move(socket)), server_(server) {
        ++server_.connections;
    }
    ~PageRequest() { --server_.connections; }
    PageRequest(const PageRequest&) = delete;
    PageRequest& operator=(const PageRequest&) = delete;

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
    ServerState& server_;
    http::response<http::string_body> response_;
};

void PageRequest::answer() {
    const http::request<http::empty_body>& request = parser_.get();
    std::string_view target(request.target().data(), request.target().size());
    target = target.substr(0, target.find('?'));
    const std::string_view host = fieldOf(request, http::field::host);
    const std::string page = "/" + server_.secret + "/";
    const bool known = request.method() == http::verb::get && isOwnHost(host, server_.port);
    if (known && sameText(target, page + "ws") && websocket::is_upgrade(request)) {
        if (sameText(fieldOf(request, http::field::origin), "http://" + std::string(host)) &&
            !server_.ending) {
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

void servePageRequest(tcp::socket socket, ServerState& server) {
    std::make_shared<PageRequest>(std::move(socket), server)->start();
}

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

}  // namespace ww::show
