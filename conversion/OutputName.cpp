#include "conversion/OutputName.h"

#include "platform/host/FileSystemObject.h"

namespace {

struct RuleName {
    QString name;
    bool alternative = false;   // the name carries the alternative suffix
};

RuleName ruleName(const QString& sourceFile, const QString& outputExtension, const QString& altOutputSuffix,
                  bool outputIntoSourceFolder)
{
    const qsizetype lastPoint = sourceFile.lastIndexOf(QLatin1Char('.'));
    if (lastPoint < 0) {
        // No extension to replace: the output extension is added, which also keeps the
        // output apart from its source.
        return {sourceFile + outputExtension, false};
    }
    const QString dottedExtension = sourceFile.mid(lastPoint);

    QString output = sourceFile;
    output.replace(dottedExtension, outputExtension, Qt::CaseSensitive);

    const Qt::CaseSensitivity clash = outputIntoSourceFolder ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (output.compare(sourceFile, clash) == 0) {
        // Replacing in the source's name gives the same as replacing in the result when
        // both are equal, and still finds ".WMV" when only the letter case differed.
        output = sourceFile;
        output.replace(dottedExtension, altOutputSuffix, Qt::CaseSensitive);
        return {output, true};
    }
    return {output, false};
}

} // namespace

QString outputFileName(const QString& sourceFile, const QString& outputExtension, const QString& altOutputSuffix,
                       bool outputIntoSourceFolder)
{
    return ruleName(sourceFile, outputExtension, altOutputSuffix, outputIntoSourceFolder).name;
}

QString numberedOutputName(const QString& sourceFile, const QString& outputExtension, const QString& altOutputSuffix,
                           bool outputIntoSourceFolder, int number)
{
    const RuleName rule = ruleName(sourceFile, outputExtension, altOutputSuffix, outputIntoSourceFolder);
    if (number <= 1)
        return rule.name;
    // The alternative suffix is the separator, the number 2 and the output extension ("_2.wmv").
    const QString separator = altOutputSuffix.left(altOutputSuffix.size() - outputExtension.size() - 1);
    const QString stem = rule.name.chopped(rule.alternative ? altOutputSuffix.size() : outputExtension.size());
    const int shown = rule.alternative ? number + 1 : number;
    return stem + separator + QString::number(shown) + outputExtension;
}

bool outputNameIsNumbered(const QString& sourceFile, const QString& outputExtension, const QString& altOutputSuffix,
                          bool outputIntoSourceFolder)
{
    return ruleName(sourceFile, outputExtension, altOutputSuffix, outputIntoSourceFolder).alternative;
}

bool sameFolder(const DriveMap& drives, const QString& folderA, const QString& folderB)
{
    if (const auto same = FileSystemObject(drives).SameFolder(folderA, folderB))
        return *same;
    auto plain = [](QString folder) {
        while (folder.endsWith(QLatin1Char('\\')))
            folder.chop(1);
        return folder;
    };
    return plain(folderA).compare(plain(folderB), Qt::CaseInsensitive) == 0;
}

QString pathInFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('\\') + name;
}
