#pragma once

#include <QAccessibleWidget>

class QComboBox;

// A drop-down list as a screen reader reads it.
//
// Without an entry field (the profile editor's Mode, Picture layout, Sample rate and
// Channels): with the toolkit's own face of such a box, Orca finds no value. It reads a
// box's value from a selection interface, which this toolkit offers for no box, or from
// its text. So the box has a text, the entry it shows, which is also its one selection
// (the chosen entry is the selected one); a new entry is told as that text inserted,
// which Orca speaks as a selection that came in, the way an editable box's new entry is
// spoken.
//
// With an entry field (the profile list, the crop presets): the field is its child and
// speaks its text; the box is named by its own name, where the toolkit named it by the
// field's text on this platform (the crop presets were "select cropping values").
//
// Its popup list is its child, and opening the list is its action, as with the toolkit's
// box.
class AccessibleChoiceBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleChoiceBox(QWidget* box);

    // Tells a screen reader that the box shows another entry.
    static void tellNewEntry(QComboBox* box);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType kind) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Text: the entry shown, read only.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QComboBox* box() const;
    QString entry() const;
};
