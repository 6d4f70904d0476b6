// mora_bench: the engine against the ffmpeg program on the same conversions.
//
// For each case it encodes the input with the engine (mora_bench_encode, one process a
// run, so its peak memory can be read) and with the ffmpeg program, alternating which of
// the two goes first, several runs each; then it prints the median wall times and their
// ratio, the engine's output size against the profile's total bit rate x duration / 8,
// the peak memory, the picture quality of both outputs against one reference, and the
// window's time-left figure against the real remaining time. A last case times the
// window's reaction to a click and to Ctrl+A (WindowCase.h).
//
// Usage: mora_bench --work DIR [--runs N] [--long-runs N] [--case TEXT]...
//        mora_bench --work DIR --batch-setup PROFILE
// The second form only prints what the batch benchmark (bench/batch.sh) needs, so that it
// times the same conversion as the cases here: the 60 s DVD's path (made if missing) on
// the first line, then the ffmpeg program's conversion of it with the profile, one
// argument a line, with "{input}" and "{output}" in the places of the two files.

#include "BenchCase.h"
#include "FfmpegConversion.h"
#include "SourcePicture.h"
#include "WindowCase.h"
#include "moraengine/ProfileFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace morabench;

namespace {

const std::vector<BenchCase>& benchCases()
{
    static const std::vector<BenchCase> cases{
        {"DVD 60 s", Input::Dvd60, "Rizuru ROR High CBR", false, false},
        {"DVD 60 s two-pass", Input::Dvd60, "Rizuru ROR High CBR", true, false},
        {"VCD 60 s", Input::Vcd60, "Rizuru ROR Medium CBR", false, false},
        {"WAV 60 s", Input::Wav60, "Rizoze VOZ High CBR", false, false},
        {"DVD 16:9 interlaced 60 s", Input::DvdInterlaced60, "Rizuru ROR High CBR", false, false},
        {"NTSC film 60 s", Input::NtscFilm60, "Rizuru ROR High CBR", false, false},
        {"DVD 15 min", Input::Dvd15Min, "Rizuru ROR High CBR", false, true},
        {"DVD 15 min two-pass", Input::Dvd15Min, "Rizuru ROR High CBR", true, true},
    };
    return cases;
}

struct Options {
    std::string work;
    int runs = 5;
    int longRuns = 3;
    std::vector<std::string> only;
    std::string batchProfile;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: mora_bench --work DIR [--runs N] [--long-runs N] [--case TEXT]...\n"
                         "       mora_bench --work DIR --batch-setup PROFILE\n");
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
        else if (key == "--batch-setup")
            o.batchProfile = value;
        else
            usage();
    }
    if (o.work.empty())
        usage();
    return o;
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

// The DVD and the ffmpeg program's one-pass conversion of it, with the picture work the
// engine does for that source, as runCase builds it.
void printBatchSetup(const std::string& work, const std::string& profiles, const std::string& profileName)
{
    const std::string profileFile = profiles + "/" + profileName + ".prx";
    if (!fs::exists(profileFile))
        throw std::runtime_error("no shipped profile named \"" + profileName + "\"");
    const moraengine::ProfileData profile = moraengine::readProfileFile(profileFile);
    if (!profile.hasVideo)
        throw std::runtime_error("the batch of DVD files needs a video profile, not \"" + profileName + "\"");
    const std::string input = ensureInput((fs::path(work) / "inputs").string(), Input::Dvd60);
    const std::string filters = conversionFilters(probeSourcePicture(input), profile.video);
    const auto commands = ffmpegConversion(profile, "{input}", "{output}", false, std::string(), filters);
    std::printf("%s\n", input.c_str());
    for (const std::string& argument : commands.front())
        std::printf("%s\n", argument.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    try {
        fs::create_directories(options.work);
        const std::string profiles = profilesFolder(options.work);
        if (!options.batchProfile.empty()) {
            printBatchSetup(options.work, profiles, options.batchProfile);
            return 0;
        }
        std::printf("mora_bench: engine (mora_bench_encode) against the ffmpeg program; %u cores; load %s\n",
                    std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN))), loadText().c_str());
        const StartUp startUp = measureStartUp(7);
        std::printf("process start-up (loading the libraries; median of 7): engine %.2f s   ffmpeg %.2f s\n",
                    startUp.engine, startUp.ffmpeg);
        std::fflush(stdout);
        for (const BenchCase& c : benchCases()) {
            const bool wanted = options.only.empty()
                || std::any_of(options.only.begin(), options.only.end(),
                               [&](const std::string& text) { return c.title.find(text) != std::string::npos; });
            if (!wanted)
                continue;
            const CaseResult result = runCase(c, options.work, profiles, c.isLong ? options.longRuns : options.runs);
            printCase(c, result, moraengine::readProfileFile(profiles + "/" + c.profile + ".prx"), startUp);
        }
        const bool windowWanted = options.only.empty()
            || std::any_of(options.only.begin(), options.only.end(),
                           [](const std::string& text) { return std::string(windowCaseTitle()).find(text) != std::string::npos; });
        if (windowWanted)
            runWindowCase(options.work);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mora_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
