// The window as a screen reader and a keyboard user meet it: names, roles and descriptions,
// announcements at a listener's pace, the way Tab goes, keys that press, and pictures drawn
// for the screen's density.
#include "app/Form1.h"
#include "app/controls/Accessibility.h"
#include "app/controls/ButtonPictures.h"
#include "app/controls/ClickLabel.h"
#include "app/controls/FileListBox.h"
#include "app/controls/OptionButton.h"
#include "app/controls/PictureButton.h"
#include "app/controls/ReadOutLabel.h"
#include "helpers/Programs.h"
#include "helpers/TestWindow.h"
#include "folderpicker/DirTree.h"
#include "folderpicker/Form9.h"
#include "folderpicker/ImageList.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtMath>
#include <QtTest>
#include <map>

namespace {

QElapsedTimer sinceStart;

// The window shown and active.
struct ShownWindow : TestWindow {
    explicit ShownWindow(const QString& program)
        : TestWindow(byTitle(program))
    {
        sinceStart.start();
        form().show();
        QApplication::setActiveWindow(&form());
    }
};

QAccessibleInterface* accessibleOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// The rightmost column of a picture with any ink in it, in the window's pixels.
qreal inkRight(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 40)
                return (x + 1) / picture.devicePixelRatio();
        }
    }
    return 0;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void controlsHaveNamesAndRoles_data();
    void controlsHaveNamesAndRoles();
    void everyControlActedOnIsNamed_data();
    void everyControlActedOnIsNamed();
    void passModeIsOneGroup();
    void spokenTextOfReadOuts_data();
    void spokenTextOfReadOuts();
    void readOutsAnnounceAtAListenersPace();
    void tabFollowsTheWindowsOrder_data();
    void tabFollowsTheWindowsOrder();
    void keysPressTheFocusedControl();
    void arrowsChooseThePassMode();
    void folderDialogButtonsAnswerReturn();
    void picturesAreDrawnForTheScreensDensity_data();
    void picturesAreDrawnForTheScreensDensity();
};

void AccessibilityTest::controlsHaveNamesAndRoles_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const struct {
        const char* control;
        QAccessible::Role role;
        const char* name;
        const char* description;   // a part of it; "" where none is asked for
    } rows[] = {
        {"cmdInput", QAccessible::Button, "input", "input-directory"},
        {"cmdOutput", QAccessible::Button, "output", "output-directory"},
        {"cmdStart", QAccessible::Button, "encode", "selected files"},
        {"cmdStop", QAccessible::Button, "stop", ""},
        {"cmdReset", QAccessible::Button, "reset", ""},
        {"File1", QAccessible::List, "Files", "Shift or Ctrl"},
        {"Text4", QAccessible::EditableText, "My Folders", ""},
        {"Text3", QAccessible::EditableText, "My Files", ""},
        {"Combo1", QAccessible::ComboBox, "Profile", ""},
        // Named by its name, not by the prompt its entry field shows.
        {"Combo2", QAccessible::ComboBox, "Crop presets", ""},
        {"optOnePass", QAccessible::RadioButton, "1-pass encoding", ""},
        {"optTwoPass", QAccessible::RadioButton, "2-pass encoding", ""},
        {"lblPassInfo", QAccessible::Button, "Pass mode information", "click for info"},
        {"chkTrim", QAccessible::CheckBox, "trim", ""},
        {"txtMarkin", QAccessible::EditableText, "trim start", "seconds removed at the start"},
        {"txtMarkout", QAccessible::EditableText, "trim end", "seconds removed at the end"},
        {"txtCropTop", QAccessible::EditableText, "crop top", "pixels removed at the top"},
        {"txtCropBottom", QAccessible::EditableText, "crop bottom", "pixels removed at the bottom"},
        {"chkAudio", QAccessible::CheckBox, "audio", "sound"},
        {"ProgressBar1", QAccessible::ProgressBar, "Progress", ""},
        {"txtTimer", QAccessible::EditableText, "start time", "hh:mm"},
        {"Label7", QAccessible::StaticText, "Output file", ""},
        {"Label1", QAccessible::StaticText, "Size", ""},
        {"Label2", QAccessible::StaticText, "Duration", ""},
        {"Label3", QAccessible::StaticText, "Bit rate", ""},
        {"Label17", QAccessible::StaticText, "Progress", ""},
        {"Label15", QAccessible::StaticText, "Time left", ""},
        {"Label5", QAccessible::StaticText, "Status", ""},
    };
    for (const QString& program : {QStringLiteral("Vidmora"), QStringLiteral("Sonmora")}) {
        for (const auto& row : rows) {
            const QString control = QString::fromLatin1(row.control);
            if (program == QLatin1String("Sonmora") && (control.startsWith(QLatin1String("txtCrop")) || control == "chkAudio"
                                                       || control == "Combo2"))
                continue;
            QTest::newRow(qPrintable(program + QLatin1Char(' ') + control))
                << program << control << int(row.role) << QString::fromLatin1(row.name)
                << QString::fromLatin1(row.description);
        }
    }
}

