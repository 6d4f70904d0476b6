#pragma once

// The automation objects of the window over the engine's objects: Windows paths become
// host paths through the drive map, engine failures become PlatformErrors, and state
// events are queued to the thread that created the encoder.

#include "EncoderBinding.h"
#include "PathBook.h"
#include "moraengine/EngineApi.h"
#include "platform/host/DriveMap.h"

#include <memory>

namespace wm::detail {

class BoundEncoder : public WMEncoder {
    Q_OBJECT
public:
    BoundEncoder(std::unique_ptr<moraengine::Encoder> engine, const DriveMap& drives);
    ~BoundEncoder() override;

    std::shared_ptr<wm::WMEncSourceGroupCollection> SourceGroupCollection() override;
    std::shared_ptr<wm::WMEncProfileCollection> ProfileCollection() override;
    std::shared_ptr<WMEncFile> File() override;
    void PrepareToEncode(bool prepare) override;
    void Start() override;
    void Stop() override;
    void Reset() override;
    std::shared_ptr<wm::WMEncStatistics> Statistics() override;
    QString LastError() const override;

private:
    std::shared_ptr<moraengine::Encoder> m_engine;
    DriveMap m_drives;
    std::shared_ptr<PathBook> m_paths;
    std::shared_ptr<WMEncFile> m_file;
};

} // namespace wm::detail
