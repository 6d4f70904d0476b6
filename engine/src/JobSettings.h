#pragma once

// Everything one file's encode needs, copied when it starts, so the caller may change
// the objects of the encoder while the engine's threads work.

#include "CoverPicture.h"
#include "PictureTurn.h"
#include "SourceTags.h"
#include "UniqueFd.h"
#include "moraengine/CropMargins.h"
#include "moraengine/ProfileData.h"
#include "moraengine/WorkingFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace moraengine {

struct JobSettings {
    std::string inputPath;
    std::string outputPath;
    std::string temporaryOutputPath;  // written, then renamed to outputPath
    UniqueFd temporaryOutputFd;       // open for writing; moved into the job, which owns it from then on
    bool temporaryOutputUnnamed = false;  // no name yet: linked as temporaryOutputPath when complete
    bool outputMayReplace = true;     // a complete output may replace a file of its name
    std::optional<FileStamp> outputReplacesOnly;  // and then only this one, when set
    ProfileData profile;
    bool encodeVideo = false;
    bool encodeAudio = false;
    bool silentAudio = false;         // the profile's sound is made silent: the source has none
    int64_t markInMs = 0;
    std::optional<int64_t> markOutMs;
    bool videoPrePass = false;
    bool audioPrePass = false;
    CropMargins crop;                 // of the upright picture
    PictureTurn turn;                 // how the source's pictures are turned upright
    int64_t sourceDurationMs = 0;
    bool timelineContinuous = true;   // false when the input's clock jumps
    SourceTags tags;                  // the input's tags, for the output's header
    std::optional<CoverPicture> cover;  // the input's cover, for the output's header

    // Where the output ends in the source, and how much of the source it holds.
    int64_t endMs() const { return markOutMs ? std::min(sourceDurationMs, *markOutMs) : sourceDurationMs; }
    int64_t spanMs() const { return std::max<int64_t>(endMs() - markInMs, 0); }
};

} // namespace moraengine
