#include "folderpicker/DirTree.h"

#include "app/Module1.h"
#include "app/controls/Accessibility.h"
#include "folderpicker/FolderProbe.h"
#include "folderpicker/FolderSource.h"
#include "folderpicker/FolderTreeView.h"
#include "folderpicker/ProperCase.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QListWidget>
#include <QScopedValueRollback>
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

QString driveText(const QString& label, QChar letter)
{
    return label + QStringLiteral(" (") + letter + QStringLiteral(":)");
}

QChar letterOfKey(const QString& key)
{
    return QChar(char16_t(key.mid(rootPrefix.size()).toInt()));
}

constexpr int keyF5 = 116;

// Marks the tree's own changes of its nodes and selection for as long as it lives.
class OwnChange {
public:
    explicit OwnChange(int& depth) : m_depth(depth) { ++m_depth; }
    ~OwnChange() { --m_depth; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

private:
    int& m_depth;
};

} // namespace

DirTree::DirTree(const DriveMap& drives, QWidget* parent)
    : QWidget(parent), m_source(hostFolderSource(drives)), m_tree(new FolderTreeView(this)), m_list(new QListWidget(this))
{
    m_tree->setObjectName(QStringLiteral("DirTree"));
    Accessibility::describe(m_tree, QStringLiteral("Folders"),
                            QStringLiteral("Drives and their folders: the arrows move and open, F5 reads the drives again"));
    Accessibility::nameScrollBars(m_tree, QStringLiteral("Folders"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // The hidden header still names the one column to a screen reader.
    m_tree->setHeaderLabel(QStringLiteral("Folders"));
    // Each node is chosen as an item: the toolkit's accessible toggle of a node selects
    // by row, and counts a node's row within its parent node as a row of the whole tree,
    // which chose a node of the top level for a folder below it.
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree->setRootIsDecorated(true);
    m_tree->setGeometry(rect());
    m_tree->installEventFilter(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->hide();
    setFocusProxy(m_tree);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { DirTree_NodeClick(node); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { DirTree_Expand(node); });
    connect(m_tree, &FolderTreeView::movedByKey, this, [this](QTreeWidgetItem* node) { DirTree_NodeClick(node); });
    connect(m_tree, &FolderTreeView::expandListedAsked, this, [this](QTreeWidgetItem* node) { expandListed(node); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_tree->handlingInput() && m_ownChanges == 0 && QAccessible::isActive())
            QMetaObject::invokeMethod(this, &DirTree::chosenFromOutside, Qt::QueuedConnection);
    });
}

void DirTree::chosenFromOutside()
{
    const QList<QTreeWidgetItem*> chosen = m_tree->selectedItems();
    if (chosen.isEmpty())
        return;
    QTreeWidgetItem* node = chosen.first();
    {
        const OwnChange own(m_ownChanges);
        m_tree->setCurrentItem(node);
    }
    DirTree_NodeClick(node);
    if (node->childCount() > 0 && !node->isExpanded())
        node->setExpanded(true);
}

void DirTree::GoList()
{
    LoadDrives();
}

void DirTree::setFolderSource(std::shared_ptr<const FolderSource> source)
{
    m_source = std::move(source);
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

// A drive without a label shows " (C:)"; a screen reader reads it without the blank.
static void setNodeText(QTreeWidgetItem* node, const QString& text)
{
    node->setText(0, text);
    node->setData(0, Qt::AccessibleTextRole, text.trimmed());
}

QTreeWidgetItem* DirTree::addDriveNode(const QString& key, const QString& text, const QString& picture)
{
    auto* node = new QTreeWidgetItem(m_tree, QStringList());
    setNodeText(node, text);
    node->setData(0, KeyRole, key);
    node->setData(0, PictureRole, picture);
    node->setIcon(0, m_img.icon(picture));
    return node;
}

void DirTree::showDriveAnswer(QTreeWidgetItem* node, const DriveAnswer& answer)
{
    const QString picture = answer.typeRead ? pictureOfDriveType(answer.type) : QStringLiteral("unknown");
    node->setData(0, PictureRole, picture);
    node->setIcon(0, m_img.icon(picture));
    if (answer.finished) {
        setNodeText(node, driveText(properCase(answer.label), answer.letter));
        node->setData(0, NotReadyRole, false);
        node->setForeground(0, palette().brush(QPalette::Active, QPalette::Text));
        AddFolders(QString(answer.letter) + QLatin1Char(':'), node, std::optional<QStringList>(answer.folders));
    } else {
        // The drive is kept in the tree so that a click can ask it again.
        setNodeText(node, driveText(QStringLiteral("Not ready"), answer.letter));
        node->setData(0, NotReadyRole, true);
        node->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    }
}

void DirTree::LoadDrives()
{
    // Step by step: an unready drive or an unreadable label skips only that step. All
    // drives are asked at once, so one that hangs costs the bound once, not once a drive.
    const OwnChange own(m_ownChanges);
    m_tree->clear();
    for (const DriveAnswer& answer : probeDrives(m_source, m_bound)) {
        const QString key = rootPrefix + QString::number(answer.letter.unicode());
        if (answer.typeRead && (answer.type == NoSuchRoot || answer.type < TypeNotDetermined || answer.type > RamDisk))
            continue;
        if (answer.typeRead && answer.type == Removable) {
            // A diskette drive would spin up for its label; it is read on a click instead.
            addDriveNode(key, QStringLiteral("(") + answer.letter + QStringLiteral(":)"), QStringLiteral("remove"));
            continue;
        }
        showDriveAnswer(addDriveNode(key, QString(), QString()), answer);
    }
}

void DirTree::askDriveAgain(QTreeWidgetItem* node)
{
    const QChar letter = letterOfKey(node->data(0, KeyRole).toString());
    const std::vector<DriveAnswer> answers = probeDrives(m_source, m_bound, {letter});
    if (!answers.empty())
        showDriveAnswer(node, answers.front());
}

void DirTree::AddFolders(const QString& folder, QTreeWidgetItem* parent,
                         const std::optional<std::optional<QStringList>>& listed)
{
    // A folder that cannot be read, or does not answer in time, simply gets no children.
    const QString withSeparator = folder + QLatin1Char('\\');
    const std::optional<QStringList> answer =
        listed ? *listed : listFolders(m_source, {withSeparator}, m_bound).front();
    QStringList names = answer.value_or(QStringList());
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
    QString folder = QString(letterOfKey(drive->data(0, KeyRole).toString())) + QLatin1Char(':');
    for (const QString& name : names)
        folder += QLatin1Char('\\') + name;
    return folder;
}

void DirTree::DirTree_NodeClick(QTreeWidgetItem* node, const std::optional<std::optional<QStringList>>& listed)
{
    if (!node)
        return;
    SetReady(false);
    const QString folder = folderOf(node);
    if (node->data(0, NotReadyRole).toBool())
        askDriveAgain(node);
    else if (node->childCount() == 0)
        AddFolders(folder, node, listed);
    m_path = folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
    emit Click();
    SetReady(true);
}

void DirTree::DirTree_Expand(QTreeWidgetItem* node)
{
    if (m_expandingListed)
        return;
    // Listing each child's own folders (one level, never deeper) lets the tree show which
    // children expand further. The children are read together on one errand.
    QStringList folders;
    std::vector<int> unlisted;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem* child = node->child(i);
        if (child->childCount() == 0 && !child->data(0, NotReadyRole).toBool()) {
            folders.append(folderOf(child) + QLatin1Char('\\'));
            unlisted.push_back(i);
        }
    }
    const std::vector<std::optional<QStringList>> listings = listFolders(m_source, folders, m_bound);
    size_t next = 0;
    for (int i = 0; i < node->childCount(); ++i) {
        if (next < unlisted.size() && unlisted[next] == i)
            DirTree_NodeClick(node->child(i), listings[next++]);
        else
            DirTree_NodeClick(node->child(i));
    }
    DirTree_NodeClick(node);
    const OwnChange own(m_ownChanges);
    m_tree->setCurrentItem(node);
}

void DirTree::expandListed(QTreeWidgetItem* node)
{
    // "*" opens the node and whatever below it is already listed, and lists nothing: on
    // a whole drive, or through a symlinked folder that leads back up, anything more
    // would never end.
    if (!node)
        return;
    const QScopedValueRollback<bool> quiet(m_expandingListed, true);
    std::vector<QTreeWidgetItem*> pending{node};
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        if (next->childCount() == 0)
            continue;
        next->setExpanded(true);
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
}

void DirTree::DirTree_KeyDown(int keyCode)
{
    if (keyCode != keyF5)
        return;
    // The drives are read afresh and shown closed, as at first; the keyboard stays on the
    // drive it was in (its drive, for a folder), else goes to the first drive, so that a
    // screen reader tells where it is and the arrows go on from there. The node is made
    // current, not chosen: path keeps the folder clicked last.
    const QTreeWidgetItem* before = m_tree->currentItem();
    while (before && before->parent())
        before = before->parent();
    const QString driveKey = before ? before->data(0, KeyRole).toString() : QString();
    LoadDrives();
    QTreeWidgetItem* again = driveKey.isEmpty() ? nullptr : nodeByKey(driveKey);
    if (!again && m_tree->topLevelItemCount() > 0)
        again = m_tree->topLevelItem(0);
    if (!again)
        return;
    const OwnChange own(m_ownChanges);
    m_tree->setCurrentItem(again, 0, QItemSelectionModel::NoUpdate);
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
