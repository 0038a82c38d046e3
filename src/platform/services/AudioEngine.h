#pragma once
// Sound capture and playback. Qt Multimedia stays out of the program until the first recording or
// playback: the engines live in the module "kestova_audio", loaded on first use (LazyModule.h).
// The interfaces are plain classes with inline members, so the module links Qt alone.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Records 8 kHz 16-bit signed mono PCM into a CAF file, with a level meter.
class AudioRecorderEngine {
public:
    virtual ~AudioRecorderEngine() = default;
    // Starts recording into `cafPath` (replaced). False: nothing records and no end follows.
    virtual bool record(const QString& cafPath) = 0;
    // Stops; `onFinished` follows on a later turn of the main loop once the file is written.
    virtual void stop() = 0;
    virtual bool isRecording() const = 0;
    // Average power of the sound since the last call, in decibels (0 is full scale, -160 silence).
    virtual double averagePower() = 0;

    std::function<void(bool written)> onFinished;
};

// Plays a WAV or CAF file of linear PCM from memory.
class AudioPlayerEngine {
public:
    virtual ~AudioPlayerEngine() = default;
    // False when the data cannot be played (nothing plays, no end follows).
    virtual bool play(const QByteArray& fileData, double volume) = 0;
    // Stops at once; no end follows.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

    // The end of a playback, on the main loop (true when it played to its end).
    std::function<void(bool completed)> onFinished;
};

inline constexpr const char* kAudioModule = "kestova_audio";
using AudioRecorderCreateFn = AudioRecorderEngine* (*)();   // "kestova_audio_recorder"
using AudioPlayerCreateFn = AudioPlayerEngine* (*)();       // "kestova_audio_player"

class AudioEngines {
public:
    // A new engine from the module; nullptr when the module is missing. Tests may install
    // factories of their own.
    static std::unique_ptr<AudioRecorderEngine> createRecorder();
    static std::unique_ptr<AudioPlayerEngine> createPlayer();

    using RecorderFactory = std::function<std::unique_ptr<AudioRecorderEngine>()>;
    using PlayerFactory = std::function<std::unique_ptr<AudioPlayerEngine>()>;
    static void setRecorderFactory(RecorderFactory factory);   // empty: the module again
    static void setPlayerFactory(PlayerFactory factory);
};

} // namespace platform
