#pragma once

#include "platform/encoder/EncoderBinding.h"

#include <QString>
#include <optional>

// The arithmetic and texts of one tick of the progress monitor, apart from the window
// so that it can be worked through with any statistics.
struct ProgressTickInputs {
    wm::ArchiveStatistics archive;
    // Empty when the encoder could not deliver its output statistics.
    std::optional<wm::OutputStatistics> output;
    qint32 lngDuration = 0;
    double dblPlayerDuration = 0.0;
    float sngFileStart = 0.0f;
    float clockNow = 0.0f;      // seconds since midnight when the tick runs
    bool recalc = false;        // "Calculate File Size" carries its check mark
};

// What a tick writes, in the order it writes it. A figure that cannot be worked out
// (a division by zero, a figure too large for its number) ends the tick there: that
// text and every later one stay empty, and the controls keep what they show.
struct ProgressTickTexts {
    std::optional<QString> label1;        // "Size: ..."
    std::optional<QString> label2;        // "Duration: ..."
    std::optional<QString> label3;        // "Current bit rate: ..."
    std::optional<QString> label5;        // "Status: encoding" or "Status: reading..."
    std::optional<QString> label15;       // "time left: ..."
    std::optional<QString> label17;       // "... % complete"
    std::optional<QString> label14;       // the reference bit rate between its two uses
    std::optional<QString> label16;       // expected size or media time left
    std::optional<int> progress;          // the percentage for the progress bar
    bool reachedEnd = false;              // the read-outs are shown and the caption may move on
};

ProgressTickTexts progressTick(const ProgressTickInputs& inputs);

// The next stage of the running caption: "<title> - running", then " .", " ..", " ...",
// and round again. Any other caption is returned unchanged.
QString animatedCaption(const QString& caption, const QString& productTitle);
