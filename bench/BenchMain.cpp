// mora_bench: the engine against the ffmpeg program on the same conversions.
//
// For each case it encodes the input with the engine (mora_bench_encode, one process a
// run, so its peak memory can be read) and with the ffmpeg program, alternating which of
// the two goes first, several runs each; then it prints the median wall times and their
// ratio, the engine's output size against the profile's total bit rate x duration / 8,
// the peak memory, the picture quality of both outputs against one reference, and the
// window's time-left figure against the real remaining time.
//
// Usage: mora_bench --work DIR [--runs N] [--long-runs N] [--case TEXT]...

#include "BenchFixtures.h"
#include "FfmpegConversion.h"
#include "ProcessRun.h"
#include "QualityProbe.h"
#include "moraengine/ProfileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace morabench;

namespace {

struct BenchCase {
    std::string title;
    Input input;
    std::string profile;
    bool twoPass = false;
    bool isLong = false;
};

const std::vector<BenchCase>& benchCases()
{
    static const std::vector<BenchCase> cases{
        {"DVD 60 s", Input::Dvd60, "Rizuru ROR High CBR", false, false},
        {"DVD 60 s two-pass", Input::Dvd60, "Rizuru ROR High CBR", true, false},
        {"VCD 60 s", Input::Vcd60, "Rizuru ROR Medium CBR", false, false},
        {"WAV 60 s", Input::Wav60, "Rizoze VOZ High CBR", false, false},
        {"DVD 15 min", Input::Dvd15Min, "Rizuru ROR High CBR", false, true},
    };
    return cases;
}

struct Options {
    std::string work;
    int runs = 5;
    int longRuns = 3;
    std::vector<std::string> only;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: mora_bench --work DIR [--runs N] [--long-runs N] [--case TEXT]...\n");
    std::exit(2);
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (i + 1 >= argc)
            usage();
        const std::string value = argv[++i];
        if (key == "--work")
            o.work = value;
        else if (key == "--runs")
            o.runs = std::max(1, std::atoi(value.c_str()));
        else if (key == "--long-runs")
            o.longRuns = std::max(1, std::atoi(value.c_str()));
        else if (key == "--case")
            o.only.push_back(value);
        else
            usage();
    }
    if (o.work.empty())
        usage();
    return o;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::string loadText()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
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

// Both programs' shipped profiles in one folder, as in the program folder of a prefix.
std::string profilesFolder(const std::string& work)
{
    const fs::path folder = fs::path(work) / "profiles";
    fs::create_directories(folder);
    for (const char* deliverable : {"vidmora", "sonmora"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(MORA_SOURCE_DIR) / "deliverables" / deliverable / "profiles")) {
            if (entry.path().extension() == ".prx")
                fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
    return folder.string();
}

struct TimeLeft {
    double shown = 0.0;
    double real = 0.0;
};

struct CaseResult {
    std::vector<double> engineWall;
    std::vector<double> ffmpegWall;
    long enginePeakKb = 0;
    long ffmpegPeakKb = 0;
    int64_t engineBytes = 0;
    int64_t ffmpegBytes = 0;
    int64_t sourceMs = 0;
    std::vector<TimeLeft> timeLeft25;
    Quality engineQuality;
    Quality ffmpegQuality;
    std::string loadBefore;
    std::string loadAfter;
};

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

CaseResult runCase(const BenchCase& c, const Options& options, const std::string& profiles)
{
    const moraengine::ProfileData profile = moraengine::readProfileFile(profiles + "/" + c.profile + ".prx");
    const std::string input = ensureInput((fs::path(options.work) / "inputs").string(), c.input);
    const fs::path outputs = fs::path(options.work) / "outputs";
    fs::create_directories(outputs);
    std::string stem = c.title;
    std::replace(stem.begin(), stem.end(), ' ', '-');
    const std::string extension = profile.hasVideo ? ".wmv" : ".wma";
    const std::string engineOutput = (outputs / (stem + "-engine" + extension)).string();
    const std::string ffmpegOutput = (outputs / (stem + "-ffmpeg" + extension)).string();
    const std::string passLog = (outputs / (stem + "-ffmpeg-pass")).string();

    std::vector<std::string> engineCommand{MORA_BENCH_ENCODE_FILE, "--profiles", profiles, "--profile", c.profile,
                                           "--input", input, "--output", engineOutput};
    if (c.twoPass)
        engineCommand.push_back("--two-pass");
    const auto ffmpegCommands = ffmpegConversion(profile, input, ffmpegOutput, c.twoPass, passLog);

    CaseResult result;
    result.loadBefore = loadText();
    const int runs = c.isLong ? options.longRuns : options.runs;
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool engineTurn = (run + turn) % 2 == 0;  // the engine goes first in even runs
            if (engineTurn) {
                const ProcessOutcome outcome = runOrThrow(engineCommand);
                const auto values = keyValues(outcome.output);
                result.engineWall.push_back(outcome.wallSeconds);
                result.enginePeakKb = std::max(result.enginePeakKb, outcome.peakKilobytes);
                result.sourceMs = std::atoll(values.count("source_ms") ? values.at("source_ms").c_str() : "0");
                if (values.count("timeleft_25")) {
                    TimeLeft t;
                    std::sscanf(values.at("timeleft_25").c_str(), "%*f shown=%lf real=%lf", &t.shown, &t.real);
                    result.timeLeft25.push_back(t);
                }
            } else {
                double wall = 0.0;
                for (const auto& command : ffmpegCommands) {
                    const ProcessOutcome outcome = runOrThrow(command);
                    wall += outcome.wallSeconds;
                    result.ffmpegPeakKb = std::max(result.ffmpegPeakKb, outcome.peakKilobytes);
                }
                result.ffmpegWall.push_back(wall);
            }
        }
        std::fprintf(stderr, "  %s: run %d of %d: engine %.2f s, ffmpeg %.2f s\n", c.title.c_str(), run + 1, runs,
                     result.engineWall.back(), result.ffmpegWall.back());
    }
    result.loadAfter = loadText();
    result.engineBytes = static_cast<int64_t>(fs::file_size(engineOutput));
    result.ffmpegBytes = static_cast<int64_t>(fs::file_size(ffmpegOutput));
    if (profile.hasVideo) {
        result.engineQuality = measureQuality(engineOutput, input, profile.video);
        result.ffmpegQuality = measureQuality(ffmpegOutput, input, profile.video);
    }
    return result;
}

