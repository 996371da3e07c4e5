#include "backends/sdl/sdl_beep.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ww::sdl {
namespace {

// 90 ms at 880 Hz, quiet, with soft edges so that it does not click.
std::vector<std::int16_t> makeTone(int rate) {
    const int length = rate * 90 / 1000;
    const int edge = rate * 8 / 1000;
    std::vector<std::int16_t> tone(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double envelope =
            std::min({1.0, static_cast<double>(i) / edge, static_cast<double>(length - i) / edge});
        const double wave = std::sin(2.0 * std::numbers::pi * 880.0 * i / rate);
        tone[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(4000.0 * envelope * wave);
    }
    return tone;
}

// Where ALSA's error messages go: nowhere.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA, which SDL loads for itself on a machine without a sound server, prints every failure
// on stderr: eight lines at a beep where there is no sound card. The beep is silent there
// anyway. The library stays loaded, as SDL shares it.
void silenceAlsa() {
    static const bool silenced = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr)
            return false;
        using SetHandler = int (*)(decltype(&ignoreAlsaError));
        const auto setHandler =
            reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return setHandler != nullptr && setHandler(ignoreAlsaError) == 0;
    }();
    (void)silenced;
}

}  // namespace

AudioDevice& AudioDevice::operator=(AudioDevice&& other) noexcept {
    if (this != &other) {
        reset();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void AudioDevice::reset() {
    if (id_ != 0)
        SDL_CloseAudioDevice(id_);
    id_ = 0;
}

bool Beep::open() {
    if (!started_) {
        silenceAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            broken_ = true;
            return false;
        }
        started_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec got{};
    device_ = AudioDevice(
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE));
    if (device_.id() == 0) {
        broken_ = true;
        return false;
    }
    if (got.freq != toneRate_) {
        toneRate_ = got.freq;
        tone_ = makeTone(toneRate_);
    }
    return true;
}

void Beep::sound() {
    if (broken_)
        return;
    if (device_.id() == 0 && !open())
        return;
    // A new beep replaces one still sounding instead of queueing up behind it.
    SDL_ClearQueuedAudio(device_.id());
    SDL_QueueAudio(device_.id(), tone_.data(),
                   static_cast<Uint32>(tone_.size() * sizeof(std::int16_t)));
    SDL_PauseAudioDevice(device_.id(), 0);
    endsAt_ = SDL_GetTicks64() + 150;
}

void Beep::finishBy(std::uint64_t now) {
    if (endsAt_ == 0 || now < endsAt_)
        return;
    endsAt_ = 0;
    if (device_.id() == 0)
        return;
    if (SDL_GetQueuedAudioSize(device_.id()) == 0) {
        device_.reset();
    } else {
        endsAt_ = now + 50;
    }
}

void Beep::close() {
    device_.reset();
    endsAt_ = 0;
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
}

}  // namespace ww::sdl
