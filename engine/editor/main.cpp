// The encoder's profile editor. It works on the Profiles folder beside its own program
// file, the folder from which the encoder builds its profile collection. Started from a
// system package's shared installation, that is the encoder folder of the user's prefix,
// which it lays out first like the programs do.

#include "EditorPrompts.h"
#include "ProfileEditorWindow.h"
#include "app/accessible/FocusFrameStyle.h"
#include "platform/host/DriveMap.h"
#include "platform/host/SharedInstallation.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The window class is the program's file name, WMProEdt, as the menu entry's
    // StartupWMClass says (the programs' classes are theirs, Vidmora and Sonmora), also when
    // the program is started through the link mora-profile-editor. What people read (the
    // title, the name a screen reader says) stays "Profile Editor".
    QApplication::setApplicationName(QStringLiteral("WMProEdt"));
    QApplication::setApplicationDisplayName(QStringLiteral("Profile Editor"));
    QApplication::setStyle(new FocusFrameStyle);
    profileeditor::DialogPrompts prompts;

    QString profiles = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("Profiles"));
    const QString prefix = DriveMap::defaultPrefix();
    const sharedinstall::StartLayout layout = sharedinstall::layOutForStart(QApplication::applicationDirPath(), prefix);
    if (layout.fromSharedInstallation)
        profiles = sharedinstall::encoderFolder(prefix) + QStringLiteral("/Profiles");
    const QString layoutFailure = layout.failure;

    profileeditor::ProfileEditorWindow window(profiles, prompts);
    window.show();
    if (!layoutFailure.isEmpty())
        prompts.tell(&window, layoutFailure);
    return QApplication::exec();
}
