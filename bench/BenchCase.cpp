#include "BenchCase.h"

#include "FfmpegConversion.h"
#include "ProcessRun.h"
#include "SameSizeQuality.h"
#include "SourcePicture.h"
#include "moraengine/MediaLength.h"
#include "moraengine/ProfileFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace morabench {
namespace {

// The percentages of the file at which mora_bench_encode reports the time-left figure.
constexpr int kTimeLeftMarks[] = {10, 25, 50, 75};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// key=value lines of mora_bench_encode.
std::map<std::string, std::string> keyValues(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

std::string runText(const std::vector<double>& walls)
{
    std::string text;
    char number[32];
    for (const double w : walls) {
        std::snprintf(number, sizeof number, "%.2f", w);
        text += (text.empty() ? "" : " ") + std::string(number);
    }
    return text;
}

double percentOff(double value, double expected)
{
    return expected > 0 ? (value / expected - 1.0) * 100.0 : 0.0;
}

} // namespace

std::string loadText()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

CaseResult runCase(const BenchCase& c, const std::string& work, const std::string& profiles, int runs)
{
    const moraengine::ProfileData profile = moraengine::readProfileFile(profiles + "/" + c.profile + ".prx");
    const std::string input = ensureInput((fs::path(work) / "inputs").string(), c.input);
    const fs::path outputs = fs::path(work) / "outputs";
    fs::create_directories(outputs);
    std::string stem = c.title;
    std::replace(stem.begin(), stem.end(), ' ', '-');
    const std::string extension = profile.hasVideo ? ".wmv" : ".wma";
    const std::string engineOutput = (outputs / (stem + "-engine" + extension)).string();
    const std::string ffmpegOutput = (outputs / (stem + "-ffmpeg" + extension)).string();
    const std::string passLog = (outputs / (stem + "-ffmpeg-pass")).string();

    // The window's media player measures the input in the window's process, not the encoder's.
    char playerSeconds[32];
    std::snprintf(playerSeconds, sizeof playerSeconds, "%.3f", moraengine::mediaLengthMilliseconds(input) / 1000.0);
    std::vector<std::string> engineCommand{MORA_BENCH_ENCODE_FILE, "--profiles", profiles, "--profile", c.profile,
                                           "--input", input, "--output", engineOutput,
                                           "--player-seconds", playerSeconds};
    if (c.twoPass)
        engineCommand.push_back("--two-pass");
    // The ffmpeg program does the engine's picture work: one field of an interlaced
    // picture, the picture kept in shape between bars.
    SourcePicture picture;
    if (profile.hasVideo)
        picture = probeSourcePicture(input);
    const std::string pictureFilters = profile.hasVideo ? conversionFilters(picture, profile.video) : std::string();
    const auto ffmpegCommands = ffmpegConversion(profile, input, ffmpegOutput, c.twoPass, passLog, pictureFilters);

    CaseResult result;
    result.loadBefore = loadText();
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool engineTurn = (run + turn) % 2 == 0;  // the engine goes first in even runs
            if (engineTurn) {
                const ProcessOutcome outcome = runOrThrow(engineCommand);
                const auto values = keyValues(outcome.output);
                result.engineWall.push_back(outcome.wallSeconds);
                result.engineCpu.push_back(outcome.cpuSeconds);
                result.enginePeakKb = std::max(result.enginePeakKb, outcome.peakKilobytes);
                result.sourceMs = std::atoll(values.count("source_ms") ? values.at("source_ms").c_str() : "0");
                for (const int mark : kTimeLeftMarks) {
                    const std::string key = "timeleft_" + std::to_string(mark);
                    TimeLeft t;
                    if (values.count(key)
                        && std::sscanf(values.at(key).c_str(), "%*f shown=%lf real=%lf", &t.shown, &t.real) == 2)
                        result.timeLeft[mark].push_back(t);
                }
            } else {
                double wall = 0.0;
                double cpu = 0.0;
                for (const auto& command : ffmpegCommands) {
                    const ProcessOutcome outcome = runOrThrow(command);
                    wall += outcome.wallSeconds;
                    cpu += outcome.cpuSeconds;
                    result.ffmpegPeakKb = std::max(result.ffmpegPeakKb, outcome.peakKilobytes);
                }
                result.ffmpegWall.push_back(wall);
                result.ffmpegCpu.push_back(cpu);
            }
        }
        std::fprintf(stderr, "  %s: run %d of %d: engine %.2f s, ffmpeg %.2f s\n", c.title.c_str(), run + 1, runs,
                     result.engineWall.back(), result.ffmpegWall.back());
    }
    result.loadAfter = loadText();
    result.engineBytes = static_cast<int64_t>(fs::file_size(engineOutput));
    result.ffmpegBytes = static_cast<int64_t>(fs::file_size(ffmpegOutput));
    if (profile.hasVideo) {
        const std::string reference = referenceFilters(picture, profile.video);
        const std::string area = pictureArea(picture, profile.video);
        result.engineQuality = measureQuality(engineOutput, input, profile.video, reference, area);
        result.ffmpegQuality = measureQuality(ffmpegOutput, input, profile.video, reference, area);
        if (result.ffmpegBytes > result.engineBytes) {
            SameSizeRequest same;
            same.profile = profile;
            same.input = input;
            same.output = (outputs / (stem + "-ffmpeg-same-size-try" + extension)).string();
            same.keptOutput = (outputs / (stem + "-ffmpeg-same-size" + extension)).string();
            same.passLogPrefix = passLog;
            same.pictureFilters = pictureFilters;
            same.twoPass = c.twoPass;
            same.ffmpegBytes = result.ffmpegBytes;
            same.targetBytes = result.engineBytes;
            same.seconds = result.sourceMs / 1000.0;
            same.reference = reference;
            same.area = area;
            result.ffmpegSameSize = ffmpegAtSameSize(same);
        }
    }
    return result;
}

