// Trimming: the check box and the two number boxes, typed into key by key.
#include "OptionsTyping.h"

#include "app/controls/Colours.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// One number box with its value, and the opposite pair beside it, so that typedText() can run the
// same checks on either side. The pointers lead into the form, so the window must outlive this
// struct.
struct TrimBox {
    QLineEdit* box;
    OptionalInt16* value;
    QLineEdit* otherBox;
    OptionalInt16* otherValue;
    QString ending;
};

// Any text other than "start" is taken as the end box.
TrimBox trimBox(Form1& form, const QString& which)
{
    if (which == QLatin1String("start"))
        return {form.txtMarkin, &form.varMarkIn, form.txtMarkout, &form.varMarkOut, QStringLiteral(" seconds at start")};
    return {form.txtMarkout, &form.varMarkOut, form.txtMarkin, &form.varMarkIn, QStringLiteral(" seconds at end")};
}

} // namespace

class TrimTest : public QObject {
    Q_OBJECT

private slots:
    void tickingBeforeTyping();
    void typedText_data();
    void typedText();
    void untickingKeepsTextsAndValues();
    void audioProgramTrims();
};

void TrimTest::tickingBeforeTyping()
{
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    QVERIFY(!form.txtMarkin->isEnabled());

    clickIndicator(form.chkTrim);

    QVERIFY(form.chkTrim->isChecked());
    for (QLineEdit* box : {form.txtMarkin, form.txtMarkout}) {
        QVERIFY(box->isEnabled());
        QCOMPARE(BackColor(box), Colours::Entry);
        QCOMPARE(box->text(), QString());
    }
    // The two blanks are right: the number stands between "remove " and " seconds", and it is
    // empty as long as no value was given.
    QCOMPARE(form.txtMarkin->toolTip(), QStringLiteral("remove  seconds at start"));
    QCOMPARE(form.txtMarkout->toolTip(), QStringLiteral("remove  seconds at end"));
    QVERIFY(!form.varMarkIn && !form.varMarkOut);
}

void TrimTest::typedText_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("keys");            // '\b' is the backspace key
    // One value per key, backspaces included: "15\b\b" is four keys and needs four values.
    QTest::addColumn<QStringList>("valueAfterEachKey");
    QTest::addColumn<QString>("text");

    // The value and the text can part. Emptying the box keeps the last value, 1, and 40000 is
    // above the 32767 a signed 16-bit number can hold, so 4000 stays. A lone minus gives 0, then
    // "-5" becomes 5 in the box as well. Halves go to the even neighbour: 2.5 gives 2, 3.5 gives
    // 4. The decimal texts follow the default locale, both as typed and as expected.
    const struct {
        const char* name;
        QString keys;
        QStringList values;
        QString text;
    } cases[] = {
        {"15 key by key", "15", {"1", "15"}, "15"},
        {"emptied key by key", "15\b\b", {"1", "15", "1", "1"}, ""},
        {"minus turns round", "-5", {"0", "5"}, "5"},
        {"letter after a number", "7a", {"7", "7"}, "7a"},
        {"half goes to even below", withLocaleDecimals("2.5", QLocale()), {"2", "2", "2"}, withLocaleDecimals("2.5", QLocale())},
        {"half goes to even above", withLocaleDecimals("3.5", QLocale()), {"3", "3", "4"}, withLocaleDecimals("3.5", QLocale())},
        {"beyond 16 bits", "40000", {"4", "40", "400", "4000", "4000"}, "40000"},
        {"no number at all", "x", {"0"}, "x"},
        {"blanks around", " 12 ", {"0", "1", "12", "12"}, " 12 "},
    };
    // Nine cases on two boxes make eighteen rows, named like "start: no number at all".
    for (const char* which : {"start", "end"}) {
        for (const auto& c : cases)
            QTest::addRow("%s: %s", which, c.name) << which << c.keys << c.values << c.text;
    }
}

