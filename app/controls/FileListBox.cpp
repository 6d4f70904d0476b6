#include "app/controls/FileListBox.h"

#include "app/controls/FocusFrame.h"
#include "platform/host/FileSystemObject.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

// Marks the program's own changes of the list for as long as it lives.
class ProgramChange {
public:
    explicit ProgramChange(int& depth) : m_depth(depth) { ++m_depth; }
    ~ProgramChange() { --m_depth; }
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;

private:
    int& m_depth;
};

QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 3 && folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    if (folder.size() == 2 && folder.at(1) == QLatin1Char(':'))
        folder += QLatin1Char('\\');
    return folder;
}

} // namespace

FileListBox::FileListBox(const DriveMap& drives, QWidget* parent) : QListWidget(parent), m_drives(drives)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                m_selectionChanged = true;
                if (!m_inInput && m_programChanges == 0)
                    selectionChangedFromOutside(selected, deselected);
            });
}

void FileListBox::selectionChangedFromOutside(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Only an assistive technology changes the selection from outside, and only while
    // one listens. The entry it chose becomes the one in hand, as a click makes it, and
    // the Click follows once its request is answered.
    if (!QAccessible::isActive())
        return;
    const QModelIndexList chosen = selected.isEmpty() ? deselected.indexes() : selected.indexes();
    if (chosen.isEmpty())
        return;
    {
        const ProgramChange own(m_programChanges);
        selectionModel()->setCurrentIndex(chosen.first(), QItemSelectionModel::NoUpdate);
    }
    QMetaObject::invokeMethod(this, &FileListBox::Click, Qt::QueuedConnection);
}

void FileListBox::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    m_wildcards.clear();
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        m_wildcards.emplace_back(QRegularExpression::wildcardToRegularExpression(part.trimmed()),
                                 QRegularExpression::CaseInsensitiveOption);
        m_wildcards.back().optimize();
    }
    if (!m_path.isEmpty())
        Refresh();
}

bool FileListBox::matchesPattern(const QString& name) const
{
    return std::any_of(m_wildcards.begin(), m_wildcards.end(),
                       [&](const QRegularExpression& wildcard) { return wildcard.match(name).hasMatch(); });
}

void FileListBox::setPath(const QString& folder)
{
    const ProgramChange own(m_programChanges);
    const QString normalised = withoutTrailingSeparator(folder);
    const FileSystemObject fso(m_drives);
    fill(fso.FileNames(normalised));
    m_path = normalised;
}

void FileListBox::Refresh()
{
    const ProgramChange own(m_programChanges);
    if (m_path.isEmpty())
        return;
    const FileSystemObject fso(m_drives);
    fill(fso.FileNames(m_path));
}

void FileListBox::fill(const QStringList& names)
{
    const ProgramChange own(m_programChanges);
    QStringList shown;
    for (const QString& name : names) {
        // A "\" in a host file name cannot be carried by any Windows path: it would read as
        // a folder. Such a file is not listed, so it can never be taken for another.
        if (name.contains(QLatin1Char('\\')))
            continue;
        if (m_pattern.isEmpty() || matchesPattern(name))
            shown.append(name);
    }
    shown.sort(Qt::CaseInsensitive);
    setUpdatesEnabled(false);
    clear();
    addItems(shown);
    setUpdatesEnabled(true);
}

QString FileListBox::List(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

bool FileListBox::Selected(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && entry->isSelected();
}

void FileListBox::setSelected(int index, bool selected)
{
    const ProgramChange own(m_programChanges);
    if (QListWidgetItem* entry = item(index))
        entry->setSelected(selected);
}

void FileListBox::selectEveryEntry()
{
    const ProgramChange own(m_programChanges);
    if (count() == 0)
        return;
    selectionModel()->select(QItemSelection(model()->index(0, 0), model()->index(count() - 1, 0)),
                             QItemSelectionModel::Select);
}

QString FileListBox::FileName() const
{
    const QListWidgetItem* entry = currentItem();
    return entry ? entry->text() : QString();
}

template <typename Step>
bool FileListBox::clickIfSelectionChanges(Step step)
{
    m_selectionChanged = false;
    {
        const QScopedValueRollback<bool> input(m_inInput, true);
        step();
    }
    if (!m_selectionChanged)
        return false;
    m_selectionChanged = false;
    emit Click();
    return true;
}

void FileListBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const int keyAscii = typed.isEmpty() ? 0 : typed.at(0).unicode();
    if (event->matches(QKeySequence::SelectAll) || keyAscii == 1) {
        emit KeyPress(1);   // Ctrl+A: the handler marks every entry, and reports no click
        return;
    }
    clickIfSelectionChanges([&] { QListWidget::keyPressEvent(event); });
    if (keyAscii != 0)
        emit KeyPress(keyAscii);
}

void FileListBox::mousePressEvent(QMouseEvent* event)
{
    m_pressOnEntry = event->button() == Qt::LeftButton && itemAt(event->position().toPoint());
    m_clickSincePress = clickIfSelectionChanges([&] { QListWidget::mousePressEvent(event); });
}

void FileListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging over the entries selects them: each change is reported as it happens.
    if (clickIfSelectionChanges([&] { QListWidget::mouseMoveEvent(event); }))
        m_clickSincePress = true;
}

void FileListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click that changed nothing (the one selected entry again) is still a click.
    const bool onEntry = m_pressOnEntry && event->button() == Qt::LeftButton
        && itemAt(event->position().toPoint()) != nullptr;
    const bool reported = clickIfSelectionChanges([&] { QListWidget::mouseReleaseEvent(event); });
    if (!reported && !m_clickSincePress && onEntry)
        emit Click();
    m_pressOnEntry = false;
    m_clickSincePress = false;
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QScopedValueRollback<bool> input(m_inInput, true);
    QListWidget::mouseDoubleClickEvent(event);
}

void FileListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    paintFocusFrame(*this);
}

void FileListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void FileListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}
