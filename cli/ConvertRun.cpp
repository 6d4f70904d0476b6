#include "cli/ConvertRun.h"

#include "cli/ConvertReport.h"
#include "conversion/OutputName.h"
#include "conversion/ProgressTick.h"
#include "platform/PlatformError.h"
#include "platform/encoder/MediaPlayer.h"
#include "platform/host/DriveMap.h"
#include "platform/services/Clock.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// One encoder with its sources, and the file it works on.
struct ConvertRun::Slot {
    EncoderSet set;
    std::unique_ptr<MediaPlayer> player;
    int index = -1;              // the file under way; -1 when idle
    bool running = false;        // Start has returned: a stopped event ends this file
    float fileStart = 0.0f;
    qint32 duration = 0;         // the source's whole seconds
    double playerDuration = 0.0; // the length the player read
};

namespace {

constexpr int encoderStopped = wm::WMENC_ENCODER_STOPPED;

// The folder and name of a Windows path ("C:\Out\clip.mpg").
QString folderOf(const QString& windowsPath)
{
    const qsizetype cut = windowsPath.lastIndexOf(QLatin1Char('\\'));
    return cut == 2 ? windowsPath.left(3) : windowsPath.left(cut);
}

QString nameOf(const QString& windowsPath)
{
    return windowsPath.mid(windowsPath.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

ConvertRun::ConvertRun(const DriveMap& drives, Clock& clock, ConvertReport& report, const ConvertOptions& options,
                       std::shared_ptr<wm::WMEncProfile> profile, QObject* parent)
    : QObject(parent), m_drives(drives), m_clock(clock), m_report(report), m_options(options),
      m_profile(std::move(profile)), m_video(m_profile->HasVideo())
{
    for (const QString& file : m_options.files) {
        Source source;
        // The name as given, made absolute but not resolved: a link stays the user's name.
        source.host = QDir::cleanPath(QDir::current().absoluteFilePath(file));
        source.windows = m_drives.toWindowsPath(source.host);
        m_sources.push_back(source);
    }
    if (!m_options.outputFolder.isEmpty()) {
        m_outputFolderHost = QDir::cleanPath(QDir::current().absoluteFilePath(m_options.outputFolder));
        m_outputFolderWindows = m_drives.toWindowsPath(m_outputFolderHost);
    }

    QStringList sourcePaths;
    for (const Source& source : m_sources)
        sourcePaths << source.windows;
    m_outputs = std::make_unique<RunOutputs>(m_drives, m_video ? videoOutputKind() : soundOutputKind(), sourcePaths);

    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &ConvertRun::tick);
}

ConvertRun::~ConvertRun() = default;

void ConvertRun::start()
{
    const int count = std::min<int>(m_options.jobs, int(m_sources.size()));
    try {
        for (int number = 0; number < count; ++number) {
            auto slot = std::make_unique<Slot>();
            slot->set.encoder = wm::CreateEncoder(m_drives, encoderInstallDrive(m_drives));
            addSourceGroup(slot->set, m_video);
            slot->set.group->setProfile(m_profile);
            slot->player = std::make_unique<MediaPlayer>(m_drives);
            Slot* raw = slot.get();
            connect(slot->set.encoder.get(), &wm::WMEncoder::OnStateChange, this, [this, raw](int state) {
                if (state == encoderStopped && raw->running)
                    fileStopped(*raw);
            });
            m_slots.push_back(std::move(slot));
        }
    } catch (const PlatformError& error) {
        // Without its encoders the run converts nothing: every file has failed.
        m_slots.clear();
        m_report.warn(error.description());
        m_anyFailed = true;
        m_next = int(m_sources.size());
        finishWhenIdle();
        return;
    }
    m_ticker.start();
    for (const auto& slot : m_slots)
        startNextFile(*slot);
    finishWhenIdle();
}

void ConvertRun::stop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    for (const auto& slot : m_slots) {
        if (!slot->running)
            continue;
        try {
            slot->set.encoder->Stop();
        } catch (const PlatformError&) {
            // The file ended on its own in the meantime; its stopped event is on its way.
        }
    }
    finishWhenIdle();
}

void ConvertRun::startNextFile(Slot& slot)
{
    while (!m_stopping && m_next < int(m_sources.size())) {
        const int index = m_next++;
        try {
            startFile(slot, index);
            return;
        } catch (const PlatformError& error) {
            slot.index = -1;
            slot.running = false;
            fail(index, error.description());
        }
    }
}

void ConvertRun::startFile(Slot& slot, int index)
{
    Source& source = m_sources[size_t(index)];
    const QFileInfo info(source.host);
    if (!info.exists())
        throw PlatformError(QStringLiteral("File not found."));
    if (info.isDir())
        throw PlatformError(QStringLiteral("This is a folder, not a media file."));

    slot.index = index;
    RunFile file;
    file.sourceFolder = folderOf(source.windows);
    file.sourceName = nameOf(source.windows);
    file.outputFolder = m_outputFolderWindows.isEmpty() ? file.sourceFolder : m_outputFolderWindows;
    m_outputs->chooseName(index, file);
    const QString outputWindows = m_outputs->outputPathFor(index);
    source.outputHost = m_drives.toHostPath(outputWindows);

    slot.player->setFileName(source.windows);
    slot.player->Open();
    slot.playerDuration = slot.player->Duration();

    FileSettings settings;
    settings.inputPath = source.windows;
    settings.outputPath = outputWindows;
    settings.prePasses = m_options.prePasses;
    if (!m_video)
        settings.prePasses.video = 0;
    settings.trim = m_options.trim;
    settings.crop = m_options.crop;
    slot.duration = setupEncoderForFile(slot.set, settings);

    m_outputs->beforeFile(index, *slot.set.encoder->File());
    slot.fileStart = m_clock.Timer();
    slot.set.encoder->Start();
    slot.running = true;
    m_report.started(source.host, source.outputHost);
}

void ConvertRun::fileStopped(Slot& slot)
{
    const int index = slot.index;
    slot.running = false;
    slot.index = -1;
    Source& source = m_sources[size_t(index)];

    FileOutcome outcome;
    outcome.source = source.host;
    try {
        outcome.note = m_outputs->afterFile(index, *slot.set.encoder->File());
        source.outputHost = m_drives.toHostPath(m_outputs->outputPathFor(index));
        const QString failure = slot.set.encoder->LastError();
        if (!failure.isEmpty())
            throw PlatformError(failure);
        outcome.kind = m_stopping ? FileOutcome::Kind::Stopped : FileOutcome::Kind::Done;
        if (m_outputs->wroteOutput(index)) {
            outcome.output = source.outputHost;
            outcome.bytes = QFileInfo(source.outputHost).size();
            try {
                slot.player->setFileName(m_outputs->outputPathFor(index));
                slot.player->Open();
                outcome.seconds = slot.player->Duration();
            } catch (const PlatformError&) {
                // The figure only describes the file; the engine has checked what it wrote.
                outcome.seconds = 0.0;
            }
        } else if (outcome.kind == FileOutcome::Kind::Done) {
            throw PlatformError(QStringLiteral("No output was written."));
        }
        m_report.finished(outcome);
    } catch (const PlatformError& error) {
        fail(index, error.description());
    }

    startNextFile(slot);
    finishWhenIdle();
}

void ConvertRun::tick()
{
    for (const auto& slot : m_slots) {
        if (!slot->running)
            continue;
        // Silent end, as the window's tick: a tick that fails leaves the line as it was.
        try {
            const auto statistics = slot->set.encoder->Statistics();
            ProgressTickInputs inputs;
            inputs.archive = statistics->archiveStatistics();
            try {
                inputs.output = statistics->outputStatistics();
            } catch (const PlatformError&) {
                inputs.output.reset();
            }
            inputs.lngDuration = slot->duration;
            inputs.dblPlayerDuration = slot->playerDuration;
            inputs.sngFileStart = slot->fileStart;
            inputs.clockNow = m_clock.Timer();
            inputs.recalc = true;

            FileProgress progress;
            progress.source = m_sources[size_t(slot->index)].host;
            progress.readOuts = progressTick(inputs);
            progress.bytes = inputs.archive.ArchiveSizeRaw;
            progress.mediaSeconds = inputs.archive.ArchiveDurationRaw / 1000.0;
            progress.bitRate = inputs.output ? inputs.output->CurrentBitRate : 0;
            m_report.progress(progress);
        } catch (const PlatformError&) {
        }
    }
}

void ConvertRun::fail(int index, const QString& message)
{
    m_anyFailed = true;
    FileOutcome outcome;
    outcome.kind = FileOutcome::Kind::Failed;
    outcome.source = m_sources[size_t(index)].host;
    outcome.message = hostText(index, message);
    m_report.finished(outcome);
}

QString ConvertRun::hostText(int index, QString message) const
{
    const Source& source = m_sources[size_t(index)];
    QList<QPair<QString, QString>> names{{source.windows, source.host}};
    const QString output = m_outputs->outputPathFor(index);
    if (!output.isEmpty())
        names.append({output, m_drives.toHostPath(output)});
    if (!m_outputFolderWindows.isEmpty())
        names.append({m_outputFolderWindows, m_outputFolderHost});
    names.append({folderOf(source.windows), QFileInfo(source.host).path()});
    // The longest first, so that a folder never replaces part of a file's path.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [windows, host] : names)
        message.replace(windows, host, Qt::CaseInsensitive);
    return message;
}

void ConvertRun::finishWhenIdle()
{
    if (m_finished)
        return;
    const bool busy = std::any_of(m_slots.begin(), m_slots.end(), [](const auto& slot) { return slot->running; });
    if (busy)
        return;
    if (!m_stopping && m_next < int(m_sources.size()))
        return;
    m_finished = true;
    m_ticker.stop();
    const int status = m_stopping ? 130 : (m_anyFailed ? 1 : 0);
    // Delivered from the event loop, so that the caller's connection is in place however
    // early the run ends.
    QMetaObject::invokeMethod(this, [this, status] { emit finished(status); }, Qt::QueuedConnection);
}
