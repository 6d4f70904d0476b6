/*
 * Takes a file through the phases of Phase, skipping those it does not need. chooseName must come
 * first, since it stores the source that setUpAndStart uses. Probe and set-up run on m_reader, and
 * setUpDone comes back through the event loop to start the encoder. Its owner reports the stop
 * through encoderStopped, which settles the outcome and may use m_reader again to measure the
 * output. Outcomes leave through end, and the phase decides which stop requests and stopped states
 * take effect.
 */
#include "conversion/FileRun.h"

#include "conversion/HostPath.h"
#include "conversion/NumberConversions.h"
#include "platform/PlatformError.h"

#include <exception>

FileRun::FileRun(FileEncoder& encoder, RunOutputs& outputs, int index, QObject* parent)
    : QObject(parent), m_encoder(encoder), m_outputs(outputs), m_index(index)
{
}

FileRun::~FileRun()
{
    // Destroying a std::thread that is still joinable terminates the program, and the reader uses
    // members of this object.
    if (m_reader.joinable())
        m_reader.join();
}

QByteArray FileRun::chooseName(const QByteArray& source, const QByteArray& outputFolder)
{
    m_settings.inputPath = source;
    return m_outputs.chooseName(m_index, RunFile{source, outputFolder});
}

void FileRun::offThread(std::function<void()> work, std::function<void()> done)
{
    // Assigning to a joinable std::thread would also terminate the program, so the earlier one is
    // joined first.
    if (m_reader.joinable())
        m_reader.join();
    // The object waits for this thread before it goes, so the call back finds it.
    m_reader = std::thread([this, work = std::move(work), done = std::move(done)]() mutable {
        work();
        QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    });
}

void FileRun::setUpAndStart(FileSettings settings)
{
    // Paths in the caller's settings are ignored: the source is the one given to chooseName,
    // carried over before m_settings is replaced, and the output comes from m_outputs.
    settings.inputPath = m_settings.inputPath;
    settings.outputPath = outputPath();
    m_settings = std::move(settings);
    try {
        m_encoder.beforeSetUp(m_settings);
    } catch (const PlatformError& error) {
        FileOutcome outcome;
        outcome.source = m_settings.inputPath;
        outcome.kind = FileOutcome::Kind::Failed;
        outcome.message = error.description();
        // Told from the event loop, as every other end is.
        m_phase = Phase::SettingUp;
        QMetaObject::invokeMethod(this, [this, outcome] { end(outcome); }, Qt::QueuedConnection);
        return;
    }
    m_phase = Phase::SettingUp;
    // Both lambdas outlive this function, so they share the text: the reader writes it, and
    // setUpDone reads it afterwards.
    auto failure = std::make_shared<QString>();
    offThread(
        [this, failure] {
            // An exception that left the thread's function would terminate the program, so it is
            // carried over as text.
            try {
                m_playerSeconds = m_encoder.probeLength(m_settings.inputPath);
                m_sourceMilliseconds = m_encoder.setUp(m_settings);
            } catch (const PlatformError& error) {
                *failure = error.description();
            } catch (const std::exception& error) {
                *failure = QString::fromLocal8Bit(error.what());
            }
        },
        [this, failure] { setUpDone(*failure); });
}

void FileRun::setUpDone(const QString& failure)
{
    FileOutcome outcome;
    outcome.source = m_settings.inputPath;
    // A failure is looked at before the stop request, so a file that fails while a stop is pending
    // ends as Failed.
    if (!failure.isEmpty()) {
        outcome.kind = FileOutcome::Kind::Failed;
        outcome.message = failure;
        end(outcome);
        return;
    }
    if (m_stopRequested) {
        outcome.kind = FileOutcome::Kind::Stopped;
        end(outcome);
        return;
    }
    try {
        m_encoder.setReplacesOnly(m_outputs.replacing(m_index));
        emit aboutToStart();
        // The phase changes before the encoder starts, because encoderStopped and requestStop pass
        // over any file that is not in Encoding.
        m_phase = Phase::Encoding;
        m_clock.start();
        m_encoder.start();
    } catch (const PlatformError& error) {
        m_phase = Phase::Named;
        outcome.kind = FileOutcome::Kind::Failed;
        outcome.message = error.description();
        end(outcome);
        return;
    }
    emit started();
}

