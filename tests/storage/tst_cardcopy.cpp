// The copy of one file onto a card on a thread of its own: complete, or nothing of it.
#include "storage/CardCopy.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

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
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
        QDir(m_dir.path()).mkpath(QStringLiteral("card"));
        m_source = m_dir.path() + QStringLiteral("/out/clip.wmv");
        m_card = m_dir.path() + QStringLiteral("/card");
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
    void missingSourceIsReported();
    void missingCardFolderIsReported();

private:
    QTemporaryDir m_dir;
    QString m_source;
    QString m_card;
};

void CardCopyTest::copiesTheWholeFile()
{
    CardCopy copy(m_source, m_card + QStringLiteral("/clip.wmv"), QStringLiteral("C:\\Out\\clip.wmv"),
                  QStringLiteral("E:\\clip.wmv"));
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QCOMPARE(copy.failure(), QString());
    QCOMPARE(copy.fraction(), 1.0);
    QCOMPARE(everythingIn(m_card), QStringList{QStringLiteral("clip.wmv")});
    QCOMPARE(contentOf(m_card + QStringLiteral("/clip.wmv")), contentOf(m_source));
}

void CardCopyTest::cancelledCopyLeavesTheOlderFileAndNothingElse()
{
    {
        QFile older(m_card + QStringLiteral("/clip.wmv"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("an older copy");
    }
    CardCopy copy(m_source, m_card + QStringLiteral("/clip.wmv"), QStringLiteral("C:\\Out\\clip.wmv"),
                  QStringLiteral("E:\\clip.wmv"));
    copy.cancel();
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QCOMPARE(copy.failure(), QStringLiteral("The copy of C:\\Out\\clip.wmv was cancelled."));
    QCOMPARE(everythingIn(m_card), QStringList{QStringLiteral("clip.wmv")});
    QCOMPARE(contentOf(m_card + QStringLiteral("/clip.wmv")), QByteArray("an older copy"));
}

void CardCopyTest::missingSourceIsReported()
{
    CardCopy copy(m_dir.path() + QStringLiteral("/out/none.wmv"), m_card + QStringLiteral("/none.wmv"),
                  QStringLiteral("C:\\Out\\none.wmv"), QStringLiteral("E:\\none.wmv"));
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QCOMPARE(copy.failure(), QStringLiteral("File not found: C:\\Out\\none.wmv"));
    QCOMPARE(everythingIn(m_card), QStringList());
}

void CardCopyTest::missingCardFolderIsReported()
{
    CardCopy copy(m_source, m_dir.path() + QStringLiteral("/gone/clip.wmv"), QStringLiteral("C:\\Out\\clip.wmv"),
                  QStringLiteral("E:\\clip.wmv"));
    copy.start();
    QVERIFY(waitUntilFinished(copy));
    QVERIFY2(copy.failure().contains(QStringLiteral("E:\\clip.wmv")), qPrintable(copy.failure()));
    QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/gone")));
}

QTEST_GUILESS_MAIN(CardCopyTest)
#include "tst_cardcopy.moc"
