#pragma once

#include <QByteArray>
#include <QDir>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

// Small reads of host files and texts that many tests share.

// The names of the files in a host folder, hidden ones included, sorted by name; `also`
// adds kinds of entry to list (QDir::System for the tests that must see every entry a
// copy may leave).
QStringList filesIn(const QString& folder, QDir::Filters also = {});

// Every entry of a host folder, folders and hidden and system entries included, sorted by
// name: what a test sees when nothing a copy leaves behind may escape it.
QStringList everyEntryIn(const QString& folder);

// The whole content of a host file, or `whenMissing` when it cannot be read.
QByteArray contentOf(const QString& hostPath, const QByteArray& whenMissing = {});

// The whole content of a host file; throws std::runtime_error naming the file when it
// cannot be read, for fixture builders whose callers report the failure.
QByteArray readWholeFile(const QString& hostPath);

// Writes `data` as the whole content of a host file; throws std::runtime_error naming the
// file when it cannot be written whole.
void writeWholeFile(const QString& hostPath, const QByteArray& data);

// The fixture file at `path`, made by `make` the first time any test program asks for it.
// Test programs running side by side may ask at once: one takes the lock beside the file,
// makes it under the name `partial` and renames it when it is complete, so no program
// ever reads half a fixture; the others wait for the lock, however long the making takes.
// Throws std::runtime_error naming the file when it cannot be locked or kept; `make`
// throws its own failure.
QString madeOnce(const QString& path, const QString& partial, const std::function<void(const QString& partial)>& make);

// A number written with '.' as the locale writes it.
QString withLocaleDecimals(QString text, const QLocale& locale = QLocale::system());

// The settings file's usual eleven lines: the profile section and the profile, then the
// size-estimate, pass and first-run sections with their values.
QStringList settingsLines(const QString& profileKey, const QString& profileName, const QString& recalc,
                          const QString& pass, const QString& firstRun);

// The bytes of a settings file holding `lines`, each ended by CR LF as the program ends them.
QByteArray settingsBytes(const QStringList& lines);

// The bytes of a settings file of the usual eleven lines.
QByteArray settingsFileBytes(const QString& profileKey, const QString& profileName, const QString& recalc,
                             const QString& pass, const QString& firstRun);

// Writes a settings file of the usual eleven lines at a host path; a test that cannot
// lay out its settings stops.
void writeSettingsFile(const QString& hostPath, const QString& profileKey, const QString& profileName,
                       const QString& recalc, const QString& pass, const QString& firstRun);
