#pragma once

// One case of the benchmark: an input and a profile, encoded in turns by the engine and by
// the ffmpeg program; its runs and its report.

#include "BenchFixtures.h"
#include "QualityProbe.h"
#include "SameSizeQuality.h"
#include "moraengine/ProfileData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace morabench {

struct BenchCase {
    std::string title;
    Input input;
    std::string profile;
    bool twoPass = false;
    bool isLong = false;
};

// The window's time-left figure at a percentage of the file, and the time the rest really took.
struct TimeLeft {
    double shown = 0.0;
    double real = 0.0;
};

// Wall times are one a run; peaks are the largest of all runs.
struct CaseResult {
    std::vector<double> engineWall;
    std::vector<double> ffmpegWall;
    // Processor time a run: on a machine shared with other work, steadier than wall time.
    std::vector<double> engineCpu;
    std::vector<double> ffmpegCpu;
    long enginePeakKb = 0;
    long ffmpegPeakKb = 0;
    int64_t engineBytes = 0;
    int64_t ffmpegBytes = 0;
    int64_t sourceMs = 0;
    std::map<int, std::vector<TimeLeft>> timeLeft;  // by percentage: 10, 25, 50, 75
    Quality engineQuality;
    Quality ffmpegQuality;
    SameSizeRun ffmpegSameSize;  // only when the ffmpeg program's file is the larger
    std::string loadBefore;
    std::string loadAfter;
};

// What starting a process costs each program (loading the FFmpeg libraries, some 170 of
// them with their dependencies): part of every run's wall time, paid once a session
// by the window, which loads the engine when it starts.
struct StartUp {
    double engine = 0.0;
    double ffmpeg = 0.0;
};
StartUp measureStartUp(int runs);

// Makes the input if needed (under work), then runs the engine and the ffmpeg program in
// turns, runs times each, the engine first in every other round; throws on a failed run.
CaseResult runCase(const BenchCase& c, const std::string& work, const std::string& profiles, int runs);
void printCase(const BenchCase& c, const CaseResult& result, const moraengine::ProfileData& profile,
               const StartUp& startUp);

// The load averages of the machine, as /proc/loadavg gives them.
std::string loadText();

} // namespace morabench
