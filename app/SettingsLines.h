#pragma once

// What the settings file's reader takes from the file, by line number alone: the
// section lines are there for a person reading the file, not for the program.

#include <QString>
#include <optional>

class TextStream;

struct SettingsValues {
    std::optional<QString> profileName;  // line 2, when the file has one
    QString recalc;                      // line 5, compared as text by the window
    qint16 pass = 0;                     // line 8; missing or no number reads as 0
    qint16 firstRun = 0;                 // line 11; likewise
};

// Reads the eleven lines step by step: a line that is missing or does not convert is
// skipped and leaves its value as above. A null stream (no file) gives the defaults.
SettingsValues readSettingsValues(TextStream* stream);
