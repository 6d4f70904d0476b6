// Cropping: the check box, the preset list and the four margin boxes.
#include "OptionsTyping.h"

#include "app/controls/Colours.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// The order counts: preset_data picks entries by index, and tickingOpensThePresetList compares the
// whole list with the combo box.
const QStringList PresetEntries{
    QStringLiteral("none"),
    QStringLiteral("Widescreen 1,67:1 (20%)"),
    QStringLiteral("Widescreen 1,78:1 (25%)"),
    QStringLiteral("Widescreen 1,85:1 (28%)"),
    QStringLiteral("Widescreen 2,20:1 (40%)"),
    QStringLiteral("Widescreen 2,40:1 (44%)"),
    QStringLiteral("custom"),
};

// One edge of the crop. Both pointers lead into the form, so a Margin is valid only as long as its
// form, and reading through value gives the state of that moment.
struct Margin {
    QLineEdit* box;
    OptionalInt16* value;
    // Begins with a space of its own. With no value the tool tip is therefore "remove " directly
    // followed by " pixels at top", with two spaces between the words.
    QString ending;
};

QList<Margin> margins(Form1& form)
{
    return {
        {form.txtCropTop, &form.varCropTop, QStringLiteral(" pixels at top")},
        {form.txtCropBottom, &form.varCropBottom, QStringLiteral(" pixels at bottom")},
        {form.txtCropLeft, &form.varCropLeft, QStringLiteral(" pixels at left")},
        {form.txtCropRight, &form.varCropRight, QStringLiteral(" pixels at right")},
    };
}

// The names here stand in the same order as the list from margins(), so a position in one is valid
// in the other. The edge must be one of these four in lower case, as at() needs an index within
// the list.
Margin margin(Form1& form, const QString& edge)
{
    const QStringList edges{QStringLiteral("top"), QStringLiteral("bottom"), QStringLiteral("left"),
                            QStringLiteral("right")};
    return margins(form).at(edges.indexOf(edge));
}

// Opens the drop-down list and clicks the entry, as the user chooses a preset.
bool chooseFromList(QComboBox* combo, const QString& entry)
{
    const int index = combo->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    // The list ignores a release that follows its opening too closely (a double click).
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // visualRect() answers in the coordinates of the viewport, so the move and the click below go
    // to the viewport and not to the view itself.
    const QPoint at = view->visualRect(view->model()->index(index, combo->modelColumn())).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A choice closes the list. If it is still open when the wait runs out, the click chose
    // nothing and the caller gets false.
    return QTest::qWaitFor([view] { return !view->window()->isVisible(); });
}

// The same choice without opening the list: select the entry and report it chosen.
bool pickEntry(QComboBox* combo, const QString& entry)
{
    const int index = combo->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices by the user, so the
    // signal is sent by hand. The index is set first, so that a slot reading the current entry
    // finds the new one.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return true;
}

} // namespace

// Each test function builds its own window, so no tick or margin carries over from one data row to
// the next.
class CropTest : public QObject {
    Q_OBJECT

private slots:
    void tickingOpensThePresetList();
    void preset_data();
    void preset();
    void tickingAgainKeepsTheValues();
    void typedText_data();
    void typedText();
    void keyboardGoesOnWhereTheListWas_data();
    void keyboardGoesOnWhereTheListWas();
};

void CropTest::tickingOpensThePresetList()
{
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    QVERIFY(!form.Combo2->isVisible());

    clickIndicator(form.chkCrop);

    QVERIFY(form.Combo2->isVisible());
    QStringList entries;
    for (int i = 0; i < form.Combo2->count(); ++i)
        entries << form.Combo2->itemText(i);
    QCOMPARE(entries, PresetEntries);
    // The prompt is no entry of the list, as the comparison above shows; it is only the text
    // displayed until something is chosen.
    QCOMPARE(form.Combo2->currentText(), QStringLiteral("select cropping values"));
    // While the list is open the boxes are hidden but already enabled and in the entry colour, so
    // visibility and enabling are checked apart.
    for (const Margin& m : margins(form)) {
        QVERIFY(!m.box->isVisible());
        QVERIFY(m.box->isEnabled());
        QCOMPARE(BackColor(m.box), Colours::Entry);
        QCOMPARE(m.box->toolTip(), QStringLiteral("remove ") + m.ending);
        QVERIFY(!m.value->has_value());
    }
}

