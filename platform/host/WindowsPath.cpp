#include "platform/host/WindowsPath.h"

namespace {

bool isDriveLetter(QChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isSeparator(QChar c)
{
    return c == '\\' || c == '/';
}

} // namespace

std::optional<WindowsPath> parseWindowsPath(const QString& path)
{
    if (path.size() < 2 || !isDriveLetter(path[0]) || path[1] != ':')
        return std::nullopt;

    WindowsPath parsed;
    parsed.letter = path[0].toUpper();
    qsizetype start = 2;
    while (start <= path.size()) {
        qsizetype end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const QString component = path.mid(start, end - start);
        if (component == QLatin1String("..")) {
            if (!parsed.components.isEmpty())
                parsed.components.removeLast();
        } else if (!component.isEmpty() && component != QLatin1String(".")) {
            parsed.components.append(component);
        }
        start = end + 1;
    }
    return parsed;
}

std::optional<QChar> driveLetterOfRoot(const QString& root)
{
    if (root.isEmpty() || root.size() > 3 || !isDriveLetter(root[0]))
        return std::nullopt;
    if (root.size() >= 2 && root[1] != ':')
        return std::nullopt;
    if (root.size() == 3 && !isSeparator(root[2]))
        return std::nullopt;
    return root[0].toUpper();
}
