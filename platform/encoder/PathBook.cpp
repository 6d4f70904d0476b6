#include "PathBook.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace wm::detail {

void PathBook::remember(const QString& hostPath, const QString& windowsPath)
{
    QMutexLocker locker(&m_mutex);
    auto add = [this](const QString& host, const QString& windows) {
        if (host.isEmpty() || host == QLatin1String("/"))
            return;
        for (const auto& entry : std::as_const(m_paths)) {
            if (entry.first == host)
                return;
        }
        m_paths.append({host, windows});
    };
    add(hostPath, windowsPath);
    // The folder too: "the output folder ... does not exist" names it alone.
    const int cut = windowsPath.lastIndexOf(QLatin1Char('\\'));
    if (cut > 0)
        add(QFileInfo(hostPath).path(), windowsPath.left(cut));
    std::sort(m_paths.begin(), m_paths.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

QString PathBook::toUserText(const std::string& engineText) const
{
    QString text = QString::fromStdString(engineText);
    QMutexLocker locker(&m_mutex);
    for (const auto& [host, windows] : m_paths)
        text.replace(host, windows);
    return text;
}

} // namespace wm::detail
