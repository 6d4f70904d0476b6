#pragma once

// Typing into the option boxes of the window, and their values as the tests compare them.

#include "helpers/TestFiles.h"
#include "helpers/TestWindow.h"
#include "helpers/UserClicks.h"

#include <QString>
#include <optional>

class QLineEdit;

// Types into a box key by key; '\b' stands for the backspace key.
void typeKeys(QLineEdit* box, const QString& keys);

// A value as the tests compare it: its decimal text, or "" when empty.
QString valueText(const std::optional<qint16>& value);
