#include "EngineRun.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

QString shippedProfilesFolder()
{
    // Both programs' profiles in one folder, as in the program folder of the prefix.
    static QTemporaryDir folder;
    static bool filled = false;
    if (!filled) {
        for (const char* deliverable : {"vidmora", "sonmora"}) {
            const QDir shipped(QStringLiteral(MORA_SOURCE_DIR "/deliverables/") + deliverable + "/profiles");
            for (const QString& name : shipped.entryList({"*.prx"}, QDir::Files))
                QFile::copy(shipped.filePath(name), folder.filePath(name));
        }
        filled = true;
    }
    return folder.path();
}

EngineHarness::EngineHarness(const QString& profilesFolder)
    : m_engine(MoraEngineCreate()),
      m_profiles((profilesFolder.isEmpty() ? shippedProfilesFolder() : profilesFolder).toStdString())
{
}

std::unique_ptr<moraengine::Encoder> EngineHarness::makeEncoder() const
{
    return m_engine->createEncoder(m_profiles);
}

moraengine::ProfileData EngineHarness::profile(const QString& name) const
{
    for (const auto& p : makeEncoder()->profiles()) {
        if (p.name == name.toStdString())
            return p;
    }
    throw std::runtime_error("no profile " + name.toStdString());
}

RunResult encodeFile(moraengine::Encoder& encoder, const QString& input, const QString& output,
                     const moraengine::ProfileData& profile, const RunOptions& options)
{
    RunResult result;
    std::mutex mutex;
    std::condition_variable changed;
    encoder.setStateListener([&](moraengine::EncoderState state) {
        std::lock_guard lock(mutex);
        result.events.push_back(static_cast<int>(state));
        changed.notify_all();
    });
    try {
        encoder.reset();
        auto group = encoder.addSourceGroup("SG_1");
        std::shared_ptr<moraengine::Source> video;
        std::shared_ptr<moraengine::Source> audio;
        if (options.videoSource)
            video = group->addSource(moraengine::SourceType::Video);
        if (options.audioSource)
            audio = group->addSource(moraengine::SourceType::Audio);
        group->setProfile(profile);
        for (const auto& source : {video, audio}) {
            if (source)
                source->setInput(input.toStdString());
        }
        if (audio)
            audio->setPreProcessPass(options.audioPrePass ? 1 : 0);
        if (video)
            video->setPreProcessPass(options.videoPrePass ? 1 : 0);
        encoder.setOutputFile(output.toStdString());
        encoder.prepareToEncode();
        result.sourceDuration = (audio ? audio : video)->sourceDuration();
        for (const auto& source : {audio, video}) {
            if (source && options.markIn)
                source->setMarkIn(*options.markIn);
        }
        for (const auto& source : {audio, video}) {
            if (source && options.markOut)
                source->setMarkOut(*options.markOut);
        }
        if (video && options.crop) {
            video->setCroppingBottomMargin(options.cropBottom);
            video->setCroppingTopMargin(options.cropTop);
            video->setCroppingLeftMargin(options.cropLeft);
            video->setCroppingRightMargin(options.cropRight);
        }
        encoder.start();
    } catch (const std::exception& e) {
        result.thrown = QString::fromStdString(e.what());
        encoder.setStateListener({});
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    std::unique_lock lock(mutex);
    while (result.events.empty() || result.events.back() != 5) {
        if (changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)))
                == std::cv_status::timeout
            && std::chrono::steady_clock::now() >= deadline)
            break;
        const moraengine::Statistics sample = encoder.statistics();
        result.samples.push_back(sample);
        if (options.whileRunning) {
            lock.unlock();
            options.whileRunning(encoder, sample);
            lock.lock();
        }
    }
    lock.unlock();
    encoder.setStateListener({});
    result.final = encoder.statistics();
    result.lastError = QString::fromStdString(encoder.lastError());
    return result;
}

Asked asked(const QString& profile)
{
    static const QHash<QString, Asked> table = {
        {"Rizuru ROR Low CBR", {192000, 22050, 2, 15}},   {"Rizuru ROR Low VBR", {192000, 22050, 2, 15}},
        {"Rizuru ROR Medium CBR", {304000, 32000, 2, 20}}, {"Rizuru ROR Medium VBR", {304000, 32000, 2, 20}},
        {"Rizuru ROR High CBR", {448000, 44100, 2, 25}},   {"Rizuru ROR High VBR", {448000, 44100, 2, 25}},
        {"Rizoze VOZ Low CBR", {32000, 22050, 2, 0}},      {"Rizoze VOZ Low VBR", {32000, 22050, 2, 0}},
        {"Rizoze VOZ Medium CBR", {64000, 44100, 2, 0}},   {"Rizoze VOZ Medium VBR", {64000, 44100, 2, 0}},
        {"Rizoze VOZ High CBR", {128000, 44100, 2, 0}},    {"Rizoze VOZ High VBR", {128000, 44100, 2, 0}},
        {"Audio FM radio quality (64 Kbps)", {64000, 44100, 2, 0}},
        {"Video for portable devices (320 x 240, 350 Kbps)", {350000, 44100, 2, 20}},
    };
    const auto found = table.constFind(profile);
    if (found == table.constEnd())
        qFatal("no worked values for the profile %s", qPrintable(profile));
    return *found;
}
