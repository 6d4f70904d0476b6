#pragma once

#include <QString>
#include <array>
#include <optional>

// The entries of the crop list: "none", the widescreen shapes with the margin that
// takes their black bars off a 4:3 picture, and "custom".
struct CropPreset {
    QString entry;
    std::optional<qint16> margin;   // the same for all four edges; empty for "none" and "custom"
};

const std::array<CropPreset, 7>& cropPresets();

// The entry "none" of the list, which crops nothing.
QString cropPresetNone();

// The margin of the entry with that text, letter case counting; empty for a text that
// names no preset and for "none" and "custom".
std::optional<qint16> presetMargin(const QString& text);
