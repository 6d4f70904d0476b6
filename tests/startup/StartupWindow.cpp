/*
 * Builds a main window over a temporary prefix and gives tests file access by Windows path. The
 * constructor sets up the services once and leaves the first window to restart, so later windows
 * meet the same files, boxes and starter. The file methods find the host path through hostFile.
 */
#include "StartupWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

StartupWindow::StartupWindow(const Deliverable& deliverable)
{
    if (!m_prefix.isValid())
        qFatal("the temporary prefix could not be laid out");
    m_services = m_prefix.windowServices(m_boxes, m_clock, m_starter);
    restart(deliverable);
}

StartupWindow::~StartupWindow() = default;

void StartupWindow::restart(const Deliverable& deliverable)
{
    // Destroys the old window first; the assignment alone would build the new one while the old
    // still exists.
    m_form.reset();
    m_form = std::make_unique<Form1>(deliverable, m_services);
}

QString StartupWindow::hostFile(const QString& windowsPath) const
{
    return drives().toHostPath(windowsPath);
}

void StartupWindow::writeFile(const QString& windowsPath, const QByteArray& content) const
{
    const QString host = hostFile(windowsPath);
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile file(host);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(host));
}

QByteArray StartupWindow::readFile(const QString& windowsPath) const
{
    QFile file(hostFile(windowsPath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray content = file.readAll();
    // Null is kept for a file that cannot be opened, so an empty file must come back empty but not
    // null.
    if (content.isNull())
        content = QByteArray("");
    return content;
}

QStringList StartupWindow::filesBesideProfiles(const QString& windowsFolder) const
{
    QStringList names = QDir(hostFile(windowsFolder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".prx")); });
    return names;
}
