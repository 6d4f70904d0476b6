// Clicks and Ctrl+A in the input list, and the size-estimate menu item.
#include "files/FilesWindow.h"

#include "app/controls/FileListBox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Clicks an entry where the user would, with Ctrl or Shift held as the step says:
// "2" a plain click on entry 2, "c2" with Ctrl, "s2" with Shift.
void clickEntry(FileListBox* list, const QString& step)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString index = step;
    if (step.startsWith(QLatin1Char('c')))
        modifiers = Qt::ControlModifier;
    else if (step.startsWith(QLatin1Char('s')))
        modifiers = Qt::ShiftModifier;
    // Only a step with a letter in front loses its first character. What remains must be a number,
    // as toInt() turns anything else into 0 and the click would land on the first entry.
    if (modifiers != Qt::NoModifier)
        index = step.mid(1);
    QListWidgetItem* entry = list->item(index.toInt());
    // A failed QVERIFY leaves this helper only: the test is marked as failed, but its remaining
    // steps still run.
    QVERIFY(entry);
    // visualItemRect() is in viewport coordinates, so an entry scrolled out of view would have its
    // centre outside the viewport and the click would miss it.
    list->scrollToItem(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(entry).center());
}

// A window whose input list holds a.vob, b.vob, c.vob, d.vob in E:\In and whose output
// folder is E:\Out.
struct SelectionWindow {
    // The files are created out of order on purpose. The steps count on a.vob being entry 0 and
    // d.vob entry 3, so the list has to show them by name.
    SelectionWindow()
    {
        const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
        FilesWindow::makeFiles(hd + QStringLiteral("/In"), {"c.vob", "a.vob", "d.vob", "b.vob"});
        FilesWindow::makeFiles(hd + QStringLiteral("/Out"), {});
        form().File1->setPath(QStringLiteral("E:\\In"));
        form().File2->setPath(QStringLiteral("E:\\Out"));
    }
    Form1& form() { return window.form(); }

    FilesWindow window;
};

} // namespace

// Follows what a click in the input list leaves behind: the names in Text3, the number selected in
// intCount and the last clicked name in strSourceFile, besides the labels and the folder text.
// Each test builds its own window, so no selection or menu mark carries over from one to the next.
class FileSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void clickSequences_data();
    void clickSequences();
    void clickAddsToWhateverTheListHolds();
    void clickRewritesTheFolderText();
    void withoutRecalcTheStatusLineIsEmptiedAndHidden();
    void withRecalcAFailingEstimateLeavesTheStatusLineEmptyAndShown();
    void ctrlASelectsEverythingAndNothingElse();
    void ctrlAInAnEmptyListDoesNothing();
    void otherKeysAreNotActedUpon();
    void recalcMenuToggles();
    void fileNamedWithABackslashIsNotListed();
};

// The expected texts follow from the number selected after each click. With one selected, Text3 is
// replaced by the clicked name; with more, the clicked name is added as a line; with none, Text3
// stays. So 0, c1, c2, c1 gives a, then b, c and b again, as the last click deselects b.vob but
// still leaves two selected.
void FileSelectionTest::clickSequences_data()
{
    QTest::addColumn<QString>("textBefore");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text3");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sourceFile");

    QTest::newRow("one click") << "old" << QStringList{"0"} << "a.vob" << 1 << "a.vob";
    QTest::newRow("a second file with Ctrl") << "" << QStringList{"0", "c2"} << "a.vob\nc.vob" << 2 << "c.vob";
    QTest::newRow("three with Ctrl") << "" << QStringList{"1", "c0", "c3"} << "b.vob\na.vob\nd.vob" << 3 << "d.vob";
    QTest::newRow("Ctrl deselecting adds the name") << "" << QStringList{"0", "c1", "c2", "c1"}
                                                    << "a.vob\nb.vob\nc.vob\nb.vob" << 2 << "b.vob";
    // The second Ctrl click deselects c.vob and leaves a.vob selected, yet the text names c.vob:
    // with one left it takes the entry clicked, not the entry selected.
    QTest::newRow("back to one names the clicked entry") << "" << QStringList{"0", "c2", "c2"} << "c.vob" << 1 << "c.vob";
    QTest::newRow("nothing left selected keeps the list") << "" << QStringList{"0", "c0"} << "a.vob" << 0 << "a.vob";
    QTest::newRow("a plain click starts anew") << "" << QStringList{"0", "c1", "3"} << "d.vob" << 1 << "d.vob";
    // The range a.vob to c.vob counts as three, but only its clicked end is added; b.vob is
    // selected without being named.
    QTest::newRow("Shift adds one line for a range") << "" << QStringList{"0", "s2"} << "a.vob\nc.vob" << 3 << "c.vob";
    QTest::newRow("first Ctrl click on a fresh list") << "" << QStringList{"c2"} << "c.vob" << 1 << "c.vob";
}

