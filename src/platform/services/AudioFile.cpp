/*
 * Builds CAF and WAV files around 16-bit PCM samples and reads such files back. Both readers walk
 * the chunks in order, need the format chunk before the data chunk and return at the first data
 * chunk. CAF headers are big-endian and WAV headers little-endian, but the samples are
 * little-endian in both, so they are copied without swapping bytes.
 */
#include "platform/services/AudioFile.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace platform::audiofile {

namespace {

void putBe32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}
void putBe64(QByteArray& out, quint64 v) {
    char b[8];
    qToBigEndian(v, b);
    out.append(b, 8);
}
void putLe32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void putLe16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// CAF description flags of linear PCM.
constexpr quint32 kCafFloat = 1;
// Describes the samples only; the numbers in the CAF header are big-endian regardless.
constexpr quint32 kCafLittleEndian = 2;

} // namespace

QByteArray makeCaf(const QByteArray& pcm16, double sampleRate, int channels) {
    QByteArray out;
    // The header written below takes 84 bytes, so 96 avoids a reallocation.
    out.reserve(pcm16.size() + 96);
    out.append("caff", 4);
    // The explicit length is needed because the literal starts with a zero byte.
    out.append("\x00\x01\x00\x00", 4);   // version 1, flags 0
    out.append("desc", 4);
    putBe64(out, 32);
    quint64 rateBits = 0;
    // Copies the bits of the double so they can be written in big-endian order like an integer.
    std::memcpy(&rateBits, &sampleRate, sizeof rateBits);
    putBe64(out, rateBits);
    out.append("lpcm", 4);
    putBe32(out, kCafLittleEndian);
    const quint32 bytesPerFrame = 2u * static_cast<quint32>(channels);
    putBe32(out, bytesPerFrame);          // bytes per packet
    putBe32(out, 1);                      // frames per packet
    putBe32(out, static_cast<quint32>(channels));
    putBe32(out, 16);                     // bits per channel
    out.append("free", 4);
    putBe64(out, 4);
    out.append(4, '\0');
    out.append("data", 4);
    // The size includes the 4-byte edit count: 1000 bytes of samples give 1004.
    putBe64(out, static_cast<quint64>(pcm16.size()) + 4);
    putBe32(out, 0);                      // edit count
    out.append(pcm16);
    return out;
}

// formatExtraBytes lengthens the format chunk with zero bytes, and a negative count is taken as 0.
// With 1000 bytes of samples and 2 extra, the RIFF size is 1038, the format size 18 and the whole
// file 1046 bytes.
QByteArray makeWav(const QByteArray& pcm16, int sampleRate, int channels, int formatExtraBytes) {
    const int extra = std::max(0, formatExtraBytes);
    QByteArray out;
    out.reserve(pcm16.size() + 44 + extra);
    out.append("RIFF", 4);
    putLe32(out, static_cast<quint32>(pcm16.size() + 36 + extra));
    out.append("WAVEfmt ", 8);
    putLe32(out, static_cast<quint32>(16 + extra));
    putLe16(out, 1);
    putLe16(out, static_cast<quint16>(channels));
    putLe32(out, static_cast<quint32>(sampleRate));
    // Bytes per second: 8000 Hz mono gives 16000.
    putLe32(out, static_cast<quint32>(sampleRate * channels * 2));
    putLe16(out, static_cast<quint16>(channels * 2));
    putLe16(out, 16);
    out.append(extra, '\0');
    out.append("data", 4);
    putLe32(out, static_cast<quint32>(pcm16.size()));
    out.append(pcm16);
    return out;
}

