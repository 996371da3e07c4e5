// A page request is answered and closed; the start of a phone's WebSocket becomes a phone
// session. A stranger that is dropped or too slow is closed unanswered.

#include "show/page_request.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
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
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;
using Request = http::request<http::empty_body>;

namespace {

constexpr std::size_t headerLimit = 4096;
constexpr std::size_t lingerLimit = 64 * 1024;  // read and dropped after an answer, at most

// An absent field gives an empty view, which fails the callers' checks. The view points into the
// request and must not outlive it.
std::string_view fieldOf(const Request& request, http::field field) {
    const beast::string_view value = request[field];
    return {value.data(), value.size()};
}

// The field is read as a comma-separated list and compared without regard to case, so "keep-alive,
// Upgrade" holds the token "upgrade".
bool hasToken(const Request& request, http::field field, std::string_view token) {
    const auto found = request.find(field);
    return found != request.end() &&
           http::token_list(found->value()).exists(beast::string_view(token.data(), token.size()));
}

// 16 bytes in base64, as a browser sends them.
bool isWebSocketKey(std::string_view key) {
    const auto inAlphabet = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '/';
    };
    // 16 bytes are 128 bits, which take 22 characters of 6 bits each and two of padding. The
    // length is tested first, so substr(22) cannot throw.
    return key.size() == 24 && key.substr(22) == "==" &&
           std::all_of(key.begin(), key.begin() + 22, inAlphabet);
}

// An IPv4 address as itself, also where an IPv6 socket holds it.
asio::ip::address plain(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address;
}

