#pragma once
// Sound file containers of voice clips: linear PCM in a CAF file (what the recorder writes) and
// in a WAV file (what the player reads). Readers check every size against the data they hold
// and never read past its end; anything they do not understand gives nothing.
#include <QByteArray>
#include <optional>

namespace platform {

struct PcmAudio {
    QByteArray samples;        // interleaved 16-bit signed little-endian samples
    double sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
};

namespace audiofile {
    // A CAF file of 16-bit signed little-endian mono PCM with the chunks "desc", "free" and
    // "data", in that order.
    QByteArray makeCaf(const QByteArray& pcm16, double sampleRate = 8000, int channels = 1);
    // A PCM WAV file: a 16-byte "fmt " chunk, or with `formatExtraBytes` more (an extra-size field
    // of 0 and zero padding).
    QByteArray makeWav(const QByteArray& pcm16, int sampleRate = 8000, int channels = 1, int formatExtraBytes = 0);
    // The PCM of a CAF file of linear PCM; nothing for other files.
    std::optional<PcmAudio> readCaf(const QByteArray& data);
    // The PCM of a WAV file with format 1 (PCM); nothing for other files.
    std::optional<PcmAudio> readWav(const QByteArray& data);
    // The PCM of a CAF or WAV file.
    std::optional<PcmAudio> readPcm(const QByteArray& data);
    // Seconds of sound in a CAF or WAV file of linear PCM; 0 when it cannot be read.
    double duration(const QByteArray& data);
}

} // namespace platform
