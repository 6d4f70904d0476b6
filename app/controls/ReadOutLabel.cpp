#include "app/controls/ReadOutLabel.h"

#include "app/controls/Accessibility.h"

#include <QRegularExpression>

ReadOutLabel::ReadOutLabel(const QString& caption, const QString& text, QWidget* parent)
    : QLabel(text, parent), m_caption(caption), m_announced(spokenText()),
      m_pacer(new AnnouncementPacer(this, QAccessible::NameChanged))
{
    // With a name of its own the toolkit no longer announces each new text at once; the
    // pacer does it instead. The accessible name read out is spokenText(), not this.
    setAccessibleName(caption);
}

QString ReadOutLabel::spokenText() const
{
    return spokenText(m_caption, text());
}

QString ReadOutLabel::spokenText(const QString& caption, const QString& shown)
{
    const QString text = shown.simplified();
    if (text.isEmpty())
        return caption;
    // "Size: 120 kB", "time left: 00:01:15": words and a colon before the figure say what
    // it is. A bare figure ("12 % complete", "00:00:05", "E (CARD:)") gets the caption.
    static const QRegularExpression namesItself(QStringLiteral("^[^:]*\\p{L}[^:]*: "));
    if (namesItself.match(text).hasMatch())
        return text;
    return caption + QStringLiteral(": ") + text;
}

void ReadOutLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    const QString spoken = spokenText();
    if (spoken == m_announced)
        return;
    m_announced = spoken;
    m_pacer->changed();
}
