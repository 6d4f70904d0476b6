#pragma once

// Writes the ASF output into an open file descriptor through FFmpeg's ASF muxer, and
// publishes how far it has got. Write failures (a full disk) become EngineErrors that
// name the output file.

#include "FfmpegPtr.h"
#include "SourceTags.h"
#include "StatisticsBoard.h"

#include <deque>
#include <string>
#include <utility>

namespace moraengine {

class AsfWriter {
public:
    AsfWriter(int fd, std::string displayPath, StatisticsBoard& statistics, int packetSize);
    ~AsfWriter();
    AsfWriter(const AsfWriter&) = delete;
    AsfWriter& operator=(const AsfWriter&) = delete;

    // Codecs must be opened with a global header when this is true.
    bool wantsGlobalHeader() const;
    int addStream(const AVCodecContext* encoder);
    // Writes the header, with the source's tags.
    void begin(const SourceTags& tags);
    // packet times are in the encoder's time base.
    void write(AVPacket* packet, int stream, AVRational encoderTimeBase);
    void finish();

private:
    static int writeCallback(void* opaque, uint8_t* data, int size);  // FFmpeg 5.1 signature
    static int64_t seekCallback(void* opaque, int64_t offset, int whence);
    [[noreturn]] void failWrite(int result);
    void noteProgress(const AVPacket* packet, int stream);

    int m_fd;
    std::string m_displayPath;
    StatisticsBoard& m_statistics;
    CustomIoOutputPtr m_output;  // writes through m_fd, which the caller owns
    int64_t m_position = 0;
    int64_t m_size = 0;
    int m_writeErrno = 0;
    int64_t m_mediaEndMs = 0;
    std::deque<std::pair<int64_t, int64_t>> m_recent;  // (media ms, payload bytes)
    int64_t m_recentBytes = 0;
    bool m_begun = false;
};

} // namespace moraengine
