#pragma once

#include "app/WindowState.h"

#include <QString>

class QLineEdit;

// The number boxes of the trim and crop options share one way of reading their text.
namespace NumberEntry {

enum class WhenEmpty { StayEmpty, BecomeZero };

// Reads the box's text into value as a signed 16-bit number. A text that is no such
// number leaves the value as it was. A negative number is turned round: the box is
// given its absolute value, which runs the box's change handler again, and the value
// is read anew from that text. Never throws and never shows a message.
void readBox(QLineEdit& box, OptionalInt16& value, WhenEmpty whenEmpty);

// "remove " + value + ending; an empty value adds nothing.
QString removeTip(const OptionalInt16& value, const QString& ending);

} // namespace NumberEntry
