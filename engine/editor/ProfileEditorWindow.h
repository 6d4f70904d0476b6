#pragma once

// The profile editor: the profiles of the encoder's Profiles folder on the left, the
// fields of the chosen one on the right. New, Copy and Delete act on the folder; Save
// checks every field and writes the file whole.

#include "EditorPrompts.h"
#include "ProfileFields.h"
#include "ProfileFolder.h"

#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace profileeditor {

class ProfileEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    ProfileEditorWindow(const QString& profilesFolder, EditorPrompts& prompts, QWidget* parent = nullptr);

    // False when the fields were not saved (a field is wrong or the file cannot be written).
    bool saveProfile();
    void newProfile();
    void copyProfile();
    void deleteProfile();
    void revertProfile();
    void refresh();

    bool hasUnsavedChanges() const { return m_dirty; }

    QListWidget* profileList = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* refreshButton = nullptr;

    QLineEdit* nameEdit = nullptr;
    QPlainTextEdit* descriptionEdit = nullptr;
    QLineEdit* audienceEdit = nullptr;
    QPushButton* audienceFromStreamsButton = nullptr;
    QComboBox* modeBox = nullptr;
    QGroupBox* videoGroup = nullptr;
    QLineEdit* widthEdit = nullptr;
    QLineEdit* heightEdit = nullptr;
    QLineEdit* frameRateEdit = nullptr;
    QLineEdit* videoBitRateEdit = nullptr;
    QComboBox* fitBox = nullptr;  // keep the picture's shape (bars) or stretch it to the frame
    QGroupBox* audioGroup = nullptr;
    QLineEdit* audioBitRateEdit = nullptr;
    QComboBox* sampleRateBox = nullptr;
    QComboBox* channelsBox = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* revertButton = nullptr;
    QLabel* fileLabel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createWidgets();
    void connectEdits();
    void fillList(const QString& selectPath);
    void showRow(int row);
    void showFields(const ProfileFields& fields);
    ProfileFields currentFields() const;
    void setFieldsEnabled(bool enabled);
    void updateButtons();
    void onRowChanged(int row);
    void markDirty();
    void setAudienceFromStreams();
    // Asks what to do with unsaved changes; false when the user wants to stay.
    bool settleUnsavedChanges();
    QString uniqueCopyName(const QString& name) const;
    QWidget* widgetOf(Field field) const;
    const ProfileFileEntry* currentEntry() const;

    ProfileFolder m_folder;
    EditorPrompts& m_prompts;
    QList<ProfileFileEntry> m_entries;
    int m_row = -1;            // the row whose file the fields show; -1 for a new profile
    bool m_editingNew = false;
    bool m_dirty = false;
    bool m_loading = false;
};

} // namespace profileeditor
