#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Writing that never leaves a half-written file: the content goes to a hidden file in the
// destination's folder (FileAside), every write and the final sync checked, which then
// replaces the destination in one rename. Failures throw PlatformError naming windowsPath,
// the destination as the user knows it, and leave the old file whole.

// A destination that is a link keeps its link: the file it points to is replaced.
void writeWholeFile(const QString& hostPath, const QByteArray& content, const QString& windowsPath);

// Copies hostSource to hostDestination, replacing it; as writeWholeFile, a link at the
// destination is followed. A read-only destination is refused.
void copyWholeFile(const QString& hostSource, const QString& windowsSource,
                   const QString& hostDestination, const QString& windowsDestination);

// What a long copy asks as it goes, on the copying thread: whether to stop (before each
// piece) and the point after each piece written.
struct CopyWatch {
    std::function<bool()> cancelled;
    std::function<void(qint64 done, qint64 total)> pieceWritten;
};

enum class CopyEnd { Complete, Cancelled };

// Copies hostSource to hostDestination piece by piece, replacing whatever the rename may
// replace. A link at the destination is replaced by the copy as a link would be by any
// file: nothing is written through it, so nothing outside the destination's folder
// changes. A copy that fails (thrown) or is cancelled (returned) leaves the destination
// as it was.
CopyEnd copyWholeFile(const QString& hostSource, const QString& windowsSource, const QString& hostDestination,
                      const QString& windowsDestination, const CopyWatch& watch);
