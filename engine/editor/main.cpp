// The encoder's profile editor. It works on the Profiles folder beside its own program
// file, the folder from which the encoder builds its profile collection.

#include "EditorPrompts.h"
#include "ProfileEditorWindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Profile Editor"));
    profileeditor::DialogPrompts prompts;
    profileeditor::ProfileEditorWindow window(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("Profiles")),
                                              prompts);
    window.show();
    return QApplication::exec();
}
