#include "storage/CardCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

constexpr qint64 chunkBytes = 1 << 20;

// stillToWrite: bytes of the piece that failed and the rest of the file.
QString writeFailure(const QFileDevice& file, const QString& hostPath, const QString& windowsPath, qint64 stillToWrite)
{
    // A write that runs out of room is often cut short without an error number; the
    // card's free space tells.
    QStorageInfo card(QFileInfo(hostPath).absolutePath());
    card.refresh();
    const bool full = file.error() == QFileDevice::ResourceError
                      || (card.isValid() && card.bytesAvailable() < stillToWrite);
    if (full)
        return QStringLiteral("Disk full: %1").arg(windowsPath);
    if (file.error() == QFileDevice::PermissionsError)
        return QStringLiteral("Permission denied: %1").arg(windowsPath);
    return QStringLiteral("Cannot write file: %1 (%2)").arg(windowsPath, file.errorString());
}

} // namespace

CardCopy::CardCopy(const QString& hostSource, const QString& hostDestination, const QString& windowsSource,
                   const QString& windowsDestination, const CardAccess& card)
    : m_hostSource(hostSource), m_hostDestination(hostDestination), m_windowsSource(windowsSource),
      m_windowsDestination(windowsDestination), m_card(card)
{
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
    QFile source(m_hostSource);
    if (!source.open(QIODevice::ReadOnly)) {
        m_failure = (source.exists() ? QStringLiteral("Permission denied: %1") : QStringLiteral("File not found: %1"))
                        .arg(m_windowsSource);
        return;
    }
    m_total.store(source.size());

    // The temporary file lies beside the destination and is renamed over it at the end;
    // any end before that removes it.
    QSaveFile destination(m_hostDestination);
    if (!destination.open(QIODevice::WriteOnly)) {
        m_failure = writeFailure(destination, m_hostDestination, m_windowsDestination, 0);
        return;
    }
    while (!source.atEnd()) {
        if (m_cancel.load()) {
            destination.cancelWriting();
            m_failure = QStringLiteral("The copy of %1 was cancelled.").arg(m_windowsSource);
            return;
        }
        const QByteArray chunk = source.read(chunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            destination.cancelWriting();
            m_failure = QStringLiteral("Cannot read file: %1 (%2)").arg(m_windowsSource, source.errorString());
            return;
        }
        if (destination.write(chunk) != chunk.size()) {
            m_failure = writeFailure(destination, m_hostDestination, m_windowsDestination, m_total.load() - m_done.load());
            destination.cancelWriting();
            return;
        }
        m_done.fetch_add(chunk.size());
        m_card.pieceWritten(m_hostDestination, m_done.load(), m_total.load());
    }
    if (!destination.commit())
        m_failure = writeFailure(destination, m_hostDestination, m_windowsDestination, 0);
}
