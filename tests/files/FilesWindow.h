#pragma once

#include "helpers/TestWindow.h"

#include <QStringList>
#include <functional>

class Form9;
class QTreeWidgetItem;

// The real main window of TestWindow with the file-system object start-up gives it, shown
// at a known place, with the folder and file handlers' own steps. Drives are added through
// the drives file; Z: is a temporary folder so that nothing of the real host is listed.
class FilesWindow : public TestWindow {
public:
    explicit FilesWindow(const Deliverable& deliverable = vidmoraConstants());

    // A drive letter over a new folder of the temporary prefix; type as in the drives file.
    // Returns the host folder.
    QString addDrive(QChar letter, const QString& type);
    // Creates a folder and empty files in it, below a host folder.
    static void makeFiles(const QString& hostFolder, const QStringList& names);

    // Runs `answer` on the folder dialog while `handler` shows it modally; false when the
    // handler returned without showing it.
    bool answerDialog(const std::function<void(Form9&)>& answer, const std::function<void()>& handler);

private:
    void writeDrivesFile();

    QStringList m_drivesLines;
};

// Runs `answer` on the dialog that `dialogOf` finds once it is shown modally, while
// `handler` runs; false when the handler returned without showing it.
bool answerWhenShown(const std::function<Form9*()>& dialogOf, const std::function<void(Form9&)>& answer,
                     const std::function<void()>& handler);

// The dialog's answers, as the user gives them: expand down to a folder, click it.
// texts are the node texts below the drive ("Video", "Clips").
QTreeWidgetItem* clickFolder(Form9& dialog, QChar drive, const QStringList& texts = {});
void clickOK(Form9& dialog);
void clickCancel(Form9& dialog);
