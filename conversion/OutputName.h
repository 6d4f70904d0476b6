#pragma once

#include <QString>

// The name of the output file that a source file of the run gets, without folder.
//
// The source's extension (the text after its last ".") is replaced, wherever "."
// and that extension occur in the name, by outputExtension, letter case counting:
// clip.mpg -> clip.wmv, a.mpg.mpg -> a.wmv.wmv, CLIP.MPG -> CLIP.wmv.
//
// An output must never be written over its own source. When the new name is the
// source's name (clip.wmv -> clip.wmv), the extension is replaced by altOutputSuffix
// instead (clip_2.wmv). When the output goes into the source's own folder, names that
// differ only in letter case count as the same name too, since Windows paths resolve
// ignoring case: CLIP.WMV would give CLIP.wmv, which is the source itself, so it
// becomes CLIP_2.wmv.
QString outputFileName(const QString& sourceFile, const QString& outputExtension, const QString& altOutputSuffix,
                       bool outputIntoSourceFolder);

// The names the output may take, in order, when a name is taken: number 1 is the name
// above, then come name_2, name_3, ... with the output extension. The numbering goes on
// from a name that already carries the alternative suffix: clip.mpg gives clip.wmv,
// clip_2.wmv, clip_3.wmv; clip.wmv gives clip_2.wmv, clip_3.wmv.
QString numberedOutputName(const QString& sourceFile, const QString& outputExtension, const QString& altOutputSuffix,
                           bool outputIntoSourceFolder, int number);

// Whether the first name the output may take (number 1 above) is already a numbered one,
// with the alternative suffix, because the plain name would be the source's own.
bool outputNameIsNumbered(const QString& sourceFile, const QString& outputExtension, const QString& altOutputSuffix,
                          bool outputIntoSourceFolder);

// Whether two Windows folders are the same folder: the same host folder through the
// drive map, or, when a folder cannot be resolved, the same path ignoring case.
class DriveMap;
bool sameFolder(const DriveMap& drives, const QString& folderA, const QString& folderB);

// folder + "\" + name, without doubling the separator of a drive root ("C:\").
QString pathInFolder(const QString& folder, const QString& name);