StartUp measureStartUp(int runs)
{
    std::vector<double> engine;
    std::vector<double> ffmpeg;
    for (int run = 0; run < runs; ++run) {
        engine.push_back(runOrThrow({MORA_BENCH_ENCODE_FILE, "--start-up"}).wallSeconds);
        ffmpeg.push_back(runOrThrow({"ffmpeg", "-hide_banner", "-version"}).wallSeconds);
    }
    return {median(engine), median(ffmpeg)};
}

void printCase(const BenchCase& c, const CaseResult& r, const moraengine::ProfileData& profile,
               const StartUp& startUp)
{
    const double engine = median(r.engineWall);
    const double ffmpeg = median(r.ffmpegWall);
    const double expected = profile.audienceBitRate * (r.sourceMs / 1000.0) / 8.0;
    std::printf("%s: %s, %s%s, %zu alternating runs (load before %s, after %s)\n", c.title.c_str(),
                inputFileName(c.input).c_str(), c.profile.c_str(),
                c.twoPass ? ", two-pass" : "", r.engineWall.size(), r.loadBefore.c_str(), r.loadAfter.c_str());
    std::printf("  wall time    engine %.2f s [%s]   ffmpeg %.2f s [%s]   ratio %.2f\n", engine,
                runText(r.engineWall).c_str(), ffmpeg, runText(r.ffmpegWall).c_str(), ffmpeg > 0 ? engine / ffmpeg : 0.0);
    const double ffmpegWork = ffmpeg - startUp.ffmpeg;
    if (ffmpegWork > 0)
        std::printf("               without the start-up: engine %.2f s   ffmpeg %.2f s   ratio %.2f\n",
                    engine - startUp.engine, ffmpegWork, (engine - startUp.engine) / ffmpegWork);
    const double engineCpu = median(r.engineCpu);
    const double ffmpegCpu = median(r.ffmpegCpu);
    std::printf("  processor    engine %.2f s [%s]   ffmpeg %.2f s [%s]   ratio %.2f\n", engineCpu,
                runText(r.engineCpu).c_str(), ffmpegCpu, runText(r.ffmpegCpu).c_str(),
                ffmpegCpu > 0 ? engineCpu / ffmpegCpu : 0.0);
    std::printf("  size         engine %lld bytes, expected %.0f (%d bps x %.3f s / 8): %+.2f %%   ffmpeg %lld bytes: "
                "%+.2f %%\n",
                static_cast<long long>(r.engineBytes), expected, profile.audienceBitRate, r.sourceMs / 1000.0,
                percentOff(r.engineBytes, expected), static_cast<long long>(r.ffmpegBytes),
                percentOff(r.ffmpegBytes, expected));
    std::printf("  peak memory  engine %.1f MB   ffmpeg %.1f MB\n", r.enginePeakKb / 1024.0, r.ffmpegPeakKb / 1024.0);
    if (r.engineQuality.measured && r.ffmpegQuality.measured)
        std::printf("  quality      SSIM engine %.4f   ffmpeg %.4f   (engine - ffmpeg %+.4f)   PSNR engine %.2f dB   "
                    "ffmpeg %.2f dB\n",
                    r.engineQuality.ssim, r.ffmpegQuality.ssim, r.engineQuality.ssim - r.ffmpegQuality.ssim,
                    r.engineQuality.psnr, r.ffmpegQuality.psnr);
    if (r.ffmpegSameSize.found && r.engineQuality.measured)
        std::printf("  same size    ffmpeg at -b:v %d: %lld bytes (%+.2f %% of the engine's)   SSIM %.4f   (engine - ffmpeg "
                    "%+.4f)   PSNR %.2f dB\n",
                    r.ffmpegSameSize.videoBitRate, static_cast<long long>(r.ffmpegSameSize.bytes),
                    percentOff(r.ffmpegSameSize.bytes, r.engineBytes), r.ffmpegSameSize.quality.ssim,
                    r.engineQuality.ssim - r.ffmpegSameSize.quality.ssim, r.ffmpegSameSize.quality.psnr);
    for (const auto& [mark, figures] : r.timeLeft) {
        if (!c.isLong)
            break;
        std::printf("  time left    at %d %%:", mark);
        for (const TimeLeft& t : figures)
            std::printf("  shown %.1f s, real %.1f s (%+.1f %%);", t.shown, t.real, percentOff(t.shown, t.real));
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace morabench
