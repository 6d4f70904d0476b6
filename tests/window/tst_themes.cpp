// The window under the desktop's theme: every text readable on what it is drawn on under
// a light and a dark palette, the focus frames of the picture buttons seen on their own
// colours, and every control's text whole under a desktop that gives controls a larger
// font of their own.
#include "accessible/DarkPalette.h"
#include "app/Form1.h"
#include "app/accessible/Contrast.h"
#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "helpers/Programs.h"
#include "helpers/TestWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

QPalette lightPalette()
{
    return QApplication::style()->standardPalette();
}

// The highest contrast of any pixel of the area against the area's background colour: a
// line of text reaches its text colour in the middle of its strokes.
double inkContrast(const QImage& image, const QRect& area, const QColor& background)
{
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, Contrast::ratio(image.pixelColor(x, y), background));
    }
    return best;
}

} // namespace

class ThemesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setPalette(lightPalette()); }

    void everyTextReadsOnItsBackground_data();
    void everyTextReadsOnItsBackground();
    void fileListShowsReadableNames_data();
    void fileListShowsReadableNames();
    void pictureButtonsShowTheirFocus_data();
    void pictureButtonsShowTheirFocus();
    // Last: the fonts it gives the controls' kinds stay for the test program.
    void largerDesktopFontsLeaveTheTextWhole();
};

void ThemesTest::everyTextReadsOnItsBackground_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("opened");   // the option that opens the box is ticked
    // The lists and boxes take the window's own pale cyan (or the button face while
    // closed), the captions and options the palette's window.
    const struct {
        const char* control;
        bool opened;
    } rows[] = {
        {"File1", false}, {"Text3", false}, {"Text4", false}, {"txtMarkin", false}, {"txtMarkin", true},
        {"txtCropTop", true}, {"Combo1", false}, {"Label5", false}, {"Label9", false}, {"chkTrim", false},
        {"optTwoPass", false}, {"lblPassInfo", false}, {"frameOK", false}, {"txtTimer", false},
    };
    for (bool dark : {false, true}) {
        for (const auto& row : rows) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2%3").arg(dark ? "dark" : "light", row.control,
                                                                   row.opened ? " (open)" : "")))
                << dark << QString::fromLatin1(row.control) << row.opened;
        }
    }
}

void ThemesTest::everyTextReadsOnItsBackground()
{
    QFETCH(bool, dark);
    QFETCH(QString, control);
    QFETCH(bool, opened);
    QApplication::setPalette(dark ? moratest::darkPalette() : lightPalette());
    TestWindow window(vidmoraConstants());
    Form1& form = window.form();
    if (opened) {
        form.chkTrim->setChecked(true);
        form.chkCrop->setChecked(true);
    }
    QWidget* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    // The colours the toolkit draws the control's text with, and its background.
    QPalette::ColorRole text = QPalette::WindowText;
    QPalette::ColorRole background = QPalette::Window;
    QPalette palette = widget->palette();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        palette = area->viewport()->palette();
        text = QPalette::Text;
        background = QPalette::Base;
    } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)) {
        text = QPalette::Text;
        background = QPalette::Base;
    } else if (qobject_cast<QPushButton*>(widget)) {
        text = QPalette::ButtonText;
        background = QPalette::Button;
    }
    const QPalette::ColorGroup group = widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const double ratio = Contrast::ratio(palette.color(group, text), palette.color(group, background));
    QVERIFY2(ratio >= Contrast::forText, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                        .arg(palette.color(group, text).name(),
                                                             palette.color(group, background).name())
                                                        .arg(ratio, 0, 'f', 1)));
}

void ThemesTest::fileListShowsReadableNames_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ThemesTest::fileListShowsReadableNames()
{
    // As drawn: the names of the file list on its pale cyan (white on it under a dark
    // palette was 1.1:1).
    QFETCH(bool, dark);
    QApplication::setPalette(dark ? moratest::darkPalette() : lightPalette());
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    form.File1->addItem(QStringLiteral("VTS_01_1.VOB"));
    QTRY_VERIFY(form.File1->visualItemRect(form.File1->item(0)).height() > 0);
    const QImage drawn = form.File1->viewport()->grab().toImage();
    const QRect row = form.File1->visualItemRect(form.File1->item(0));
    const QColor background = form.File1->viewport()->palette().color(QPalette::Base);
    const double ratio = inkContrast(drawn, row.intersected(drawn.rect()), background);
    QVERIFY2(ratio >= Contrast::forText, qPrintable(QString::number(ratio, 'f', 1)));
}

void ThemesTest::pictureButtonsShowTheirFocus_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("button");
    for (bool dark : {false, true}) {
        for (const char* button : {"cmdInput", "cmdStart"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(dark ? "dark" : "light", button)))
                << dark << QString::fromLatin1(button);
    }
}

void ThemesTest::pictureButtonsShowTheirFocus()
{
    // The dotted frame of a picture button lies on the button's own colour (teal, beige),
    // not on the palette's window: the palette's text colour, white under a dark theme,
    // could not be seen on it.
    QFETCH(bool, dark);
    QFETCH(QString, button);
    QApplication::setPalette(dark ? moratest::darkPalette() : lightPalette());
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    form.cmdStart->setBackColor(QColor(236, 233, 216));
    auto* control = form.findChild<PictureButton*>(button);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Text4->setFocus();
    QTRY_VERIFY(form.Text4->hasFocus());
    const QImage plain = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    const QImage focused = control->grab().toImage();
    int marks = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor before = plain.pixelColor(x, y);
            const QColor now = focused.pixelColor(x, y);
            if (before != now && Contrast::ratio(before, now) >= Contrast::forMarks)
                ++marks;
        }
    }
    // A dotted frame round the button shows about half of its pixels.
    QVERIFY2(marks >= control->width() / 2, qPrintable(QString::number(marks)));
}

void ThemesTest::largerDesktopFontsLeaveTheTextWhole()
{
    // A desktop theme gives entry fields, lists, labels and buttons fonts of their own;
    // the window, of a fixed size, keeps its own type size so that no text is cut (the
    // profile list's entry grew out of its box).
    const QFont large(QStringLiteral("DejaVu Sans"), 18);
    for (const char* kind : {"QComboLineEdit", "QComboBox", "QLineEdit", "QLabel", "QCheckBox", "QRadioButton",
                             "QPushButton", "QAbstractItemView", "QListView", "QPlainTextEdit"})
        QApplication::setFont(large, kind);
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    form.frameTimer->setVisible(true);
    QStringList cut;
    for (QWidget* control : form.centralWidget()->findChildren<QWidget*>()) {
        const bool showsText = qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control)
                               || qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control);
        if (!showsText || !control->isVisibleTo(&form) || qobject_cast<PictureButton*>(control))
            continue;
        const int lineHeight = control->fontMetrics().height();
        if (lineHeight > control->height() + 2)
            cut << QStringLiteral("%1 (%2 px text in %3 px)").arg(control->objectName()).arg(lineHeight).arg(control->height());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    QVERIFY(form.Combo1->lineEdit()->fontMetrics().height() <= form.Combo1->lineEdit()->height() + 2);
}

QTEST_MAIN(ThemesTest)
#include "tst_themes.moc"
