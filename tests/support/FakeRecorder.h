#pragma once
// The voice recorder of the tests. While it lives, every recorder engine the app creates records
// through it: a recording that stops writes `seconds` of sound (a 440 Hz tone, or silence) into
// the clip's file and ends on a later turn of the main loop, as the audio module's engine does.
// It can also stand for a machine without a microphone or without audio support.
//
//   testsupport::FakeRecorder recorder;      // installed until it goes
//   recorder.seconds = 1.9;                  // read when a recording stops
//   recorder.input = testsupport::FakeRecorder::Input::NoMicrophone;
#include "platform/services/AudioEngine.h"

#include <QByteArray>
#include <memory>

namespace testsupport {

class FakeRecorder {
public:
    enum class Input {
        Microphone,       // records
        NoMicrophone,     // a recording refuses to start (no end follows)
        NoAudioSupport,   // the app gets no recorder engine at all
    };

    FakeRecorder();
    ~FakeRecorder();
    FakeRecorder(const FakeRecorder&) = delete;
    FakeRecorder& operator=(const FakeRecorder&) = delete;

    Input input = Input::Microphone;
    double seconds = 1;      // the length of a recording, read when it stops
    bool silence = false;    // silence instead of the tone
    double power = -20;      // the level the meter reads, in decibels
    int started = 0;         // recordings started so far

    // The engine created last (null once it is gone). Stopping it ends its recording as an
    // interruption of the system does.
    platform::AudioRecorderEngine* last() const;

    // `samples` samples of a 440 Hz tone, 8 kHz 16-bit signed mono PCM (the recorder's format).
    static QByteArray tonePcm(int samples);

private:
    class Engine;
    // Shared with the engines: an engine that outlives the recorder finds it gone here.
    std::shared_ptr<FakeRecorder*> self_;
    Engine* last_ = nullptr;
};

} // namespace testsupport
