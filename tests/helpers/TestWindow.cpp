/*
 * Builds a real Form1 over a temporary prefix and gives tests access to its files by Windows path.
 * The constructor checks the prefix, gathers the services once and lets restart create the window,
 * so a later window gets the same services and sees the files the earlier one left. A set-up step
 * that fails ends the test program through qFatal.
 */
#include "helpers/TestWindow.h"

#include "platform/PlatformError.h"
#include "platform/host/FileSystemObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

void RecordingProgramStarter::StartProgram(const QString& program, const QString& argument)
{
    // Noted before the throw, so a failed start is in attempts but not in starts.
    attempts.append({program, argument});
    if (!failWith.isEmpty())
        throw PlatformError(failWith);
    starts.append({program, argument});
}

TestWindow::TestWindow(const Deliverable& program, Start start, View view)
{
    if (!m_prefix.isValid())
        qFatal("the temporary prefix could not be laid out");
    m_services = m_prefix.windowServices(m_boxes, m_clock, m_starter);
    restart(program);
    if (start == Start::Load) {
        m_form->Form_Load();
    } else if (start == Start::Bare) {
        m_form->objFSO = std::make_unique<FileSystemObject>(m_prefix.drives());
        m_form->Module1.strSystemDrive = m_prefix.systemDrive();
    }
    if (view == View::Shown)
        show();
}

TestWindow::~TestWindow() = default;

void TestWindow::show()
{
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qFatal("the window was not shown");
}

void TestWindow::restart(const Deliverable& program)
{
    // Destroys the old window first; the assignment alone would build the new one while the old
    // still lived.
    m_form.reset();
    m_form = std::make_unique<Form1>(program, m_services);
}

QString TestWindow::hostFile(const QString& windowsPath) const
{
    return drives().toHostPath(windowsPath);
}

void TestWindow::writeFile(const QString& windowsPath, const QByteArray& content) const
{
    const QString host = hostFile(windowsPath);
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile file(host);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(host));
}

QByteArray TestWindow::readFile(const QString& windowsPath) const
{
    QFile file(hostFile(windowsPath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray content = file.readAll();
    // An empty file must not look like a missing one, so a null result becomes an empty, non-null
    // array.
    if (content.isNull())
        content = QByteArray("");
    return content;
}

QStringList TestWindow::filesBesideProfiles(const QString& windowsFolder) const
{
    QStringList names = QDir(hostFile(windowsFolder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".prx")); });
    return names;
}