void printCase(const BenchCase& c, const CaseResult& r, const moraengine::ProfileData& profile)
{
    const double engine = median(r.engineWall);
    const double ffmpeg = median(r.ffmpegWall);
    const double expected = profile.audienceBitRate * (r.sourceMs / 1000.0) / 8.0;
    std::printf("%s: %s, %s%s, %zu alternating runs (load before %s, after %s)\n", c.title.c_str(),
                inputFileName(c.input).c_str(), c.profile.c_str(),
                c.twoPass ? ", two-pass" : "", r.engineWall.size(), r.loadBefore.c_str(), r.loadAfter.c_str());
    std::printf("  wall time    engine %.2f s [%s]   ffmpeg %.2f s [%s]   ratio %.2f\n", engine,
                runText(r.engineWall).c_str(), ffmpeg, runText(r.ffmpegWall).c_str(), ffmpeg > 0 ? engine / ffmpeg : 0.0);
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
    if (c.isLong && !r.timeLeft25.empty()) {
        std::printf("  time left    at 25 %%:");
        for (const TimeLeft& t : r.timeLeft25)
            std::printf("  shown %.1f s, real %.1f s (%+.1f %%);", t.shown, t.real, percentOff(t.shown, t.real));
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    try {
        fs::create_directories(options.work);
        const std::string profiles = profilesFolder(options.work);
        std::printf("mora_bench: engine (mora_bench_encode) against the ffmpeg program; %u cores; load %s\n",
                    std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN))), loadText().c_str());
        std::fflush(stdout);
        for (const BenchCase& c : benchCases()) {
            const bool wanted = options.only.empty()
                || std::any_of(options.only.begin(), options.only.end(),
                               [&](const std::string& text) { return c.title.find(text) != std::string::npos; });
            if (!wanted)
                continue;
            const CaseResult result = runCase(c, options, profiles);
            printCase(c, result, moraengine::readProfileFile(profiles + "/" + c.profile + ".prx"));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mora_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
