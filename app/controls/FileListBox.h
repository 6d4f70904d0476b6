#pragma once

#include <QListWidget>
#include <QString>

class DriveMap;

// The file list of the window: the files of one folder that match a pattern such as
// "*.mpg;*.vob", letter case ignored, sorted ignoring case, several selectable.
// Its folder is a Windows path.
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
    // The entry that has the focus (the one clicked last), selected or not.
    QString FileName() const;

signals:
    void Click();
    void KeyPress(int keyAscii);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const QStringList& names);

    const DriveMap& m_drives;
    QString m_pattern;
    QString m_path;
};
