#pragma once

#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "common/TestServices.h"

#include <QStringList>
#include <functional>
#include <memory>

class Form9;
class QTreeWidgetItem;

// A real main window over a temporary drive map with a file-system object, shown on the
// offscreen platform at a known place. Drives are added through the drives file; Z: is a
// temporary folder so that nothing of the real host is listed.
class FilesWindow {
public:
    explicit FilesWindow(const Deliverable& deliverable = vidmoraConstants());
    ~FilesWindow();

    Form1& form() { return *m_form; }
    ScriptedMessageBoxes& boxes() { return m_test.boxes; }
    const DriveMap& drives() const { return *m_test.drives; }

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

    TestServices m_test;
    QStringList m_drivesLines;
    std::unique_ptr<Form1> m_form;
};

// The dialog's answers, as the user gives them: expand down to a folder, click it.
// texts are the node texts below the drive ("Video", "Clips").
QTreeWidgetItem* clickFolder(Form9& dialog, QChar drive, const QStringList& texts = {});
void clickOK(Form9& dialog);
void clickCancel(Form9& dialog);