void FileRun::requestStop()
{
    m_stopRequested = true;
    // Before encoding, the flag alone is enough: setUpDone reads it and ends the file without
    // starting the encoder.
    if (m_phase != Phase::Encoding)
        return;
    try {
        m_encoder.requestStop();
    } catch (const PlatformError&) {
        // The file ended on its own in the meantime; its stopped state is on its way.
    }
}

void FileRun::encoderStopped()
{
    // A stopped state that came while no file of this run was encoding (a start that
    // failed half-way) does not end this one.
    if (m_phase != Phase::Encoding)
        return;
    FileOutcome outcome;
    outcome.source = m_settings.inputPath;
    try {
        // This runs before lastError is looked at, so failed files go through it too; wroteOutput
        // and outputPath are asked only afterwards.
        outcome.note = m_outputs.afterFile(m_index, m_encoder.keptOutput(), m_encoder.writtenOutput());
        // The encoder reports its stopped state after a failure too; such a file is not done.
        const QString failure = m_encoder.lastError();
        if (!failure.isEmpty())
            throw PlatformError(failure);
        outcome.kind = m_stopRequested ? FileOutcome::Kind::Stopped : FileOutcome::Kind::Done;
        if (m_outputs.wroteOutput(m_index)) {
            outcome.output = outputPath();
            // A stopped file may end without output; for one that would count as done, that is a
            // failure.
            outcome.bytes = hostpath::sizeOf(outcome.output);
        } else if (outcome.kind == FileOutcome::Kind::Done) {
            throw PlatformError(QStringLiteral("No output was written."));
        }
    } catch (const PlatformError& error) {
        outcome.kind = FileOutcome::Kind::Failed;
        outcome.message = error.description();
        outcome.output.clear();
        end(outcome);
        return;
    }
    if (!m_measuresOutput || outcome.output.isEmpty()) {
        end(outcome);
        return;
    }
    // From here the kind is fixed: a late stop request only sets the flag, and another stopped
    // state is ignored.
    m_phase = Phase::Measuring;
    auto measured = std::make_shared<FileOutcome>(outcome);
    offThread(
        [this, measured] {
            try {
                measured->seconds = m_encoder.probeLength(measured->output);
            } catch (const PlatformError&) {
                // The figure only describes the file; the engine has checked what it wrote.
                measured->seconds = 0.0;
            }
        },
        [this, measured] { end(*measured); });
}

void FileRun::end(FileOutcome outcome)
{
    // The phase is set before the signal, so a slot that asks encoding() gets false.
    m_phase = Phase::Ended;
    emit finished(outcome);
}

FileProgress FileRun::progress() const
{
    if (m_phase != Phase::Encoding)
        throw PlatformError(QStringLiteral("The file is not being encoded."));
    const moraengine::Statistics statistics = m_encoder.statistics();
    FileProgress progress;
    progress.source = m_settings.inputPath;
    progress.bytes = statistics.bytesWritten;
    progress.mediaSeconds = statistics.millisecondsWritten / 1000.0;
    progress.bitRate = statistics.currentBitRate;
    progress.referenceBitRate = statistics.referenceBitRate;
    progress.elapsedSeconds = m_clock.elapsed() / 1000.0;

    double span = m_sourceMilliseconds / 1000.0;
    if (m_settings.trim) {
        // The marks count from the source's whole seconds, rounded as the set-up rounds them.
        const double whole = NumberConversions::toInt32(m_sourceMilliseconds / 1000.0);
        span = whole - m_settings.trim->start - m_settings.trim->end;
    }
    progress.spanSeconds = span;
    // Both must be above zero, or the divisions below would fail; a trim that takes away the whole
    // source leaves percent and secondsLeft empty.
    if (span > 0.0 && progress.mediaSeconds > 0.0) {
        // With a span of 60 s, 15 s encoded and 5 s elapsed, done is 0.25: 25 percent, and 5 *
        // 0.75 / 0.25 = 15 s left. The cap keeps media beyond the span at 100 percent and 0 s.
        const double done = std::min(1.0, progress.mediaSeconds / span);
        progress.percent = 100.0 * done;
        progress.secondsLeft = progress.elapsedSeconds * (1.0 - done) / done;
    }
    return progress;
}
