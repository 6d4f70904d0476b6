// The size estimate end to end: the engine's description of a real profile, the length
// of generated media files, the label text after a click in the input list.
#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "helpers/TestWindow.h"
#include "moraengine/MediaLength.h"
#include "moraengine/ProfileFormat.h"
#include "platform/encoder/MediaPlayer.h"
#include "helpers/MediaFixtures.h"
#include "helpers/TestPrefix.h"
#include "helpers/TestFiles.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QComboBox>
#include <QDateTime>
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <thread>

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

// The settings file beside the program as the window writes it on closing: the profile,
// no size estimate, one pass, no first run.
void writeSettings(const moratest::TestPrefix& prefix, const QString& profileName)
{
    const Deliverable& program = vidmoraConstants();
    writeSettingsFile(prefix.programFolder() + QLatin1Char('/') + QString(program.SettingsFileName).remove(QLatin1Char('\\')),
                      program.ProfileSectionKey, profileName, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
}

// The real window of TestWindow bound to the engine by its own start-up, its profile
// collection holding two profiles of known audience bit rates, the input list on the
// fixtures.
class EstimateWindow : public TestWindow {
public:
    EstimateWindow()
        : TestWindow(vidmoraConstants())
    {
        for (const auto& [file, name, bitRate] : {std::tuple{"Estimate Medium.prx", "Estimate Medium", 96500},
                                                   std::tuple{"Estimate High.prx", "Estimate High", 300000}})
            moraengine::saveProfileFile(QFile::encodeName(prefix().profilesFolder() + QLatin1Char('/') + file).toStdString(),
                                        soundProfile(QString::fromLatin1(name), bitRate));
        writeSettings(prefix(), QStringLiteral("Estimate Medium"));
        // Start-up binds the encoder, fills the profile list and chooses the saved profile,
        // as when the program starts.
        form().Form_Load();
        if (!boxes().boxes().isEmpty())
            m_bindError = boxes().texts().join(QStringLiteral(" / "));
        else if (!form().Encoder || !form().objProfiles)
            m_bindError = QStringLiteral("start-up bound no encoder");
        else if (!form().objProfile || form().objProfile->Name() != QLatin1String("Estimate Medium"))
            m_bindError = QStringLiteral("start-up did not choose the saved profile");
        show();
    }

    // Why start-up did not bind the engine and choose the saved profile; empty when it did.
    QString bindError() const { return m_bindError; }

    bool chooseProfile(const QString& name)
    {
        if (!form().objProfiles)
            return false;
        for (int i = 0; i < form().objProfiles->Count(); ++i) {
            if (form().objProfiles->Item(i)->Name() == name) {
                form().objProfile = form().objProfiles->Item(i);
                return true;
            }
        }
        return false;
    }

    // Shows the fixture's folder in the input list and clicks the fixture's entry, with
    // Ctrl held when asked.
    bool clickFixture(Fixture fixture, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        FileListBox* list = form().File1;
        const QFileInfo file(moratest::mediaFixture(fixture));
        const QString folder = prefix().drives().toWindowsPath(file.absolutePath());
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
    QString m_bindError;
};

// Waits until every length read the player has begun has been answered on the window's
// thread: the player reads one file at a time and answers in order, so an answer to a
// read asked for now comes after them. (A read asked for but not begun would be replaced
// by this one: wait for the read to begin first.)
bool answersDelivered(Form1& form)
{
    auto answered = std::make_shared<bool>(false);
    form.MediaPlayer1->OpenInBackground([answered](const MediaPlayer::Length&) { *answered = true; });
    return QTest::qWaitFor([answered] { return *answered; }, 30000);
}

// A length reader that holds on until the test lets it go (30 s at most, then it
// reports that it was never let go), as a DVD file read through can take long.
struct HeldReader {
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> timedOut = std::make_shared<std::atomic<bool>>(false);
    void waitForRelease() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!released->load()) {
            if (std::chrono::steady_clock::now() > until) {
                *timedOut = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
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
    void slowLengthLeavesTheWindowResponsive();
    void runReusesTheLengthUntilTheFileChanges();
    void answerForAnEarlierClickIsDropped();
    void profilePickClearsTheFigureBeforeItStarts();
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

    // The length is read in the background: the figure follows the click.
    QTRY_COMPARE(form.Label5->text(), text);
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
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("expected file size: 48 kB"));
    QVERIFY(window.clickFixture(Fixture::LongVob, Qt::ControlModifier));
    QCOMPARE(int(form.intCount), 2);
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("expected file size: 720 kB"));
}

void SizeEstimateTest::deselectingTheOnlyEntryStillEstimatesIt()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate Medium")));
    form.mnuRecalc->trigger();

    QVERIFY(window.clickFixture(Fixture::LongVob));
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("expected file size: 720 kB"));
    QVERIFY(window.clickFixture(Fixture::LongVob, Qt::ControlModifier));
    QCOMPARE(int(form.intCount), 0);
    // Known from the first click: shown at once.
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
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("expected file size: 720 kB"));

    auto reads = std::make_shared<std::atomic<int>>(0);
    form.MediaPlayer1->setLengthReader([reads](const std::string& path) {
        ++*reads;
        return moraengine::mediaLengthMilliseconds(path);
    });
    QVERIFY(window.clickFixture(Fixture::NotMedia));
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isVisible());
    // The failed read, once it has come back, shows nothing either.
    QTRY_VERIFY_WITH_TIMEOUT(reads->load() == 1, 30000);
    QVERIFY(answersDelivered(form));
    QCOMPARE(form.Label5->text(), QString());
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

