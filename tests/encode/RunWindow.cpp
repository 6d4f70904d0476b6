#include "RunWindow.h"

#include "conversion/FileRun.h"
#include "encode/WindowRun.h"

#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "helpers/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

namespace {

// The settings file beside the program, as the window writes it on closing: the profile,
// no size estimate, one pass (two-pass tests choose it through the window), no first run.
void writeSettings(const moratest::TestPrefix& prefix, const Deliverable& program, const QString& profileName)
{
    writeSettingsFile(prefix.programFolder() + QLatin1Char('/') + QString(program.SettingsFileName).remove(QLatin1Char('\\')),
                      program.ProfileSectionKey, profileName, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
}

} // namespace

RunWindow::RunWindow(const Deliverable& program, const QString& profileName)
    : TestWindow(program)
    , m_profileName(profileName.isEmpty() ? defaultProfile(program) : profileName)
{
    // As on a machine where the profiles were set up and the profile chosen before: the
    // window's own start-up then binds the encoder, fills the profile list and chooses
    // the profile, so a run goes through the binding the program makes.
    prefix().installShippedProfiles();
    writeSettings(prefix(), program, m_profileName);
    QDir().mkpath(inputFolder());
    QDir().mkpath(outputFolder());

    form().Form_Load();
    if (!boxes().boxes().isEmpty())
        qFatal("Start-up showed a message: %s", qPrintable(boxes().texts().join(QStringLiteral(" / "))));
    if (!form().objProfile || form().objProfile->Name() != m_profileName
        || form().Combo1->currentText() != m_profileName)
        qFatal("Start-up did not choose the profile %s.", qPrintable(m_profileName));

    pointListsAtFolders();
    show();
}

QString RunWindow::defaultProfile(const Deliverable& program)
{
    return program.hasVideo ? QStringLiteral("Rizuru ROR Low CBR") : QStringLiteral("Rizoze VOZ Low CBR");
}

QString RunWindow::inputFolder() const { return prefix().driveC(QStringLiteral("In")); }
QString RunWindow::outputFolder() const { return prefix().driveC(QStringLiteral("Out")); }

void RunWindow::addSource(moratest::Fixture fixture, const QString& name)
{
    const QString target = inputFile(name);
    QFile::remove(target);
    if (!QFile::copy(moratest::mediaFixture(fixture), target))
        qFatal("Cannot copy a fixture to %s", qPrintable(target));
    form().File1->Refresh();
}

void RunWindow::pointListsAtFolders(bool outputIntoInputFolder)
{
    form().File1->setPath(QStringLiteral("C:\\In"));
    form().File2->setPath(outputIntoInputFolder ? QStringLiteral("C:\\In") : QStringLiteral("C:\\Out"));
}

void RunWindow::select(const QStringList& names)
{
    FileListBox* list = form().File1;
    for (int index = 0; index < list->ListCount(); ++index)
        list->setSelected(index, names.contains(list->List(index)));
}

void RunWindow::clickStart()
{
    QTest::mouseClick(form().cmdStart, Qt::LeftButton);
    // Start returns with the run under way; the run ends on its own events.
    QTRY_VERIFY_WITH_TIMEOUT(WindowRun::of(form()) == nullptr, 300000);
}

void RunWindow::onState(int state, std::function<void()> action)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(form().Encoder.get(), &wm::WMEncoder::OnStateChange, &form(),
                             [state, action, once](int reported) {
                                 if (reported != state)
                                     return;
                                 QObject::disconnect(*once);
                                 action();
                             });
}

void RunWindow::whenEncoded(double seconds, std::function<void()> action, const QString& onlyForSource)
{
    auto* poll = new QTimer(&form());
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, &form(), [this, poll, seconds, action, onlyForSource] {
        if (!onlyForSource.isEmpty() && form().Module1.strSourceFile != onlyForSource)
            return;
        // The file is read and set up off the window's thread first; until it encodes, the
        // figures are the last file's.
        const WindowRun* run = WindowRun::of(form());
        if (!run || !run->file() || !run->file()->encoding())
            return;
        const qint64 written = form().Encoder->Statistics()->archiveStatistics().ArchiveDurationRaw;
        if (written < qint64(seconds * 1000.0))
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

QByteArray fileBytes(const QString& hostPath)
{
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
