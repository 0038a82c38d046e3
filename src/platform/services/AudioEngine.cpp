/*
 * Creates recorders and players from an installed factory if there is one, and otherwise through a
 * creation function looked up by name in the audio module.
 */
#include "platform/services/AudioEngine.h"

#include "platform/services/LazyModule.h"

namespace platform {

namespace {
AudioEngines::RecorderFactory& recorderFactory() {
    static AudioEngines::RecorderFactory f;
    return f;
}
AudioEngines::PlayerFactory& playerFactory() {
    static AudioEngines::PlayerFactory f;
    return f;
}
} // namespace

std::unique_ptr<AudioRecorderEngine> AudioEngines::createRecorder() {
    // An empty std::function tests false, so installing an empty factory switches back to the
    // module.
    if (recorderFactory()) return recorderFactory()();
    // The cast is unchecked: the exported function must have exactly the AudioRecorderCreateFn
    // signature. The unique_ptr takes ownership of what it returns.
    auto create = reinterpret_cast<AudioRecorderCreateFn>(LazyModule::resolve(kAudioModule, "kestova_audio_recorder"));
    return std::unique_ptr<AudioRecorderEngine>(create ? create() : nullptr);
}

std::unique_ptr<AudioPlayerEngine> AudioEngines::createPlayer() {
    if (playerFactory()) return playerFactory()();
    auto create = reinterpret_cast<AudioPlayerCreateFn>(LazyModule::resolve(kAudioModule, "kestova_audio_player"));
    return std::unique_ptr<AudioPlayerEngine>(create ? create() : nullptr);
}

void AudioEngines::setRecorderFactory(RecorderFactory factory) { recorderFactory() = std::move(factory); }
void AudioEngines::setPlayerFactory(PlayerFactory factory) { playerFactory() = std::move(factory); }

} // namespace platform
