// The card question's sizes: megabytes of 1,048,576 bytes, two decimals, in the user's
// number format.
#include "storage/CardQuestion.h"

#include <QLocale>
#include <QtTest>

class CardQuestionTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void megabytes_data();
    void megabytes();
    void question();
};

void CardQuestionTest::megabytes_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("shown");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("64,000,000 bytes") << english << 64000000.0 << "61.04";
    QTest::newRow("64,000,000 bytes, decimal comma") << german << 64000000.0 << "61,04";
    QTest::newRow("one megabyte") << english << 1048576.0 << "1.00";
    QTest::newRow("empty") << english << 0.0 << "0.00";
    // Halves go to the even neighbour.
    QTest::newRow("131,072 bytes, a half down") << english << 131072.0 << "0.12";
    QTest::newRow("64,094,208 bytes, a half down") << english << 64094208.0 << "61.12";
    QTest::newRow("393,216 bytes, a half up") << english << 393216.0 << "0.38";
    QTest::newRow("2 GB card, grouped") << english << 2000000000.0 << "1,907.35";
    QTest::newRow("2 GB card, grouped with points") << german << 2000000000.0 << "1.907,35";
}

void CardQuestionTest::megabytes()
{
    QFETCH(QLocale, locale);
    QFETCH(double, bytes);
    QLocale::setDefault(locale);
    QTEST(megabytesText(bytes), "shown");
}

void CardQuestionTest::question()
{
    QCOMPARE(cardQuestion(QStringLiteral("E"), QStringLiteral("CARD"), 64000000.0, 1048576.0 * 12.5),
             QStringLiteral("Drive: E\r\nVolumename: CARD\r\nTotal size: 61.04 MB\r\nFree space: 12.50 MB\r\n\r\n"
                            "Set this drive as output storage?"));
}

QTEST_GUILESS_MAIN(CardQuestionTest)
#include "tst_cardquestion.moc"
