#include "storage/CardCopy.h"

#include "platform/PlatformError.h"
#include "platform/host/SafeFileWriting.h"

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
    CopyWatch watch;
    watch.cancelled = [this] { return m_cancel.load(); };
    watch.pieceWritten = [this](qint64 done, qint64 total) {
        m_total.store(total);
        m_done.store(done);
        m_card.pieceWritten(m_hostDestination, done, total);
    };
    try {
        copyWholeFile(m_hostSource, m_windowsSource, m_hostDestination, m_windowsDestination, watch);
    } catch (const PlatformError& error) {
        m_failure = error.description();
    }
}
