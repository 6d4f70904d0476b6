// Closing the window during a run, with the application's own event loop as in the
// program: the close waits while the run stops the file under way; no other file starts,
// the window unloads once the file is whole and in place, and the loop ends.
#include "RunWindow.h"

#include "helpers/HangGuard.h"
#include "helpers/MediaCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

using moratest::Fixture;

class QuitDuringRunTest : public QObject {
    Q_OBJECT

private slots:
    void applicationEndsWhenTheWindowClosesDuringARun();
};

void QuitDuringRunTest::applicationEndsWhenTheWindowClosesDuringARun()
{
    QApplication::setQuitOnLastWindowClosed(true);
    auto run = std::make_unique<RunWindow>(vidmoraConstants());
    run->addSource(Fixture::LongVob, QStringLiteral("a.vob"));
    run->addSource(Fixture::Avi, QStringLiteral("b.avi"));
    run->select({QStringLiteral("a.vob"), QStringLiteral("b.avi")});
    Form1& form = run->form();
    // Start-up read the settings file; the unload step is to write it anew.
    const QString settings = run->prefix().programFolder() + QLatin1Char('/')
                             + QString(form.deliverable().SettingsFileName).remove(QLatin1Char('\\'));
    QVERIFY(QFile::remove(settings));
    bool runReturned = false;
    bool unloadedBeforeTheFileEnded = false;
    bool closeHeldBack = false;
    run->whenEncoded(1.0, [&] {
        form.close();
        closeHeldBack = form.isVisible();
    });
    // Files the encoder began: what shows that the run ends with the window, however long
    // the machine takes.
    int filesBegun = 0;
    QObject::connect(form.Encoder.get(), &wm::WMEncoder::OnStateChange, &form, [&](int state) {
        if (state == wm::WMENC_ENCODER_STARTING)
            ++filesBegun;
        // The unload step writes the settings file: it must not have come before the file
        // under way was stopped.
        if (state == wm::WMENC_ENCODER_STOPPED && QFile::exists(settings))
            unloadedBeforeTheFileEnded = true;
    });
    QTimer::singleShot(0, &form, [&] {
        form.cmdStart_Click();
        runReturned = true;
    });
    // Ends the loop should nothing else do so, so that a fault fails instead of hanging.
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(3); });

    const int exitCode = QApplication::exec();

    QCOMPARE(exitCode, 0);
    QVERIFY(runReturned);
    QVERIFY2(closeHeldBack, "the window closed with its file still under way");
    QVERIFY(!unloadedBeforeTheFileEnded);
    QVERIFY2(filesBegun == 1, "the run went on after the window closed");
    QVERIFY(!form.isVisible());
    QCOMPARE(run->boxes().texts(), QStringList());
    // The unload step wrote the settings beside the program.
    QVERIFY(fileBytes(settings).startsWith("[profile]\r\n" + run->profileName().toUtf8() + "\r\n"));
    // The unload step stopped the file under way; it is complete and playable, and shorter
    // than its source; no other file began.
    QCOMPARE(QDir(run->outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.wmv"});
    const QString stopped = run->outputFile(QStringLiteral("a.wmv"));
    QCOMPARE(moratest::decodeErrors(stopped), QString());
    QVERIFY(moratest::probeMedia(stopped).duration < 50.0);
    // Releasing the window releases the encoder without waiting on anything: the encoder
    // is gone with it. A release that waits on the encoder ends the test program.
    const std::weak_ptr<wm::WMEncoder> encoder = form.Encoder;
    {
        const moratest::HangGuard guard(std::chrono::seconds(60), QStringLiteral("Releasing the window"));
        run.reset();
    }
    QVERIFY(encoder.expired());
}

QTEST_MAIN(QuitDuringRunTest)
#include "tst_quitduringrun.moc"
