#pragma once
// One phone's WebSocket, from the accepted upgrade to its close: its hello, keys, seat requests
// and pings under the rules and limits, and what it is sent: the answer to a ping, its status,
// the line in its field, the game's words and the picture, each from what this phone already
// has.

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "show/phone_message.h"
#include "show/rate.h"
#include "show/seats.h"

namespace ww::show {

struct ServerState;

/// A connection's stream, read at a bounded rate: however it sends, a connection never keeps the
/// server's thread reading and parsing more than so many bytes a second.
using ConnectionStream =
    boost::beast::basic_stream<boost::asio::ip::tcp, boost::asio::any_io_executor,
                               boost::beast::simple_rate_policy>;

/// A phone's WebSocket; it keeps itself alive while the connection lasts.
class PhoneSession : public std::enable_shared_from_this<PhoneSession> {
  public:
    /// A session on a stream whose upgrade request has been read and found right.
    PhoneSession(ConnectionStream stream, ServerState& server);
    ~PhoneSession();
    PhoneSession(const PhoneSession&) = delete;
    PhoneSession& operator=(const PhoneSession&) = delete;

    /// Answers the upgrade and starts reading the phone's messages.
    void start(boost::beast::http::request<boost::beast::http::empty_body> request);
    /// Sends what changed since the last message, if nothing is on its way.
    void kick();
    /// Notes that the phone's status may have changed, and sends it.
    void statusChanged();
    /// Notes that the game has presented a new moment, and sends what changed.
    void gameMoved();
    /// Tells the phone the game is over, then closes.
    void sayGoodbye();
    /// Closes the connection at once.
    void cut();

  private:
    void read();
    void take();
    bool act(const PhoneMessage& message);
    bool type(const TypedKeys& typed);
    bool sendText();
    bool sendPicture();
    int seat() const;
    void awaitSilence();
    void write(bool text, boost::asio::const_buffer buffer);
    PhoneStatus status() const;
    EditedLine fieldLine() const;

    boost::beast::http::request<boost::beast::http::empty_body> request_;
    boost::beast::websocket::stream<ConnectionStream> ws_;
    boost::beast::flat_buffer buffer_;
    ServerState& server_;
    boost::asio::steady_timer silence_;
    Rate keyRate_;  // a watcher's, this connection's alone
    Rate seatRequestRate_;
    Rate pingRate_;
    std::string token_;
    bool greeted_ = false;  // the phone has said hello
    bool left_ = false;     // its seat has heard that it went
    bool writing_ = false;
    bool closed_ = false;
    bool statusDue_ = false;
    bool refused_ = false;
    bool pongDue_ = false;
    bool typed_ = false;        // keys of this phone went to the game since it last showed a moment
    bool lineDue_ = false;      // the line goes out even where the phone's field should hold it
    bool pictureLast_ = false;  // the last message sent was a picture
    std::string text_;
    std::string pongText_;
    GameWords words_;  // the words this phone was told
    std::string wordsText_;
    EditedLine field_;  // the line this connection's phone was told, empty as a new field is
    std::string lineText_;
    std::vector<std::uint8_t> binary_;
    std::shared_ptr<const Picture> sent_;
};

}  // namespace ww::show