void AccessibilityTest::controlsHaveNamesAndRoles()
{
    QFETCH(QString, program);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    TestWindow window(byTitle(program));
    Form1& form = window.form();
    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QAccessibleInterface* accessible = accessibleOf(widget);
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QVERIFY2(accessible->text(QAccessible::Description).contains(description),
             qPrintable(accessible->text(QAccessible::Description)));
    if (accessible->role() == QAccessible::Button)
        QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

void AccessibilityTest::everyControlActedOnIsNamed_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Vidmora") << "Vidmora";
    QTest::newRow("Sonmora") << "Sonmora";
}

void AccessibilityTest::everyControlActedOnIsNamed()
{
    // Whatever takes the focus is acted on, and a screen reader must say what it is; the
    // timer panel is shown for the check, since its controls are hidden until asked for.
    QFETCH(QString, program);
    TestWindow window(byTitle(program));
    Form1& form = window.form();
    form.frameTimer->setVisible(true);
    if (form.Combo2)
        form.Combo2->setVisible(true);
    QStringList unnamed;
    int checked = 0;
    for (QWidget* widget : form.centralWidget()->findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&form) || widget->focusProxy()
            || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QWidget*>(widget->parent()) && qobject_cast<QComboBox*>(widget->parent()))
            continue;   // the line edit inside an editable combo box speaks through the box
        QAccessibleInterface* accessible = accessibleOf(widget);
        ++checked;
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()
            || accessible->role() == QAccessible::Client || accessible->role() == QAccessible::NoRole)
            unnamed << widget->objectName() + QLatin1Char('(') + QString::fromLatin1(widget->metaObject()->className())
                           + QLatin1Char(')');
    }
    QVERIFY(checked >= 15);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void AccessibilityTest::passModeIsOneGroup()
{
    TestWindow window(vidmoraConstants());
    Form1& form = window.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAccessibleInterface* one = accessibleOf(form.optOnePass);
    QAccessibleInterface* two = accessibleOf(form.optTwoPass);
    QVERIFY(one->parent() && two->parent());
    QCOMPARE(one->parent(), two->parent());
    QCOMPARE(one->parent()->role(), QAccessible::Grouping);
    QCOMPARE(one->parent()->text(QAccessible::Name), QStringLiteral("Pass mode"));
    // The group is as large as what it holds, not the whole window.
    const QRect group = one->parent()->rect();
    QVERIFY(group.contains(one->rect()) && group.contains(two->rect()));
    QVERIFY(group.width() < form.centralWidget()->width() / 2);
    // Its buttons keep the places they have in the window.
    QCOMPARE(form.optOnePass->mapTo(form.centralWidget(), QPoint(0, 0)), QPoint(twips(720), twips(3840)));
}

void AccessibilityTest::spokenTextOfReadOuts_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("nothing shown") << "Size" << "" << "Size";
    QTest::newRow("blanks only") << "Status" << "  " << "Status";
    QTest::newRow("names itself") << "Size" << "Size: 120 kB" << "Size: 120 kB";
    QTest::newRow("names itself in lower case") << "Time left" << "time left: 00:01:15" << "time left: 00:01:15";
    QTest::newRow("a bare figure") << "Progress" << "12 % complete" << "Progress: 12 % complete";
    QTest::newRow("a clock") << "Time of day" << "10:20:30" << "Time of day: 10:20:30";
    QTest::newRow("a drive with a colon") << "Storage card" << "E (CARD:)" << "Storage card: E (CARD:)";
    QTest::newRow("a path") << "Output file" << "File: C:\\Out\\a.wmv" << "File: C:\\Out\\a.wmv";
}

void AccessibilityTest::spokenTextOfReadOuts()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QTEST(ReadOutLabel::spokenText(caption, shown), "spoken");
}

