/*
 * Drives one moraengine encoder with host paths passed on as bytes. The constructor builds the
 * encoder, its group and its sources; setUp then gives them input, output, passes, marks and
 * margins, and start begins the work. State changes come back as stateChanged through the event
 * loop. Standard exceptions from calls wrapped in checked leave as PlatformError.
 */
#include "conversion/EngineFileEncoder.h"

#include "conversion/HostPath.h"
#include "conversion/NumberConversions.h"
#include "moraengine/MediaLength.h"
#include "platform/PlatformError.h"

namespace {

// Every engine call ends in a PlatformError when it fails.
template <typename Call>
auto checked(Call&& call) -> decltype(call())
{
    try {
        // The handlers below go from special to general: a PlatformError already has its text and
        // passes unchanged, and bad_alloc must come before std::exception, its base, or its bare
        // what() would reach the user.
        return call();
    } catch (const PlatformError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw PlatformError(QStringLiteral("Out of memory."));
    } catch (const std::exception& error) {
        throw PlatformError(engineErrorText(error));
    }
}

std::string bytes(const QByteArray& path)
{
    return path.toStdString();
}

} // namespace

QString engineErrorText(const std::exception& error)
{
    return hostpath::shown(QByteArray(error.what()));
}

EngineFileEncoder::EngineFileEncoder(moraengine::Engine& engine, const QByteArray& profilesFolder,
                                     const moraengine::ProfileData& profile, QObject* parent)
    : QObject(parent)
{
    checked([&] {
        m_engine = engine.createEncoder(bytes(profilesFolder));
        m_group = m_engine->addSourceGroup("SG_1");
        if (profile.hasVideo)
            m_video = m_group->addSource(moraengine::SourceType::Video);
        m_audio = m_group->addSource(moraengine::SourceType::Audio);
        m_group->setProfile(profile);
    });
    // Engine threads only queue the state; `this` outlives every call, since the listener
    // is taken away (under the engine's lock) before it goes.
    m_engine->setStateListener([this](moraengine::EncoderState state) {
        // With this object as context, Qt runs the lambda in the object's thread and discards it
        // if the object is destroyed first.
        QMetaObject::invokeMethod(this, [this, state] { emit stateChanged(int(state)); }, Qt::QueuedConnection);
    });
}

EngineFileEncoder::~EngineFileEncoder()
{
    m_engine->setStateListener({});
}

double EngineFileEncoder::probeLength(const QByteArray& source)
{
    try {
        return moraengine::mediaLengthMilliseconds(bytes(source)) / 1000.0;
    } catch (const std::exception& error) {
        throw PlatformError(engineErrorText(error));
    }
}

qint64 EngineFileEncoder::setUp(const FileSettings& settings)
{
    return checked([&] {
        if (m_video)
            m_video->setInput(bytes(settings.inputPath));
        m_audio->setInput(bytes(settings.inputPath));
        m_audio->setPreProcessPass(settings.audioPrePass);
        if (m_video)
            m_video->setPreProcessPass(settings.videoPrePass);
        m_engine->setOutputFile(bytes(settings.outputPath));
        m_engine->prepareToEncode();

        // The length is read after prepareToEncode, once the inputs are set; both the marks and
        // the return value depend on it.
        const int64_t length = m_audio->sourceDuration();
        int64_t markIn = 0;
        int64_t markOut = length;
        if (settings.trim) {
            // The marks count from the source's whole seconds, as the window's do.
            const int64_t wholeSeconds = NumberConversions::toInt32(length / 1000.0);
            // Widening to 64 bits before multiplying keeps a start beyond 2147483 seconds from
            // overflowing.
            markIn = int64_t(settings.trim->start) * 1000;
            // If a source of 90400 ms counts as 90 whole seconds, a trim of 5 and 10 gives marks
            // at 5000 and 80000; without a trim they are 0 and 90400.
            markOut = wholeSeconds * 1000 - int64_t(settings.trim->end) * 1000;
        }
        for (const auto& source : {m_audio, m_video}) {
            // A profile without video leaves m_video null.
            if (!source)
                continue;
            source->setMarkIn(markIn);
            source->setMarkOut(markOut);
        }
        if (m_video) {
            // Without a crop, default margins are still written to the source, so the four setters
            // run for every file with video.
            const moraengine::CropMargins crop = settings.crop.value_or(moraengine::CropMargins{});
            m_video->setCroppingBottomMargin(crop.bottom);
            m_video->setCroppingTopMargin(crop.top);
            m_video->setCroppingLeftMargin(crop.left);
            m_video->setCroppingRightMargin(crop.right);
        }
        return qint64(length);
    });
}

void EngineFileEncoder::setReplacesOnly(const std::optional<moraengine::FileStamp>& file)
{
    // With a stamp, replacing is limited to that file; without one it is switched off altogether.
    checked([&] {
        if (file)
            m_engine->setOutputReplacesOnly(*file);
        else
            m_engine->setOutputReplaces(false);
    });
}

void EngineFileEncoder::start()
{
    checked([&] { m_engine->start(); });
}

void EngineFileEncoder::requestStop()
{
    checked([&] { m_engine->stop(); });
}

moraengine::Statistics EngineFileEncoder::statistics() const
{
    return checked([&] { return m_engine->statistics(); });
}

QString EngineFileEncoder::lastError() const
{
    return hostpath::shown(QByteArray::fromStdString(m_engine->lastError()));
}

QByteArray EngineFileEncoder::keptOutput() const
{
    return QByteArray::fromStdString(m_engine->keptOutputFile());
}

QByteArray EngineFileEncoder::writtenOutput() const
{
    return QByteArray::fromStdString(m_engine->writtenOutputFile());
}