void FileSelectionTest::clickSequences()
{
    QFETCH(QString, textBefore);
    QFETCH(QStringList, steps);
    QFETCH(QString, text3);
    QFETCH(int, count);
    QFETCH(QString, sourceFile);

    SelectionWindow window;
    Form1& form = window.form();
    form.Text3->setPlainText(textBefore);
    // The steps share one window, so each click builds on the selection and the text left by the
    // one before.
    for (const QString& step : steps)
        clickEntry(form.File1, step);

    QCOMPARE(form.Text3->toPlainText(), text3);
    QCOMPARE(int(form.intCount), count);
    QCOMPARE(form.Module1.strSourceFile, sourceFile);
}

void FileSelectionTest::clickAddsToWhateverTheListHolds()
{
    SelectionWindow window;
    Form1& form = window.form();
    form.Text3->setPlainText(QStringLiteral("typed"));
    // Selecting from code adds no names to Text3, but the two entries count at the next click:
    // with d.vob three are selected, so its name is added after "typed" instead of replacing it.
    form.File1->setSelected(0, true);
    form.File1->setSelected(1, true);
    clickEntry(form.File1, QStringLiteral("c3"));
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("typed\nd.vob"));
    QCOMPARE(int(form.intCount), 3);
}

void FileSelectionTest::clickRewritesTheFolderText()
{
    SelectionWindow window;
    Form1& form = window.form();
    // The paths are the ones the lists already have and only the labels differ from what a click
    // writes, so the comparison shows that the text was written anew.
    form.Text4->setPlainText(QStringLiteral("input: E:\\In\noutput: E:\\Out"));
    clickEntry(form.File1, QStringLiteral("1"));
    QCOMPARE(form.Text4->toPlainText(), QStringLiteral("input directory: E:\\In\noutput directory: E:\\Out"));
}

void FileSelectionTest::withoutRecalcTheStatusLineIsEmptiedAndHidden()
{
    SelectionWindow window;
    Form1& form = window.form();
    QVERIFY(!form.mnuRecalc->isChecked());
    // Both labels start filled and shown, so an empty, hidden Label5 and an untouched Label6 can
    // only be the work of the click.
    form.Label5->setText(QStringLiteral("expected file size: 720 kB"));
    form.Label5->show();
    form.Label6->setText(QStringLiteral("summary"));
    form.Label6->show();

    clickEntry(form.File1, QStringLiteral("0"));

    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isHidden());
    QVERIFY(form.Label6->isVisible());
}

void FileSelectionTest::withRecalcAFailingEstimateLeavesTheStatusLineEmptyAndShown()
{
    // No profile was ever chosen, so the estimate fails at its first step.
    SelectionWindow window;
    Form1& form = window.form();
    // trigger() goes through the menu item as a user's click does; the mark must be on before the
    // list is clicked, since the click is what starts the estimate.
    form.mnuRecalc->trigger();
    QVERIFY(form.mnuRecalc->isChecked());
    form.Label5->setText(QStringLiteral("old"));
    form.Label6->show();

    clickEntry(form.File1, QStringLiteral("2"));

    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isVisible());
    QVERIFY(form.Label6->isHidden());
    // overrideCursor() is null when no override is active, so a failed estimate must not leave a
    // wait cursor behind. The name in Text3 below shows that the failure does not stop the rest of
    // the click's work either.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("c.vob"));
}

void FileSelectionTest::ctrlASelectsEverythingAndNothingElse()
{
    SelectionWindow window;
    Form1& form = window.form();
    clickEntry(form.File1, QStringLiteral("1"));
    // Set after the click, because a click without the recalc mark empties this label.
    form.Label5->setText(QStringLiteral("status"));

    form.File1->setFocus();
    QTest::keyClick(form.File1, Qt::Key_A, Qt::ControlModifier);

    for (int i = 0; i < form.File1->ListCount(); ++i)
        QVERIFY(form.File1->Selected(i));
    // Ctrl+A selects all four entries but does not count as a click: the text, intCount and
    // FileName() still tell of b.vob alone. intCount is therefore the number at the last click,
    // not always the number selected now.
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("b.vob"));
    QCOMPARE(int(form.intCount), 1);
    QCOMPARE(form.Label5->text(), QStringLiteral("status"));
    QCOMPARE(form.File1->FileName(), QStringLiteral("b.vob"));
}

