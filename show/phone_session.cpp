// A phone's WebSocket. A message that breaks a rule, or silence for too long, closes only this
// connection; nothing of a refused message reaches the game.

#include "show/phone_session.h"

#include <chrono>
#include <variant>

#include "show/join_address.h"
#include "show/picture_update.h"
#include "show/server_state.h"

namespace ww::show {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using ErrorCode = beast::error_code;

namespace {

constexpr int sendBuffer = 64 * 1024;
constexpr std::size_t tokenBytes = tokenLength / 2;

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void ServerState::everyPhone(void (PhoneSession::*action)()) {
    std::erase_if(phones, [](const std::weak_ptr<PhoneSession>& phone) { return phone.expired(); });
    for (const std::weak_ptr<PhoneSession>& weak : std::vector(phones)) {
        if (const std::shared_ptr<PhoneSession> phone = weak.lock())
            (phone.get()->*action)();
    }
}

PhoneSession::PhoneSession(ConnectionStream stream, ServerState& server)
    : ws_(std::move(stream)),
      server_(server),
      silence_(ws_.get_executor()),
      keyRate_(server.limits.keysPerSecond),
      seatRequestRate_(server.limits.seatRequestsPerSecond),
      pingRate_(server.limits.pingsPerSecond) {
    ++server_.connections;
}

PhoneSession::~PhoneSession() {
    --server_.connections;
}

void PhoneSession::start(http::request<http::empty_body> request) {
    request_ = std::move(request);
    // What the system holds for a phone that reads slowly stays short: the rest of the way it
    // gets the newest picture, not every one.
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
    // The WebSocket's own pings and pongs count as pings; Beast answers each ping.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
        if (kind != websocket::frame_type::close && !pingRate_.take(1, nowMs()))
            cut();
    });
    ws_.async_accept(request_, [self = shared_from_this()](ErrorCode error) {
        if (error)
            return;
        self->server_.phones.push_back(self);
        self->awaitSilence();
        self->read();
    });
}

// One write at a time. A picture that waits goes out first, but never twice ahead of a text
// that waits: however often the seats change, the pictures keep their pace, and the other way
// round.
void PhoneSession::kick() {
    if (writing_ || closed_ || !greeted_)
        return;
    if (!pictureLast_ && sendPicture())
        return;
    if (!sendText())
        sendPicture();
}

// Newest first: the answer to a ping, the seat and turn (merged into one message however often
// they changed), the line in the phone's field, the game's words, each only where this phone
// has not heard it yet; false when there is none of them.
bool PhoneSession::sendText() {
    if (pongDue_) {
        pongDue_ = false;
        pongText_ = pongMessage();
        write(true, asio::buffer(pongText_));
        return true;
    }
    if (statusDue_) {
        statusDue_ = false;
        std::string now = statusMessage(status());
        const bool refused = refused_;  // every refusal is told
        refused_ = false;
        if (now != text_ || refused) {
            text_ = std::move(now);
            write(true, asio::buffer(text_));
            return true;
        }
    }
    // After keys of this phone, the line once more as the game has it then: what the phone's
    // field took but the game refused must not stay there.
    if (EditedLine now = fieldLine(); now != field_ || lineDue_) {
        lineDue_ = false;
        lineText_ = lineChange(field_, now);
        field_ = std::move(now);
        write(true, asio::buffer(lineText_));
        return true;
    }
    if (server_.words != words_) {
        words_ = server_.words;
        wordsText_ = wordsMessage(words_);
        write(true, asio::buffer(wordsText_));
        return true;
    }
    return false;
}

// The game's newest picture, as what changed since the one this phone has.
bool PhoneSession::sendPicture() {
    if (!server_.picture || server_.picture == sent_)
        return false;
    binary_ = pictureUpdate(sent_.get(), *server_.picture);
    sent_ = server_.picture;
    if (binary_.empty())
        return false;
    write(false, asio::buffer(binary_));
    return true;
}

void PhoneSession::statusChanged() {
    statusDue_ = true;
    kick();
}

// The first moment after keys of this phone is the game's answer to them.
void PhoneSession::gameMoved() {
    lineDue_ = lineDue_ || typed_;
    typed_ = false;
    kick();
}

void PhoneSession::sayGoodbye() {
    if (closed_)
        return;
    closed_ = true;
    silence_.cancel();
    ws_.async_close(websocket::close_reason(websocket::close_code::going_away, "end"),
                    [self = shared_from_this()](ErrorCode) { self->cut(); });
}