void AccessibilityTest::readOutsAnnounceAtAListenersPace()
{
    ShownWindow window(QStringLiteral("Vidmora"));
    QVERIFY(QTest::qWaitForWindowExposed(&window.form()));
    auto* status = static_cast<ReadOutLabel*>(window.form().Label5);
    // What each announcement tells, and when it goes out.
    QList<std::pair<qint64, QString>> told;
    connect(&status->pacer(), &AnnouncementPacer::announced, this, [&] {
        told.append({sinceStart.elapsed(), accessibleOf(status)->text(QAccessible::Name)});
    });

    status->setText(QStringLiteral("Status: initializing encoder"));
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 5000);
    QCOMPARE(told.first().second, QStringLiteral("Status: initializing encoder"));

    // Three changes within the second: one more announcement when the second is over,
    // telling the last of them.
    status->setText(QStringLiteral("Status: reading..."));
    QTest::qWait(50);
    status->setText(QStringLiteral("Status: encoding"));
    QTest::qWait(50);
    status->setText(QStringLiteral("Status: ready"));
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 2, 5000);
    QCOMPARE(told.last().second, QStringLiteral("Status: ready"));
    QVERIFY2(told[1].first - told[0].first >= Accessibility::announcementPace.count() - 20,
             qPrintable(QString::number(told[1].first - told[0].first)));
    QVERIFY(!status->pacer().pending());

    // A text shown again as it was is not news; an emptied read-out is named by its caption.
    status->setText(QStringLiteral("Status: ready"));
    status->setText(QString());
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 3, 5000);
    QCOMPARE(told.last().second, QStringLiteral("Status"));
    // A hidden read-out says nothing: nobody sees it change.
    status->hide();
    status->setText(QStringLiteral("Status: unseen"));
    QTest::qWait(int(Accessibility::announcementPace.count()) + 200);
    QCOMPARE(told.size(), 3);
}

void AccessibilityTest::tabFollowsTheWindowsOrder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("Vidmora") << "Vidmora"
                             << QStringList{"cmdInput", "cmdOutput", "Text4", "File1", "Text3", "Combo1", "optTwoPass",
                                            "lblPassInfo", "chkAudio", "chkVideo", "chkCopytoStorage", "chkTrim",
                                            "chkCrop", "cmdReset", "cmdStart", "cmdStop", "cmdInput"};
    QTest::newRow("Sonmora") << "Sonmora"
                             << QStringList{"cmdInput", "cmdOutput", "Text4", "File1", "Text3", "Combo1", "optTwoPass",
                                            "lblPassInfo", "chkCopytoStorage", "chkTrim", "cmdReset", "cmdStart",
                                            "cmdStop", "cmdInput"};
}

void AccessibilityTest::tabFollowsTheWindowsOrder()
{
    // Disabled boxes (trim, crop) and the hidden timer panel are passed over; of the two
    // pass modes Tab stops at the selected one, the arrows move between them.
    QFETCH(QString, program);
    QFETCH(QStringList, order);
    ShownWindow window(program);
    QVERIFY(QTest::qWaitForWindowActive(&window.form()));
    window.form().cmdInput->setFocus(Qt::TabFocusReason);
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int step = 1; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // The line edit of an editable combo box stands for the box.
        if (focus && qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        visited << (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    QCOMPARE(visited, order);
}

void AccessibilityTest::keysPressTheFocusedControl()
{
    ShownWindow window(QStringLiteral("Vidmora"));
    QVERIFY(QTest::qWaitForWindowActive(&window.form()));
    Form1& form = window.form();
    // Buttons without a handler of their own here, so that a press starts nothing.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(form.cmdStop), static_cast<QAbstractButton*>(form.frameOK)}) {
        button->disconnect(&form);
        button->window()->show();
        form.frameTimer->setVisible(button == form.frameOK);
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicked.size(), 3);
    }
    form.frameTimer->setVisible(false);
    ClickLabel* info = form.lblPassInfo;
    info->disconnect(&form);
    info->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(info->hasFocus());
    QSignalSpy clicked(info, &ClickLabel::Click);
    QTest::keyClick(info, Qt::Key_Space);
    QTest::keyClick(info, Qt::Key_Return);
    QCOMPARE(clicked.size(), 2);
    // A screen reader's press reaches it too, once the request is answered.
    accessibleOf(info)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(clicked.size(), 3);
}

