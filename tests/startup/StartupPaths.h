/*
 * Defines the Windows paths and the download address as inline constants, one definition shared by
 * the sources that include them. programFolder has to stay above the two settings paths, which are
 * built from it when they are initialised, in order of definition.
 */
#pragma once

// The places and addresses the start-up tests name, as Windows paths on the test prefix.

#include "helpers/Programs.h"
#include "helpers/TestFiles.h"
#include "helpers/TestWindow.h"

#include <QString>

inline const QString programFolder = QStringLiteral("C:\\Program Files\\Vidmora");
inline const QString vidmoraSettings = programFolder + QStringLiteral("\\profile.txt");
inline const QString sonmoraSettings = programFolder + QStringLiteral("\\profile2.txt");
inline const QString engineFile =
    QStringLiteral("C:\\Program Files\\Windows Media Components\\Encoder\\WMEncEng.dll");
inline const QString browserProgram = QStringLiteral("C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE");
inline const QString downloadAddress =
    QStringLiteral("http://www.microsoft.com/downloads/details.aspx?FamilyID=5691ba02-e496-465a-bba9-b2f1182cdf24"
                   "&displaylang=en");
