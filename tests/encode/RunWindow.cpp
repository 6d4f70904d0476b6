#include "RunWindow.h"

#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "platform/host/FileSystemObject.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

RunWindow::RunWindow(const Deliverable& program, const QString& profileName)
    : m_profileName(profileName.isEmpty() ? defaultProfile(program) : profileName)
{
    if (!m_prefix.isValid())
        qFatal("The temporary prefix could not be laid out.");
    m_prefix.installShippedProfiles();
    QDir().mkpath(inputFolder());
    QDir().mkpath(outputFolder());

    m_services = m_prefix.windowServices(m_boxes, m_clock, m_starter);

    m_form = std::make_unique<Form1>(program, m_services);
    Form1& form = *m_form;
    form.File1->setPattern(program.InputPattern);
    form.objFSO = std::make_unique<FileSystemObject>(m_prefix.drives());

    form.Encoder = wm::CreateEncoder(m_prefix.drives(), m_prefix.systemDrive());
    form.connectEncoderEvents();
    form.objSourceGroups = form.Encoder->SourceGroupCollection();
    form.objSourceGroup = form.objSourceGroups->Add(QStringLiteral("SG_1"));
    if (form.isVideoProgram())
        form.objVideoSource = form.objSourceGroup->AddSource(wm::WMENC_VIDEO);
    form.objAudioSource = form.objSourceGroup->AddSource(wm::WMENC_AUDIO);
    form.objProfiles = form.Encoder->ProfileCollection();
    for (int index = 0; index < form.objProfiles->Count(); ++index)
        form.Combo1->addItem(form.objProfiles->Item(index)->Name());
    for (int index = 0; index < form.objProfiles->Count(); ++index) {
        form.objProfile = form.objProfiles->Item(index);
        if (form.objProfile->Name() == m_profileName) {
            form.objSourceGroup->setProfile(form.objProfile);
            form.Combo1->setCurrentIndex(index);
            break;
        }
    }
    if (form.objProfile->Name() != m_profileName)
        qFatal("The profile %s is not in the collection.", qPrintable(m_profileName));
    form.strProfileName = m_profileName;
    // One pass keeps the tests quick; the pass mode has tests of its own.
    form.intAudioPrePass = 0;
    form.intVideoPrePass = 0;

    pointListsAtFolders();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qWarning("The window was not exposed.");
}

RunWindow::~RunWindow() = default;

QString RunWindow::defaultProfile(const Deliverable& program)
{
    return program.hasVideo ? QStringLiteral("Rizuru ROR Low CBR") : QStringLiteral("Rizoze VOZ Low CBR");
}

QString RunWindow::inputFolder() const { return m_prefix.driveC(QStringLiteral("In")); }
QString RunWindow::outputFolder() const { return m_prefix.driveC(QStringLiteral("Out")); }

void RunWindow::addSource(moratest::Fixture fixture, const QString& name)
{
    const QString target = inputFile(name);
    QFile::remove(target);
    if (!QFile::copy(moratest::mediaFixture(fixture), target))
        qFatal("Cannot copy a fixture to %s", qPrintable(target));
    m_form->File1->Refresh();
}

void RunWindow::pointListsAtFolders(bool outputIntoInputFolder)
{
    m_form->File1->setPath(QStringLiteral("C:\\In"));
    m_form->File2->setPath(outputIntoInputFolder ? QStringLiteral("C:\\In") : QStringLiteral("C:\\Out"));
}

void RunWindow::select(const QStringList& names)
{
    FileListBox* list = m_form->File1;
    for (int index = 0; index < list->ListCount(); ++index)
        list->setSelected(index, names.contains(list->List(index)));
}

void RunWindow::clickStart()
{
    QTest::mouseClick(m_form->cmdStart, Qt::LeftButton);
}

void RunWindow::onState(int state, std::function<void()> action)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(m_form->Encoder.get(), &wm::WMEncoder::OnStateChange, m_form.get(),
                             [state, action, once](int reported) {
                                 if (reported != state)
                                     return;
                                 QObject::disconnect(*once);
                                 action();
                             });
}

void RunWindow::whenEncoded(double seconds, std::function<void()> action, const QString& onlyForSource)
{
    auto* poll = new QTimer(m_form.get());
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, m_form.get(), [this, poll, seconds, action, onlyForSource] {
        if (!onlyForSource.isEmpty() && m_form->Module1.strSourceFile != onlyForSource)
            return;
        const qint64 written = m_form->Encoder->Statistics()->archiveStatistics().ArchiveDurationRaw;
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