// Whether the parser failed on what was sent, rather than on a peer that went.
bool isMalformed(ErrorCode error) {
    // A timeout or a reset belongs to another error category. The two codes excluded here are in
    // the parser's category but only say that the peer closed.
    return error.category() == http::make_error_code(http::error::bad_method).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

// Lives as long as an asynchronous operation holds a shared pointer to it; when a handler starts
// nothing further, the object goes and its socket closes. The flags record which count the
// destructor has to give back: stranger_ for a place among the strangers, holder_ for one in
// connections. They are never both set, and neither is set once the stream has gone to a phone
// session.
class PageRequest : public std::enable_shared_from_this<PageRequest> {
  public:
    PageRequest(tcp::socket socket, ServerState& server)
        : stream_(std::move(socket)), server_(server) {}
    ~PageRequest() {
        if (stranger_)
            server_.strangers.leave(number_);
        if (holder_)
            --server_.connections;
    }
    PageRequest(const PageRequest&) = delete;
    PageRequest& operator=(const PageRequest&) = delete;

    void start() {
        ErrorCode error;
        // The peer is asked for only if the own address was found, so error afterwards stands for
        // either call.
        const tcp::endpoint own = stream_.socket().local_endpoint(error);
        const tcp::endpoint peer =
            error ? tcp::endpoint() : stream_.socket().remote_endpoint(error);
        if (error)
            return;  // gone already
        own_ = plain(own.address());
        // The callback holds a weak pointer, so the strangers' list does not keep a finished
        // request alive. weak_from_this works only once a shared pointer owns the object, which is
        // why this is not done in the constructor.
        number_ =
            server_.strangers.admit(plain(peer.address()).to_string(), [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->drop();
            });
        stranger_ = true;
        stream_.rate_policy().read_limit(static_cast<std::size_t>(server_.limits.bytesPerSecond));
        parser_.header_limit(headerLimit);
        // A request that announces a body fails in the parser and so gets the refusal.
        parser_.body_limit(0);
        // One deadline for the whole request, not renewed as bytes trickle in. When it passes, the
        // read fails with an error that isMalformed does not accept, and the connection closes
        // unanswered.
        stream_.expires_after(server_.limits.requestTime);
        http::async_read(stream_, buffer_, parser_,
                         [self = shared_from_this()](ErrorCode error, std::size_t) {
                             if (!error)
                                 self->answer();
                             else if (isMalformed(error))
                                 self->refuse();
                         });
    }

  private:
    void answer();
    void refuse();
    void servePage();
    bool becomeHolder();
    void finish();
    void linger();
    void drop();

    ConnectionStream stream_;
    // Can grow no larger than the longest header the parser takes.
    beast::flat_buffer buffer_{headerLimit};
    http::request_parser<http::empty_body> parser_;
    ServerState& server_;
    // Compared with the Host header in answerFor, hence stored in its plain form.
    asio::ip::address own_;
    // Means something only while stranger_ is set.
    std::uint64_t number_ = 0;
    bool stranger_ = false;
    bool holder_ = false;
    // A member because the asynchronous write reads from it until it completes.
    http::response<http::string_body> response_;
    std::array<char, 4096> lingered_{};
    std::size_t lingeredBytes_ = 0;
};

// Runs once, after a complete request was read. A request with the secret that finds no free place
// gets the same refusal as a wrong one.
void PageRequest::answer() {
    switch (answerFor(parser_.get(), server_.secret, own_, server_.port)) {
        case Answer::phone:
            // The order matters: becomeHolder gives up the stranger's place, so it must not run
            // when the show is ending and the request is refused anyway.
            if (server_.ending || !becomeHolder())
                return refuse();
            // With the stream moved out and both flags clear, this object ends without touching a
            // count or the connection.
            std::make_shared<PhoneSession>(std::move(stream_), server_)->start(parser_.release());
            return;
        case Answer::page:
            if (!becomeHolder())
                return refuse();
            // Paired with holder_, through which the destructor takes the count back after the
            // page is sent and the lingering is over.
            ++server_.connections;
            holder_ = true;
            return servePage();
        case Answer::refusal:
            return refuse();
    }
}

// Out of the strangers' allowance into the places of those with the secret, where one is free.
bool PageRequest::becomeHolder() {
    // On failure nothing has changed: the request is still a stranger and can be refused as one.
    if (server_.connections >= server_.limits.connections)
        return false;
    server_.strangers.leave(number_);
    // Keeps the destructor from leaving a second time.
    stranger_ = false;
    return true;
}

void PageRequest::refuse() {
    // A fresh deadline, since reading has used up part of the first. The bytes sent are a string
    // literal, so they outlast the write.
    stream_.expires_after(server_.limits.requestTime);
    asio::async_write(stream_, asio::buffer(refusal()),
                      [self = shared_from_this()](ErrorCode error, std::size_t) {
                          if (!error)
                              self->finish();
                      });
}

void PageRequest::servePage() {
    // isOwnHost has already limited this text to an address literal and the port, so it cannot add
    // directives to the policy. It lets the page open WebSockets to this host and port alone.
    const std::string host(fieldOf(parser_.get(), http::field::host));
    response_.set("Content-Security-Policy",
                  "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                  "img-src data:; connect-src ws://" +
                      host);
    response_.result(http::status::ok);
    response_.version(11);
    response_.set(http::field::content_type, "text/html; charset=utf-8");
    response_.set(http::field::cache_control, "no-store");
    response_.set("Referrer-Policy", "no-referrer");
    response_.set("X-Content-Type-Options", "nosniff");
    // Needs the version set above: for HTTP/1.1 Beast writes "Connection: close" here.
    response_.keep_alive(false);
    response_.body() = std::string(phonePage());
    // Derives Content-Length from the body, so it comes after the body is set.
    response_.prepare_payload();
    stream_.expires_after(server_.limits.silence);
    http::async_write(stream_, response_,
                      [self = shared_from_this()](ErrorCode error, std::size_t) {
                          if (!error)
                              self->finish();
                      });
}

// The answer is out: what the peer still sends is read and dropped until it closes, so that a
// reset does not throw the answer away before the peer has read it.
void PageRequest::finish() {
    ErrorCode ignored;
    // Only the sending side closes: the peer sees the end of the answer while its own bytes can
    // still be read.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    linger();
}

// Sets no deadline of its own, so the one set before the write still runs and bounds the lingering
// in time, as lingerLimit does in bytes.
void PageRequest::linger() {
    stream_.async_read_some(asio::buffer(lingered_),
                            [self = shared_from_this()](ErrorCode error, std::size_t bytes) {
                                self->lingeredBytes_ += bytes;
                                // With full reads of 4096 bytes the sixteenth reaches 65536 and
                                // ends the loop.
                                if (!error && self->lingeredBytes_ < lingerLimit)
                                    self->linger();
                            });
}

// Made room for a later stranger: closed with a reset, which leaves nothing waiting here.
void PageRequest::drop() {
    // The place is already given up, so the destructor must not leave it again.
    stranger_ = false;
    ErrorCode ignored;
    stream_.socket().set_option(asio::socket_base::linger(true, 0), ignored);
    // Ends the pending operation with an error that is not the parser's, so its handler sends
    // nothing and releases the object.
    stream_.socket().close(ignored);
}

}  // namespace

