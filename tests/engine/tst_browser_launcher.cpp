/*
 * Runs the program named by MORA_LAUNCHER_FILE as a child process and checks its exit code and
 * what it passes on. initTestCase first puts a fake xdg-open into a temporary folder, and launch
 * makes that folder the child's whole PATH. The fake appends its arguments to a record there,
 * which launch reads back for the tests to compare, so no browser opens.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The prefix's browser hands its one argument to xdg-open unchanged: blanks, quotes and
// shell characters reach it as one argument, and nothing is run through a shell.
class BrowserLauncherTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_bin;

    // Runs the launcher with a stand-in xdg-open that records its arguments, one a line.
    int launch(const QStringList& arguments, QStringList* received)
    {
        // The fake appends, so a record left by an earlier row would count as this run's.
        QFile::remove(m_bin.filePath("received"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", m_bin.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MORA_LAUNCHER_FILE), arguments);
        // Also false when the launcher could not be started; -1 matches neither exit code the
        // tests expect.
        if (!process.waitForFinished(10000))
            return -1;
        QFile file(m_bin.filePath("received"));
        // Without a record the caller's list stays empty, which is how a refusal shows.
        if (received && file.open(QIODevice::ReadOnly))
            *received = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        return process.exitCode();
    }

private slots:
    void initTestCase()
    {
        QFile fake(m_bin.filePath("xdg-open"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"${0%/*}/received\"; done\n");
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void opensItsOneArgumentAsIs_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("address") << "https://example.org/download?x=1&y=2";
        QTest::newRow("blanks and shell characters") << "/tmp/My Videos/$(touch pwned); a|b.html";
    }

    void opensItsOneArgumentAsIs()
    {
        QFETCH(QString, argument);
        QStringList received;
        QCOMPARE(launch({argument}, &received), 0);
        QCOMPARE(received, QStringList{argument});
        QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
    }

    void refusesWhatIsNotOneAddress_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("two") << QStringList{"a", "b"};
        QTest::newRow("an option of xdg-open") << QStringList{"--help"};
    }

    void refusesWhatIsNotOneAddress()
    {
        QFETCH(QStringList, arguments);
        QStringList received;
        QCOMPARE(launch(arguments, &received), 2);
        QVERIFY(received.isEmpty());
    }
};

QTEST_GUILESS_MAIN(BrowserLauncherTest)
#include "tst_browser_launcher.moc"
