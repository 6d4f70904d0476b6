// The Info and About boxes.
#include "app/Form1.h"

#include <QStringList>

void Form1::mnuInfo_Click()
{
    const bool video = isVideoProgram();
    const QStringList lines = {
        QStringLiteral("1. Select your input directory on hard-disk."),
        QStringLiteral("     Use input button and browse to directory"),
        video ? QStringLiteral("     that contains the dat, mpg or vob files.*")
              : QStringLiteral("     that contains the media files.*"),
        QStringLiteral("     Use output button to select directory"),
        video ? QStringLiteral("     where wmv files will be saved (optional).")
              : QStringLiteral("     where wma files will be saved (optional)."),
        QString(),
        QStringLiteral("2. Select the files to encode."),
        QStringLiteral("     Hold down Ctrl-key when selecting multiple files."),
        QStringLiteral("     Hold down Ctrl+A to select all files."),
        QString(),
        QStringLiteral("3. Click Encode button."),
        QStringLiteral("     Conversion takes place with selected profile.**"),
        QString(),
        video ? QStringLiteral("4. Copy wmv files to your Pocket PC.") : QStringLiteral("4. Copy wma files to your Pocket PC."),
        video ? QStringLiteral("     copy-feature will also copy the wmv file")
              : QStringLiteral("     copy-feature will also copy the wma file"),
        QStringLiteral("     to storage card reader after encoding has finished."),
        QString(),
        QStringLiteral("*   Accepted formats for input files are:"),
        video ? QStringLiteral("     .avi; .dat (vcd); .mpeg; .mpg (svcd); .wmv; .vob (dvd)")
              : QStringLiteral("     .wav; .avi; .dat (vcd); .mpeg; .mpg (svcd); .wmv; .vob (dvd)"),
        QString(),
        QStringLiteral("** After creating new profiles with Profile Editor,"),
        QStringLiteral("     choose <reload> option in Profile-list to add"),
        QStringLiteral("     the created files to collection of profiles,"),
        QStringLiteral("     otherwise restart program."),
    };
    msgBox(joinLines(lines));
}

void Form1::mnuAbout_Click()
{
    const QStringList lines = {
        m_deliverable.ProductTitle,
        QString(),
        isVideoProgram() ? QStringLiteral("convert your DVD's, VCD's or MPG files to view on Pocket PC.")
                         : QStringLiteral("convert your Audio/Video files to Audio for Pocket PC."),
        QStringLiteral("batch encoding: convert multiple files."),
        QStringLiteral("requirements: Windows Media Encoder 9 Series."),
        QString(),
        QStringLiteral("(c) 2026 the Vidmora and Sonmora developers"),
        QStringLiteral("contact: the Vidmora and Sonmora project, through its issue tracker"),
    };
    msgBox(joinLines(lines));
}
