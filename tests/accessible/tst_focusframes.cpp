// Focus frames that can be seen: the frame a control shows while it has the keyboard
// focus stands out at least 3:1 from what it is drawn on, under a light and a dark
// palette, and a focused push button is told from a default one.
#include "app/accessible/Contrast.h"
#include "app/accessible/FocusFrameStyle.h"
#include "accessible/DarkPalette.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QtTest>

namespace {

// The pixels where `focused` differs from `plain` by at least 3:1: the marks the focus
// added that can be told from what was drawn there before.
int marksStandingOut(const QImage& focused, const QImage& plain)
{
    int found = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const QColor now = focused.pixelColor(x, y);
            const QColor before = plain.pixelColor(x, y);
            if (now != before && Contrast::ratio(now, before) >= Contrast::forMarks)
                ++found;
        }
    }
    return found;
}

// A window of the control and a neighbour that can take the focus from it.
struct Shown {
    QDialog window;
    QPushButton* other = new QPushButton(QStringLiteral("OK"));

    explicit Shown(QWidget* control)
    {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(control);
        row->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the window did not become active");
    }
};

QImage picture(QWidget* control)
{
    control->repaint();
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The focus given by the keyboard, as Tab gives it.
void focusByKeyboard(QWidget* control)
{
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
}

} // namespace

class FocusFramesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Over the desktop's style (Fusion here, on a desktop without a theme).
        QApplication::setStyle(new FocusFrameStyle);
    }
    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

    void focusFrameStandsOut_data();
    void focusFrameStandsOut();
    void focusedButtonIsToldFromTheDefaultOne_data();
    void focusedButtonIsToldFromTheDefaultOne();
    void frameColourStandsOutOnAnyBackground_data();
    void frameColourStandsOutOnAnyBackground();
};

void FocusFramesTest::focusFrameStandsOut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("dark");
    for (const char* kind : {"check box", "option button", "push button"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, light").arg(QLatin1String(kind)))) << kind << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, dark").arg(QLatin1String(kind)))) << kind << true;
    }
}

void FocusFramesTest::focusFrameStandsOut()
{
    QFETCH(QString, kind);
    QFETCH(bool, dark);
    if (dark)
        QApplication::setPalette(moratest::darkPalette());
    QWidget* control = nullptr;
    if (kind == QLatin1String("check box"))
        control = new QCheckBox(QStringLiteral("trim"));
    else if (kind == QLatin1String("option button"))
        control = new QRadioButton(QStringLiteral("2-pass encoding"));
    else
        control = new QPushButton(QStringLiteral("Cancel"));
    Shown shown(control);
    shown.other->setFocus();
    QTRY_VERIFY(shown.other->hasFocus());
    const QImage plain = picture(control);
    focusByKeyboard(control);
    const QImage focused = picture(control);
    // A frame round the control or its caption: a dotted line gives about half of the
    // pixels of its length.
    const int least = (control->width() < 60 ? control->width() : 40) / 2;
    const int marks = marksStandingOut(focused, plain);
    QVERIFY2(marks >= least, qPrintable(QStringLiteral("%1 pixels stand out 3:1, %2 wanted").arg(marks).arg(least)));
}

void FocusFramesTest::focusedButtonIsToldFromTheDefaultOne_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void FocusFramesTest::focusedButtonIsToldFromTheDefaultOne()
{
    // The folder dialog: OK is its default button; Tab gives Cancel the focus. The frame
    // of the focus must not look like the frame of the default.
    QFETCH(bool, dark);
    if (dark)
        QApplication::setPalette(moratest::darkPalette());
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    Shown shown(cancel);
    shown.other->setFocus();
    QTRY_VERIFY(shown.other->hasFocus());
    cancel->setDefault(true);
    const QImage asDefault = picture(cancel);
    cancel->setDefault(false);
    shown.other->setDefault(true);
    focusByKeyboard(cancel);
    const QImage asFocused = picture(cancel);
    const int marks = marksStandingOut(asFocused, asDefault);
    QVERIFY2(marks >= cancel->width() / 2, qPrintable(QString::number(marks)));
}

void FocusFramesTest::frameColourStandsOutOnAnyBackground_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light window") << QColor(239, 239, 239) << QColor(0, 0, 0);
    QTest::newRow("dark window") << QColor(53, 53, 53) << QColor(255, 255, 255);
    // A palette whose text colour does not stand out on its own window.
    QTest::newRow("grey text on grey") << QColor(128, 128, 128) << QColor(150, 150, 150);
    QTest::newRow("white text on pale cyan") << QColor(192, 255, 255) << QColor(255, 255, 255);
}

void FocusFramesTest::frameColourStandsOutOnAnyBackground()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QStyleOption option;
    option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    option.palette.setColor(QPalette::Window, background);
    option.palette.setColor(QPalette::WindowText, text);
    const QColor frame = FocusFrameStyle::frameColour(option, nullptr);
    QVERIFY2(Contrast::ratio(frame, background) >= Contrast::forMarks, qPrintable(frame.name()));
}

QTEST_MAIN(FocusFramesTest)
#include "tst_focusframes.moc"
