// The input list followed by the keyboard and by dragging, and Ctrl+A on a long list.
#include "files/FilesWindow.h"

#include "app/controls/FileListBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A window whose input list holds a.vob, b.vob, c.vob, d.vob in E:\In.
struct ListWindow {
    explicit ListWindow(const QStringList& names = {"c.vob", "a.vob", "d.vob", "b.vob"})
    {
        const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
        FilesWindow::makeFiles(hd + QStringLiteral("/In"), names);
        FilesWindow::makeFiles(hd + QStringLiteral("/Out"), {});
        form().File1->setPath(QStringLiteral("E:\\In"));
        form().File2->setPath(QStringLiteral("E:\\Out"));
    }
    Form1& form() { return window.form(); }
    QPoint centreOf(int index)
    {
        FileListBox* list = form().File1;
        list->scrollToItem(list->item(index));
        return list->visualItemRect(list->item(index)).center();
    }

    FilesWindow window;
};

// "Down", "Shift+Down", "Ctrl+Space" ...
QKeySequence keyOf(const QString& step)
{
    return QKeySequence::fromString(step);
}

void sendMove(QWidget* viewport, const QPoint& place)
{
    QMouseEvent move(QEvent::MouseMove, place, viewport->mapToGlobal(place), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

} // namespace

class ListKeysTest : public QObject {
    Q_OBJECT

private slots:
    void keysRunTheClickHandler_data();
    void keysRunTheClickHandler();
    void keyThatChangesNothingRunsNothing();
    void draggingRunsTheHandlerForEachChange();
    void clicksRunTheHandlerOnceEach();
    void ctrlAMarksFiveThousandFilesInOneStep();
};

void ListKeysTest::keysRunTheClickHandler_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text3");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sourceFile");

    QTest::newRow("Down moves the one selected entry") << 0 << QStringList{"Down"} << "b.vob" << 1 << "b.vob";
    QTest::newRow("End") << 0 << QStringList{"End"} << "d.vob" << 1 << "d.vob";
    // Each step of a growing selection adds the entry reached, as a Ctrl-click does.
    QTest::newRow("Shift+Down twice") << 0 << QStringList{"Shift+Down", "Shift+Down"} << "a.vob\nb.vob\nc.vob" << 3
                                      << "c.vob";
    QTest::newRow("Shift+End adds one line for the range") << 1 << QStringList{"Shift+End"} << "b.vob\nd.vob" << 3
                                                           << "d.vob";
    QTest::newRow("Ctrl+Down moves, Ctrl+Space adds") << 0 << QStringList{"Ctrl+Down", "Ctrl+Space"} << "a.vob\nb.vob"
                                                     << 2 << "b.vob";
}

void ListKeysTest::keysRunTheClickHandler()
{
    QFETCH(int, clicked);
    QFETCH(QStringList, keys);
    QFETCH(QString, text3);
    QFETCH(int, count);
    QFETCH(QString, sourceFile);

    ListWindow window;
    Form1& form = window.form();
    QTest::mouseClick(form.File1->viewport(), Qt::LeftButton, Qt::NoModifier, window.centreOf(clicked));
    form.Text4->clear();
    for (const QString& step : keys)
        QTest::keySequence(form.File1, keyOf(step));

    QCOMPARE(form.Text3->toPlainText(), text3);
    QCOMPARE(int(form.intCount), count);
    QCOMPARE(form.Module1.strSourceFile, sourceFile);
    QCOMPARE(form.Text4->toPlainText(), QStringLiteral("input directory: E:\\In\noutput directory: E:\\Out"));
}

void ListKeysTest::keyThatChangesNothingRunsNothing()
{
    ListWindow window;
    Form1& form = window.form();
    QTest::mouseClick(form.File1->viewport(), Qt::LeftButton, Qt::NoModifier, window.centreOf(0));
    form.Label5->setText(QStringLiteral("status"));
    form.Label5->show();

    // Up on the first entry moves nothing; Ctrl+Down moves the focus but not the selection.
    QTest::keyClick(form.File1, Qt::Key_Up);
    QTest::keyClick(form.File1, Qt::Key_Down, Qt::ControlModifier);

    QCOMPARE(form.Label5->text(), QStringLiteral("status"));
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("a.vob"));
}

void ListKeysTest::draggingRunsTheHandlerForEachChange()
{
    ListWindow window;
    Form1& form = window.form();
    QWidget* viewport = form.File1->viewport();
    form.Text3->setPlainText(QStringLiteral("old"));

    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, window.centreOf(0));
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("a.vob"));
    sendMove(viewport, window.centreOf(1));
    sendMove(viewport, window.centreOf(2));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, window.centreOf(2));

    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("a.vob\nb.vob\nc.vob"));
    QCOMPARE(int(form.intCount), 3);
    QCOMPARE(form.Module1.strSourceFile, QStringLiteral("c.vob"));
}

void ListKeysTest::clicksRunTheHandlerOnceEach()
{
    ListWindow window;
    Form1& form = window.form();
    QWidget* viewport = form.File1->viewport();
    // A click on the one selected entry changes no selection and is still a click.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, window.centreOf(0));
    form.Text3->setPlainText(QStringLiteral("typed"));
    form.Label5->setText(QStringLiteral("status"));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, window.centreOf(0), 600);
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("a.vob"));
    QCOMPARE(form.Label5->text(), QString());

    // Each Ctrl-click adds one line: the selection changing is not a second run.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, window.centreOf(1), 600);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, window.centreOf(2), 600);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, window.centreOf(2), 600);
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("a.vob\nb.vob\nc.vob\nc.vob"));
    QCOMPARE(int(form.intCount), 2);
}

void ListKeysTest::ctrlAMarksFiveThousandFilesInOneStep()
{
    QStringList names;
    for (int i = 0; i < 5000; ++i)
        names.append(QStringLiteral("clip%1.vob").arg(i, 4, 10, QLatin1Char('0')));
    ListWindow window(names);
    Form1& form = window.form();
    QCOMPARE(form.File1->ListCount(), 5000);
    QTest::mouseClick(form.File1->viewport(), Qt::LeftButton, Qt::NoModifier, window.centreOf(0));
    form.Label5->setText(QStringLiteral("status"));
    QSignalSpy steps(form.File1->selectionModel(), &QItemSelectionModel::selectionChanged);

    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(form.File1, Qt::Key_A, Qt::ControlModifier);
    // One selection step (below) is what keeps it quick; the bound is only far beyond the
    // few milliseconds that step takes, short of a walk through the entries one by one.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));

    QCOMPARE(form.File1->selectedItems().size(), 5000);
    QCOMPARE(steps.count(), 1);
    // Ctrl+A runs no click: the selection log, the count and the status line stay.
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("clip0000.vob"));
    QCOMPARE(int(form.intCount), 1);
    QCOMPARE(form.Label5->text(), QStringLiteral("status"));
}

QTEST_MAIN(ListKeysTest)
#include "tst_listkeys.moc"
