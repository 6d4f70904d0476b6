// However the program is asked to end, the settings are kept: SIGTERM, SIGHUP and the
// session manager's end of the session close the window as the user's close does, a box
// open at that moment included, and the first start's mark is saved as soon as the
// first start's set-up has copied, so that a program killed later does not ask again.
#include "helpers/ReadOnlyFolder.h"
#include "StartupPaths.h"

#include "app/ProgramEnding.h"
#include "app/controls/OptionButton.h"
#include "platform/host/TerminationSignals.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <csignal>

Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// The row value that stands for the session manager's end of the session (X11 session
// management's "die", which Qt delivers as a Quit event sent to the application).
constexpr int sessionEnd = 0;

void askToEnd(int how)
{
    if (how == sessionEnd) {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    } else {
        std::raise(how);
    }
}

const QString family = QStringLiteral("Rizuru ROR");
const QString savedProfile = QStringLiteral("Rizuru ROR High CBR");
const QString builtinProfile = QStringLiteral("Video for broadband (640 x 480, 1128 Kbps)");
const QString setupQuestion = QStringLiteral(
    "Rizuru ROR Profiles are not installed completely.\r\nCopy files to Windows Media Encoder directory?");

void installFamily(TestWindow& window)
{
    for (const char* level : {"High", "Low", "Medium"}) {
        for (const char* mode : {"CBR", "VBR"}) {
            const QString file = family + ' ' + level + ' ' + mode + ".prx";
            QVERIFY(QFile::copy(window.prefix().programFolder() + '/' + file,
                                window.prefix().profilesFolder() + '/' + file));
        }
    }
}

// A returning user's window, shown, whose choices differ from the settings file it read:
// one pass and the size calculation where the file says two passes and none.
void showChangedWindow(TestWindow& window)
{
    installFamily(window);
    window.writeFile(vidmoraSettings, settingsFileBytes("[profile]", savedProfile, "0", "2", "0"));
    Form1& form = window.form();
    form.Form_Load();
    QCOMPARE(window.boxes().texts(), QStringList());
    form.optOnePass->setValue(true);
    form.mnuRecalc->setChecked(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

const QByteArray changedSettings = settingsFileBytes("[profile]", savedProfile, "1", "1", "0");

// The boxes closed unanswered while it lives, as the program writes them out.
class WarningRecorder {
public:
    WarningRecorder() { s_current = this; m_previous = qInstallMessageHandler(&WarningRecorder::record); }
    ~WarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    QStringList warnings;

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && text.contains(QLatin1String("closed unanswered")))
            s_current->warnings << text;
        s_current->m_previous(type, context, text);
    }

    static inline WarningRecorder* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class EndingsTest : public QObject {
    Q_OBJECT

private slots:
    void endingClosesTheWindowAsTheUserDoes_data();
    void endingClosesTheWindowAsTheUserDoes();
    void requestsWhileTheWindowClosesChangeNothing();
    void firstStartMarkIsSavedAtTheSetUp_data();
    void firstStartMarkIsSavedAtTheSetUp();
    void profileSetupFromTheMenuLeavesTheFileToTheClose();
};

void EndingsTest::endingClosesTheWindowAsTheUserDoes_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("duringQuestion");

    QTest::newRow("SIGTERM at rest") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP at rest") << int(SIGHUP) << false;
    QTest::newRow("end of the session at rest") << sessionEnd << false;
    QTest::newRow("SIGTERM during a question") << int(SIGTERM) << true;
    QTest::newRow("SIGHUP during a question") << int(SIGHUP) << true;
    QTest::newRow("end of the session during a question") << sessionEnd << true;
}

void EndingsTest::endingClosesTheWindowAsTheUserDoes()
{
    QFETCH(int, how);
    QFETCH(bool, duringQuestion);

    TestWindow window(vidmoraConstants());
    showChangedWindow(window);
    Form1& form = window.form();
    TerminationSignals termination;
    ProgramEnding ending(form);
    connect(&termination, &TerminationSignals::terminationRequested, &ending, &ProgramEnding::request);

    if (duringQuestion) {
        // A real, modal question over the window; the request comes while it waits.
        QtMessageBoxes realBoxes(&form);
        QTimer::singleShot(0, &form, [how] { askToEnd(how); });
        WarningRecorder recorder;
        const MsgAnswer answer = realBoxes.show(QStringLiteral("Vidmora"), setupQuestion, MsgButtons::YesNo);
        // Answered as Escape answers it, and the window was not unloaded under the
        // handler that asked: it goes on with its answer first.
        QCOMPARE(answer, MsgAnswer::No);
        QVERIFY(form.objFSO);
        QVERIFY(form.isVisible());
        QCOMPARE(recorder.warnings.size(), 1);
        QVERIFY2(recorder.warnings.first().contains(QStringLiteral("Copy files to Windows Media Encoder directory?")),
                 qPrintable(recorder.warnings.first()));
    } else {
        askToEnd(how);
    }

    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
    QVERIFY(ending.requested());
    // The unload step ran: the settings hold the window's choices, the file-system object
    // is released.
    QCOMPARE(window.readFile(vidmoraSettings), changedSettings);
    QVERIFY(!form.objFSO);
    QCOMPARE(window.boxes().texts(), QStringList());
    QCOMPARE(window.filesBesideProfiles(programFolder), QStringList{"profile.txt"});
}