void FileSelectionTest::ctrlAInAnEmptyListDoesNothing()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    // The folder has a file, but readme.txt does not match the list's pattern, so the list is
    // empty although the folder is not.
    FilesWindow::makeFiles(hd + QStringLiteral("/Empty"), {"readme.txt"});
    form.File1->setPath(QStringLiteral("E:\\Empty"));
    QCOMPARE(form.File1->ListCount(), 0);
    form.Text3->setPlainText(QStringLiteral("kept"));

    form.File1->setFocus();
    QTest::keyClick(form.File1, Qt::Key_A, Qt::ControlModifier);

    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(int(form.intCount), 0);
}

void FileSelectionTest::otherKeysAreNotActedUpon()
{
    SelectionWindow window;
    Form1& form = window.form();
    clickEntry(form.File1, QStringLiteral("0"));
    // The handler is called directly, so the list's own handling of keys plays no part. Had either
    // key been taken for Ctrl+A, four entries would be selected instead of one.
    form.File1_KeyPress('a');
    form.File1_KeyPress(27);
    QCOMPARE(form.File1->selectedItems().size(), 1);
}

void FileSelectionTest::recalcMenuToggles()
{
    SelectionWindow window;
    Form1& form = window.form();
    // Text and visibility are set to a state that an estimate would change, so that the checks
    // after the menu click can tell that none was made.
    form.Label5->setText(QStringLiteral("status"));
    form.Label5->hide();
    form.Label6->show();
    QVERIFY(!form.mnuRecalc->isChecked());

    // The handler itself turns the mark over, once per click.
    form.mnuRecalc_Click();
    QVERIFY(form.mnuRecalc->isChecked());
    form.mnuRecalc_Click();
    QVERIFY(!form.mnuRecalc->isChecked());

    // A click on the menu item reaches that handler once: the mark is on.
    form.mnuRecalc->trigger();
    QVERIFY(form.mnuRecalc->isChecked());
    // Nothing is worked out at that moment.
    QCOMPARE(form.Label5->text(), QStringLiteral("status"));
    QVERIFY(form.Label5->isHidden());
    // The next click in the list works the size out (it fails without a profile, so the
    // status line is emptied) and shows the status line in place of the summary.
    clickEntry(form.File1, QStringLiteral("1"));
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isVisible());
    QVERIFY(form.Label6->isHidden());

    // A second click on the item takes the mark away, and the list no longer estimates.
    form.mnuRecalc->trigger();
    QVERIFY(!form.mnuRecalc->isChecked());
    form.Label5->setText(QStringLiteral("status"));
    // The estimating click above hid the summary; it is shown again so that the last check proves
    // this click leaves it alone.
    form.Label6->show();
    clickEntry(form.File1, QStringLiteral("2"));
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.Label5->isHidden());
    QVERIFY(form.Label6->isVisible());
}

void FileSelectionTest::fileNamedWithABackslashIsNotListed()
{
    // "a\\b.vob" would read as b.vob in the folder a, which holds a b.vob of its own.
    FilesWindow window;
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    // The first name is a single file whose name holds a backslash, which the host must allow; the
    // doubled one is only the C++ escape.
    FilesWindow::makeFiles(hd + QStringLiteral("/In"), {"a\\b.vob", "c.vob"});
    FilesWindow::makeFiles(hd + QStringLiteral("/In/a"), {"b.vob"});
    window.form().File1->setPath(QStringLiteral("E:\\In"));

    // Of the two files only c.vob may appear. The count comes first, so List(0) is not asked of an
    // empty list.
    QCOMPARE(window.form().File1->ListCount(), 1);
    QCOMPARE(window.form().File1->List(0), QStringLiteral("c.vob"));
}

// QTEST_MAIN sets up a QApplication, which the windows, clicks and cursor checks of these tests
// need.
QTEST_MAIN(FileSelectionTest)
#include "tst_fileselection.moc"