void SizeEstimateTest::slowLengthLeavesTheWindowResponsive()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate Medium")));
    form.mnuRecalc->trigger();
    // A file whose length is read only when the test lets the reader go.
    auto reads = std::make_shared<std::atomic<int>>(0);
    const HeldReader held;
    form.MediaPlayer1->setLengthReader([reads, held](const std::string&) {
        ++*reads;
        held.waitForRelease();
        return int64_t(60000);
    });
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();

    // The click returns while the length is still being read, and the window's timers go
    // on ticking meanwhile.
    QVERIFY(window.clickFixture(Fixture::Avi));
    // Had the click waited for the read, it would have come back only when the reader gave up.
    QVERIFY(!held.timedOut->load());
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(reads->load() == 1, 30000);
    const int ticksBefore = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksBefore + 3, 30000);
    QCOMPARE(form.Label5->text(), QString());

    *held.released = true;
    QTRY_COMPARE_WITH_TIMEOUT(form.Label5->text(), QStringLiteral("expected file size: 720 kB"), 30000);
    QVERIFY(!held.timedOut->load());
    QCOMPARE(reads->load(), 1);
}

void SizeEstimateTest::runReusesTheLengthUntilTheFileChanges()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate Medium")));
    form.mnuRecalc->trigger();
    // A copy of the fixture, so that its time can be changed.
    const QString host = window.prefix().driveC(QStringLiteral("clip.vob"));
    QVERIFY(QFile::copy(moratest::mediaFixture(Fixture::LongVob), host));
    auto reads = std::make_shared<std::atomic<int>>(0);
    form.MediaPlayer1->setLengthReader([reads](const std::string& path) {
        ++*reads;
        return moraengine::mediaLengthMilliseconds(path);
    });
    form.File1->setPath(QStringLiteral("C:\\"));
    const QList<QListWidgetItem*> found = form.File1->findItems(QStringLiteral("clip.vob"), Qt::MatchFixedString);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(form.File1->viewport(), Qt::LeftButton, Qt::NoModifier, form.File1->visualItemRect(found.first()).center());
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("expected file size: 720 kB"));
    QCOMPARE(reads->load(), 1);

    // What the run does for each file: the length is known, nothing is read again.
    form.MediaPlayer1->setFileName(QStringLiteral("C:\\clip.vob"));
    form.MediaPlayer1->Open();
    QVERIFY(qAbs(form.MediaPlayer1->Duration() - 60.0) < 0.5);
    QCOMPARE(reads->load(), 1);

    // A file changed since is read afresh.
    QFile file(host);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    form.MediaPlayer1->Open();
    QCOMPARE(reads->load(), 2);
}

void SizeEstimateTest::answerForAnEarlierClickIsDropped()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate Medium")));
    form.mnuRecalc->trigger();
    // The first file's length comes only after the second click; the second file has none.
    auto secondRead = std::make_shared<std::atomic<bool>>(false);
    const HeldReader held;
    form.MediaPlayer1->setLengthReader([secondRead, held](const std::string& path) -> int64_t {
        if (QString::fromStdString(path).endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive)) {
            held.waitForRelease();
            return 60000;
        }
        *secondRead = true;
        throw std::runtime_error("The file holds no sound or picture.");
    });

    QVERIFY(window.clickFixture(Fixture::Avi));
    QVERIFY(window.clickFixture(Fixture::Wav));
    *held.released = true;
    QTRY_VERIFY_WITH_TIMEOUT(secondRead->load(), 30000);
    // Both answers are in: the late one for the first click showed nothing.
    QVERIFY(answersDelivered(form));
    QVERIFY(!held.timedOut->load());
    QCOMPARE(form.Label5->text(), QString());
    QCOMPARE(form.Module1.strSourceFile, QFileInfo(moratest::mediaFixture(Fixture::Wav)).fileName());
}

void SizeEstimateTest::profilePickClearsTheFigureBeforeItStarts()
{
    EstimateWindow window;
    Form1& form = window.form();
    QVERIFY2(window.bindError().isEmpty(), qPrintable(window.bindError()));
    QVERIFY(window.chooseProfile(QStringLiteral("Estimate High")));
    form.mnuRecalc->trigger();
    QVERIFY(window.clickFixture(Fixture::LongVob));
    QTRY_COMPARE(form.Label5->text(), withLocaleDecimals("expected file size: 2.2 MB"));

    // The profile picked next has gone from the folder: its estimate fails, and the
    // figure of the profile before must not stay as if it were this one's.
    QVERIFY(QFile::remove(window.prefix().profilesFolder() + QStringLiteral("/Estimate Medium.prx")));
    const int entry = form.Combo1->findText(QStringLiteral("Estimate Medium"));
    QVERIFY(entry >= 0);
    form.Combo1->setCurrentIndex(entry);
    form.Combo1_Click();
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isVisible());
}

QTEST_MAIN(SizeEstimateTest)
#include "tst_sizeestimate.moc"
