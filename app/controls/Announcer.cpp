#include "app/controls/Announcer.h"

#include "app/controls/Accessibility.h"

#include <QAccessible>

namespace {

// A listener follows speech of about fifteen characters a second at a screen reader's
// usual rate.
constexpr std::chrono::milliseconds perCharacter{65};

QString joined(const QStringList& sentences)
{
    QString text;
    for (const QString& sentence : sentences) {
        if (!text.isEmpty())
            text += text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
        text += sentence;
    }
    return text;
}

} // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It draws nothing; it is shown only so that it can appear to a screen reader.
    setGeometry(0, 0, 1, 1);
    hide();
    m_later.setSingleShot(true);
    // A coarse timer may fire a little early, and the wait is a promise to the listener.
    m_later.setTimerType(Qt::PreciseTimer);
    connect(&m_later, &QTimer::timeout, this, &Announcer::sendWaiting);
}

std::chrono::milliseconds Announcer::hearingTime(qsizetype characters)
{
    const std::chrono::milliseconds reading = perCharacter * std::chrono::milliseconds::rep(characters);
    return std::max(std::chrono::milliseconds(Accessibility::announcementPace), reading);
}

void Announcer::say(const QString& sentence)
{
    const QString text = sentence.simplified();
    if (text.isEmpty())
        return;
    m_waiting.append(text);
    if (m_later.isActive())
        return;
    const qint64 heard = m_sinceLast.isValid() ? m_sinceLast.elapsed() : m_lastNeeds.count();
    if (heard >= m_lastNeeds.count())
        sendWaiting();
    else
        m_later.start(int(m_lastNeeds.count() - heard));
}

void Announcer::sendWaiting()
{
    if (m_waiting.isEmpty())
        return;
    m_text = joined(m_waiting);
    m_waiting.clear();
    m_sinceLast.start();
    m_lastNeeds = hearingTime(m_text.size());
    // Appearing is what a screen reader speaks: the toolkit tells it as the object's
    // "showing" state. Hidden first, so that each sentence appears anew.
    setVisible(false);
    setVisible(true);
    emit announced(m_text);
}
