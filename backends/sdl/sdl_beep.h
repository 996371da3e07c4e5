#pragma once
// The window's beep: a short soft tone through SDL's audio, silent where there is no sound.

#include <cstdint>
#include <vector>

namespace ww::sdl {

/// Owns an open SDL audio device (an SDL_AudioDeviceID) and closes it.
class AudioDevice {
  public:
    AudioDevice() = default;
    /// Takes over a device that SDL_OpenAudioDevice gave (0, its failure, is none).
    explicit AudioDevice(std::uint32_t id) : id_(id) {}
    ~AudioDevice() { reset(); }
    AudioDevice(AudioDevice&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    AudioDevice& operator=(AudioDevice&& other) noexcept;

    /// The device, 0 when none is open.
    std::uint32_t id() const { return id_; }
    /// Closes the device if one is open.
    void reset();

  private:
    std::uint32_t id_ = 0;
};

/// The beep. The sound device is open only while a tone sounds, since even a paused device
/// keeps a thread busy.
class Beep {
  public:
    Beep() = default;
    ~Beep() { close(); }
    Beep(const Beep&) = delete;
    Beep& operator=(const Beep&) = delete;

    /// Starts the tone, replacing one still sounding.
    void sound();
    /// Closes the sound device once the tone has played (at now, in SDL's milliseconds).
    void finishBy(std::uint64_t now);
    /// When the tone ends and finishBy is due, in SDL's milliseconds; 0 when no tone sounds.
    std::uint64_t endsAt() const { return endsAt_; }
    /// Stops the sound and gives the audio back.
    void close();

  private:
    bool open();

    bool started_ = false;  // SDL's audio subsystem is running
    bool broken_ = false;   // no sound here: beeps stay silent
    AudioDevice device_;
    int toneRate_ = 0;
    std::vector<std::int16_t> tone_;
    std::uint64_t endsAt_ = 0;
};

}  // namespace ww::sdl
