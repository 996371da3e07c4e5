// The show's server on Boost.Beast, from its listening socket to the phones' goodbye: one
// thread runs every connection. Everything here runs in that thread but publish and stop.

#include "show/show_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "show/page_request.h"
#include "show/phone_session.h"
#include "show/server_state.h"

namespace ww::show {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

constexpr std::size_t secretBytes = 16;  // 128 bits
constexpr auto goodbyeTime = std::chrono::milliseconds(500);

}  // namespace

ServerState::ServerState(const Limits& limits)
    : limits(limits),
      seats(limits.seatGone.count()),
      seatRates(seatCount, Rate(limits.keysPerSecond)),
      strangers(static_cast<std::size_t>(limits.strangers),
                static_cast<std::size_t>(limits.strangersPerAddress)) {}

struct ShowServer::Impl {
    explicit Impl(const Limits& limits) : state(limits) {}

    std::string url;
    bool stopped = false;
    // Before io, so that the connections it still holds find it to the end.
    ServerState state;

    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    std::thread thread;
    std::future<void> finished;

    void accept();
    void changed(std::shared_ptr<const Picture> newPicture, std::optional<InputState> newInput,
                 std::optional<EditedLine> newLine, std::optional<GameWords> newWords);
};

void ShowServer::Impl::accept() {
    acceptor.async_accept([this](ErrorCode error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || state.ending)
            return;
        if (!error) {
            // Small messages go out at once: a key's cells must not wait for an ACK.
            ErrorCode ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            servePageRequest(std::move(socket), state);
        }
        accept();
    });
}

void ShowServer::Impl::changed(std::shared_ptr<const Picture> newPicture,
                               std::optional<InputState> newInput,
                               std::optional<EditedLine> newLine,
                               std::optional<GameWords> newWords) {
    state.picture = std::move(newPicture);
    state.line = std::move(newLine);
    if (newWords)
        state.words = std::move(*newWords);
    // Every request of the game is a turn of its own, also one that asks the same player again.
    const bool asks = newInput && newInput->kind != InputKind::none;
    if (asks)
        ++state.entry;
    if (newInput && (asks || *newInput != state.input)) {
        state.input = *newInput;
        state.everyPhone(&PhoneSession::statusChanged);
    }
    state.everyPhone(&PhoneSession::gameMoved);
}

ShowServer::ShowServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ShowServer::~ShowServer() {
    stop();
}

std::unique_ptr<ShowServer> ShowServer::listen(const ServerSettings& settings,
                                               std::string& whyNot) {
    auto impl = std::make_unique<Impl>(settings.limits);
    ServerState& state = impl->state;
    ErrorCode error;
    const asio::ip::address address = asio::ip::make_address(settings.address, error);
    if (error) {
        whyNot = "the show's address '" + settings.address + "' is no IP address";
        return nullptr;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    impl->acceptor.open(endpoint.protocol(), error);
    if (!error)
        impl->acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        impl->acceptor.bind(endpoint, error);
    if (!error)
        impl->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        whyNot = "the show cannot listen on " + settings.address + " port " +
                 std::to_string(settings.port) + ": " + error.message();
        return nullptr;
    }
    state.port = impl->acceptor.local_endpoint().port();
    state.secret = randomHex(secretBytes);
    impl->url = show::joinUrl(joinHost(address.to_string()), state.port, state.secret);
    return std::unique_ptr<ShowServer>(new ShowServer(std::move(impl)));
}

const std::string& ShowServer::joinUrl() const {
    return impl_->url;
}

int ShowServer::port() const {
    return impl_->state.port;
}

void ShowServer::start(KeyInbox& inbox) {
    impl_->state.inbox = &inbox;
    impl_->accept();
    std::promise<void> finished;
    impl_->finished = finished.get_future();
    // The signals stay the game's: its thread notes them and ends its wait.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    impl_->thread = std::thread([impl = impl_.get(), finished = std::move(finished)]() mutable {
        pthread_setname_np(pthread_self(), "show");  // for a measurement to find it
        impl->io.run();
        finished.set_value();
    });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ShowServer::publish(const Picture& picture, std::optional<InputState> input,
                         std::optional<EditedLine> line, std::optional<GameWords> words) {
    auto copy = std::make_shared<const Picture>(picture);
    asio::post(impl_->io, [impl = impl_.get(), copy, input, line = std::move(line),
                           words = std::move(words)]() mutable {
        impl->changed(std::move(copy), input, std::move(line), std::move(words));
    });
}

void ShowServer::tellPlayers(Players players) {
    asio::post(impl_->io, [impl = impl_.get(), players = std::move(players)]() mutable {
        if (players == impl->state.players)
            return;
        impl->state.players = std::move(players);
        impl->state.everyPhone(&PhoneSession::statusChanged);
    });
}

void ShowServer::stop() {
    if (impl_->stopped)
        return;
    impl_->stopped = true;
    if (!impl_->thread.joinable())
        return;
    // The phones hear that the game is over, for as long as a goodbye may take; the thread ends
    // by itself once nothing is left to do.
    asio::post(impl_->io, [impl = impl_.get()] {
        impl->state.ending = true;
        ErrorCode ignored;
        impl->acceptor.close(ignored);
        impl->state.everyPhone(&PhoneSession::sayGoodbye);
    });
    if (impl_->finished.wait_for(goodbyeTime) != std::future_status::ready)
        impl_->io.stop();
    impl_->thread.join();
}

}  // namespace ww::show