// One expected text serves all four edges. Only "none" takes the tick away; "custom" empties the
// margins too but leaves them open for typing.
void CropTest::preset_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("margin");   // "" for empty
    QTest::addColumn<bool>("cropStaysOn");

    QTest::newRow("none") << PresetEntries[0] << "" << false;
    QTest::newRow("1,67:1") << PresetEntries[1] << "24" << true;
    QTest::newRow("1,78:1") << PresetEntries[2] << "30" << true;
    QTest::newRow("1,85:1") << PresetEntries[3] << "33" << true;
    QTest::newRow("2,20:1") << PresetEntries[4] << "48" << true;
    QTest::newRow("2,40:1") << PresetEntries[5] << "52" << true;
    QTest::newRow("custom") << PresetEntries[6] << "" << true;
}

void CropTest::preset()
{
    QFETCH(QString, entry);
    QFETCH(QString, margin);
    QFETCH(bool, cropStaysOn);

    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    // Margins of 7 everywhere first, so that every preset has something to replace.
    clickIndicator(form.chkCrop);
    QVERIFY(chooseFromList(form.Combo2, QStringLiteral("custom")));
    for (const Margin& m : margins(form))
        typeKeys(m.box, QStringLiteral("7"));
    // Choosing "custom" has closed the list for good, and only a fresh tick brings it back: the
    // first click unticks, the second ticks again with the sevens still held.
    clickIndicator(form.chkCrop);
    clickIndicator(form.chkCrop);
    QVERIFY(form.Combo2->isVisible());

    QVERIFY(chooseFromList(form.Combo2, entry));

    QVERIFY(!form.Combo2->isVisible());
    QCOMPARE(form.chkCrop->isChecked(), cropStaysOn);
    for (const Margin& m : margins(form)) {
        QVERIFY(m.box->isVisible());
        QCOMPARE(m.box->text(), margin);
        // The box and the number behind it are checked separately. An empty margin must hold no
        // value at all: a stored 0 would read "0" and fail against "".
        QCOMPARE(valueText(*m.value), margin);
        QCOMPARE(m.box->isEnabled(), cropStaysOn);
        QCOMPARE(BackColor(m.box), cropStaysOn ? Colours::Entry : Colours::ButtonFace());
        // The "none" and "custom" rows have no number to name, so their tool tips are not compared
        // here. A preset row expects, for example, "remove 24 pixels at top".
        if (!margin.isEmpty())
            QCOMPARE(m.box->toolTip(), QStringLiteral("remove ") + margin + m.ending);
    }
}

void CropTest::tickingAgainKeepsTheValues()
{
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    clickIndicator(form.chkCrop);
    QVERIFY(chooseFromList(form.Combo2, QStringLiteral("Widescreen 1,85:1 (28%)")));

    clickIndicator(form.chkCrop);

    QVERIFY(!form.chkCrop->isChecked());
    QVERIFY(!form.Combo2->isVisible());
    // Unticking turns the boxes grey and clears their tool tips, but both the text and the value
    // stay at 33.
    for (const Margin& m : margins(form)) {
        QVERIFY(m.box->isVisible());
        QVERIFY(!m.box->isEnabled());
        QCOMPARE(BackColor(m.box), Colours::ButtonFace());
        QCOMPARE(m.box->toolTip(), QString());
        QCOMPARE(m.box->text(), QStringLiteral("33"));
        QCOMPARE(valueText(*m.value), QStringLiteral("33"));
    }

    clickIndicator(form.chkCrop);

    QVERIFY(form.Combo2->isVisible());
    // The list comes back with its prompt rather than the preset chosen before, and the count
    // shows that a second opening does not add the entries again.
    QCOMPARE(form.Combo2->currentText(), QStringLiteral("select cropping values"));
    QCOMPARE(form.Combo2->count(), PresetEntries.size());
    for (const Margin& m : margins(form)) {
        QVERIFY(!m.box->isVisible());
        QVERIFY(m.box->isEnabled());
        QCOMPARE(BackColor(m.box), Colours::Entry);
        QCOMPARE(m.box->toolTip(), QStringLiteral("remove 33") + m.ending);
        // The hidden boxes still hold 33: ticking alone changes no margin, only a choice from the
        // list does.
        QCOMPARE(valueText(*m.value), QStringLiteral("33"));
    }
}