std::optional<PcmAudio> readCaf(const QByteArray& data) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    if (n < 8 || std::memcmp(p, "caff", 4) != 0) return std::nullopt;
    PcmAudio audio;
    bool haveDesc = false;
    qint64 pos = 8;
    // A CAF chunk header is 12 bytes, a 4-byte type and an 8-byte signed size.
    while (pos + 12 <= n) {
        const uchar* chunk = p + pos;
        const qint64 size = static_cast<qint64>(qFromBigEndian<quint64>(chunk + 4));
        const qint64 body = pos + 12;
        if (std::memcmp(chunk, "desc", 4) == 0) {
            if (size < 32 || body + 32 > n) return std::nullopt;
            quint64 rateBits = qFromBigEndian<quint64>(p + body);
            double rate = 0;
            std::memcpy(&rate, &rateBits, sizeof rate);
            if (std::memcmp(p + body + 8, "lpcm", 4) != 0) return std::nullopt;
            const quint32 flags = qFromBigEndian<quint32>(p + body + 12);
            const quint32 channels = qFromBigEndian<quint32>(p + body + 24);
            const quint32 bits = qFromBigEndian<quint32>(p + body + 28);
            // The rate test is written in negated form so that NaN, which fails every comparison,
            // is rejected as well.
            if ((flags & kCafFloat) || !(flags & kCafLittleEndian) || bits != 16 || channels < 1 || channels > 8
                || !(rate >= 1 && rate <= 384000))
                return std::nullopt;
            audio.sampleRate = rate;
            audio.channels = static_cast<int>(channels);
            audio.bitsPerSample = 16;
            haveDesc = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveDesc || body + 4 > n) return std::nullopt;
            // Size -1: the data runs to the end of the file (a recording that was not finished).
            qint64 length = size < 0 ? n - body - 4 : size - 4;
            if (length < 0) return std::nullopt;
            // A file cut short yields the samples that are there.
            length = std::min(length, n - body - 4);
            // Drops an incomplete last frame: 1001 bytes of stereo become 1000. The description
            // check guarantees at least one channel, so the divisor is never zero.
            length -= length % (2 * audio.channels);
            audio.samples = data.mid(body + 4, length);
            return audio;
        }
        // Compares with the space left instead of adding size to body, which could overflow for a
        // huge 64-bit size. A negative size is only meaningful for the data chunk.
        if (size < 0 || size > n - body) return std::nullopt;
        pos = body + size;
    }
    return std::nullopt;
}

std::optional<PcmAudio> readWav(const QByteArray& data) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return std::nullopt;
    PcmAudio audio;
    bool haveFormat = false;
    qint64 pos = 12;
    while (pos + 8 <= n) {
        // Widened from 32 bits to 64, so the sums below cannot overflow.
        const qint64 size = qFromLittleEndian<quint32>(p + pos + 4);
        const qint64 body = pos + 8;
        if (std::memcmp(p + pos, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > n) return std::nullopt;
            const quint16 format = qFromLittleEndian<quint16>(p + body);
            const quint16 channels = qFromLittleEndian<quint16>(p + body + 2);
            const quint32 rate = qFromLittleEndian<quint32>(p + body + 4);
            const quint16 bits = qFromLittleEndian<quint16>(p + body + 14);
            // Format 1 is plain integer PCM.
            if (format != 1 || bits != 16 || channels < 1 || channels > 8 || rate < 1 || rate > 384000)
                return std::nullopt;
            audio.sampleRate = rate;
            audio.channels = channels;
            audio.bitsPerSample = 16;
            haveFormat = true;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            // A declared size beyond the end of the file is cut to the bytes present.
            qint64 length = std::min(size, n - body);
            length -= length % (2 * audio.channels);
            audio.samples = data.mid(body, length);
            return audio;
        }
        if (body + size > n) return std::nullopt;
        // RIFF chunks are padded to an even length that size does not count: a body at 20 with
        // size 5 puts the next chunk at 26.
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<PcmAudio> readPcm(const QByteArray& data) {
    // Anything without the CAF signature is tried as WAV, which checks its own.
    if (data.startsWith("caff")) return readCaf(data);
    return readWav(data);
}

double duration(const QByteArray& data) {
    const auto audio = readPcm(data);
    if (!audio || audio->sampleRate <= 0 || audio->channels <= 0) return 0;
    // Each sample takes 2 bytes, so 16000 bytes of mono at 8000 Hz last 1 second. Unreadable data
    // has already returned 0.
    return static_cast<double>(audio->samples.size()) / (2.0 * audio->channels * audio->sampleRate);
}

} // namespace platform::audiofile
