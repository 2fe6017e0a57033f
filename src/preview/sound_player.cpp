#include "preview/sound_player.h"

#include <SDL.h>

#include <algorithm>

namespace zandrop {

namespace {

// The device stays open between sounds: closing it waits for two buffer
// periods. It is reopened only for a sound of another format.
struct SoundDevice {
  bool audioStarted = false;
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec spec{};
  double bytesPerSecond = 0;
  double bufferSeconds = 0;
  Uint64 endTicks = 0;  // when the queued sound and the device buffer run out
};

SoundDevice device;

bool sameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b) {
  return a.freq == b.freq && a.format == b.format && a.channels == b.channels;
}

bool startAudio() {
  if (device.audioStarted) return true;
  // The library would otherwise catch SIGINT and SIGTERM for an event loop
  // this program does not run, and the program could no longer be ended.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  device.audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return device.audioStarted;
}

bool openDeviceFor(const SDL_AudioSpec& wanted) {
  if (device.id != 0 && sameFormat(device.spec, wanted)) return true;
  if (device.id != 0) SDL_CloseAudioDevice(device.id);
  SDL_AudioSpec obtained{};
  device.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device.id == 0) return false;
  device.spec = wanted;  // the library converts to the device's own format
  device.bytesPerSecond =
      static_cast<double>(wanted.freq) * wanted.channels * (SDL_AUDIO_BITSIZE(wanted.format) / 8);
  device.bufferSeconds = static_cast<double>(obtained.samples) / std::max(1, obtained.freq);
  return true;
}

}  // namespace

SoundStart startSound(const std::string& path) {
  stopSound();
  if (!startAudio()) return SoundStart::NoDevice;
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.c_str(), &spec, &samples, &length) == nullptr) return SoundStart::Unplayable;
  SoundStart started = SoundStart::NoDevice;
  if (openDeviceFor(spec)) {
    started = SoundStart::Unplayable;
    if (SDL_QueueAudio(device.id, samples, length) == 0) {
      const double seconds = length / device.bytesPerSecond + device.bufferSeconds;
      device.endTicks = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000.0) + 1;
      SDL_PauseAudioDevice(device.id, 0);
      started = SoundStart::Playing;
    }
  }
  SDL_FreeWAV(samples);
  return started;
}

bool soundPlaying() {
  if (device.id == 0) return false;
  if (SDL_GetQueuedAudioSize(device.id) > 0) return true;
  // The queue is empty once the device has taken the last samples; its
  // buffer still plays them out.
  return SDL_GetTicks64() < device.endTicks;
}

void stopSound() {
  if (device.id == 0) return;
  SDL_PauseAudioDevice(device.id, 1);
  SDL_ClearQueuedAudio(device.id);
  device.endTicks = 0;
}

void closeSoundDevice() {
  if (device.id != 0) SDL_CloseAudioDevice(device.id);
  device.id = 0;
  if (device.audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device.audioStarted = false;
}

}  // namespace zandrop
