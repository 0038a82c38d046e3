#include "ui/voice/AmrConverter.h"

#include "platform/services/AudioFile.h"

#include <QtEndian>
#include <cstring>
#include <memory>

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

namespace {

constexpr char kAmrHeader[] = "#!AMR\n";
constexpr int kAmrHeaderSize = 6;

struct EncoderDeleter {
    void operator()(void* state) const { Encoder_Interface_exit(state); }
};
struct DecoderDeleter {
    void operator()(void* state) const { Decoder_Interface_exit(state); }
};

quint32 be32(const uchar* p) { return qFromBigEndian<quint32>(p); }
qint64 be64(const uchar* p) { return static_cast<qint64>(qFromBigEndian<quint64>(p)); }

// The audio of a CAF file's "data" chunk, when the chunks "desc", "free" and "data" follow the
// file header in that order with positive sizes; null otherwise.
QByteArray cafAudio(const QByteArray& caf) {
    const auto* p = reinterpret_cast<const uchar*>(caf.constData());
    const qint64 n = caf.size();
    if (n < 8 || std::memcmp(p, "caff", 4) != 0) return {};
    static const char* const kOrder[] = {"desc", "free", "data"};
    qint64 pos = 8;
    for (int i = 0; i < 3; ++i) {
        if (pos + 12 > n || std::memcmp(p + pos, kOrder[i], 4) != 0) return {};
        const qint64 size = be64(p + pos + 4);
        if (size <= 0) return {};
        const qint64 body = pos + 12;
        if (i == 2) {
            // The data chunk starts with a 4-byte edit count; the samples follow.
            if (size < 4 || body + 4 > n) return {};
            const qint64 length = std::min(size - 4, n - body - 4);
            return caf.mid(body + 4, length);
        }
        if (size > n - body) return {};
        pos = body + size;
    }
    return {};
}

} // namespace

int AmrConverter::frameSizeForHeader(unsigned char header) {
    static const int kSizes[8] = {13, 14, 16, 18, 20, 21, 27, 32};
    const int mode = (header >> 3) & 0x0F;
    return mode < 8 ? kSizes[mode] : 0;
}

QByteArray AmrConverter::encodePcmToAmr(const QByteArray& pcm) {
    std::unique_ptr<void, EncoderDeleter> encoder(Encoder_Interface_init(0));
    if (!encoder) return {};
    const qsizetype frames = pcm.size() / kPcmBytesPerFrame;
    QByteArray out;
    out.reserve(kAmrHeaderSize + frames * 32);
    out.append(kAmrHeader, kAmrHeaderSize);
    short samples[kSamplesPerFrame];
    unsigned char frame[64];
    const auto* src = reinterpret_cast<const uchar*>(pcm.constData());
    for (qsizetype f = 0; f < frames; ++f) {
        for (int i = 0; i < kSamplesPerFrame; ++i)
            samples[i] = qFromLittleEndian<qint16>(src + f * kPcmBytesPerFrame + 2 * i);
        const int written = Encoder_Interface_Encode(encoder.get(), MR122, samples, frame, 0);
        if (written > 0) out.append(reinterpret_cast<const char*>(frame), written);
    }
    return out;
}

QByteArray AmrConverter::encodeCafToAmr(const QByteArray& caf) {
    const QByteArray audio = cafAudio(caf);
    if (audio.isNull()) return {};
    return encodePcmToAmr(audio);
}

QByteArray AmrConverter::decodeAmrToWav(const QByteArray& input) {
    if (input.isEmpty()) return {};
    QByteArray amr;
    if (input.startsWith(QByteArray(kAmrHeader, kAmrHeaderSize))) {
        amr = input;
    } else if (input.size() >= 50 && input.mid(4, 4) == "ftyp") {
        // A 3GP/MP4 container: the frames are the payload of the box after "ftyp".
        const auto* p = reinterpret_cast<const uchar*>(input.constData());
        const qint64 n = input.size();
        const qint64 next = be32(p);
        if (next < 8 || next + 8 > n) return {};
        const qint64 boxSize = be32(p + next);
        if (boxSize < 8) return {};
        const qint64 payload = std::min(boxSize - 8, n - next - 8);
        amr = QByteArray(kAmrHeader, kAmrHeaderSize) + input.mid(next + 8, payload);
    } else {
        return {};
    }
    if (amr.size() <= kAmrHeaderSize) return {};
    const auto* frames = reinterpret_cast<const uchar*>(amr.constData()) + kAmrHeaderSize;
    const qsizetype available = amr.size() - kAmrHeaderSize;
    const int frameSize = frameSizeForHeader(frames[0]);
    if (frameSize == 0 || available < frameSize) return {};

    std::unique_ptr<void, DecoderDeleter> decoder(Decoder_Interface_init());
    if (!decoder) return {};
    const qsizetype count = available / frameSize;
    QByteArray pcm;
    pcm.reserve(count * kPcmBytesPerFrame);
    // Each frame is copied into a zeroed buffer larger than any frame, so a frame whose header
    // names a longer mode than the first one never makes the decoder read past the input.
    unsigned char frame[64];
    short samples[kSamplesPerFrame];
    char le[kPcmBytesPerFrame];
    for (qsizetype f = 0; f < count; ++f) {
        std::memset(frame, 0, sizeof frame);
        std::memcpy(frame, frames + f * frameSize, frameSize);
        Decoder_Interface_Decode(decoder.get(), frame, samples, 0);
        for (int i = 0; i < kSamplesPerFrame; ++i) qToLittleEndian<qint16>(samples[i], le + 2 * i);
        pcm.append(le, kPcmBytesPerFrame);
    }
    // The decoded voice's WAV: a 20-byte "fmt " chunk (extra size 0 and two padding bytes), 48 bytes of header.
    return platform::audiofile::makeWav(pcm, 8000, 1, 4);
}
