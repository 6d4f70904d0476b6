// The storage-card scan and the copy check box on the real window, with cards as
// temporary folders mapped as removable drives.
#include "FakeCards.h"
#include "startup/StartupPaths.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

namespace {

// Builds the whole text of a scan question for an exact comparison. The sizes come in as ready
// strings, so a test can state the decimal sign it expects. All four values go into one arg call,
// so a "%1" inside a label would not be replaced in turn.
QString question(const QString& letter, const QString& label, const QString& total, const QString& free)
{
    return QStringLiteral("Drive: %1\r\nVolumename: %2\r\nTotal size: %3 MB\r\nFree space: %4 MB\r\n\r\n"
                          "Set this drive as output storage?")
        .arg(letter, label, total, free);
}

// A window whose file-system object gives E and G the sizes of real cards.
struct ScanWindow {
    explicit ScanWindow(const Deliverable& program = vidmoraConstants()) : window(program), cards(window.prefix())
    {
        // Takes the place of the window's file-system object before any scan runs, but reads the
        // same drives. Sizes are in bytes, total before free: the question shows 64000000 /
        // 1048576 as 61.04 MB.
        auto fso = std::make_unique<SizedDrivesFso>(window.drives());
        fso->setSizes('E', 64000000.0, 32000000.0);
        fso->setSizes('G', 128000000.0, 1048576.0);
        form().objFSO = std::move(fso);
    }
    Form1& form() { return window.form(); }
    ScriptedMessageBoxes& boxes() { return window.boxes(); }

    // A choice made earlier, to see what a scan keeps.
    void chooseEarlier()
    {
        // Set directly rather than through a scan, so a test can tell values left alone from
        // values written again. storageCard is not set here, and verifyEarlierChoiceKept does not
        // look at it.
        form().strStorage = QStringLiteral("X");
        form().Label12->setText(QStringLiteral("X (OLD:)"));
        form().chkCopytoStorage->setChecked(true);
        form().chkCopytoStorage->setText(QStringLiteral("copy to"));
        // Last, so that a test's list of messages starts with its own scan.
        boxes().clear();
    }
    // A failed QCOMPARE returns from this helper only and not from the test, so the tests call it
    // as their last step. The same goes for verifyNoCardChosen.
    void verifyEarlierChoiceKept()
    {
        QCOMPARE(form().strStorage, QStringLiteral("X"));
        QCOMPARE(form().Label12->text(), QStringLiteral("X (OLD:)"));
        QVERIFY(form().chkCopytoStorage->isChecked());
        QCOMPARE(form().chkCopytoStorage->text(), QStringLiteral("copy to"));
    }
    void verifyNoCardChosen()
    {
        QCOMPARE(form().strStorage, QString());
        QCOMPARE(form().Label12->text(), QString());
        QVERIFY(!form().chkCopytoStorage->isChecked());
        QCOMPARE(form().chkCopytoStorage->text(), QStringLiteral("copy"));
        QVERIFY(form().storageCard.isEmpty());
    }

    // Must stay above cards: members are built in the order they are declared, and cards is built
    // from window.prefix(). It also means cards is destroyed first.
    TestWindow window;
    FakeCards cards;
};

} // namespace

class StorageScanTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test and every data row, so the German row does not leave its
    // decimal comma to the tests that follow.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void noRemovableDrive();
    void readerWithoutCard();
    void noThenYesChoosesTheSecondCard_data();
    void noThenYesChoosesTheSecondCard();
    void yesEndsTheScan();
    void noForEveryCardClearsTheChoice();
    void emptyReaderIsSkipped();
    void tickingTheBox_data();
    void tickingTheBox();
    void untickingClearsTheChoice();
    void titleOfTheAudioProgram();
    void menuEntryScans();
    void volumeLabelIsShownAsText();
};

// With no removable drive the scan tells so in one box and leaves the earlier choice as it was.
void StorageScanTest::noRemovableDrive()
{
    ScanWindow w;
    w.chooseEarlier();
    w.form().mnuCheckStorageCards_Click();
    QCOMPARE(w.boxes().texts(), QStringList{QStringLiteral("No Storage Cards detected!")});
    QCOMPARE(w.boxes().boxes().first().buttons, MsgButtons::OK);
    w.verifyEarlierChoiceKept();
}

