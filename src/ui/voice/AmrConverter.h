#pragma once
// Voice clips travel as AMR-NB files ("#!AMR\n" and 12.2 kbit/s frames). Encoding takes a CAF
// recording of 8 kHz 16-bit mono PCM; decoding gives a WAV file of the same format. Input that
// does not have the expected shape gives an empty result; nothing is read past its end.
#include <QByteArray>

class AmrConverter {
public:
    static constexpr int kSamplesPerFrame = 160;
    static constexpr int kPcmBytesPerFrame = 320;

    // CAF ("caff" with the chunks "desc", "free" and "data" in that order, each with a positive
    // size) to AMR: every whole block of 320 bytes of the data becomes one frame in mode 12.2
    // kbit/s; a shorter tail is dropped.
    static QByteArray encodeCafToAmr(const QByteArray& caf);
    // Raw 16-bit little-endian PCM to AMR frames behind the file header.
    static QByteArray encodePcmToAmr(const QByteArray& pcm);
    // AMR file (or a 3GP/MP4 file holding AMR frames) to WAV data; empty when nothing decodes.
    static QByteArray decodeAmrToWav(const QByteArray& amr);
    // Bytes of one frame, header byte included, for the mode in a frame header byte; 0 for modes
    // outside 4.75 to 12.2 kbit/s.
    static int frameSizeForHeader(unsigned char header);
};
