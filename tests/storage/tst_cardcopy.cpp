// The copy of one file onto a card on a thread of its own: complete, or nothing of it.
#include "FakeCards.h"
#include "helpers/TestFiles.h"
#include "storage/CardCopy.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtTest>

namespace {

// Waits in an event loop, as the window does, until the copy reports that it is done.
bool waitUntilFinished(CardCopy& copy)
{
    QEventLoop loop;
    QObject::connect(&copy, &CardCopy::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!copy.isFinished())
        loop.exec();
    return copy.isFinished();
}

} // namespace

class CardCopyTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_prefix.isValid());
        QDir().mkpath(m_prefix.driveC(QStringLiteral("Out")));
        m_source = m_prefix.driveC(QStringLiteral("Out/clip.wmv"));
        m_card = m_cards.insert('E', QStringLiteral("CARD"));
        QByteArray content(3 * (1 << 20) + 123, '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 7);
        QFile file(m_source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    void cleanup()
    {
        QDir(m_card).removeRecursively();
        QFile::remove(m_source);
    }

    void copiesTheWholeFile();
    void cancelledCopyLeavesTheOlderFileAndNothingElse();
    void linkOnTheCardIsReplacedNotFollowed();
    void missingSourceIsReported();
    void missingCardFolderIsReported();

private:
    moratest::TestPrefix m_prefix;
    FakeCards m_cards{m_prefix};
    FileSystemObject m_fso{m_prefix.drives()};
    QString m_source;
    QString m_card;
};

void CardCopyTest::copiesTheWholeFile()
{
    CardCopy copy(m_fso, QStringLiteral("C:\\Out\\clip.wmv"), QStringLiteral("E:\\clip.wmv"));
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QCOMPARE(copy.failure(), QString());
    QCOMPARE(copy.fraction(), 1.0);
    QCOMPARE(everyEntryIn(m_card), QStringList{QStringLiteral("clip.wmv")});
    QCOMPARE(contentOf(m_card + QStringLiteral("/clip.wmv"), "(missing)"), contentOf(m_source, "(missing)"));
}

void CardCopyTest::cancelledCopyLeavesTheOlderFileAndNothingElse()
{
    {
        QFile older(m_card + QStringLiteral("/clip.wmv"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("an older copy");
    }
    CardCopy copy(m_fso, QStringLiteral("C:\\Out\\clip.wmv"), QStringLiteral("E:\\clip.wmv"));
    copy.cancel();
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QCOMPARE(copy.failure(), QStringLiteral("The copy of C:\\Out\\clip.wmv was cancelled."));
    QVERIFY(copy.wasCancelled());
    QCOMPARE(everyEntryIn(m_card), QStringList{QStringLiteral("clip.wmv")});
    QCOMPARE(contentOf(m_card + QStringLiteral("/clip.wmv"), "(missing)"), QByteArray("an older copy"));
}

// A folder used as a card may hold a link to a file elsewhere: the copy replaces the link
// and leaves the file it pointed to as it was.
void CardCopyTest::linkOnTheCardIsReplacedNotFollowed()
{
    QVERIFY(QDir().mkpath(m_prefix.driveC(QStringLiteral("Videos"))));
    const QString usersVideo = m_prefix.driveC(QStringLiteral("Videos/clip.wmv"));
    {
        QFile video(usersVideo);
        QVERIFY(video.open(QIODevice::WriteOnly));
        video.write("the user's own video");
    }
    QVERIFY(QFile::link(usersVideo, m_card + QStringLiteral("/clip.wmv")));

    CardCopy copy(m_fso, QStringLiteral("C:\\Out\\clip.wmv"), QStringLiteral("E:\\clip.wmv"));
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QCOMPARE(copy.failure(), QString());
    QVERIFY(!copy.wasCancelled());
    QCOMPARE(contentOf(usersVideo, "(missing)"), QByteArray("the user's own video"));
    QVERIFY(!QFileInfo(m_card + QStringLiteral("/clip.wmv")).isSymLink());
    QCOMPARE(everyEntryIn(m_card), QStringList{QStringLiteral("clip.wmv")});
    QCOMPARE(contentOf(m_card + QStringLiteral("/clip.wmv"), "(missing)"), contentOf(m_source, "(missing)"));
}

void CardCopyTest::missingSourceIsReported()
{
    CardCopy copy(m_fso, QStringLiteral("C:\\Out\\none.wmv"), QStringLiteral("E:\\none.wmv"));
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QCOMPARE(copy.failure(), QStringLiteral("File not found: C:\\Out\\none.wmv"));
    QCOMPARE(everyEntryIn(m_card), QStringList());
}

void CardCopyTest::missingCardFolderIsReported()
{
    // The card is taken out with its folder.
    QVERIFY(QDir(m_card).removeRecursively());
    CardCopy copy(m_fso, QStringLiteral("C:\\Out\\clip.wmv"), QStringLiteral("E:\\clip.wmv"));
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QVERIFY2(copy.failure().contains(QStringLiteral("E:\\clip.wmv")), qPrintable(copy.failure()));
    QVERIFY(!QFileInfo::exists(m_card));
}

QTEST_GUILESS_MAIN(CardCopyTest)
#include "tst_cardcopy.moc"
