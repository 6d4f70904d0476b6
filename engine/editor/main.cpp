// The encoder's profile editor. It works on the Profiles folder beside its own program
// file, the folder from which the encoder builds its profile collection. Started from a
// system package's shared installation, that is the encoder folder of the user's prefix,
// which it lays out first like the programs do.

#include "EditorPrompts.h"
#include "ProfileEditorWindow.h"
#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"
#include "platform/host/SharedInstallation.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Profile Editor"));
    profileeditor::DialogPrompts prompts;

    QString profiles = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("Profiles"));
    QString layoutFailure;
    if (const auto root = sharedinstall::rootOf(QApplication::applicationDirPath())) {
        const QString prefix = DriveMap::defaultPrefix();
        try {
            sharedinstall::layOutPrefix(*root, prefix);
        } catch (const PlatformError& e) {
            layoutFailure = e.description();
        }
        profiles = sharedinstall::encoderFolder(prefix) + QStringLiteral("/Profiles");
    }

    profileeditor::ProfileEditorWindow window(profiles, prompts);
    window.show();
    if (!layoutFailure.isEmpty())
        prompts.tell(&window, layoutFailure);
    return QApplication::exec();
}
