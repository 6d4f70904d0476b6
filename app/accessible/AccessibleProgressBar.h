#pragma once

#include <QAccessibleWidget>

// A progress bar as a screen reader reads it: "Progress: 41 %" (its name and, once it
// has moved, what it shows). It offers no value to set: the accessibility bus gives
// every object with a value the actions Increase and Decrease, which on a progress bar
// did nothing. Its changes are not announced by the bar (see AccessibleEvents); what
// the bar measures is told by the window that runs it, with what it measures.
class AccessibleProgressBar : public QAccessibleWidget {
public:
    explicit AccessibleProgressBar(QWidget* bar);

    QString text(QAccessible::Text kind) const override;

    // That name for a caption and a percentage (negative: the bar has not moved).
    static QString spokenText(const QString& caption, int percent);
};
