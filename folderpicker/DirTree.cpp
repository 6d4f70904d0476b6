#include "folderpicker/DirTree.h"

#include "app/Module1.h"
#include "folderpicker/ProperCase.h"
#include "platform/host/FileSystemObject.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>

namespace {

const QString rootPrefix = QStringLiteral("root");

// Kernel drive type codes of GetDriveTypeA.
enum KernelDriveType {
    TypeNotDetermined = 0,
    NoSuchRoot = 1,
    Removable = 2,
    Fixed = 3,
    Network = 4,
    CdRom = 5,
    RamDisk = 6,
};

QString pictureOfDriveType(int type)
{
    switch (type) {
    case Fixed: return QStringLiteral("fixed");
    case Network: return QStringLiteral("remote");
    case CdRom: return QStringLiteral("cd");
    case RamDisk: return QStringLiteral("ram");
    default: return QStringLiteral("unknown");
    }
}

constexpr int keyF5 = 116;

} // namespace

DirTree::DirTree(const DriveMap& drives, QWidget* parent)
    : QWidget(parent), m_drives(drives), m_tree(new QTreeWidget(this)), m_list(new QListWidget(this))
{
    m_tree->setObjectName(QStringLiteral("DirTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setGeometry(rect());
    m_tree->installEventFilter(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->hide();

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { DirTree_NodeClick(node); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { DirTree_Expand(node); });
}

void DirTree::GoList()
{
    LoadDrives();
}

QTreeWidgetItem* DirTree::nodeByKey(const QString& key) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = m_tree->topLevelItem(i);
        if (node->data(0, KeyRole).toString() == key)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* DirTree::addDriveNode(const QString& key, const QString& text, const QString& picture)
{
    auto* node = new QTreeWidgetItem(m_tree, QStringList(text));
    node->setData(0, KeyRole, key);
    node->setData(0, PictureRole, picture);
    node->setIcon(0, m_img.icon(picture));
    return node;
}

void DirTree::LoadDrives()
{
    // Step by step: an unready drive or an unreadable label skips only that step.
    m_tree->clear();
    for (char16_t code = u'A'; code <= u'Z'; ++code) {
        const QString letter(QChar{code});
        const QString key = rootPrefix + QString::number(int(code));
        int type = NoSuchRoot;
        try {
            type = GetDriveTypeA(m_drives, letter + QStringLiteral(":\\"));
        } catch (...) {
        }
        if (type == NoSuchRoot || type < TypeNotDetermined || type > RamDisk)
            continue;
        if (type == Removable) {
            // A diskette drive would spin up for its label; it is read on a click instead.
            try {
                addDriveNode(key, QStringLiteral("(") + letter + QStringLiteral(":)"), QStringLiteral("remove"));
            } catch (...) {
            }
            continue;
        }
        QString label;
        try {
            label = properCase(VolumeLabel(m_drives, letter + QLatin1Char(':')));
        } catch (...) {
        }
        QTreeWidgetItem* node = nullptr;
        try {
            node = addDriveNode(key, label + QStringLiteral(" (") + letter + QStringLiteral(":)"), pictureOfDriveType(type));
        } catch (...) {
        }
        if (node)
            AddFolders(letter + QLatin1Char(':'), node);
    }
}

void DirTree::AddFolders(const QString& folder, QTreeWidgetItem* parent)
{
    // A folder that cannot be read simply gets no children.
    try {
        const FileSystemObject fso(m_drives);
        QStringList names = fso.SubFolderNames(folder + QLatin1Char('\\'));
        names.removeAll(QStringLiteral("."));
        names.removeAll(QStringLiteral(".."));
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const int ignoringCase = QString::compare(a, b, Qt::CaseInsensitive);
            return ignoringCase != 0 ? ignoringCase < 0 : a < b;
        });
        // The display text is proper-cased, but the host's names are case sensitive, so
        // each node keeps the real name for the folder it stands for.
        for (const QString& name : names) {
            auto* entry = new QListWidgetItem(properCase(name), m_list);
            entry->setData(Qt::UserRole, name);
        }
        for (int i = 0; i < m_list->count(); ++i) {
            const QListWidgetItem* entry = m_list->item(i);
            auto* node = new QTreeWidgetItem(parent, QStringList(entry->text()));
            node->setData(0, PictureRole, QStringLiteral("folder"));
            node->setData(0, SelectedPictureRole, QStringLiteral("open"));
            node->setData(0, FolderNameRole, entry->data(Qt::UserRole));
            node->setIcon(0, m_img.icon(QStringLiteral("folder"), QStringLiteral("open")));
        }
    } catch (...) {
    }
    m_list->clear();
}

QString DirTree::folderOf(const QTreeWidgetItem* node) const
{
    // Built from the drive node's key and the folders' real names: a label may hold a
    // colon, and a proper-cased name need not exist on a case-sensitive host.
    QStringList names;
    const QTreeWidgetItem* drive = node;
    while (drive->parent()) {
        names.prepend(drive->data(0, FolderNameRole).toString());
        drive = drive->parent();
    }
    const int code = drive->data(0, KeyRole).toString().mid(rootPrefix.size()).toInt();
    QString folder = QString(QChar(char16_t(code))) + QLatin1Char(':');
    for (const QString& name : names)
        folder += QLatin1Char('\\') + name;
    return folder;
}

void DirTree::DirTree_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    SetReady(false);
    const QString folder = folderOf(node);
    if (node->childCount() == 0)
        AddFolders(folder, node);
    m_path = folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
    emit Click();
    SetReady(true);
}

void DirTree::DirTree_Expand(QTreeWidgetItem* node)
{
    // Listing each child's own folders lets the tree show which children expand further.
    for (int i = 0; i < node->childCount(); ++i)
        DirTree_NodeClick(node->child(i));
    DirTree_NodeClick(node);
    m_tree->setCurrentItem(node);
}

void DirTree::DirTree_KeyDown(int keyCode)
{
    if (keyCode == keyF5)
        LoadDrives();
}

bool DirTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) {
            DirTree_KeyDown(keyF5);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DirTree::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_tree->setGeometry(0, 0, width(), height());
}
