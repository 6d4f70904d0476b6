#include "options/NumberEntry.h"

#include "conversion/NumberConversions.h"
#include "platform/PlatformError.h"

#include <QLineEdit>
#include <cstdlib>

namespace NumberEntry {

namespace {

// A failed conversion keeps the last number the box held, so that a half-typed or
// emptied box does not wipe a value that was given.
void convertInto(const QLineEdit& box, OptionalInt16& value)
{
    try {
        value = NumberConversions::textToInt16(box.text());
    } catch (const PlatformError&) {
    }
}

} // namespace

void readBox(QLineEdit& box, OptionalInt16& value, WhenEmpty whenEmpty)
{
    convertInto(box, value);
    if (whenEmpty == WhenEmpty::BecomeZero && !value)
        value = 0;
    if (value && *value < 0) {
        // Worked out in int: the absolute value of -32768 does not fit the 16 bits,
        // its text then fails to convert and the value stays as it is.
        box.setText(QString::number(std::abs(int(*value))));
        convertInto(box, value);
    }
}

QString removeTip(const OptionalInt16& value, const QString& ending)
{
    return QStringLiteral("remove ") + (value ? QString::number(*value) : QString()) + ending;
}

} // namespace NumberEntry
