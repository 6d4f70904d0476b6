#include "files/FilesWindow.h"

#include "app/controls/FileListBox.h"

#include "folderpicker/DirTree.h"
#include "folderpicker/DirTreeDriver.h"
#include "folderpicker/Form9.h"
#include "platform/host/FileSystemObject.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

FilesWindow::FilesWindow(const Deliverable& deliverable)
    : TestWindow(deliverable, Start::Bare)
{
    m_drivesLines.append(QStringLiteral("Z=") + prefix().root() + QStringLiteral("/zroot fixed"));
    QDir(prefix().root()).mkpath(QStringLiteral("zroot"));
    writeDrivesFile();

    // The input list's pattern, as start-up sets it for these handlers.
    form().File1->setPattern(deliverable.InputPattern);
    show();
    form().move(600, 500);
}

QString FilesWindow::addDrive(QChar letter, const QString& type)
{
    const QString folder = prefix().root() + QStringLiteral("/drive_") + letter.toLower();
    QDir().mkpath(folder);
    m_drivesLines.append(QStringLiteral("%1=%2 %3").arg(letter).arg(folder, type));
    writeDrivesFile();
    return folder;
}

void FilesWindow::makeFiles(const QString& hostFolder, const QStringList& names)
{
    QDir().mkpath(hostFolder);
    for (const QString& name : names) {
        QFile file(hostFolder + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
}

void FilesWindow::writeDrivesFile()
{
    // The drive map reads this file again on every lookup.
    QFile file(prefix().root() + QStringLiteral("/drives"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(m_drivesLines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

bool FilesWindow::answerDialog(const std::function<void(Form9&)>& answer, const std::function<void()>& handler)
{
    // The timer fires inside the dialog's own event loop; should the handler not show the
    // dialog, it fires later and must find nothing of this call left.
    auto answered = std::make_shared<bool>(false);
    Form1* window = &form();
    QTimer::singleShot(0, window, [window, answer, answered] {
        Form9* dialog = window->form9;
        if (!dialog || !dialog->isVisible() || !dialog->isModal())
            return;
        *answered = true;
        answer(*dialog);
        if (dialog->isVisible()) {
            qWarning("the answer left the folder dialog open");
            dialog->hide();
        }
    });
    handler();
    return *answered;
}

QTreeWidgetItem* clickFolder(Form9& dialog, QChar drive, const QStringList& texts)
{
    QTreeWidget* tree = dialog.DirTree1->treeView();
    QTreeWidgetItem* node = driveNode(*dialog.DirTree1, drive);
    if (!node)
        return nullptr;
    for (const QString& text : texts) {
        node->setExpanded(true);
        node = childByText(node, text);
        if (!node)
            return nullptr;
    }
    clickNode(tree, node);
    return node;
}

void clickOK(Form9& dialog)
{
    QTest::mouseClick(dialog.cmd[0], Qt::LeftButton);
}

void clickCancel(Form9& dialog)
{
    QTest::mouseClick(dialog.cmd[1], Qt::LeftButton);
}
