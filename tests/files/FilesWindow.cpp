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
{
    m_drivesLines.append(QStringLiteral("Z=") + m_test.prefix() + QStringLiteral("/zroot fixed"));
    QDir(m_test.prefix()).mkpath(QStringLiteral("zroot"));
    writeDrivesFile();

    m_form = std::make_unique<Form1>(deliverable, m_test.services);
    // What start-up would have done for these handlers.
    m_form->objFSO = std::make_unique<FileSystemObject>(*m_test.drives);
    m_form->File1->setPattern(deliverable.InputPattern);
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qFatal("the window was not shown");
    m_form->move(600, 500);
}

FilesWindow::~FilesWindow() = default;

QString FilesWindow::addDrive(QChar letter, const QString& type)
{
    const QString folder = m_test.prefix() + QStringLiteral("/drive_") + letter.toLower();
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
    QFile file(m_test.prefix() + QStringLiteral("/drives"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(m_drivesLines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

bool FilesWindow::answerDialog(const std::function<void(Form9&)>& answer, const std::function<void()>& handler)
{
    // The timer fires inside the dialog's own event loop; should the handler not show the
    // dialog, it fires later and must find nothing of this call left.
    auto answered = std::make_shared<bool>(false);
    Form1* form = m_form.get();
    QTimer::singleShot(0, form, [form, answer, answered] {
        Form9* dialog = form->form9;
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
