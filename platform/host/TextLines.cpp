#include "platform/host/TextLines.h"

#include "platform/PlatformError.h"

#include <QStringDecoder>

namespace {

QString decodeText(QByteArray content)
{
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(content);
    return utf8.hasError() ? QString::fromLatin1(content) : text;
}

} // namespace

QStringList splitTextLines(const QByteArray& content)
{
    QStringList lines = decodeText(content).split('\n');
    // A line end closes a line; it does not open an empty one after it.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

QString LinesTextStream::ReadLine()
{
    if (m_closed)
        throw PlatformError(QStringLiteral("Bad file mode: %1 is closed").arg(m_windowsPath));
    if (m_next >= m_lines.size())
        throw PlatformError(QStringLiteral("Input past end of file: %1").arg(m_windowsPath));
    return m_lines.at(m_next++);
}

bool LinesTextStream::AtEndOfStream() const
{
    return m_closed || m_next >= m_lines.size();
}

void LinesTextStream::Close()
{
    m_closed = true;
    m_lines.clear();
}
