#pragma once

// One file's encode on the engine's threads. The job thread runs the passes: in each,
// a reader and a converter thread feed it (PassPipeline.h) while it encodes.
// The state events 1, 2, 4, 5 are emitted from the job thread in that order, always.

#include "FrameQueue.h"
#include "JobSettings.h"
#include "PassPipeline.h"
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
    // The hidden file the output was kept in when it could not take its name; empty
    // otherwise. Read once the job has ended.
    std::string keptOutput() const;
    // Where the output now is: its own name, or the kept one; empty when none was placed.
    std::string writtenOutput() const;

private:
    struct Analysis;

    void run();
    Analysis runAnalysisPass();
    void runEncodingPass(const Analysis& analysis);
    void runPass(const PassPlan& plan, const std::function<void(QueuedFrame&)>& consume);
    void addCoverPicture(const CoverPicture& cover);
    void finishOutput(bool keep);
    void enterStopping();
    void setError(const std::string& error);
    std::string namingTheFile(const std::string& message) const;
    std::string cannotCreateOutput(int error) const;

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
    std::string m_keptOutput;   // under m_errorMutex
    std::string m_writtenOutput; // under m_errorMutex
};

} // namespace moraengine
