// The settings file's reader over any bytes: the lines as the text stream splits them,
// then the values taken by line number.
#include "app/SettingsLines.h"
#include "platform/host/TextLines.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// A number line: missing reads as 0; a plain whole number of up to four digits (blanks
// around it allowed) is that number, whatever the locale. Other text is left to the
// conversion rules.
void checkNumberLine(qint16 value, const std::optional<QString>& line)
{
    static const QRegularExpression plain(QStringLiteral("^[ \\t]*([0-9]{1,4})[ \\t]*$"));
    if (!line) {
        if (value != 0)
            std::abort();
        return;
    }
    const QRegularExpressionMatch match = plain.match(*line);
    if (match.hasMatch() && value != match.captured(1).toShort())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = splitTextLines(content);
    LinesTextStream stream(lines, QStringLiteral("C:\\Program Files\\Vidmora\\profile.txt"));
    const SettingsValues values = readSettingsValues(&stream);
    const auto line = [&lines](int number) -> std::optional<QString> {
        return number <= lines.size() ? std::optional<QString>(lines.at(number - 1)) : std::nullopt;
    };
    // Whatever the file holds, every value comes from its own line: the profile name is line
    // 2 exactly (none without one), the size calculation line 5 as text, the pass line 8
    // and the first-run flag line 11 as numbers.
    if (values.profileName != line(2))
        std::abort();
    if (values.recalc != line(5).value_or(QString()))
        std::abort();
    checkNumberLine(values.pass, line(8));
    checkNumberLine(values.firstRun, line(11));
    return 0;
}
