#include "app/controls/FileListBox.h"

#include "platform/host/FileSystemObject.h"

#include <QKeyEvent>
#include <QRegularExpression>

namespace {

QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 3 && folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    if (folder.size() == 2 && folder.at(1) == QLatin1Char(':'))
        folder += QLatin1Char('\\');
    return folder;
}

bool matchesPattern(const QString& name, const QString& pattern)
{
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QRegularExpression wildcard(
            QRegularExpression::wildcardToRegularExpression(part.trimmed()),
            QRegularExpression::CaseInsensitiveOption);
        if (wildcard.match(name).hasMatch())
            return true;
    }
    return false;
}

} // namespace

FileListBox::FileListBox(const DriveMap& drives, QWidget* parent) : QListWidget(parent), m_drives(drives)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
}

void FileListBox::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    if (!m_path.isEmpty())
        Refresh();
}

void FileListBox::setPath(const QString& folder)
{
    const QString normalised = withoutTrailingSeparator(folder);
    const FileSystemObject fso(m_drives);
    fill(fso.FileNames(normalised));
    m_path = normalised;
}

void FileListBox::Refresh()
{
    if (m_path.isEmpty())
        return;
    const FileSystemObject fso(m_drives);
    fill(fso.FileNames(m_path));
}

void FileListBox::fill(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names) {
        if (m_pattern.isEmpty() || matchesPattern(name, m_pattern))
            shown.append(name);
    }
    shown.sort(Qt::CaseInsensitive);
    clear();
    addItems(shown);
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
    if (QListWidgetItem* entry = item(index))
        entry->setSelected(selected);
}

QString FileListBox::FileName() const
{
    const QListWidgetItem* entry = currentItem();
    return entry ? entry->text() : QString();
}

void FileListBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const int keyAscii = typed.isEmpty() ? 0 : typed.at(0).unicode();
    if (event->matches(QKeySequence::SelectAll) || keyAscii == 1) {
        emit KeyPress(1);   // Ctrl+A: the handler marks every entry
        return;
    }
    QListWidget::keyPressEvent(event);
    if (keyAscii != 0)
        emit KeyPress(keyAscii);
}
