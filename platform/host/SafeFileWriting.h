#pragma once

#include <QByteArray>
#include <QString>

// Writing that never leaves a half-written file: the content goes to a temporary file in
// the destination's folder, which then replaces the destination in one rename. Failures
// throw PlatformError naming windowsPath, the destination as the user knows it.

void writeWholeFile(const QString& hostPath, const QByteArray& content, const QString& windowsPath);

// Copies hostSource to hostDestination, replacing it.
void copyWholeFile(const QString& hostSource, const QString& windowsSource,
                   const QString& hostDestination, const QString& windowsDestination);
