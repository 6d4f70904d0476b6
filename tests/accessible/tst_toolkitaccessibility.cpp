// The toolkit's controls as a screen reader reads them: entry boxes whole, drop-down
// lists with their entry, progress bars without actions that do nothing, check marks in
// menus, and the announcements that are held back.
#include "app/accessible/ToolkitAccessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <QtTest>

#include <memory>

namespace {

QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The text a screen reader speaks of a box on its focus, read the way Orca 43 reads it:
// it walks the text by runs of text attributes (to find each part's language), moving on
// to the end of each run or, for a run that ends where it starts, one character, and
// speaks the runs as far as the last run's end.
QString readByAttributeRuns(QAccessibleTextInterface* text)
{
    const int count = text->characterCount();
    int offset = 0;
    int spokenEnd = 0;
    while (offset < count) {
        int start = 0;
        int end = 0;
        text->attributes(offset, &start, &end);
        spokenEnd = end;
        offset = std::max(end, offset + 1);
    }
    return text->text(0, spokenEnd);
}

// A small window of controls, shown and active so that the focus moves as for a user.
struct Window {
    QWidget widget;
    QVBoxLayout* column = new QVBoxLayout(&widget);

    template <typename Control>
    Control* add(Control* control)
    {
        column->addWidget(control);
        return control;
    }

    void show()
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        QVERIFY(QTest::qWaitForWindowActive(&widget));
    }
};

// Whether the toolkit's announcement of that kind reaches the platform's bridge (the
// offscreen platform has no bridge to receive it; the end-to-end suite hears it there).
bool passes(QObject* object, QAccessible::Event type, int child = -1)
{
    // A caret's move and a selection come as events of their own kinds; the plain kind
    // refuses those types.
    std::unique_ptr<QAccessibleEvent> event;
    if (type == QAccessible::TextCaretMoved)
        event = std::make_unique<QAccessibleTextCursorEvent>(object, 0);
    else if (type == QAccessible::TextSelectionChanged)
        event = std::make_unique<QAccessibleTextSelectionEvent>(object, 0, 0);
    else
        event = std::make_unique<QAccessibleEvent>(object, type);
    if (child >= 0)
        event->setChild(child);
    return ToolkitAccessibility::wanted(event.get());
}

} // namespace

class ToolkitAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ToolkitAccessibility::install(); }

    void entryBoxIsReadWhole_data();
    void entryBoxIsReadWhole();
    void entryBoxEditsAsTyping();
    void hiddenPasswordIsNotRead();
    void dropDownListHasItsEntry();
    void dropDownListWithEntryFieldSpeaksThroughIt();
    void progressBarHasItsFigureAndNoActions();
    void checkMarkInAMenuIsToldUntickedToo();
    void listWithoutFocusDoesNotTakeTheFocus();
    void boxReachedByTabIsAnnouncedBeforeItsCaret();
};

void ToolkitAccessibilityTest::entryBoxIsReadWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a number of seconds") << "25";
    QTest::newRow("a profile's name") << "Rizuru ROR High CBR";
    QTest::newRow("one character") << "7";
    QTest::newRow("empty") << "";
}

void ToolkitAccessibilityTest::entryBoxIsReadWhole()
{
    QFETCH(QString, text);
    Window window;
    QLineEdit* box = window.add(new QLineEdit(text));
    QAccessibleInterface* accessible = accessibleOf(box);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QAccessibleTextInterface* shown = accessible->textInterface();
    QVERIFY(shown);
    QCOMPARE(shown->characterCount(), text.size());
    QCOMPARE(readByAttributeRuns(shown), text);
    QCOMPARE(accessible->text(QAccessible::Value), text);
    QVERIFY(accessible->state().editable);
}

void ToolkitAccessibilityTest::entryBoxEditsAsTyping()
{
    // A screen reader's or a voice control's editing reaches the box as typing does: a
    // validator refuses what it refuses from the keys, the selection is the box's.
    Window window;
    QLineEdit* box = window.add(new QLineEdit(QStringLiteral("12")));
    box->setValidator(new QIntValidator(0, 999, box));
    QAccessibleInterface* accessible = accessibleOf(box);
    accessible->setText(QAccessible::Value, QStringLiteral("abc"));
    QCOMPARE(box->text(), QStringLiteral("12"));
    accessible->setText(QAccessible::Value, QStringLiteral("345"));
    QCOMPARE(box->text(), QStringLiteral("345"));
    accessible->editableTextInterface()->insertText(3, QStringLiteral("6"));
    QCOMPARE(box->text(), QStringLiteral("3456"));
    QAccessibleTextInterface* text = accessible->textInterface();
    text->setSelection(0, 1, 3);
    QCOMPARE(box->selectedText(), QStringLiteral("45"));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(1, 3));
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
}