void CropTest::typedText_data()
{
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("keys");            // '\b' is the backspace key
    QTest::addColumn<QStringList>("valueAfterEachKey");
    QTest::addColumn<QString>("text");

    // Unlike trimming, a margin stays empty until its box holds a number.
    const struct {
        const char* name;
        QString keys;
        // One value for each key, backspaces included. "15\b\b" gives 1, 15, 1 and 1: the last
        // backspace empties the box, but the margin keeps the last number it had.
        QStringList values;
        // What the box shows at the end, which may differ from the value. "40000" stays in the box
        // although it is above 32767, the most a qint16 holds, so the value remains at 4000.
        QString text;
    } cases[] = {
        {"15 key by key", "15", {"1", "15"}, "15"},
        {"emptied key by key", "15\b\b", {"1", "15", "1", "1"}, ""},
        {"minus turns round", "-5", {"", "5"}, "5"},
        {"minus ten", "-10", {"", "1", "10"}, "10"},
        {"letter after a number", "7a", {"7", "7"}, "7a"},
        {"half goes to even", withLocaleDecimals("2.5", QLocale()), {"2", "2", "2"}, withLocaleDecimals("2.5", QLocale())},
        {"beyond 16 bits", "40000", {"4", "40", "400", "4000", "4000"}, "40000"},
        {"no number at all", "x", {""}, "x"},
    };
    // Four edges with eight cases each make 32 rows, named like "left: minus ten".
    for (const char* edge : {"top", "bottom", "left", "right"}) {
        for (const auto& c : cases)
            QTest::addRow("%s: %s", edge, c.name) << edge << c.keys << c.values << c.text;
    }
}

void CropTest::typedText()
{
    QFETCH(QString, edge);
    QFETCH(QString, keys);
    QFETCH(QStringList, valueAfterEachKey);
    QFETCH(QString, text);

    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    clickIndicator(form.chkCrop);
    // The boxes are hidden until an entry is chosen. pickEntry() spares each row the double-click
    // wait of chooseFromList(), whose real click preset() covers.
    QVERIFY(pickEntry(form.Combo2, QStringLiteral("custom")));
    const Margin m = margin(form, edge);
    m.box->setFocus();

    QStringList values;
    // The keys go in singly so that the value can be read after each one; a single call with the
    // whole text would show only the last.
    for (QChar key : keys) {
        typeKeys(m.box, QString(key));
        values << valueText(*m.value);
    }

    QCOMPARE(values, valueAfterEachKey);
    QCOMPARE(m.box->text(), text);
    // The tool tip follows the value and not the text: after "15\b\b" the box is empty, yet the
    // tip still says "remove 1 pixels at top".
    QCOMPARE(m.box->toolTip(), QStringLiteral("remove ") + valueAfterEachKey.last() + m.ending);
    for (const Margin& other : margins(form)) {
        // margins() builds a new list at each call, so the edge under test is recognised by its
        // box pointer. The other three must not have received a value.
        if (other.box != m.box)
            QVERIFY(!other.value->has_value());
    }
}

// The class declaration above is all that main and the moc file need, so the two members defined
// below may follow them.
QTEST_MAIN(CropTest)
#include "tst_crop.moc"

void CropTest::keyboardGoesOnWhereTheListWas_data()
{
    QTest::addColumn<QString>("entry");
    // Compared with objectName() of the focused widget, so these texts must match the object names
    // set in the form.
    QTest::addColumn<QString>("focus");
    // "custom" leaves the four margins to be typed: the keyboard is at the first, not past
    // them on reset. "none" unticks crop, which has the focus then.
    QTest::newRow("custom") << PresetEntries[6] << "txtCropTop";
    QTest::newRow("a widescreen preset") << PresetEntries[2] << "txtCropTop";
    QTest::newRow("none") << PresetEntries[0] << "chkCrop";
}

void CropTest::keyboardGoesOnWhereTheListWas()
{
    QFETCH(QString, entry);
    QFETCH(QString, focus);
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    // Qt gives keyboard focus only within the active window; without this step hasFocus() and
    // focusWidget() below would not report the form's widgets.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.chkCrop->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.chkCrop, Qt::Key_Space);
    QVERIFY(form.Combo2->isVisible());
    // The way there is by keyboard alone: Space ticks the box and Tab moves on to the list that
    // has just appeared, so the list must come next in the tab order.
    QTest::keyClick(form.chkCrop, Qt::Key_Tab);
    QTRY_VERIFY(form.Combo2->hasFocus());

    // No drop-down opens here, so the focus is on the combo box itself when the choice hides it.
    // Qt would then pass the focus along the tab order, which is why the place it ends up is
    // checked.
    QVERIFY(pickEntry(form.Combo2, entry));

    QVERIFY(!form.Combo2->isVisible());
    // focusWidget() is null when nothing has the focus, so this check must come before the name is
    // read.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}
