#pragma once

#include <QAccessible>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QAbstractButton;
class QAbstractScrollArea;
class QComboBox;
class QWidget;

// What a screen reader, a voice control or a switch user needs of the window beyond what
// the toolkit gives every widget: the kinds (roles) of this program's own controls, names
// and descriptions beside what is shown, and announcements that come at a pace a listener
// can follow.
namespace Accessibility {

// The least time between two announcements of one control.
inline constexpr std::chrono::milliseconds announcementPace{1000};

// Teaches the toolkit the accessible kinds of the window's own controls (a picture label
// that is clicked is a button, a read-out a label named with its caption, the pass-mode
// options a group, the announcer a notification), and the toolkit's controls as
// ToolkitAccessibility gives them. Once a process; later calls do nothing.
void install();

// The name and, where the caption does not say it, the description a screen reader reads
// for a control. What the control shows is left as it is.
void describe(QWidget* control, const QString& name, const QString& description = QString());

// The same for a drop-down list, whose list (and entry field, where it has one) is a
// control of its own to a screen reader.
void describe(QComboBox* list, const QString& name, const QString& description = QString());

// Names the scroll bars of a box or list after it ("My Files, vertical scroll bar").
void nameScrollBars(QAbstractScrollArea* area, const QString& name);

// Return and Enter press the button while it has the focus, as Space does.
void pressOnEnter(QAbstractButton* button);

} // namespace Accessibility

// Sends one kind of accessibility event of one object no more often than the pace allows:
// a change after a quiet second goes out at once, changes within the second are gathered
// into one that goes out when the second is over (carrying the state of that moment).
class AnnouncementPacer : public QObject {
    Q_OBJECT
public:
    AnnouncementPacer(QObject* target, QAccessible::Event kind);

    // The announced thing changed.
    void changed();
    bool pending() const { return m_later.isActive(); }

signals:
    // An announcement went out (whether or not an assistive technology listens).
    void announced();

private:
    void send();

    QPointer<QObject> m_target;
    QAccessible::Event m_kind;
    QElapsedTimer m_sinceLast;
    QTimer m_later;
};
