#include "SourceObjects.h"

namespace moraengine {

void SourceImpl::setInput(const std::string& hostPath)
{
    if (hostPath.empty())
        throw EngineError("The input file name is empty.");
    m_input = hostPath;
    m_prepared.reset();
}

void SourceImpl::setPreProcessPass(int pass)
{
    if (pass != 0 && pass != 1)
        throw EngineError("A pre-processing pass is 0 (none) or 1, not " + std::to_string(pass) + ".");
    m_preProcess = pass == 1;
}

int64_t SourceImpl::sourceDuration() const
{
    if (!m_prepared)
        throw EngineError("The length of the source is known only after PrepareToEncode.");
    return m_prepared->durationMs;
}

void SourceImpl::cropEdge(int& edge, int32_t pixels)
{
    if (m_type != SourceType::Video)
        throw EngineError("Only a video source can be cropped.");
    if (pixels < 0)
        throw EngineError("A cropping margin cannot be negative (" + std::to_string(pixels) + ").");
    edge = pixels;
}

std::shared_ptr<Source> SourceGroupImpl::addSource(SourceType type)
{
    std::shared_ptr<SourceImpl>& slot = type == SourceType::Video ? m_video : m_audio;
    if (type != SourceType::Video && type != SourceType::Audio)
        throw EngineError("A source is of type 1 (audio) or 2 (video).");
    if (slot)
        throw EngineError("The source group " + m_name + " already has "
                          + (type == SourceType::Video ? "a video source." : "an audio source."));
    slot = std::make_shared<SourceImpl>(type);
    return slot;
}

} // namespace moraengine
