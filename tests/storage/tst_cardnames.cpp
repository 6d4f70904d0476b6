// What users name their files and folders, through a real run and the copy to the card:
// blanks and letters beyond Latin in file and folder names, and an output folder that is
// the card's own root.
#include "CardChoosing.h"

#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "encode/WindowRun.h"
#include "helpers/MediaCheck.h"
#include "helpers/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using moratest::Fixture;

namespace {

// The file's identity on the host: a file written anew, or replaced by a copy, gets
// another inode or another change time.
QString identityOf(const QString& hostPath)
{
    struct stat info {};
    if (::stat(QFile::encodeName(hostPath).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1 %2.%3").arg(info.st_ino).arg(info.st_ctim.tv_sec).arg(info.st_ctim.tv_nsec);
}

// A window with the card in E chosen through the scan, as the user chooses it.
struct CardRun {
    CardRun() : cards(run.prefix()) {}
    Form1& form() { return run.form(); }

    QString chooseCard() { return chooseCardInE(run, cards); }

    // Copies a fixture under the name into the host folder.
    static QString place(Fixture fixture, const QString& folder, const QString& name)
    {
        QDir().mkpath(folder);
        const QString target = folder + QLatin1Char('/') + name;
        if (!QFile::copy(moratest::mediaFixture(fixture), target))
            qFatal("cannot copy a fixture to %s", qPrintable(target));
        return target;
    }

    void selectAllListed()
    {
        for (int index = 0; index < form().File1->ListCount(); ++index)
            form().File1->setSelected(index, true);
    }

    RunWindow run{vidmoraConstants()};
    FakeCards cards;
};

} // namespace

class CardNamesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void namesWithBlanksAndOtherScriptsReachTheCard();
    void outputFolderOnTheCardRootIsLeftAsWritten();
};

void CardNamesTest::namesWithBlanksAndOtherScriptsReachTheCard()
{
    CardRun c;
    const QString card = c.chooseCard();
    // Folders and files named with blanks, accents, Cyrillic, Greek and CJK letters.
    const QString inFolder = QStringLiteral("Vidéos d'été/Ålesund и Αθήνα");
    const QString outFolder = QStringLiteral("Für die Karte 東京");
    const QString inHost = c.run.prefix().driveC(inFolder);
    const QString outHost = c.run.prefix().driveC(outFolder);
    QVERIFY(QDir().mkpath(outHost));
    const QStringList sources = {QStringLiteral("Ferien am Meer.avi"), QStringLiteral("Прогулка по парку.dat"),
                                 QStringLiteral("東京 の 夜.vob")};
    const Fixture fixtures[] = {Fixture::Avi, Fixture::VcdDat, Fixture::DvdVob};
    QList<QByteArray> sourceBytes;
    for (int i = 0; i < sources.size(); ++i)
        sourceBytes << fileBytes(CardRun::place(fixtures[i], inHost, sources[i]));

    c.form().File1->setPath(QStringLiteral("C:\\Vidéos d'été\\Ålesund и Αθήνα"));
    c.form().File2->setPath(QStringLiteral("C:\\Für die Karte 東京"));
    QCOMPARE(c.form().File1->ListCount(), 3);
    c.selectAllListed();
    c.run.clickStart();

    QCOMPARE(c.run.boxes().texts(), QStringList());
    const QStringList outputs = {QStringLiteral("Ferien am Meer.wmv"), QStringLiteral("Прогулка по парку.wmv"),
                                 QStringLiteral("東京 の 夜.wmv")};
    QStringList sortedOutputs = outputs;
    sortedOutputs.sort();
    QCOMPARE(filesIn(outHost, QDir::System), sortedOutputs);
    QCOMPARE(filesIn(card, QDir::System), sortedOutputs);
    for (const QString& name : outputs) {
        const QString written = outHost + QLatin1Char('/') + name;
        QCOMPARE(moratest::decodeErrors(written), QString());
        QVERIFY2(moratest::probeMedia(written).duration > 3.0, qPrintable(name));
        QCOMPARE(fileBytes(card + QLatin1Char('/') + name), fileBytes(written));
    }
    // The sources stay as they were, under their own names.
    for (int i = 0; i < sources.size(); ++i)
        QCOMPARE(fileBytes(inHost + QLatin1Char('/') + sources[i]), sourceBytes[i]);
}

void CardNamesTest::outputFolderOnTheCardRootIsLeftAsWritten()
{
    CardRun c;
    const QString card = c.chooseCard();
    CardRun::place(Fixture::Avi, c.run.inputFolder(), QStringLiteral("a clip.avi"));
    CardRun::place(Fixture::VcdDat, c.run.inputFolder(), QStringLiteral("b clip.dat"));
    c.form().File1->Refresh();
    c.run.select({QStringLiteral("a clip.avi"), QStringLiteral("b clip.dat")});
    // The outputs are written straight onto the card.
    c.form().File2->setPath(QStringLiteral("E:\\"));
    // Each output as the encoder left it, before the copy step.
    QHash<QString, QString> written;
    QObject::connect(c.form().Encoder.get(), &wm::WMEncoder::OnStateChange, &c.form(), [&](int state) {
        if (state == wm::WMENC_ENCODER_STOPPED)
            written.insert(c.form().Module1.strOutputFile, identityOf(card + QLatin1Char('/') + c.form().Module1.strOutputFile));
    });
    c.run.clickStart();

    // Each output is already where the copy would put it: nothing is copied onto itself,
    // nothing is reported, and no second copy or partial file appears.
    QCOMPARE(c.run.boxes().texts(), QStringList());
    QCOMPARE(filesIn(card, QDir::System), (QStringList{"a clip.wmv", "b clip.wmv"}));
    for (const QString name : {"a clip.wmv", "b clip.wmv"}) {
        const QString output = card + QLatin1Char('/') + name;
        QCOMPARE(moratest::decodeErrors(output), QString());
        QVERIFY2(moratest::probeMedia(output).duration > 3.0, qPrintable(name));
        // Not even rewritten with its own bytes.
        QVERIFY2(!written.value(name).isEmpty(), qPrintable(name));
        QCOMPARE(identityOf(output), written.value(name));
    }
    QCOMPARE(filesIn(c.run.outputFolder(), QDir::System), QStringList());
    QVERIFY(c.form().cmdStart->isEnabled());
    QVERIFY(!WindowRun::of(c.form()));
}

QTEST_MAIN(CardNamesTest)
#include "tst_cardnames.moc"
