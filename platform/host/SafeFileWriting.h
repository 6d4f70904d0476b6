#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Writing that never leaves a half-written file: the content goes to a temporary file in
// the destination's folder, which then replaces the destination in one rename. Failures
// throw PlatformError naming windowsPath, the destination as the user knows it.

void writeWholeFile(const QString& hostPath, const QByteArray& content, const QString& windowsPath);

// Copies hostSource to hostDestination, replacing it.
void copyWholeFile(const QString& hostSource, const QString& windowsSource,
                   const QString& hostDestination, const QString& windowsDestination);

// What a long copy asks as it goes, on the copying thread: whether to stop (before each
// piece) and the point after each piece written.
struct CopyWatch {
    std::function<bool()> cancelled;
    std::function<void(qint64 done, qint64 total)> pieceWritten;
};

// Copies hostSource to hostDestination piece by piece, replacing whatever the rename may
// replace; a copy that fails or is cancelled leaves the destination as it was.
void copyWholeFile(const QString& hostSource, const QString& windowsSource, const QString& hostDestination,
                   const QString& windowsDestination, const CopyWatch& watch);
