/*
 * Builds what is read of a progress bar, the percentage after its name and alone as its value,
 * computed from the bar's range at each query.
 */
#include "app/accessible/AccessibleProgressBar.h"

#include <QProgressBar>

AccessibleProgressBar::AccessibleProgressBar(QWidget* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar)
{
}

QString AccessibleProgressBar::spokenText(const QString& caption, int percent)
{
    if (percent < 0)
        return caption;
    const QString figure = QString::number(percent) + QStringLiteral(" %");
    return caption.isEmpty() ? figure : caption + QStringLiteral(": ") + figure;
}

QString AccessibleProgressBar::text(QAccessible::Text kind) const
{
    const auto* bar = static_cast<const QProgressBar*>(widget());
    const int span = bar->maximum() - bar->minimum();
    // A busy bar (0 to 0) has no span: it counts as not moved, which also avoids a division by
    // zero.
    const bool moved = bar->value() > bar->minimum() && span > 0;
    // Rounded down: 83 of 200 gives 8300 / 200 = 41.
    const int percent = moved ? int(qint64(bar->value() - bar->minimum()) * 100 / span) : -1;
    if (kind == QAccessible::Name)
        return spokenText(QAccessibleWidget::text(QAccessible::Name), percent);
    if (kind == QAccessible::Value)
        return moved ? spokenText(QString(), percent) : QString();
    return QAccessibleWidget::text(kind);
}