// A reader with nothing in it counts as a drive, so the message differs from the one for no drive
// at all; the earlier choice is kept here too.
void StorageScanTest::readerWithoutCard()
{
    ScanWindow w;
    w.cards.emptyReader('E');
    w.chooseEarlier();
    w.form().mnuCheckStorageCards_Click();
    QCOMPARE(w.boxes().texts(), QStringList{QStringLiteral("No Storage Cards inserted!")});
    w.verifyEarlierChoiceKept();
}

void StorageScanTest::noThenYesChoosesTheSecondCard_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("eTotal");
    QTest::addColumn<QString>("eFree");
    QTest::addColumn<QString>("gTotal");
    QTest::addColumn<QString>("gFree");
    // Bytes divided by 1048576, to two places: E has 64000000 and 32000000, G has 128000000 and
    // 1048576, which is exactly 1.00.
    QTest::newRow("decimal point") << QLocale(QLocale::English, QLocale::UnitedStates) << "61.04" << "30.52"
                                   << "122.07" << "1.00";
    QTest::newRow("decimal comma") << QLocale(QLocale::German, QLocale::Germany) << "61,04" << "30,52" << "122,07"
                                   << "1,00";
}

void StorageScanTest::noThenYesChoosesTheSecondCard()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, eTotal);
    QFETCH(QString, eFree);
    QFETCH(QString, gTotal);
    QFETCH(QString, gFree);
    // Set before the window exists, since a QLocale built by default takes the default of that
    // moment.
    QLocale::setDefault(locale);

    ScanWindow w;
    w.cards.insert('E', QStringLiteral("ECARD"));
    const QString gFolder = w.cards.insert('G', QStringLiteral("GCARD"));
    // Answers are used in the order queued: No goes to E, Yes to G.
    w.boxes().queueAnswer(MsgAnswer::No);
    w.boxes().queueAnswer(MsgAnswer::Yes);
    w.form().mnuCheckStorageCards_Click();

    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(w.boxes().texts(), (QStringList{question("E", "ECARD", eTotal, eFree), question("G", "GCARD", gTotal, gFree)}));
    for (const auto& box : w.boxes().boxes()) {
        QCOMPARE(box.title, QStringLiteral("Vidmora"));
        QCOMPARE(box.buttons, MsgButtons::YesNo);
    }
    Form1& form = w.form();
    QCOMPARE(form.strStorage, QStringLiteral("G"));
    QCOMPARE(form.Label12->text(), QStringLiteral("G (GCARD:)"));
    QVERIFY(form.chkCopytoStorage->isChecked());
    QCOMPARE(form.chkCopytoStorage->text(), QStringLiteral("copy to"));
    // What the letter named when it was chosen.
    QCOMPARE(form.storageCard.hostRoot, gFolder);
    QCOMPARE(form.storageCard.device, QStringLiteral("/dev/sdc1"));
}

// G holds a card as well, so a single question shows that Yes to E stops the scan.
void StorageScanTest::yesEndsTheScan()
{
    ScanWindow w;
    w.cards.insert('E', QStringLiteral("ECARD"));
    w.cards.insert('G', QStringLiteral("GCARD"));
    w.boxes().queueAnswer(MsgAnswer::Yes);
    w.form().mnuCheckStorageCards_Click();
    QCOMPARE(w.boxes().texts().size(), 1);
    QCOMPARE(w.form().strStorage, QStringLiteral("E"));
    QCOMPARE(w.form().Label12->text(), QStringLiteral("E (ECARD:)"));
}

void StorageScanTest::noForEveryCardClearsTheChoice()
{
    ScanWindow w;
    w.cards.insert('E', QStringLiteral("ECARD"));
    w.cards.insert('G', QStringLiteral("GCARD"));
    w.chooseEarlier();
    // Nothing is queued, so this answer serves both questions.
    w.boxes().setDefaultAnswer(MsgAnswer::No);
    w.form().mnuCheckStorageCards_Click();
    // Two questions and no closing message.
    QCOMPARE(w.boxes().texts().size(), 2);
    QVERIFY(w.boxes().texts().last().startsWith(QStringLiteral("Drive: G")));
    // Refusing every card clears the earlier choice, unlike a scan that finds no card to ask
    // about.
    w.verifyNoCardChosen();
}

