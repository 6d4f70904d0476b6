/*
 * Hands out two objects the window holds, one made on demand, one required beforehand.
 */
#include "files/FolderDialog.h"

#include "app/Form1.h"
#include "folderpicker/Form9.h"
#include "platform/PlatformError.h"

Form9& folderDialog(Form1& form)
{
    if (!form.form9)
        form.form9 = new Form9(form);   // a child of the window, released with it
    return *form.form9;
}

FileSystemObject& fileSystem(Form1& form)
{
    // Checked before the dereference below; the folder buttons' handlers catch this and show it.
    if (!form.objFSO)
        throw PlatformError(QStringLiteral("Object variable or With block variable not set"));
    return *form.objFSO;
}