void PhoneSession::cut() {
    closed_ = true;
    silence_.cancel();
    ErrorCode ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    if (greeted_ && !left_) {
        left_ = true;
        server_.seats.leave(token_, nowMs());
        // Whether the seat's player is at a phone may have changed.
        if (!server_.ending)
            server_.everyPhone(&PhoneSession::statusChanged);
    }
}

void PhoneSession::read() {
    ws_.async_read(buffer_, [self = shared_from_this()](ErrorCode error, std::size_t) {
        if (error)
            return self->cut();
        self->take();
    });
}

// A message: valid, it is acted on and the silence starts again; else the connection ends.
void PhoneSession::take() {
    const std::string text = ws_.got_text() ? beast::buffers_to_string(buffer_.data()) : "";
    buffer_.consume(buffer_.size());
    const std::optional<PhoneMessage> message =
        ws_.got_text() ? parsePhoneMessage(text) : std::nullopt;
    if (!message || !act(*message))
        return cut();
    awaitSilence();
    read();
}

bool PhoneSession::act(const PhoneMessage& message) {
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
    if (std::holds_alternative<Ping>(message)) {
        if (!pingRate_.take(1, nowMs()))
            return false;
        // With the pong, the phone hears of seats since gone long enough to take.
        pongDue_ = true;
        statusChanged();
        return true;
    }
    if (const auto* typed = std::get_if<TypedKeys>(&message))
        return type(*typed);
    // A move and a take-over are seat requests alike, under one rate.
    const auto* request = std::get_if<SeatRequest>(&message);
    const auto* takeOver = std::get_if<SeatTakeOver>(&message);
    if (request != nullptr || takeOver != nullptr) {
        if (!seatRequestRate_.take(1, nowMs()))
            return false;
        if (request != nullptr)
            server_.seats.move(token_, request->seat);
        else if (server_.seats.takeOver(token_, takeOver->seat, nowMs()) &&
                 server_.inbox != nullptr)
            server_.inbox->deliverNotice(takeOverNotice(server_.players, takeOver->seat));
        server_.everyPhone(&PhoneSession::statusChanged);
        return true;
    }
    return false;  // every message is dealt with above
}

bool PhoneSession::type(const TypedKeys& typed) {
    // A seat's phone has one rate, however many connections it opens; a watcher's is its
    // connection's. A number that is no key counts as one.
    const std::vector<Key>& keys = typed.keys;
    const int seat = this->seat();
    Rate& rate = seat == watching ? keyRate_ : server_.seatRates[seat - 1];
    if (!rate.take(keys.size() + static_cast<std::size_t>(typed.refused), nowMs()))
        return false;  // a flood
    Turn turn = server_.turn();
    const std::vector<Key> through = keysLetThrough(keys, seat, turn);
    server_.input = turn.input;
    if (!through.empty() && server_.inbox != nullptr)
        server_.inbox->deliverKeys(through);
    typed_ = typed_ || !through.empty();
    if (through.size() < keys.size()) {
        refused_ = true;  // told with the next status
        statusChanged();
    }
    if (server_.input.kind == InputKind::none && !through.empty())
        server_.everyPhone(&PhoneSession::statusChanged);
    return true;
}

// The seat held by this phone's token, which another connection with the same token (a second
// tab, a reload before this one is gone) may have moved.
int PhoneSession::seat() const {
    return server_.seats.seatOf(token_);
}

void PhoneSession::awaitSilence() {
    silence_.expires_after(server_.limits.silence);
    silence_.async_wait([self = shared_from_this()](ErrorCode error) {
        if (!error)
            self->cut();
    });
}

void PhoneSession::write(bool text, asio::const_buffer buffer) {
    writing_ = true;
    pictureLast_ = !text;
    ws_.text(text);
    ws_.async_write(buffer, [self = shared_from_this()](ErrorCode error, std::size_t) {
        self->writing_ = false;
        if (error)
            return self->cut();
        self->kick();
    });
}

PhoneStatus PhoneSession::status() const {
    const int seat = this->seat();
    const Turn turn = server_.turn();
    return {seat,
            token_,
            server_.seats.freeSeats(),
            answerable(turn),
            refused_,
            server_.entry,
            mayType(seat, turn),
            server_.seats.seatsToTake(nowMs()),
            server_.players};
}

// The edited line where this phone may type into it, else nothing.
EditedLine PhoneSession::fieldLine() const {
    return server_.line && mayType(seat(), server_.turn()) ? *server_.line : EditedLine{};
}

}  // namespace ww::show