void AccessibilityTest::arrowsChooseThePassMode()
{
    ShownWindow window(QStringLiteral("Vidmora"));
    QVERIFY(QTest::qWaitForWindowActive(&window.form()));
    Form1& form = window.form();
    QSignalSpy onePass(form.optOnePass, &OptionButton::Click);
    form.optTwoPass->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.optTwoPass->hasFocus());
    QTest::keyClick(form.optTwoPass, Qt::Key_Up);
    QVERIFY(form.optOnePass->isChecked());
    QVERIFY(form.optOnePass->hasFocus());
    // Its handler ran: the pre-processing passes went with the second pass.
    QVERIFY(!onePass.isEmpty());
    QCOMPARE(form.intAudioPrePass, qint16(0));
    QVERIFY(!form.chkAudio->isEnabled());
    // Tab now stops at 1-pass, the option chosen; Down goes round to 2-pass again.
    QCOMPARE(form.optOnePass->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(form.optTwoPass->focusPolicy(), Qt::ClickFocus);
    QTest::keyClick(form.optOnePass, Qt::Key_Down);
    QVERIFY(form.optTwoPass->isChecked() && form.optTwoPass->hasFocus());
    QTest::keyClick(form.optTwoPass, Qt::Key_Down);
    QVERIFY(form.optOnePass->isChecked());
}

void AccessibilityTest::folderDialogButtonsAnswerReturn()
{
    // Return on the focused Cancel cancels: the dialog's OK is its default only while no
    // other button has the focus. Tab goes from the tree to Cancel, then to OK.
    ShownWindow window(QStringLiteral("Vidmora"));
    QVERIFY(QTest::qWaitForWindowActive(&window.form()));
    Form9 dialog(window.form());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_VERIFY(dialog.DirTree1->treeView()->hasFocus());
    QTest::keyClick(dialog.DirTree1->treeView(), Qt::Key_Tab);
    QTRY_VERIFY(dialog.cmd[1]->hasFocus());
    QTest::keyClick(dialog.cmd[1], Qt::Key_Tab);
    QTRY_VERIFY(dialog.cmd[0]->hasFocus());
    QTest::keyClick(dialog.cmd[0], Qt::Key_Backtab);
    QTRY_VERIFY(dialog.cmd[1]->hasFocus());
    QTest::keyClick(dialog.cmd[1], Qt::Key_Return);
    QCOMPARE(dialog.answer(), std::optional<QString>(window.services().programFolder));
    QVERIFY(dialog.isHidden());
}

void AccessibilityTest::picturesAreDrawnForTheScreensDensity_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("buttonWidth");   // in the window's pixels
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        const QString at = QStringLiteral(" at %1").arg(ratio);
        QTest::newRow(qPrintable("input" + at)) << "input" << ratio << twips(1092);
        QTest::newRow(qPrintable("output" + at)) << "output" << ratio << twips(1092);
        QTest::newRow(qPrintable("reset" + at)) << "reset" << ratio << twips(2172);
        QTest::newRow(qPrintable("encode" + at)) << "encode" << ratio << twips(2172);
        QTest::newRow(qPrintable("stop" + at)) << "stop" << ratio << twips(2172);
    }
}

void AccessibilityTest::picturesAreDrawnForTheScreensDensity()
{
    QFETCH(QString, picture);
    QFETCH(qreal, ratio);
    QFETCH(int, buttonWidth);
    const std::map<QString, PictureButton::Drawing> drawings{
        {"input", &ButtonPictures::input}, {"output", &ButtonPictures::output}, {"reset", &ButtonPictures::reset},
        {"encode", &ButtonPictures::encode}, {"stop", &ButtonPictures::stop}};
    const QPixmap drawn = drawings.at(picture)(ratio);
    // As many device pixels as the screen has, measured as the window measures.
    QCOMPARE(drawn.devicePixelRatio(), ratio);
    const QSizeF size = drawn.deviceIndependentSize();
    QVERIFY2(qAbs(size.width() - (buttonWidth > 100 ? 150 : 74)) < 1, qPrintable(QString::number(size.width())));
    QCOMPARE(drawn.width(), qCeil(size.width() * ratio));
    // The word ends inside the button, clear of its bevel, at every density.
    const qreal left = int((buttonWidth - size.width()) / 2);
    const qreal right = left + inkRight(drawn);
    QVERIFY2(right <= buttonWidth - 2, qPrintable(QStringLiteral("ink to %1 of %2").arg(right).arg(buttonWidth)));

    // The folder tree's node pictures too: drawn at the screen's size, not enlarged.
    const ImageList pictures;
    const QIcon node = pictures.icon(QStringLiteral("folder"), QStringLiteral("open"));
    const QSize wanted(qRound(16 * ratio), qRound(16 * ratio));
    QVERIFY(node.availableSizes().contains(wanted));
    QVERIFY(node.availableSizes(QIcon::Selected).contains(wanted));
    QCOMPARE(node.pixmap(QSize(16, 16), ratio).size(), wanted);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"