void ToolkitAccessibilityTest::hiddenPasswordIsNotRead()
{
    Window window;
    QLineEdit* box = window.add(new QLineEdit(QStringLiteral("secret")));
    box->setEchoMode(QLineEdit::Password);
    QAccessibleInterface* accessible = accessibleOf(box);
    QCOMPARE(accessible->textInterface()->text(0, 6), QString());
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("******"));
    QVERIFY(accessible->state().passwordEdit);
}

void ToolkitAccessibilityTest::dropDownListHasItsEntry()
{
    // Orca takes a box's value from its text where no selection interface gives it: the
    // entry shown is the box's text, and its one selection.
    Window window;
    auto* box = window.add(new QComboBox);
    box->addItems({QStringLiteral("CBR (constant bit rate)"), QStringLiteral("VBR (variable bit rate)")});
    ToolkitAccessibility::name(box, QStringLiteral("Mode"));
    QAccessibleInterface* accessible = accessibleOf(box);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Mode"));
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("CBR (constant bit rate)"));
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(readByAttributeRuns(text), QStringLiteral("CBR (constant bit rate)"));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(0, 23));
    QVERIFY(accessible->state().expandable && accessible->state().collapsed);
    // Its list is its child, named after it, and its action opens the list.
    QCOMPARE(accessible->childCount(), 1);
    QCOMPARE(accessible->child(0)->object(), box->view());
    QCOMPARE(accessible->child(0)->text(QAccessible::Name), QStringLiteral("Mode list"));
    window.show();
    accessible->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(accessible->state().expanded);
    box->hidePopup();
}

void ToolkitAccessibilityTest::dropDownListWithEntryFieldSpeaksThroughIt()
{
    // The crop presets: an editable box showing a prompt until a preset is chosen. Its name
    // is its own (the toolkit named it by the prompt); its text is its entry field's.
    Window window;
    auto* box = window.add(new QComboBox);
    box->setEditable(true);
    box->addItems({QStringLiteral("none"), QStringLiteral("custom")});
    box->setEditText(QStringLiteral("select cropping values"));
    ToolkitAccessibility::name(box, QStringLiteral("Crop presets"));
    QAccessibleInterface* accessible = accessibleOf(box);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Crop presets"));
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("select cropping values"));
    QVERIFY(accessible->state().editable);
    QVERIFY(!accessible->textInterface());
    QCOMPARE(accessible->childCount(), 2);
    QCOMPARE(accessible->child(1)->object(), box->lineEdit());
    QCOMPARE(accessible->indexOfChild(accessible->child(1)), 1);
    QCOMPARE(accessible->focusChild()->object(), box->lineEdit());
    QAccessibleTextInterface* entry = accessible->child(1)->textInterface();
    QVERIFY(entry);
    QCOMPARE(readByAttributeRuns(entry), QStringLiteral("select cropping values"));
}

void ToolkitAccessibilityTest::progressBarHasItsFigureAndNoActions()
{
    Window window;
    auto* bar = window.add(new QProgressBar);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setAccessibleName(QStringLiteral("Progress"));
    window.show();
    QAccessibleInterface* accessible = accessibleOf(bar);
    QCOMPARE(accessible->role(), QAccessible::ProgressBar);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Progress"));
    // The bus gives an object with a value Increase and Decrease, which a progress bar
    // cannot do; this one has no value to set and no actions at all.
    QVERIFY(!accessible->valueInterface());
    QVERIFY(!accessible->actionInterface() || accessible->actionInterface()->actionNames().isEmpty());
    bar->setValue(41);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Progress: 41 %"));
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("41 %"));
    // Its bare figure is not announced (the run tells it with what it measures); a control
    // with a value to read announces its value.
    QAccessibleValueChangeEvent barMoved(bar, 41);
    QVERIFY(!ToolkitAccessibility::wanted(&barMoved));
    auto* slider = window.add(new QSlider);
    QAccessibleValueChangeEvent sliderMoved(slider, 3);
    QVERIFY(ToolkitAccessibility::wanted(&sliderMoved));
}

