// mora_bench_encode: one encode through the engine's interface, as the window runs it,
// in a process of its own so that the benchmark can read its peak memory. While the file
// encodes it reads the statistics once a second, as the window's progress timer does,
// and works out the window's time-left figure; at the end it compares the figures shown
// at a few points with the time the rest of the file really took.
//
// Usage: mora_bench_encode --profiles DIR --profile NAME --input FILE --output FILE
//                          --player-seconds S [--two-pass | --sound-pass] [--tick-ms N]
// S is the length the window's media player gives the input (the window finds it in its
// own process, so it is not timed here).
// --two-pass analyses every stream first, as the window does with both of its pass boxes
// ticked; --sound-pass analyses the sound alone, as with only its audio box ticked.
//        mora_bench_encode --start-up
// (only loads the engine and its libraries and creates the engine: the process's start-up).
// Prints key=value lines; exit status 0 when the file was encoded.

#include "moraengine/EngineApi.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Arguments {
    std::string profiles;
    std::string profile;
    std::string input;
    std::string output;
    bool twoPass = false;
    bool soundPass = false;
    double playerSeconds = -1.0;
    int tickMs = 1000;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: mora_bench_encode --profiles DIR --profile NAME --input FILE --output FILE "
                         "--player-seconds S [--two-pass | --sound-pass] [--tick-ms N]\n");
    std::exit(2);
}

Arguments parseArguments(int argc, char** argv)
{
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (key == "--profiles")
            a.profiles = value();
        else if (key == "--profile")
            a.profile = value();
        else if (key == "--input")
            a.input = value();
        else if (key == "--output")
            a.output = value();
        else if (key == "--player-seconds")
            a.playerSeconds = std::atof(value().c_str());
        else if (key == "--two-pass")
            a.twoPass = true;
        else if (key == "--sound-pass")
            a.soundPass = true;
        else if (key == "--tick-ms")
            a.tickMs = std::max(50, std::atoi(value().c_str()));
        else
            usage();
    }
    if (a.profiles.empty() || a.profile.empty() || a.input.empty() || a.output.empty() || a.playerSeconds < 0)
        usage();
    return a;
}

// One tick of the window's progress timer, with the figures it derives.
struct Tick {
    double elapsed = 0.0;     // seconds since the file was started
    double encoded = 0.0;     // E: whole seconds of media written
    double percent = 0.0;     // P
    double secondsLeft = 0.0; // T
};

// The window's figures: E is ten times ArchiveDuration (milliseconds / 10000) rounded
// half to even, P is E over the whole seconds of the source, rounded to one decimal and
// then to a whole number, and T is the elapsed time over E times what is left to encode.
Tick windowTick(double elapsed, int64_t millisecondsWritten, int64_t durationSeconds, double playerSeconds)
{
    Tick tick;
    tick.elapsed = elapsed;
    tick.encoded = std::nearbyint(static_cast<double>(millisecondsWritten) / 1000.0);
    if (durationSeconds > 0)
        tick.percent = std::nearbyint(std::nearbyint(tick.encoded / durationSeconds * 1000.0) / 10.0);
    tick.secondsLeft = tick.encoded > 0 ? elapsed / tick.encoded * (playerSeconds - tick.encoded) : -1.0;
    return tick;
}

class StoppedWaiter {
public:
    void note(moraengine::EncoderState state)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(static_cast<int>(state));
        if (state == moraengine::EncoderState::Stopped)
            m_stopped = true;
        m_changed.notify_all();
    }
    // True once stopped; otherwise waits at most until the deadline.
    bool waitUntil(Clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_until(lock, deadline, [&] { return m_stopped; });
    }
    std::string eventText()
    {
        std::lock_guard lock(m_mutex);
        std::string text;
        for (const int e : m_events)
            text += (text.empty() ? "" : ",") + std::to_string(e);
        return text;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_events;
    bool m_stopped = false;
};

int run(const Arguments& args)
{
    std::unique_ptr<moraengine::Engine> engine(MoraEngineCreate());
    std::unique_ptr<moraengine::Encoder> encoder = engine->createEncoder(args.profiles);
    const moraengine::ProfileData* profile = nullptr;
    const auto profiles = encoder->profiles();
    for (const auto& p : profiles) {
        if (p.name == args.profile)
            profile = &p;
    }
    if (!profile) {
        std::printf("error=no profile named %s in %s\n", args.profile.c_str(), args.profiles.c_str());
        return 1;
    }

    StoppedWaiter waiter;
    encoder->setStateListener([&](moraengine::EncoderState s) { waiter.note(s); });

    // The window's order of set-up calls.
    auto group = encoder->addSourceGroup("SG_1");
    std::shared_ptr<moraengine::Source> video;
    if (profile->hasVideo)
        video = group->addSource(moraengine::SourceType::Video);
    auto audio = group->addSource(moraengine::SourceType::Audio);
    group->setProfile(*profile);
    audio->setInput(args.input);
    audio->setPreProcessPass(args.twoPass || args.soundPass ? 1 : 0);
    if (video) {
        video->setInput(args.input);
        video->setPreProcessPass(args.twoPass ? 1 : 0);
    }
    encoder->setOutputFile(args.output);
    const double playerSeconds = args.playerSeconds;
    encoder->prepareToEncode();
    const int64_t sourceMs = audio->sourceDuration();
    const auto durationSeconds = static_cast<int64_t>(std::nearbyint(sourceMs / 1000.0));

    const Clock::time_point started = Clock::now();
    encoder->start();
    std::vector<Tick> ticks;
    Clock::time_point next = started;
    for (;;) {
        next += std::chrono::milliseconds(args.tickMs);
        if (waiter.waitUntil(next))
            break;
        const moraengine::Statistics s = encoder->statistics();
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        ticks.push_back(windowTick(elapsed, s.millisecondsWritten, durationSeconds, playerSeconds));
    }
    const double encodeSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const moraengine::Statistics final = encoder->statistics();
    encoder->setStateListener({});

    std::printf("source_ms=%lld\n", static_cast<long long>(sourceMs));
    std::printf("player_s=%.3f\n", playerSeconds);
    std::printf("events=%s\n", waiter.eventText().c_str());
    std::printf("encode_s=%.3f\n", encodeSeconds);
    std::printf("bytes=%lld\n", static_cast<long long>(final.bytesWritten));
    std::printf("media_ms=%lld\n", static_cast<long long>(final.millisecondsWritten));
    std::printf("reference_bps=%d\n", final.referenceBitRate);
    std::printf("ticks=%zu\n", ticks.size());
    // The figure the window shows at the first tick that reaches each percentage, and
    // the time the rest of the file really took from that tick.
    for (const double mark : {10.0, 25.0, 50.0, 75.0}) {
        for (const Tick& t : ticks) {
            if (t.percent >= mark && t.secondsLeft >= 0) {
                std::printf("timeleft_%d=%.2f shown=%.2f real=%.2f\n", static_cast<int>(mark), t.elapsed,
                            t.secondsLeft, encodeSeconds - t.elapsed);
                break;
            }
        }
    }
    const std::string error = encoder->lastError();
    if (!error.empty()) {
        std::printf("error=%s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--start-up") == 0) {
        std::unique_ptr<moraengine::Engine> engine(MoraEngineCreate());
        std::printf("start_up=%d\n", engine ? 1 : 0);
        return engine ? 0 : 1;
    }
    const Arguments args = parseArguments(argc, argv);
    try {
        return run(args);
    } catch (const std::exception& e) {
        std::printf("error=%s\n", e.what());
        return 1;
    }
}
