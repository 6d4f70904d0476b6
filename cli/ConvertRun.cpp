/*
 * Works through the source list with a fixed set of slots, each an encoder plus the file it is on.
 * start() makes the slots and gives each a file. An encoder's stop event goes to the slot's
 * FileRun, whose finished signal leads to fileEnded(), which reports the outcome and refills the
 * same slot. m_next is the place in the list that the slots share. Each path that can leave a slot
 * idle ends in finishWhenIdle(), which decides when the run is over.
 */
#include "cli/ConvertRun.h"

#include "cli/ConvertReport.h"
#include "conversion/EngineFileEncoder.h"
#include "conversion/FileRun.h"
#include "conversion/HostPath.h"
#include "platform/PlatformError.h"

#include <algorithm>

// One encoder, and the file it works on.
struct ConvertRun::Slot {
    // Declared before the file and so destroyed after it, since the FileRun is built on this
    // encoder.
    std::unique_ptr<EngineFileEncoder> encoder;
    std::unique_ptr<FileRun> file;   // null when idle
};

ConvertRun::ConvertRun(moraengine::Engine& engine, const QByteArray& profilesFolder,
                       const moraengine::ProfileData& profile, ConvertReport& report, const ConvertOptions& options,
                       QObject* parent)
    : QObject(parent), m_engine(engine), m_profilesFolder(profilesFolder),
      m_profile(std::make_unique<moraengine::ProfileData>(profile)), m_report(report), m_options(options)
{
    // The names as given, made absolute but not resolved: a link stays the user's name.
    for (const QByteArray& file : m_options.files)
        m_sources << hostpath::absolute(file);
    if (!m_options.outputFolder.isEmpty())
        m_outputFolder = hostpath::absolute(m_options.outputFolder);
    m_outputs = std::make_unique<RunOutputs>(m_profile->hasVideo ? videoOutputKind() : soundOutputKind(), m_sources);
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &ConvertRun::tick);
}

// Defined here, where Slot and the types the header only declares are complete, as unique_ptr
// needs to delete them.
ConvertRun::~ConvertRun() = default;

void ConvertRun::start()
{
    // No more encoders than files: 4 jobs with 2 files make 2 slots.
    const int count = std::min<int>(m_options.jobs, int(m_sources.size()));
    try {
        for (int number = 0; number < count; ++number) {
            auto slot = std::make_unique<Slot>();
            slot->encoder = std::make_unique<EngineFileEncoder>(m_engine, m_profilesFolder, *m_profile);
            // The pointer stays good as m_slots grows, since the vector moves only the unique_ptr
            // and not the Slot.
            Slot* raw = slot.get();
            connect(slot->encoder.get(), &EngineFileEncoder::stateChanged, this, [raw](int state) {
                if (state == int(moraengine::EncoderState::Stopped) && raw->file)
                    raw->file->encoderStopped();
            });
            m_slots.push_back(std::move(slot));
        }
    } catch (const PlatformError& error) {
        // Without its encoders the run converts nothing: every file has failed.
        m_slots.clear();
        m_report.warn(error.description());
        m_anyFailed = true;
        // Marks all files as taken; otherwise finishWhenIdle() would still see files waiting and
        // not end the run.
        m_next = int(m_sources.size());
        finishWhenIdle();
        return;
    }
    m_ticker.start();
    for (const auto& slot : m_slots)
        startNextFile(*slot);
    // Needed when no file could start, as then no fileEnded() follows.
    finishWhenIdle();
}

void ConvertRun::stop()
{
    if (m_stopping)
        return;
    // Set before the requests, so that a file that ends during one cannot bring in the next.
    m_stopping = true;
    for (const auto& slot : m_slots) {
        if (slot->file)
            slot->file->requestStop();
    }
    finishWhenIdle();
}

void ConvertRun::startNextFile(Slot& slot)
{
    while (!m_stopping && m_next < int(m_sources.size())) {
        const int index = m_next++;
        const QByteArray& source = m_sources[index];
        FileOutcome failed;
        failed.kind = FileOutcome::Kind::Failed;
        failed.source = source;
        if (!hostpath::identityOf(source)) {
            failed.message = QStringLiteral("File not found.");
        } else if (hostpath::isFolder(source)) {
            failed.message = QStringLiteral("This is a folder, not a media file.");
        } else {
            auto file = std::make_unique<FileRun>(*slot.encoder, *m_outputs, index);
            file->setMeasuresOutput(true);
            try {
                const QByteArray folder = m_outputFolder.isEmpty() ? hostpath::folderOf(source) : m_outputFolder;
                const QByteArray output = file->chooseName(source, folder);
                FileSettings settings;
                settings.audioPrePass = m_options.audioPrePass;
                settings.videoPrePass = m_profile->hasVideo ? m_options.videoPrePass : 0;
                settings.trim = m_options.trim;
                settings.crop = m_options.crop;
                Slot* raw = &slot;
                connect(file.get(), &FileRun::finished, this,
                        [this, raw](const FileOutcome& outcome) { fileEnded(*raw, outcome); });
                // The slot owns the file before it starts, because the encoder's state handler
                // looks for it there. If the set-up throws a PlatformError, the catch below
                // empties the slot and the loop goes on to the next source.
                slot.file = std::move(file);
                m_report.started(source, output);
                slot.file->setUpAndStart(settings);
                return;
            } catch (const PlatformError& error) {
                slot.file.reset();
                failed.message = error.description();
            }
        }
        m_anyFailed = true;
        m_report.finished(failed);
    }
}

void ConvertRun::fileEnded(Slot& slot, const FileOutcome& outcome)
{
    if (outcome.kind == FileOutcome::Kind::Failed)
        m_anyFailed = true;
    m_report.finished(outcome);
    // The file run goes once its signal has returned, or with the run at the latest.
    slot.file->setParent(this);
    // release() empties the slot at once, so startNextFile() can fill it while the old FileRun
    // waits for its deletion.
    slot.file.release()->deleteLater();
    startNextFile(slot);
    finishWhenIdle();
}

void ConvertRun::tick()
{
    for (const auto& slot : m_slots) {
        if (!slot->file || !slot->file->encoding())
            continue;
        // Silent end, as the window's tick: a tick that fails leaves the line as it was.
        try {
            m_report.progress(slot->file->progress());
        } catch (const PlatformError&) {
        }
    }
}

void ConvertRun::finishWhenIdle()
{
    if (m_finished)
        return;
    const bool busy = std::any_of(m_slots.begin(), m_slots.end(), [](const auto& slot) { return slot->file != nullptr; });
    if (busy)
        return;
    // No slot is busy, yet files are waiting, as with m_next at 2 of 3: the run is not over unless
    // it is being stopped.
    if (!m_stopping && m_next < int(m_sources.size()))
        return;
    m_finished = true;
    m_ticker.stop();
    // A stop outranks a failure, so a stopped run gives 130 even when a file failed. The value is
    // fixed here; a stop() after this point no longer changes it.
    const int status = m_stopping ? 130 : (m_anyFailed ? 1 : 0);
    // Delivered from the event loop, so that the caller's connection is in place however
    // early the run ends.
    QMetaObject::invokeMethod(this, [this, status] { emit finished(status); }, Qt::QueuedConnection);
}
