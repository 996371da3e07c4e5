#pragma once
// The show's server: serves the phone page and the phones' WebSockets on the local network,
// in a thread of its own. It knows the secret, the seats and the limits; the game knows none of
// it and never waits for it.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "show/join_address.h"
#include "show/phone_message.h"
#include "show/seats.h"

namespace ww {

class KeyInbox;

namespace show {

/// The limits that keep the show safe on a shared network.
struct Limits {
    // Connections that have shown the secret: phones, and the page on its way.
    int connections = 16;
    // Those that have not yet, in an allowance of their own, the oldest dropped first.
    int strangers = 32;
    int strangersPerAddress = 4;
    std::chrono::milliseconds requestTime{2000};  // for a connection to send its whole request
    // Each phone's messages.
    int keysPerSecond = 100;        // from one phone, however many connections it opens
    int seatRequestsPerSecond = 4;  // from one connection
    int pingsPerSecond = 5;         // from one connection, the WebSocket's own pings included
    std::chrono::milliseconds silence{10000};  // without a valid message, before a close
    std::chrono::milliseconds seatGone{defaultTakeOverMs};  // before another phone may take a seat
    int bytesPerSecond = 16384;  // read from one connection at most, whatever it sends
};

/// Where the server listens, and its limits.
struct ServerSettings {
    std::string address = "0.0.0.0";  // the address to listen on
    int port = defaultPort;
    Limits limits;
};

/// The server of one show, from its listening socket to the phones' goodbye.
class ShowServer {
  public:
    /// Listens on the address and port (0 picks a free port) with a new secret; null with the
    /// reason when it cannot.
    static std::unique_ptr<ShowServer> listen(const ServerSettings& settings, std::string& whyNot);
    ~ShowServer();
    ShowServer(const ShowServer&) = delete;
    ShowServer& operator=(const ShowServer&) = delete;

    /// The join address, secret included: "http://HOST:PORT/SECRET/".
    const std::string& joinUrl() const;
    /// The port it listens on.
    int port() const;
    /// Starts serving in its own thread; the phones' keys go to inbox, which must outlive it.
    void start(KeyInbox& inbox);
    /// The game's newest picture, what it waits for (nothing: as it was), the line it edits and
    /// its words at a wait (nothing: as they were); from the game's thread, never blocks.
    void publish(const Picture& picture, std::optional<InputState> input = std::nullopt,
                 std::optional<EditedLine> line = std::nullopt,
                 std::optional<GameWords> words = std::nullopt);
    /// The players of the game being played, as they are known; from the game's thread, never
    /// blocks.
    void tellPlayers(Players players);
    /// Says goodbye to the phones and stops the thread; also done on destruction.
    void stop();

    struct Impl;

  private:
    explicit ShowServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace show
}  // namespace ww
