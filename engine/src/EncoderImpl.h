/*
 * Turns the first source group and the output choice into settings for one background EncodeJob.
 * The job's states come back through emit, and its errors and output paths stay readable after
 * Stopped, until the next start or a reset.
 */
#pragma once

#include "EncodeJob.h"
#include "SourceObjects.h"
#include "StatisticsBoard.h"
#include "moraengine/EngineApi.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace moraengine {

class EncoderImpl : public Encoder {
public:
    explicit EncoderImpl(std::vector<ProfileData> profiles);
    ~EncoderImpl() override;

    std::shared_ptr<SourceGroup> addSourceGroup(const std::string& name) override;
    int sourceGroupCount() const override { return static_cast<int>(m_groups.size()); }
    std::vector<ProfileData> profiles() const override { return m_profiles; }
    void setOutputFile(const std::string& hostPath) override;
    std::string outputFile() const override { return m_outputPath; }
    void setOutputReplaces(bool replaces) override
    {
        m_outputReplaces = replaces;
        // Drops an earlier stamp, so the last of the two setters called wins.
        m_outputReplacesOnly.reset();
    }
    void setOutputReplacesOnly(const FileStamp& file) override
    {
        m_outputReplaces = true;
        m_outputReplacesOnly = file;
    }
    std::string keptOutputFile() const override;
    std::string writtenOutputFile() const override;
    void prepareToEncode() override;
    void start() override;
    void stop() override;
    void reset() override;
    Statistics statistics() const override { return m_statistics.snapshot(); }
    EncoderState state() const override { return m_state.load(); }
    std::string lastError() const override;
    void setStateListener(StateListener listener) override;

private:
    struct Plan;
    Plan plan() const;
    // Runs on the job thread with m_listenerMutex held: a listener must not call setStateListener,
    // nor start or reset, which join that thread.
    void emit(EncoderState state);
    bool busy() const;
    // Needs prepared sources, whose info it dereferences. For a 60000 ms input, a mark-out of
    // 60000 or more is dropped, meaning to the end.
    JobSettings jobSettings(const Plan& plan) const;

    std::vector<ProfileData> m_profiles;
    std::vector<std::shared_ptr<SourceGroupImpl>> m_groups;
    std::string m_outputPath;
    bool m_outputReplaces = true;
    std::optional<FileStamp> m_outputReplacesOnly;
    // Declared before m_job, which keeps a reference to it.
    StatisticsBoard m_statistics;
    std::unique_ptr<EncodeJob> m_job;
    std::atomic<EncoderState> m_state{EncoderState::Stopped};
    std::mutex m_listenerMutex;
    StateListener m_listener;
};

} // namespace moraengine