// After start only a pending handler owns the request; if start returned early, it is destroyed
// here and the socket closes.
void servePageRequest(tcp::socket socket, ServerState& server) {
    std::make_shared<PageRequest>(std::move(socket), server)->start();
}

Answer answerFor(const Request& request, std::string_view secret, const asio::ip::address& own,
                 int port) {
    const std::string_view host = fieldOf(request, http::field::host);
    if (request.method() != http::verb::get || !isOwnHost(host, own, port))
        return Answer::refusal;
    std::string_view target(request.target().data(), request.target().size());
    // Cuts off a query: "/abc/?x=1" is compared as "/abc/". Without a question mark the whole
    // target stays.
    target = target.substr(0, target.find('?'));
    const std::string page = "/" + std::string(secret) + "/";
    if (sameText(target, page))
        return Answer::page;
    // A browser names the origin of the page that opens the WebSocket, so a page from another site
    // fails here even with the right path.
    if (sameText(target, page + "ws") && isWebSocketUpgrade(request) &&
        sameText(fieldOf(request, http::field::origin), "http://" + std::string(host)))
        return Answer::phone;
    return Answer::refusal;
}

bool isOwnHost(std::string_view host, const asio::ip::address& own, int port) {
    // A browser leaves out the port where it is HTTP's own.
    const std::string suffix = ":" + std::to_string(port);
    std::string_view address = host;
    // The strict comparison leaves at least one character for the address. With port 8437,
    // "[::1]:8437" becomes "[::1]", while "[::1]" alone is turned down.
    if (host.size() > suffix.size() && host.ends_with(suffix))
        address.remove_suffix(suffix.size());
    else if (port != 80)
        return false;
    const bool bracketed = address.size() > 2 && address.front() == '[' && address.back() == ']';
    if (bracketed)
        address = address.substr(1, address.size() - 2);
    // Digits, dots and colons only: no name, no zone, nothing that could end up in the page's
    // policy beside the address.
    if (address.empty() ||
        address.find_first_not_of("0123456789abcdefABCDEF.:") != std::string_view::npos)
        return false;
    ErrorCode error;
    const asio::ip::address named = asio::ip::make_address(std::string(address), error);
    // IPv6 must come in brackets and IPv4 without. Comparing parsed addresses rather than text
    // lets different spellings of one IPv6 address match.
    return !error && named.is_v6() == bracketed && named == own;
}

bool isWebSocketUpgrade(const Request& request) {
    return request.version() == 11 && request.method() == http::verb::get &&
           hasToken(request, http::field::connection, "upgrade") &&
           hasToken(request, http::field::upgrade, "websocket") &&
           isWebSocketKey(fieldOf(request, http::field::sec_websocket_key)) &&
           fieldOf(request, http::field::sec_websocket_version) == "13";
}

// The literal lives as long as the program, so refuse can send it without a copy. The zero length
// tells the peer at once that nothing follows.
std::string_view refusal() {
    return "HTTP/1.1 404 Not Found\r\n"
           "Content-Type: text/plain\r\n"
           "Cache-Control: no-store\r\n"
           "Referrer-Policy: no-referrer\r\n"
           "X-Content-Type-Options: nosniff\r\n"
           "Connection: close\r\n"
           "Content-Length: 0\r\n"
           "\r\n";
}

}  // namespace ww::show