void EndingsTest::requestsWhileTheWindowClosesChangeNothing()
{
    // The program folder cannot be written, so the unload step reports it in a real box;
    // nobody answers it, and more requests come while it is open.
    TestWindow window(vidmoraConstants());
    showChangedWindow(window);
    Form1& form = window.form();
    QtMessageBoxes realBoxes(&form);
    window.services().boxes = &realBoxes;
    TerminationSignals termination;
    ProgramEnding ending(form);
    connect(&termination, &TerminationSignals::terminationRequested, &ending, &ProgramEnding::request);
    int closeEvents = 0;
    int ticksWithABox = 0;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, &form, [&] {
        if (!QApplication::activeModalWidget())
            return;
        if (ticksWithABox++ == 0) {
            std::raise(SIGHUP);
            askToEnd(sessionEnd);
            std::raise(SIGTERM);
        }
    });
    class CloseCounter : public QObject {
    public:
        explicit CloseCounter(int& count) : m_count(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close)
                ++m_count;
            return false;
        }

    private:
        int& m_count;
    } counter(closeEvents);
    form.installEventFilter(&counter);

    WarningRecorder recorder;
    {
        const ReadOnlyFolder readOnly(window.prefix().root(), window.hostFile(programFolder));
        watch.start();
        std::raise(SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
        watch.stop();
    }
    form.removeEventFilter(&counter);

    QCOMPARE(closeEvents, 1);
    QVERIFY(ticksWithABox > 0);
    // The report of the unsaved settings was closed unanswered and written out instead.
    QCOMPARE(recorder.warnings.size(), 1);
    QVERIFY2(recorder.warnings.first().contains(QStringLiteral("The settings could not be saved.")),
             qPrintable(recorder.warnings.first()));
    QVERIFY2(recorder.warnings.first().contains(vidmoraSettings), qPrintable(recorder.warnings.first()));
    QCOMPARE(window.readFile(vidmoraSettings), settingsFileBytes("[profile]", savedProfile, "0", "2", "0"));
    QVERIFY(!form.objFSO);
    // Later requests, after the window has gone, do nothing either.
    int requestsSeen = 0;
    connect(&termination, &TerminationSignals::terminationRequested, &form, [&requestsSeen] { ++requestsSeen; });
    std::raise(SIGTERM);
    QTRY_COMPARE_WITH_TIMEOUT(requestsSeen, 1, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(closeEvents, 1);
    QVERIFY(!form.isVisible());
}

void EndingsTest::firstStartMarkIsSavedAtTheSetUp_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QByteArray>("fileAfterTheSetUp");
    QTest::addColumn<QStringList>("nextStartAsks");

    const QByteArray marked = settingsFileBytes("[profile]", builtinProfile, "0", "2", "1");
    QTest::newRow("Yes: saved at once") << MsgAnswer::Yes << settingsFileBytes("[profile]", builtinProfile, "0", "2", "0")
                                        << QStringList();
    QTest::newRow("No: asked again") << MsgAnswer::No << marked << QStringList{setupQuestion};
}

void EndingsTest::firstStartMarkIsSavedAtTheSetUp()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(QByteArray, fileAfterTheSetUp);
    QFETCH(QStringList, nextStartAsks);

    TestWindow window(vidmoraConstants());
    window.writeFile(vidmoraSettings, settingsFileBytes("[profile]", builtinProfile, "0", "2", "1"));
    window.boxes().queueAnswer(answer);
    window.form().Form_Load();
    QCOMPARE(window.boxes().texts().first(), setupQuestion);

    // Right after the set-up, the window still open: the file holds the mark already.
    QCOMPARE(window.readFile(vidmoraSettings), fileAfterTheSetUp);

    // The program is killed (the window goes without its unload step) and started again.
    window.restart(vidmoraConstants());
    window.boxes().clear();
    window.boxes().setDefaultAnswer(MsgAnswer::No);
    window.form().Form_Load();
    QCOMPARE(window.boxes().texts(), nextStartAsks);
}

void EndingsTest::profileSetupFromTheMenuLeavesTheFileToTheClose()
{
    // After the first start, the set-up from the menu changes no mark: the window's
    // choices reach the file when it closes, as before.
    TestWindow window(vidmoraConstants());
    const QByteArray settings = settingsFileBytes("[profile]", builtinProfile, "0", "2", "0");
    window.writeFile(vidmoraSettings, settings);
    Form1& form = window.form();
    form.Form_Load();
    form.optOnePass->setValue(true);
    window.boxes().queueAnswer(MsgAnswer::Yes);
    form.mnuProfileSetup_Click();
    QCOMPARE(QDir(window.prefix().profilesFolder()).entryList({"*.prx"}, QDir::Files).size(), 6);
    QCOMPARE(window.readFile(vidmoraSettings), settings);
}

QTEST_MAIN(EndingsTest)
#include "tst_endings.moc"
