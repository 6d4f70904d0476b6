/*
 * Works out the read-outs of one progress tick from encoder statistics, durations and clock
 * readings. progressTick passes workThrough an empty result to fill step by step; a PlatformError
 * from a division, a range check or absent output statistics stops the steps, and the fields
 * already set are returned. The order of the steps therefore decides what a failed tick still
 * delivers. animatedCaption stands apart and derives the next caption from the current one and the
 * title alone.
 */
#include "conversion/ProgressTick.h"

#include "conversion/NumberConversions.h"
#include "platform/PlatformError.h"

#include <algorithm>

using NumberConversions::clockText;
using NumberConversions::roundHalfEven;
using NumberConversions::toInt16;
using NumberConversions::toInt32;

namespace {

// The tool's integer division: a zero divisor is a failure of the tick, not infinity.
double divided(double numerator, double denominator)
{
    if (denominator == 0.0)
        throw PlatformError(QStringLiteral("Division by zero"));
    return numerator / denominator;
}

void workThrough(const ProgressTickInputs& in, ProgressTickTexts& out)
{
    // Steps 1 and 2. The size is a 32-bit figure: in 16 bits it would stop at 32 MB.
    const qint16 encodedSeconds = toInt16(10.0 * in.archive.ArchiveDuration());
    // Both figures are converted before either label is set, so an overflow in one leaves both
    // empty.
    const qint32 sizeKb = toInt32(10.0 * in.archive.ArchiveSize());
    out.label1 = QStringLiteral("Size: ") + QString::number(sizeKb) + QStringLiteral(" kB");
    out.label2 = QStringLiteral("Duration: ") + QString::number(encodedSeconds) + QStringLiteral(" s");

    // Step 3.
    if (!in.output)
        throw PlatformError(QStringLiteral("No output statistics"));
    const qint16 currentKbps = toInt16(in.output->CurrentBitRate / 1000.0);
    out.label3 = QStringLiteral("Current bit rate: ") + QString::number(currentKbps) + QStringLiteral(" Kbps");

    // Step 4.
    const qint32 percent =
        toInt32(roundHalfEven(roundHalfEven(divided(encodedSeconds, in.lngDuration) * 100.0, 1)));
    // Negative once more than lngDuration has been encoded: 300 - 310 is shown as -00:00:10.
    const qint32 mediaSecondsLeft = toInt32(double(in.lngDuration) - encodedSeconds);
    const QString mediaTimeLeft = clockText(mediaSecondsLeft);

    // Step 5.
    const double elapsed = double(in.clockNow - in.sngFileStart);
    // Time spent per encoded second, times the seconds still to encode: 30 s spent on 60 of 300
    // gives 0.5 * 240 = 120, or 00:02:00. With nothing encoded yet the division throws, and only
    // the first three labels are set.
    const double secondsLeft = divided(elapsed, encodedSeconds) * (in.dblPlayerDuration - encodedSeconds);

    // Step 6.
    out.label5 = QStringLiteral("Status: encoding");
    out.label15 = QStringLiteral("time left: ") + clockText(secondsLeft);
    // percent was rounded to one decimal first, which can tip it: 94 of 190 is 49.47, then 49.5,
    // then 50, where a single rounding would give 49.
    out.label17 = QString::number(percent) + QStringLiteral(" % complete");

    // Steps 7 and 8.
    if (percent == 0) {
        out.label5 = QStringLiteral("Status: reading...");
    } else if (in.recalc) {
        out.label14 = QString::number(toInt16(in.output->ReferenceBitRate / 1000.0));
        const qint16 referenceKbps = NumberConversions::textToInt16(*out.label14);
        // A duration above 32767 ends the tick here, with label14 set but label16 and progress
        // empty.
        const qint16 duration = toInt16(in.lngDuration);
        const double kilobytes = roundHalfEven(double(referenceKbps) * duration / 8.0);
        out.label16 = QStringLiteral("expected file size: ") + QString::number(qint64(kilobytes)) + QStringLiteral(" kB");
        if (kilobytes >= 1024.0) {
            // 128 Kbps over 600 s is 9600 kB, so the text above is replaced by 9.375 rounded to
            // 9.38 MB.
            const double megabytes = double(referenceKbps) * duration / 8192.0;
            out.label16 = QStringLiteral("expected file size: ") + NumberConversions::decimalText(megabytes, 2)
                          + QStringLiteral(" MB");
        }
    } else {
        out.label16 = QStringLiteral("file time left: ") + mediaTimeLeft;
    }

    // Step 9. The bar holds 0 to 100; a figure beyond shows as a full (or empty) bar.
    out.progress = std::clamp(percent, 0, 100);
    out.reachedEnd = true;
}

} // namespace

ProgressTickTexts progressTick(const ProgressTickInputs& inputs)
{
    ProgressTickTexts texts;
    try {
        workThrough(inputs, texts);
    } catch (const PlatformError&) {
        // The tick ends silently where it failed; what it has written so far stands.
    }
    return texts;
}

QString animatedCaption(const QString& caption, const QString& productTitle)
{
    const QString running = productTitle + QStringLiteral(" - running");
    if (caption == running)
        return running + QStringLiteral(" .");
    if (caption == running + QStringLiteral(" ."))
        return running + QStringLiteral(" ..");
    if (caption == running + QStringLiteral(" .."))
        return running + QStringLiteral(" ...");
    if (caption == running + QStringLiteral(" ..."))
        return running;
    return caption;
}