void TrimTest::typedText()
{
    QFETCH(QString, which);
    QFETCH(QString, keys);
    QFETCH(QStringList, valueAfterEachKey);
    QFETCH(QString, text);

    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    // The boxes are disabled until trimming is ticked, so this has to come before the typing.
    clickIndicator(form.chkTrim);
    const TrimBox trim = trimBox(form, which);
    trim.box->setFocus();

    QStringList values;
    // Keys go in one at a time and the value is read after each, so a wrong value in between is
    // caught even when the last one is right.
    for (QChar key : keys) {
        typeKeys(trim.box, QString(key));
        values << valueText(*trim.value);
    }

    QCOMPARE(values, valueAfterEachKey);
    QCOMPARE(trim.box->text(), text);
    // The tooltip follows the value, not the text: after "40000" it must say 4000.
    QCOMPARE(trim.box->toolTip(), QStringLiteral("remove ") + valueAfterEachKey.last() + trim.ending);
    // Only the edited box gets a value: the other still counts as never given.
    QVERIFY(!trim.otherValue->has_value());
    QCOMPARE(trim.otherBox->text(), QString());
}

void TrimTest::untickingKeepsTextsAndValues()
{
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    clickIndicator(form.chkTrim);
    typeKeys(form.txtMarkin, QStringLiteral("15"));
    typeKeys(form.txtMarkout, QStringLiteral("3"));

    // The second click unticks the box. Texts, values and tooltips must survive it; only the
    // enabled state and the background colour change.
    clickIndicator(form.chkTrim);

    QVERIFY(!form.chkTrim->isChecked());
    for (QLineEdit* box : {form.txtMarkin, form.txtMarkout}) {
        QVERIFY(!box->isEnabled());
        QCOMPARE(BackColor(box), Colours::ButtonFace());
    }
    QCOMPARE(form.txtMarkin->text(), QStringLiteral("15"));
    QCOMPARE(form.txtMarkout->text(), QStringLiteral("3"));
    QCOMPARE(form.txtMarkin->toolTip(), QStringLiteral("remove 15 seconds at start"));
    QCOMPARE(form.txtMarkout->toolTip(), QStringLiteral("remove 3 seconds at end"));
    QCOMPARE(valueText(form.varMarkIn), QStringLiteral("15"));
    QCOMPARE(valueText(form.varMarkOut), QStringLiteral("3"));

    // Typing into a disabled box does nothing.
    typeKeys(form.txtMarkin, QStringLiteral("9"));
    QCOMPARE(valueText(form.varMarkIn), QStringLiteral("15"));

    // Ticking again must bring back usable boxes with the earlier numbers, without anything being
    // typed anew.
    clickIndicator(form.chkTrim);

    for (QLineEdit* box : {form.txtMarkin, form.txtMarkout}) {
        QVERIFY(box->isEnabled());
        QCOMPARE(BackColor(box), Colours::Entry);
    }
    QCOMPARE(form.txtMarkin->toolTip(), QStringLiteral("remove 15 seconds at start"));
    QCOMPARE(form.txtMarkout->toolTip(), QStringLiteral("remove 3 seconds at end"));
}

// The same handling in the Sonmora window: "-8" loses its sign in the text as well as in the
// value.
void TrimTest::audioProgramTrims()
{
    TestWindow window(sonmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    clickIndicator(form.chkTrim);
    typeKeys(form.txtMarkin, QStringLiteral("-8"));
    typeKeys(form.txtMarkout, QStringLiteral("20"));

    QCOMPARE(form.txtMarkin->text(), QStringLiteral("8"));
    QCOMPARE(valueText(form.varMarkIn), QStringLiteral("8"));
    QCOMPARE(valueText(form.varMarkOut), QStringLiteral("20"));
    QCOMPARE(form.txtMarkout->toolTip(), QStringLiteral("remove 20 seconds at end"));
}

QTEST_MAIN(TrimTest)
#include "tst_trim.moc"
