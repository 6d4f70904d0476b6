#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// The command's writes to its standard output and error. Each is written whole, straight
// to the descriptor (a write that a signal interrupts goes on where it stopped), so that
// no line is lost or cut; the first failure is remembered for the command's exit status,
// since output that did not arrive (a full disk behind "> file") is a failure too.
void writeToStream(std::FILE* stream, const QByteArray& bytes);
void writeLineToStream(std::FILE* stream, const QString& line);

// The errno of the first write to stream that failed; 0 when none has.
int streamFailure(std::FILE* stream);
