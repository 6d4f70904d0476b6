#pragma once

// One file's encode on the engine's threads. The job thread runs the passes: in each,
// a reader thread decodes and converts the input into a bounded queue while the job
// thread encodes (wmv2 has no threads of its own, so this is where two cores pay off).
// The state events 1, 2, 4, 5 are emitted from the job thread in that order, always.

#include "FrameQueue.h"
#include "JobSettings.h"
#include "StatisticsBoard.h"
#include "moraengine/EngineApi.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace moraengine {

class EncodeJob {
public:
    using StateSink = std::function<void(EncoderState)>;

    EncodeJob(JobSettings settings, StatisticsBoard& statistics, StateSink emit);
    ~EncodeJob();
    EncodeJob(const EncodeJob&) = delete;
    EncodeJob& operator=(const EncodeJob&) = delete;

    void start();
    // Ends the file as soon as possible; what was encoded so far is kept as a valid file.
    void requestStop();
    void join();
    std::string error() const;

private:
    struct Analysis;
    struct PassPlan;

    void run();
    Analysis runAnalysisPass();
    void runEncodingPass(const Analysis& analysis);
    void runPass(const PassPlan& plan, const std::function<void(QueuedFrame&)>& consume);
    void produce(const PassPlan& plan, FrameQueue& queue);
    void checkWholeness(const class InputDecoder& decoder, const PassPlan& plan) const;
    void finishOutput(bool keep);
    void enterStopping();
    void setError(const std::string& error);

    JobSettings m_settings;
    StatisticsBoard& m_statistics;
    StateSink m_emit;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cancelReading{false};
    bool m_stoppingEmitted = false;
    bool m_outputWritten = false;
    mutable std::mutex m_errorMutex;
    std::string m_error;
};

} // namespace moraengine
