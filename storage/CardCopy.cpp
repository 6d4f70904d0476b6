#include "storage/CardCopy.h"

#include "platform/PlatformError.h"
#include "platform/host/FileSystemObject.h"

CardCopy::CardCopy(const FileSystemObject& fso, const QString& source, const QString& destination)
{
    // A path that names no drive fails the copy as any other failure does, once started.
    try {
        m_copy.emplace(fso.PrepareCopy(source, destination));
    } catch (const PlatformError& error) {
        m_failure = error.description();
    }
}

CardCopy::~CardCopy()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void CardCopy::start()
{
    m_thread = std::thread([this] {
        copy();
        m_finished.store(true, std::memory_order_release);
        emit finished();
    });
}

double CardCopy::fraction() const
{
    const qint64 total = m_total.load();
    return total > 0 ? double(m_done.load()) / double(total) : 0.0;
}

QString CardCopy::failure() const
{
    return isFinished() ? m_failure : QString();
}

void CardCopy::copy()
{
    if (!m_copy)
        return;
    CopyWatch watch;
    watch.cancelled = [this] { return m_cancel.load(); };
    watch.pieceWritten = [this](qint64 done, qint64 total) {
        m_total.store(total);
        m_done.store(done);
    };
    try {
        if (m_copy->run(watch) == CopyEnd::Cancelled) {
            m_cancelled = true;
            m_failure = QStringLiteral("The copy of %1 was cancelled.").arg(m_copy->source());
        }
    } catch (const PlatformError& error) {
        m_failure = error.description();
    }
}
