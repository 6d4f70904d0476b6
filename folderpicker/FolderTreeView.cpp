#include "folderpicker/FolderTreeView.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

void FolderTreeView::keyPressEvent(QKeyEvent* event)
{
    const QScopedValueRollback<bool> input(m_inInput, true);
    if (event->key() == Qt::Key_Asterisk) {
        emit expandListedAsked(currentItem());
        event->accept();
        return;
    }
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    if (after && after != before)
        emit movedByKey(after);
}

void FolderTreeView::mousePressEvent(QMouseEvent* event)
{
    const QScopedValueRollback<bool> input(m_inInput, true);
    QTreeWidget::mousePressEvent(event);
}

void FolderTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const QScopedValueRollback<bool> input(m_inInput, true);
    QTreeWidget::mouseReleaseEvent(event);
}

void FolderTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QScopedValueRollback<bool> input(m_inInput, true);
    QTreeWidget::mouseMoveEvent(event);
}

void FolderTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QScopedValueRollback<bool> input(m_inInput, true);
    QTreeWidget::mouseDoubleClickEvent(event);
}
