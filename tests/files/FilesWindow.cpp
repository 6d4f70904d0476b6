#include "files/FilesWindow.h"

#include "app/controls/FileListBox.h"

#include "folderpicker/DirTree.h"
#include "folderpicker/DirTreeDriver.h"
#include "folderpicker/Form9.h"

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

bool answerWhenShown(const std::function<Form9*()>& dialogOf, const std::function<void(Form9&)>& answer,
                     const std::function<void()>& handler)
{
    // The watch runs inside the handler's own event loops and answers once the dialog is
    // shown modally: the dialog lists the drives before it is shown, and the window's
    // thread goes on with its events while they answer. Should the handler return without
    // showing the dialog, the watch ends with it and nothing of this call is left.
    bool answered = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Form9* dialog = dialogOf();
        if (!dialog || !dialog->isVisible() || !dialog->isModal())
            return;
        watch.stop();
        answered = true;
        answer(*dialog);
        if (dialog->isVisible()) {
            qWarning("the answer left the folder dialog open");
            dialog->hide();
        }
    });
    watch.start();
    handler();
    watch.stop();
    return answered;
}

bool FilesWindow::answerDialog(const std::function<void(Form9&)>& answer, const std::function<void()>& handler)
{
    Form1* window = &form();
    return answerWhenShown([window] { return window->form9; }, answer, handler);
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
