#pragma once

#include <QString>

// Bytes as megabytes of 1,048,576 bytes, with exactly two decimals in the user's number
// format: 64,000,000 bytes -> "61.04" (or "61,04" where the comma is the decimal sign).
QString megabytesText(double bytes);

// The question the scan asks for a card: drive, label, sizes, and whether to copy to it.
QString cardQuestion(const QString& letter, const QString& volumeName, double totalBytes, double freeBytes);
