// mora_bench_window: how fast the real window answers the user, on the offscreen platform.
//
//   a click on the 15-minute DVD file in the input list, with "Calculate File Size" on:
//   the time until the click handler returns (the window answers again), the longest
//   stall of the event loop until the expected size appears, and that time; then the
//   same click again, when the length is known; and, for comparison, what reading the
//   length on the window's thread would have held it up;
//   Ctrl+A over 5,000 files: the time until the list shows them all selected.
//
// Usage: mora_bench_window --dvd HOSTPATH [--files N]
// Prints key=value lines; mora_bench runs it and reports them.

#include "app/BindingSteps.h"
#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "helpers/TestWindow.h"
#include "moraengine/MediaLength.h"
#include "platform/PlatformError.h"
#include "platform/host/FileSystemObject.h"
#include "helpers/TestPrefix.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

double msSince(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// The longest gap between ticks of a 5 ms timer while `until` is false: how long the
// window's event loop was held up at a time.
struct LoopWatch {
    LoopWatch()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double now = clock.nsecsElapsed() / 1e6;
            longestGap = qMax(longestGap, now - last);
            last = now;
        });
    }
    void start()
    {
        clock.start();
        last = 0;
        longestGap = 0;
        timer.start();
    }
    QTimer timer;
    QElapsedTimer clock;
    double last = 0;
    double longestGap = 0;
};

struct Options {
    QString dvd;
    int files = 5000;
};

Options parse(const QStringList& arguments)
{
    Options o;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--dvd"))
            o.dvd = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--files"))
            o.files = arguments[i + 1].toInt();
    }
    return o;
}

// A press and a release on the list's entry, delivered as the window system delivers them.
void clickAt(QWidget* viewport, const QPoint& place)
{
    const QPoint global = viewport->mapToGlobal(place);
    QMouseEvent press(QEvent::MouseButtonPress, place, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, place, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

int fail(const char* what)
{
    std::fprintf(stderr, "mora_bench_window: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());
    if (options.dvd.isEmpty() || !QFileInfo(options.dvd).isFile())
        return fail("usage: mora_bench_window --dvd HOSTPATH [--files N]");

    // The window as start-up leaves it: the file-system object and the system drive.
    TestWindow window(vidmoraConstants(), TestWindow::Start::Bare);
    const moratest::TestPrefix& prefix = window.prefix();
    Form1& form = window.form();
    prefix.installShippedProfiles();
    // The DVD file by a link in a folder of its own, so that the list shows it alone.
    const QString dvdFolder = prefix.driveC(QStringLiteral("DVD"));
    QDir().mkpath(dvdFolder);
    const QString dvdName = QStringLiteral("VTS_01_1.VOB");
    if (!QFile::link(QFileInfo(options.dvd).absoluteFilePath(), dvdFolder + QLatin1Char('/') + dvdName))
        return fail("the DVD file could not be linked");
    const QString manyFolder = prefix.driveC(QStringLiteral("Many"));
    QDir().mkpath(manyFolder);
    for (int i = 0; i < options.files; ++i) {
        QFile file(manyFolder + QStringLiteral("/clip%1.vob").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            return fail("the list's files could not be made");
    }

    try {
        form.Encoder = wm::CreateEncoder(prefix.drives(), prefix.systemDrive());
        form.objProfiles = form.Encoder->ProfileCollection();
    } catch (const PlatformError& e) {
        return fail(qPrintable(e.description()));
    }
    for (int i = 0; i < form.objProfiles->Count(); ++i) {
        if (form.objProfiles->Item(i)->Name() == QLatin1String("Rizuru ROR High CBR"))
            form.objProfile = form.objProfiles->Item(i);
    }
    if (!form.objProfile)
        return fail("the shipped profile is missing");
    form.File1->setPattern(vidmoraConstants().InputPattern);
    form.mnuRecalc->setChecked(true);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return fail("the window was not shown");

    // A click on the DVD file, its length not yet known.
    form.File1->setPath(QStringLiteral("C:\\DVD"));
    const QPoint entry = form.File1->visualItemRect(form.File1->item(0)).center();
    LoopWatch watch;
    watch.start();
    QElapsedTimer timer;
    timer.start();
    clickAt(form.File1->viewport(), entry);
    const double firstClick = msSince(timer);
    const bool shown = QTest::qWaitFor([&] { return !form.Label5->text().isEmpty(); }, 600000);
    const double figureAfter = msSince(timer);
    watch.timer.stop();
    std::printf("click_first_ms=%.1f\n", firstClick);
    std::printf("estimate_shown_ms=%.1f\n", shown ? figureAfter : -1.0);
    std::printf("loop_longest_gap_ms=%.1f\n", watch.longestGap);
    std::printf("estimate_text=%s\n", qPrintable(form.Label5->text()));

    // The same click again: the length is known.
    form.Label5->clear();
    timer.restart();
    clickAt(form.File1->viewport(), entry);
    std::printf("click_known_ms=%.1f\n", msSince(timer));

    // What a click cost while the length was read on the window's thread.
    timer.restart();
    moraengine::mediaLengthMilliseconds(QFile::encodeName(options.dvd).toStdString());
    std::printf("length_read_ms=%.1f\n", msSince(timer));

    // Ctrl+A over the long list.
    form.mnuRecalc->setChecked(false);
    timer.restart();
    form.File1->setPath(QStringLiteral("C:\\Many"));
    std::printf("list_fill_ms=%.1f\n", msSince(timer));
    std::printf("list_count=%d\n", form.File1->ListCount());
    clickAt(form.File1->viewport(), form.File1->visualItemRect(form.File1->item(0)).center());
    form.File1->setFocus();
    QCoreApplication::processEvents();
    timer.restart();
    QTest::keyClick(form.File1, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();   // the list's repaint
    std::printf("ctrl_a_ms=%.1f\n", msSince(timer));
    std::printf("ctrl_a_selected=%lld\n", static_cast<long long>(form.File1->selectedItems().size()));
    return 0;
}
