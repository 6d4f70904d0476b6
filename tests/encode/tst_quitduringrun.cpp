// Closing the window during a run, with the application's own event loop as in the
// program: the run stops the file under way, starts no other, and the loop ends.
#include "RunWindow.h"

#include "support/MediaCheck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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
    bool runReturned = false;
    run->whenEncoded(1.0, [&] { form.close(); });
    // Files the encoder began: what shows that the run ends with the window, however long
    // the machine takes.
    int filesBegun = 0;
    QObject::connect(form.Encoder.get(), &wm::WMEncoder::OnStateChange, &form, [&filesBegun](int state) {
        if (state == wm::WMENC_ENCODER_STARTING)
            ++filesBegun;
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
    QVERIFY2(filesBegun == 1, "the run went on after the window closed");
    const QString settings = run->prefix().programFolder() + QLatin1Char('/')
                             + QString(form.deliverable().SettingsFileName).remove(QLatin1Char('\\'));
    QVERIFY(QFile::exists(settings));
    // The unload step stopped the file under way; it is complete and playable.
    QCOMPARE(QDir(run->outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.wmv"});
    QCOMPARE(moratest::decodeErrors(run->outputFile(QStringLiteral("a.wmv"))), QString());
    // Releasing the window releases the encoder without waiting on anything: the encoder
    // is gone with it. The bound is a hang guard far beyond the tens of milliseconds the
    // release takes.
    const std::weak_ptr<wm::WMEncoder> encoder = form.Encoder;
    QElapsedTimer release;
    release.start();
    run.reset();
    QVERIFY(encoder.expired());
    QVERIFY(release.elapsed() < 10000);
}

QTEST_MAIN(QuitDuringRunTest)
#include "tst_quitduringrun.moc"
