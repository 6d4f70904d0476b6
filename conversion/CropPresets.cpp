/*
 * Holds the crop list in one static table, built on the first call, and looks margins up in it.
 */
#include "conversion/CropPresets.h"

QString cropPresetNone()
{
    return QStringLiteral("none");
}

const std::array<CropPreset, 7>& cropPresets()
{
    static const std::array<CropPreset, 7> presets{{
        {cropPresetNone(), std::nullopt},
        {QStringLiteral("Widescreen 1,67:1 (20%)"), 24},
        {QStringLiteral("Widescreen 1,78:1 (25%)"), 30},
        {QStringLiteral("Widescreen 1,85:1 (28%)"), 33},
        {QStringLiteral("Widescreen 2,20:1 (40%)"), 48},
        {QStringLiteral("Widescreen 2,40:1 (44%)"), 52},
        {QStringLiteral("custom"), std::nullopt},
    }};
    return presets;
}

std::optional<qint16> presetMargin(const QString& text)
{
    for (const CropPreset& preset : cropPresets()) {
        // The whole entry must match: "Widescreen 1,78:1 (25%)" gives 30, the same text with a
        // point for the comma gives nothing.
        if (preset.entry == text)
            return preset.margin;
    }
    return std::nullopt;
}
