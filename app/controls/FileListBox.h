#pragma once

#include <QListWidget>
#include <QRegularExpression>
#include <QString>
#include <vector>

class DriveMap;

// The file list of the window: the files of one folder that match a pattern such as
// "*.mpg;*.vob", letter case ignored, sorted ignoring case, several selectable.
// Its folder is a Windows path. Like the list control it stands for, it reports Click
// for every click on an entry and for every change of the selection that the user makes
// with the mouse or the keyboard (arrows, Shift+arrows, dragging), or through a screen
// reader's or a voice control's selection of an entry; changes made by the program report
// nothing.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    FileListBox(const DriveMap& drives, QWidget* parent);

    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);

    // The folder, without a trailing "\" unless it is a drive root ("C:\").
    QString Path() const { return m_path; }
    // Throws PlatformError when the folder cannot be read; the list keeps its old folder then.
    void setPath(const QString& folder);
    void Refresh();

    int ListCount() const { return count(); }
    QString List(int index) const;
    bool Selected(int index) const;
    void setSelected(int index, bool selected);
    // Marks every entry selected in one step, however long the list.
    void selectEveryEntry();
    // The entry that has the focus (the one clicked last), selected or not.
    QString FileName() const;

signals:
    void Click();
    void KeyPress(int keyAscii);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // It shows that it has the keyboard focus, also while it is empty.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void fill(const QStringList& names);
    bool matchesPattern(const QString& name) const;
    // Runs one step of the user's gesture and reports Click when it changed the selection.
    template <typename Step>
    bool clickIfSelectionChanges(Step step);
    // A change of the selection made neither by the user's keys and mouse nor by the
    // program: an assistive technology chose an entry for the user.
    void selectionChangedFromOutside(const QItemSelection& selected, const QItemSelection& deselected);

    const DriveMap& m_drives;
    QString m_pattern;
    std::vector<QRegularExpression> m_wildcards;   // the pattern's parts, built once
    QString m_path;
    bool m_selectionChanged = false;
    bool m_pressOnEntry = false;      // the mouse button went down on an entry
    bool m_clickSincePress = false;   // this press already reported its Click
    bool m_inInput = false;           // a key or mouse event of the user is being handled
    int m_programChanges = 0;         // the program itself is changing the list
};