void StorageScanTest::emptyReaderIsSkipped()
{
    ScanWindow w;
    w.cards.emptyReader('E');
    w.cards.insert('G', QStringLiteral("GCARD"));
    // No answer is queued: the default one counts as Yes, which is why G ends up chosen.
    w.form().mnuCheckStorageCards_Click();
    QCOMPARE(w.boxes().texts().size(), 1);
    QVERIFY(w.boxes().texts().first().startsWith(QStringLiteral("Drive: G\r\n")));
    QCOMPARE(w.form().strStorage, QStringLiteral("G"));
}

void StorageScanTest::tickingTheBox_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void StorageScanTest::tickingTheBox()
{
    QFETCH(bool, ticked);

    ScanWindow w;
    w.cards.insert('E', QStringLiteral("ECARD"));
    w.boxes().queueAnswer(ticked ? MsgAnswer::Yes : MsgAnswer::No);
    // click() ticks the box first and then sends its signals, as a user's click does. After No the
    // scan has to take the tick away again.
    w.form().chkCopytoStorage->click();

    // One scan, one question: ticking the box after the choice does not scan again.
    QCOMPARE(w.boxes().texts().size(), 1);
    QCOMPARE(w.form().chkCopytoStorage->isChecked(), ticked);
    if (ticked) {
        QCOMPARE(w.form().chkCopytoStorage->text(), QStringLiteral("copy to"));
        QCOMPARE(w.form().strStorage, QStringLiteral("E"));
        QCOMPARE(w.form().Label12->text(), QStringLiteral("E (ECARD:)"));
    } else {
        w.verifyNoCardChosen();
    }
}

void StorageScanTest::untickingClearsTheChoice()
{
    ScanWindow w;
    w.cards.insert('E', QStringLiteral("ECARD"));
    w.form().mnuCheckStorageCards_Click();
    QVERIFY(w.form().chkCopytoStorage->isChecked());
    // Forgets the question of the first scan, so the empty list below shows that unticking asks
    // nothing.
    w.boxes().clear();
    w.form().chkCopytoStorage->click();
    QCOMPARE(w.boxes().texts(), QStringList());
    w.verifyNoCardChosen();
}

void StorageScanTest::titleOfTheAudioProgram()
{
    // No drive is mapped, so the one box is the message that none was found; its title must follow
    // the program the window was built for.
    ScanWindow w(sonmoraConstants());
    w.form().mnuCheckStorageCards_Click();
    QCOMPARE(w.boxes().boxes().size(), 1);
    QCOMPARE(w.boxes().boxes().first().title, QStringLiteral("Sonmora"));
}

void StorageScanTest::menuEntryScans()
{
    ScanWindow w;
    w.cards.insert('E', QStringLiteral("ECARD"));
    // Goes through the menu action's signal, where the other tests call the handler directly.
    w.form().mnuCheckStorageCards->trigger();
    QCOMPARE(w.boxes().texts().size(), 1);
    QCOMPARE(w.form().strStorage, QStringLiteral("E"));
}

void StorageScanTest::volumeLabelIsShownAsText()
{
    ScanWindow w;
    // udev writes the "/" of a label as "\\x2f".
    w.cards.insert('E', QStringLiteral("<b>CARD<\\x2fb>"));
    w.boxes().queueAnswer(MsgAnswer::Yes);
    w.form().mnuCheckStorageCards_Click();
    QLabel* shown = w.form().Label12;
    QCOMPARE(shown->text(), QStringLiteral("E (<b>CARD</b>:)"));

    // It takes the room of those characters, not that of a bold CARD.
    auto needs = [shown](Qt::TextFormat format) {
        // Measures the same text in the same font under a given format, to have a size to compare
        // the real label with.
        QLabel label;
        label.setFont(shown->font());
        label.setTextFormat(format);
        label.setText(shown->text());
        return label.sizeHint();
    };
    // Checked first: if both formats needed the same room, the comparison after it would prove
    // nothing.
    QVERIFY(needs(Qt::PlainText) != needs(Qt::RichText));
    QCOMPARE(shown->sizeHint(), needs(Qt::PlainText));
}

QTEST_MAIN(StorageScanTest)
#include "tst_scan.moc"
