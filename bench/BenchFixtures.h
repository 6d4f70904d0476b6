#pragma once

// The benchmark's inputs, made with the ffmpeg program on first use and kept in a folder
// (a new version of a recipe gets a new file name, so stale inputs are never reused).

#include <string>

namespace morabench {

enum class Input {
    Dvd60,    // PAL DVD .vob: MPEG-2 720x576 at 25 fps, 8 Mbps, AC-3 stereo 48 kHz, 60 s
    Vcd60,    // NTSC VCD .dat: MPEG-1 352x240 at 29.97 fps, MP2 stereo 44.1 kHz, 60 s
    Wav60,    // PCM stereo 44.1 kHz, 60 s
    Dvd15Min, // the 60 s DVD fifteen times over: 15 minutes
    DvdInterlaced60, // 16:9 PAL DVD of interlaced camera material: 720x576 at 25 fps (50 fields), 60 s
    NtscFilm60,      // 16:9 NTSC DVD of film: 23.976 pictures made 29.97 interlaced by 3:2 pulldown, 60 s
};

// The input's file name (its recipe's version included).
std::string inputFileName(Input input);

// The host path of the input inside folder, made if missing. Throws std::runtime_error.
std::string ensureInput(const std::string& folder, Input input);

} // namespace morabench
