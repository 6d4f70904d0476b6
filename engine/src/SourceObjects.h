#pragma once

// The source group and its sources: plain settings holders, read by the encoder when
// it prepares and starts a file.

#include "InputInspection.h"
#include "JobSettings.h"
#include "moraengine/EngineApi.h"

#include <memory>
#include <optional>

namespace moraengine {

class SourceImpl : public Source {
public:
    explicit SourceImpl(SourceType type) : m_type(type) {}

    SourceType type() const override { return m_type; }
    void setInput(const std::string& hostPath) override;
    std::string input() const override { return m_input; }
    void setMarkIn(int64_t milliseconds) override { m_markIn = milliseconds; }
    void setMarkOut(int64_t milliseconds) override { m_markOut = milliseconds; }
    void setPreProcessPass(int pass) override;
    int64_t sourceDuration() const override;
    void setCroppingLeftMargin(int32_t pixels) override { cropEdge(m_crop.left, pixels); }
    void setCroppingTopMargin(int32_t pixels) override { cropEdge(m_crop.top, pixels); }
    void setCroppingRightMargin(int32_t pixels) override { cropEdge(m_crop.right, pixels); }
    void setCroppingBottomMargin(int32_t pixels) override { cropEdge(m_crop.bottom, pixels); }

    int64_t markIn() const { return m_markIn.value_or(0); }
    std::optional<int64_t> markOut() const { return m_markOut; }
    bool preProcess() const { return m_preProcess; }
    const CropMargins& crop() const { return m_crop; }
    void setPrepared(std::shared_ptr<const InputInfo> info) { m_prepared = std::move(info); }
    const std::shared_ptr<const InputInfo>& prepared() const { return m_prepared; }

private:
    void cropEdge(int& edge, int32_t pixels);

    SourceType m_type;
    std::string m_input;
    std::optional<int64_t> m_markIn;
    std::optional<int64_t> m_markOut;
    bool m_preProcess = false;
    CropMargins m_crop;
    std::shared_ptr<const InputInfo> m_prepared;
};

class SourceGroupImpl : public SourceGroup {
public:
    explicit SourceGroupImpl(std::string name) : m_name(std::move(name)) {}

    std::string name() const override { return m_name; }
    std::shared_ptr<Source> addSource(SourceType type) override;
    void setProfile(const ProfileData& profile) override { m_profile = profile; }

    const std::optional<ProfileData>& profile() const { return m_profile; }
    std::shared_ptr<SourceImpl> source(SourceType type) const
    {
        return type == SourceType::Video ? m_video : m_audio;
    }

private:
    std::string m_name;
    std::shared_ptr<SourceImpl> m_video;
    std::shared_ptr<SourceImpl> m_audio;
    std::optional<ProfileData> m_profile;
};

} // namespace moraengine