void ToolkitAccessibilityTest::checkMarkInAMenuIsToldUntickedToo()
{
    // Orca said "Video checked" of a ticked item and only "Timer" of an unticked one.
    QMenu menu(QStringLiteral("Settings"));
    QAction* plain = menu.addAction(QStringLiteral("Storage Cards"));
    QAction* recalc = menu.addAction(QStringLiteral("Calculate File &Size"));
    recalc->setCheckable(true);
    QAccessibleInterface* list = accessibleOf(&menu);
    QCOMPARE(list->childCount(), 2);
    QAccessibleInterface* item = list->child(1);
    QCOMPARE(item->object(), recalc);
    QCOMPARE(item->role(), QAccessible::MenuItem);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Calculate File Size"));
    QVERIFY(item->state().checkable);
    QVERIFY(!item->state().checked);
    QCOMPARE(item->text(QAccessible::Description), QStringLiteral("not checked"));
    recalc->setChecked(true);
    QVERIFY(item->state().checked);
    QCOMPARE(item->text(QAccessible::Description), QString());
    // The menu finds it among its children: a screen reader drops an object its parent
    // does not count as a child.
    QCOMPARE(item->parent()->object(), &menu);
    QCOMPARE(list->indexOfChild(item), 1);
    // Pressed as the menu item is: it toggles through its own action.
    QSignalSpy triggered(recalc, &QAction::triggered);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(triggered.size(), 1);
    QVERIFY(!recalc->isChecked());
    // An item without a check mark is the toolkit's.
    QCOMPARE(list->child(0)->object(), plain);
    QCOMPARE(list->child(0)->text(QAccessible::Description), QString());
}

void ToolkitAccessibilityTest::listWithoutFocusDoesNotTakeTheFocus()
{
    // A list refilled while the keys act on another control (the editor's profile list
    // after Save) makes its new current row the focus of a screen reader, away from the
    // box the next key changes. Its focus is told only while it has the keyboard's.
    Window window;
    auto* list = window.add(new QListWidget);
    list->addItems({QStringLiteral("Rizuru ROR High CBR"), QStringLiteral("Rizuru ROR Low CBR")});
    auto* rate = window.add(new QComboBox);
    rate->addItems({QStringLiteral("44100 Hz"), QStringLiteral("48000 Hz")});
    window.show();
    rate->setFocus();
    QTRY_VERIFY(rate->hasFocus());
    list->setCurrentRow(1);
    QVERIFY(!passes(list, QAccessible::Focus, 1));
    QVERIFY(passes(rate, QAccessible::Focus));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QVERIFY(passes(list, QAccessible::Focus, 1));
}

void ToolkitAccessibilityTest::boxReachedByTabIsAnnouncedBeforeItsCaret()
{
    // Orca takes a box whose caret it hears of first for the focus, unannounced; the focus
    // announcement then tells it nothing new, and an empty box reached by Tab was silent.
    Window window;
    auto* before = window.add(new QLineEdit(QStringLiteral("1")));
    auto* box = window.add(new QLineEdit);
    window.show();
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    // Tab: the box's focus-in moves its caret before the toolkit announces its focus.
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QVERIFY(!passes(box, QAccessible::TextCaretMoved));
    QVERIFY(!passes(box, QAccessible::TextSelectionChanged));
    QVERIFY(passes(box, QAccessible::Focus));
    // Once its focus is told, its caret is told as the user moves it.
    QVERIFY(passes(box, QAccessible::TextCaretMoved));
    // And a caret held back is told again from the next turn of the event loop, should
    // no focus announcement come.
    QTest::keyClick(box, Qt::Key_Backtab);
    QVERIFY(before->hasFocus());
    QVERIFY(!passes(before, QAccessible::TextCaretMoved));
    QTRY_VERIFY(passes(before, QAccessible::TextCaretMoved));
}

QTEST_MAIN(ToolkitAccessibilityTest)
#include "tst_toolkitaccessibility.moc"
