// The size estimate end to end: the engine's description of a real profile, the length
// of generated media files, the label text after a click in the input list.
#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "common/TestServices.h"
#include "moraengine/ProfileFormat.h"
#include "platform/encoder/EncoderBinding.h"
#include "platform/PlatformError.h"
#include "platform/host/FileSystemObject.h"
#include "support/MediaFixtures.h"
#include "support/TestPrefix.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QtTest>

using moratest::Fixture;

namespace {

moraengine::ProfileData soundProfile(const QString& name, int audienceBitRate)
{
    moraengine::ProfileData profile;
    profile.name = name.toStdString();
    profile.description = "for the size estimate, 12 Kbps less than you think";
    profile.mode = moraengine::RateControl::CBR;
    profile.hasAudio = true;
    profile.audio = {64000, 44100, 2};
    profile.audienceBitRate = audienceBitRate;
    return profile;
}

QString withLocaleDecimals(QString text)
{
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// The real window bound to the engine of a temporary prefix, its profile collection
// holding two profiles of known audience bit rates, the input list on the fixtures.
class EstimateWindow {
public:
    EstimateWindow()
    {
        if (!m_prefix.isValid())
            qFatal("the temporary prefix could not be laid out");
        for (const auto& [file, name, bitRate] : {std::tuple{"Estimate Medium.prx", "Estimate Medium", 96500},
                                                   std::tuple{"Estimate High.prx", "Estimate High", 300000}})
            moraengine::saveProfileFile(QFile::encodeName(m_prefix.profilesFolder() + QLatin1Char('/') + file).toStdString(),
                                        soundProfile(QString::fromLatin1(name), bitRate));
        m_services = m_prefix.windowServices(m_boxes, m_clock, m_starter);
        m_form = std::make_unique<Form1>(vidmoraConstants(), m_services);
        // What start-up does for these handlers.
        m_form->objFSO = std::make_unique<FileSystemObject>(m_prefix.drives());
        m_form->Module1.strSystemDrive = m_prefix.systemDrive();
        try {
            m_form->Encoder = wm::CreateEncoder(m_prefix.drives(), m_prefix.systemDrive());
            m_form->objProfiles = m_form->Encoder->ProfileCollection();
        } catch (const PlatformError& e) {
            m_bindError = e.description();
        }
        m_form->File1->setPattern(vidmoraConstants().InputPattern);
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            qFatal("the window was not shown");
    }

    Form1& form() { return *m_form; }
    const moratest::TestPrefix& prefix() const { return m_prefix; }

    // Why the engine could not be bound; empty when it was.
    QString bindError() const { return m_bindError; }

    bool chooseProfile(const QString& name)
    {
        if (!m_form->objProfiles)
            return false;
        for (int i = 0; i < m_form->objProfiles->Count(); ++i) {
            if (m_form->objProfiles->Item(i)->Name() == name) {
                m_form->objProfile = m_form->objProfiles->Item(i);
                return true;
            }
        }
        return false;
    }

    // Shows the fixture's folder in the input list and clicks the fixture's entry, with
    // Ctrl held when asked.
    bool clickFixture(Fixture fixture, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        FileListBox* list = m_form->File1;
        const QFileInfo file(moratest::mediaFixture(fixture));
        const QString folder = m_prefix.drives().toWindowsPath(file.absolutePath());
        if (list->Path() != folder)
            list->setPath(folder);
        const QList<QListWidgetItem*> found = list->findItems(file.fileName(), Qt::MatchFixedString);
        if (found.isEmpty())
            return false;
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(found.first()).center());
        return list->FileName() == file.fileName();
    }

private:
    moratest::TestPrefix m_prefix;
    ScriptedMessageBoxes m_boxes;
    FakeClock m_clock;
    RecordingProgramStarter m_starter;
    Services m_services;
    std::unique_ptr<Form1> m_form;
    QString m_bindError;
};

} // namespace

class SizeEstimateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void estimateOfTheClickedFile_data();
    void estimateOfTheClickedFile();
    void ctrlClickShowsTheSecondFileOnly();
    void deselectingTheOnlyEntryStillEstimatesIt();
    void withoutTheCheckMarkNothingIsWorkedOut();
    void fileThatIsNoMediaLeavesTheStatusLineEmpty();
    void profileGoneFromTheFolderLeavesTheStatusLineEmpty();
};

void SizeEstimateTest::initTestCase()
{
    // Made once, before the clicks: making them can take a while.
    for (Fixture fixture : {Fixture::Avi, Fixture::LongVob, Fixture::Wav, Fixture::NotMedia})
        QVERIFY(!moratest::mediaFixture(fixture).isEmpty());
}

void SizeEstimateTest::estimateOfTheClickedFile_data()
{
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("text");

    // 96.5 Kbps reads as 96.
    QTest::newRow("4 s at 96.5") << int(Fixture::Avi) << "Estimate Medium" << "expected file size: 48 kB";
    QTest::newRow("60 s at 96.5") << int(Fixture::LongVob) << "Estimate Medium" << "expected file size: 720 kB";
    QTest::newRow("4 s of sound at 300") << int(Fixture::Wav) << "Estimate High" << "expected file size: 150 kB";
    // 60 x 300 / 8 = 2250 kB, so MB: 60 x 300 / 8192 = 2.197...
    QTest::newRow("60 s at 300 in MB") << int(Fixture::LongVob) << "Estimate High"
                                       << withLocaleDecimals("expected file size: 2.2 MB");
}

void SizeEstimateTest::estimateOfTheClickedFile()
{
    QFETCH(int, fixture);
    QFETCH(QString, profile);
    QFETCH(QString, text);

    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(profile));
    form.mnuRecalc->trigger();
    form.Label6->show();

    QVERIFY(window.clickFixture(Fixture(fixture)));

    QCOMPARE(form.Label5->text(), text);
    QVERIFY(form.Label5->isVisible());
    QVERIFY(form.Label6->isHidden());
}

void SizeEstimateTest::ctrlClickShowsTheSecondFileOnly()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate Medium")));
    form.mnuRecalc->trigger();

    QVERIFY(window.clickFixture(Fixture::Avi));
    QCOMPARE(form.Label5->text(), QStringLiteral("expected file size: 48 kB"));
    QVERIFY(window.clickFixture(Fixture::LongVob, Qt::ControlModifier));
    QCOMPARE(int(form.intCount), 2);
    QCOMPARE(form.Label5->text(), QStringLiteral("expected file size: 720 kB"));
}

void SizeEstimateTest::deselectingTheOnlyEntryStillEstimatesIt()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate Medium")));
    form.mnuRecalc->trigger();

    QVERIFY(window.clickFixture(Fixture::LongVob));
    QVERIFY(window.clickFixture(Fixture::LongVob, Qt::ControlModifier));
    QCOMPARE(int(form.intCount), 0);
    QCOMPARE(form.Label5->text(), QStringLiteral("expected file size: 720 kB"));
}

void SizeEstimateTest::withoutTheCheckMarkNothingIsWorkedOut()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate Medium")));
    QVERIFY(!form.mnuRecalc->isChecked());

    QVERIFY(window.clickFixture(Fixture::LongVob));
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isHidden());
}

void SizeEstimateTest::fileThatIsNoMediaLeavesTheStatusLineEmpty()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate Medium")));
    form.mnuRecalc->trigger();
    QVERIFY(window.clickFixture(Fixture::LongVob));

    QVERIFY(window.clickFixture(Fixture::NotMedia));
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isVisible());
}

void SizeEstimateTest::profileGoneFromTheFolderLeavesTheStatusLineEmpty()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate High")));
    form.mnuRecalc->trigger();
    QVERIFY(QFile::remove(window.prefix().profilesFolder() + QStringLiteral("/Estimate High.prx")));

    QVERIFY(window.clickFixture(Fixture::LongVob));
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isVisible());
}

QTEST_MAIN(SizeEstimateTest)
#include "tst_sizeestimate.moc"
