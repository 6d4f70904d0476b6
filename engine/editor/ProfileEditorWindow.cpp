/*
 * Runs a window that lists the profile files of one folder and lets the user edit, create, copy
 * and delete them. fillList reads the folder into m_entries, showRow puts one entry into the
 * widgets, and saveProfile collects the widgets, checks them, writes the file and fills the list
 * again. m_row, m_editingNew and m_dirty say what the fields belong to and whether they hold
 * unsaved edits. m_loading is set while code changes the widgets, so that their signals are not
 * taken for the user's. Changing rows, New, Copy, Refresh and closing first go through
 * settleUnsavedChanges, which may save and so rebuild m_entries.
 */
#include "ProfileEditorWindow.h"

#include "moraengine/ProfileFormat.h"
#include "app/accessible/ToolkitAccessibility.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <utility>

namespace profileeditor {
namespace {

constexpr int sampleRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};

// Takes any text while typing; the values are checked together when saveProfile runs.
QLineEdit* numberEdit(QWidget* parent, const char* name, int width = 90)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(width);
    return edit;
}

// Selects by item data, not by position, so items can be reordered freely. findData gives -1 for a
// value that no item carries; the box then shows no choice and currentFields reads it as 0.
void selectData(QComboBox* box, int value)
{
    box->setCurrentIndex(box->findData(value));
}

// The comparison is exact, case included. An entry without a profile claims no name. exceptPath
// leaves out the profile being saved, which would otherwise clash with itself.
bool usesName(const QList<ProfileFileEntry>& entries, const std::string& name, const QString& exceptPath = QString())
{
    for (const ProfileFileEntry& entry : entries) {
        if (entry.path != exceptPath && entry.profile && entry.profile->name == name)
            return true;
    }
    return false;
}

bool isBuiltinName(const std::string& name)
{
    for (const moraengine::ProfileData& builtin : moraengine::builtinProfiles()) {
        if (builtin.name == name)
            return true;
    }
    return false;
}

} // namespace

// The prompts object is held by reference and must outlive the window. The widgets have to exist
// before connectEdits uses them, and fillList comes last because it writes to them.
ProfileEditorWindow::ProfileEditorWindow(const QString& profilesFolder, EditorPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), m_folder(profilesFolder), m_prompts(prompts)
{
    // Boxes read whole with their values, and no list that takes a screen reader away
    // from the control the keys act on (a Save refills the profile list).
    ToolkitAccessibility::install();
    setWindowTitle(QStringLiteral("Profile Editor"));
    createWidgets();
    connectEdits();
    statusBar()->showMessage(QStringLiteral("Profiles folder: %1").arg(QDir::toNativeSeparators(m_folder.path())));
    fillList(QString());
}

// The letter after each & is an Alt shortcut, and all nineteen in this window differ. A new
// caption needs a letter still free, such as G, K or O, or the shortcut becomes ambiguous.
void ProfileEditorWindow::createWidgets()
{
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);

    auto* left = new QVBoxLayout;
    auto* listCaption = new QLabel(QStringLiteral("Profiles:"), central);
    profileList = new QListWidget(central);
    profileList->setObjectName(QStringLiteral("profileList"));
    profileList->setMinimumWidth(240);
    listCaption->setBuddy(profileList);
    // A list is not named by its caption's buddy link alone: a screen reader asks its name.
    profileList->setAccessibleName(QStringLiteral("Profiles"));
    auto* listButtons = new QHBoxLayout;
    newButton = new QPushButton(QStringLiteral("Ne&w"), central);
    newButton->setObjectName(QStringLiteral("newButton"));
    copyButton = new QPushButton(QStringLiteral("&Copy"), central);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    deleteButton = new QPushButton(QStringLiteral("&Delete"), central);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    refreshButton = new QPushButton(QStringLiteral("Re&fresh"), central);
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    for (QPushButton* button : {newButton, copyButton, deleteButton, refreshButton})
        listButtons->addWidget(button);
    left->addWidget(listCaption);
    left->addWidget(profileList, 1);
    left->addLayout(listButtons);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* general = new QFormLayout;
    nameEdit = new QLineEdit(central);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    general->addRow(QStringLiteral("&Name:"), nameEdit);
    descriptionEdit = new QPlainTextEdit(central);
    descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
    // A plain text box takes Tab as a character by default, which would hold keyboard users inside
    // it.
    descriptionEdit->setTabChangesFocus(true);
    descriptionEdit->setFixedHeight(64);
    general->addRow(QStringLiteral("D&escription:"), descriptionEdit);
    auto* audienceRow = new QHBoxLayout;
    audienceEdit = numberEdit(central, "audienceEdit");
    audienceEdit->setToolTip(QStringLiteral("The total bit rate that the output file is sized to"));
    audienceFromStreamsButton = new QPushButton(QStringLiteral("= video + audio"), central);
    audienceFromStreamsButton->setObjectName(QStringLiteral("audienceFromStreamsButton"));
    audienceFromStreamsButton->setAccessibleDescription(
        QStringLiteral("Sets the audience bit rate to the video and audio bit rates added up"));
    audienceRow->addWidget(audienceEdit);
    audienceRow->addWidget(audienceFromStreamsButton);
    audienceRow->addStretch();
    // QFormLayout links a caption to a widget by itself, but not to a layout. This row holds a
    // layout, so the label and its buddy are set by hand; otherwise Alt+A would lead nowhere.
    auto* audienceLabel = new QLabel(QStringLiteral("&Audience bit rate (Kbps):"), central);
    audienceLabel->setBuddy(audienceEdit);
    general->addRow(audienceLabel, audienceRow);
    modeBox = new QComboBox(central);
    modeBox->setObjectName(QStringLiteral("modeBox"));
    // The enum value travels as the item's data: selectData looks it up and currentFields casts it
    // back, so the visible text can change without touching either.
    modeBox->addItem(QStringLiteral("CBR (constant bit rate)"), static_cast<int>(moraengine::RateControl::CBR));
    modeBox->addItem(QStringLiteral("VBR (variable bit rate)"), static_cast<int>(moraengine::RateControl::VBR));
    general->addRow(QStringLiteral("&Mode:"), modeBox);
    right->addLayout(general);

    videoGroup = new QGroupBox(QStringLiteral("&Video (Windows Media Video 8)"), central);
    videoGroup->setObjectName(QStringLiteral("videoGroup"));
    // The group's check mark is the hasVideo flag. Qt disables the children while it is off, but
    // their contents stay and currentFields still reads them.
    videoGroup->setCheckable(true);
    auto* video = new QFormLayout(videoGroup);
    auto* sizeRow = new QHBoxLayout;
    widthEdit = numberEdit(videoGroup, "widthEdit", 70);
    heightEdit = numberEdit(videoGroup, "heightEdit", 70);
    sizeRow->addWidget(widthEdit);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), videoGroup));
    sizeRow->addWidget(heightEdit);
    sizeRow->addWidget(new QLabel(QStringLiteral("pixels"), videoGroup));
    sizeRow->addStretch();
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze (width x height):"), videoGroup);
    sizeLabel->setBuddy(widthEdit);
    // One caption names two boxes: each box says which of the two it is.
    widthEdit->setAccessibleName(QStringLiteral("Width (pixels)"));
    heightEdit->setAccessibleName(QStringLiteral("Height (pixels)"));
    video->addRow(sizeLabel, sizeRow);
    frameRateEdit = numberEdit(videoGroup, "frameRateEdit");
    video->addRow(QStringLiteral("F&rame rate (fps):"), frameRateEdit);
    videoBitRateEdit = numberEdit(videoGroup, "videoBitRateEdit");
    video->addRow(QStringLiteral("Video &bit rate (Kbps):"), videoBitRateEdit);
    fitBox = new QComboBox(videoGroup);
    fitBox->setObjectName(QStringLiteral("fitBox"));
    fitBox->addItem(QStringLiteral("Keep the picture's shape (black bars)"),
                    static_cast<int>(moraengine::PictureFit::KeepShape));
    fitBox->addItem(QStringLiteral("Stretch the picture to fill the frame"),
                    static_cast<int>(moraengine::PictureFit::Stretch));
    fitBox->setToolTip(QStringLiteral("A wide picture on a 4:3 frame keeps its shape between black bars, "
                                      "or fills the frame and looks too tall"));
    video->addRow(QStringLiteral("Picture &layout:"), fitBox);
    right->addWidget(videoGroup);

    audioGroup = new QGroupBox(QStringLiteral("A&udio (Windows Media Audio 2)"), central);
    audioGroup->setObjectName(QStringLiteral("audioGroup"));
    audioGroup->setCheckable(true);
    auto* audio = new QFormLayout(audioGroup);
    audioBitRateEdit = numberEdit(audioGroup, "audioBitRateEdit");
    audio->addRow(QStringLiteral("Audio b&it rate (Kbps):"), audioBitRateEdit);
    sampleRateBox = new QComboBox(audioGroup);
    sampleRateBox->setObjectName(QStringLiteral("sampleRateBox"));
    for (const int rate : sampleRates)
        sampleRateBox->addItem(QStringLiteral("%1 Hz").arg(rate), rate);
    audio->addRow(QStringLiteral("Sam&ple rate:"), sampleRateBox);
    channelsBox = new QComboBox(audioGroup);
    channelsBox->setObjectName(QStringLiteral("channelsBox"));
    channelsBox->addItem(QStringLiteral("Mono"), 1);
    channelsBox->addItem(QStringLiteral("Stereo"), 2);
    audio->addRow(QStringLiteral("C&hannels:"), channelsBox);
    right->addWidget(audioGroup);

    fileLabel = new QLabel(central);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    fileLabel->setWordWrap(true);
    right->addWidget(fileLabel);
    right->addStretch();

    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    revertButton = new QPushButton(QStringLiteral("Rever&t"), central);
    revertButton->setObjectName(QStringLiteral("revertButton"));
    saveButton = new QPushButton(QStringLiteral("&Save"), central);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setDefault(true);
    saveRow->addWidget(revertButton);
    saveRow->addWidget(saveButton);
    right->addLayout(saveRow);
    columns->addLayout(right, 2);

    // Each drop-down list and the list it opens are named as its caption names it.
    for (auto [box, name] : {std::pair<QComboBox*, QString>{modeBox, QStringLiteral("Mode")},
                             std::pair<QComboBox*, QString>{fitBox, QStringLiteral("Picture layout")},
                             std::pair<QComboBox*, QString>{sampleRateBox, QStringLiteral("Sample rate")},
                             std::pair<QComboBox*, QString>{channelsBox, QStringLiteral("Channels")}})
        ToolkitAccessibility::name(box, name);

    // Scroll bars come and go with the text; named once, a screen reader can tell them apart.
    for (auto [area, name] : {std::pair<QAbstractScrollArea*, QString>{profileList, QStringLiteral("Profiles")},
                              std::pair<QAbstractScrollArea*, QString>{descriptionEdit, QStringLiteral("Description")}}) {
        area->horizontalScrollBar()->setAccessibleName(name + QStringLiteral(", horizontal scroll bar"));
        area->verticalScrollBar()->setAccessibleName(name + QStringLiteral(", vertical scroll bar"));
    }

    setCentralWidget(central);
    resize(760, 520);
}

// Each widget that currentFields reads is connected to markDirty here. A new input left out would
// neither enable Revert nor bring up the question about unsaved changes. The signals also fire
// when code sets a value, which is why loading needs m_loading.
void ProfileEditorWindow::connectEdits()
{
    connect(profileList, &QListWidget::currentRowChanged, this, &ProfileEditorWindow::onRowChanged);
    connect(newButton, &QPushButton::clicked, this, &ProfileEditorWindow::newProfile);
    connect(copyButton, &QPushButton::clicked, this, &ProfileEditorWindow::copyProfile);
    connect(deleteButton, &QPushButton::clicked, this, &ProfileEditorWindow::deleteProfile);
    connect(refreshButton, &QPushButton::clicked, this, &ProfileEditorWindow::refresh);
    connect(saveButton, &QPushButton::clicked, this, &ProfileEditorWindow::saveProfile);
    connect(revertButton, &QPushButton::clicked, this, &ProfileEditorWindow::revertProfile);
    connect(audienceFromStreamsButton, &QPushButton::clicked, this, &ProfileEditorWindow::setAudienceFromStreams);

    for (QLineEdit* edit : {nameEdit, audienceEdit, widthEdit, heightEdit, frameRateEdit, videoBitRateEdit,
                            audioBitRateEdit})
        connect(edit, &QLineEdit::textChanged, this, &ProfileEditorWindow::markDirty);
    connect(descriptionEdit, &QPlainTextEdit::textChanged, this, &ProfileEditorWindow::markDirty);
    for (QComboBox* box : {modeBox, fitBox, sampleRateBox, channelsBox})
        connect(box, &QComboBox::currentIndexChanged, this, &ProfileEditorWindow::markDirty);
    for (QGroupBox* group : {videoGroup, audioGroup})
        connect(group, &QGroupBox::toggled, this, &ProfileEditorWindow::markDirty);
}

// Gives null for a new profile and for a row outside the list. The pointer leads into m_entries
// and is dead once fillList reassigns that list, so fetch it after settleUnsavedChanges, not
// before.
const ProfileFileEntry* ProfileEditorWindow::currentEntry() const
{
    if (m_editingNew || m_row < 0 || m_row >= m_entries.size())
        return nullptr;
    return &m_entries[m_row];
}

// Reads the folder again and shows the entry at selectPath, or one near the previous row if the
// path is empty or not found. Callers settle or clear m_dirty first: with an empty folder this
// goes on to newProfile, which would otherwise ask about changes already dealt with.
void ProfileEditorWindow::fillList(const QString& selectPath)
{
    const int previousRow = m_row;
    m_entries = m_folder.entries();

    // Clearing and refilling can change the current row. Without the flag, onRowChanged would act
    // on a list that is only half filled.
    m_loading = true;
    profileList->clear();
    int row = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        auto* item = new QListWidgetItem(m_entries[i].displayName(), profileList);
        // A file without a usable profile stays in the list, marked in red, so that it can be
        // selected and deleted.
        if (!m_entries[i].profile)
            item->setForeground(Qt::darkRed);
        if (!selectPath.isEmpty() && m_entries[i].path == selectPath)
            row = i;
    }
    m_loading = false;

    if (m_entries.isEmpty()) {
        // newProfile writes its own text to fileLabel, so the hint for an empty folder has to come
        // after it.
        newProfile();
        fileLabel->setText(QStringLiteral("The Profiles folder holds no profiles yet. Fill in the fields and click "
                                          "Save to create one."));
        return;
    }
    // After a deletion the neighbour takes the place of the deleted profile.
    if (row < 0)
        row = qBound(0, previousRow, int(m_entries.size()) - 1);
    showRow(row);
}

// Replaces the fields without asking, so unsaved edits must be settled before the call. The row
// must be a valid index into m_entries; it is not checked here.
void ProfileEditorWindow::showRow(int row)
{
    // m_row still holds the old row at this point, so without the flag onRowChanged would take
    // this for a user's move and come back here.
    m_loading = true;
    profileList->setCurrentRow(row);
    m_loading = false;
    m_row = row;
    m_editingNew = false;

    const ProfileFileEntry& entry = m_entries[row];
    if (entry.profile) {
        showFields(fieldsOf(*entry.profile));
        setFieldsEnabled(true);
        fileLabel->setText(QStringLiteral("File: %1").arg(entry.fileName));
    } else {
        // Blank, disabled fields keep the values of the profile shown before from passing for the
        // contents of this file.
        ProfileFields empty;
        showFields(empty);
        setFieldsEnabled(false);
        fileLabel->setText(entry.problem + QStringLiteral("\nDelete the file, or replace it with a valid profile."));
    }
    m_dirty = false;
    updateButtons();
}

// Clears m_loading at the end instead of restoring its earlier value, so a caller's own m_loading
// section must be finished before this call.
void ProfileEditorWindow::showFields(const ProfileFields& fields)
{
    m_loading = true;
    nameEdit->setText(fields.name);
    descriptionEdit->setPlainText(fields.description);
    audienceEdit->setText(fields.audienceKbps);
    selectData(modeBox, static_cast<int>(fields.mode));
    videoGroup->setChecked(fields.hasVideo);
    widthEdit->setText(fields.width);
    heightEdit->setText(fields.height);
    frameRateEdit->setText(fields.frameRate);
    videoBitRateEdit->setText(fields.videoKbps);
    selectData(fitBox, static_cast<int>(fields.fit));
    audioGroup->setChecked(fields.hasAudio);
    audioBitRateEdit->setText(fields.audioKbps);
    selectData(sampleRateBox, fields.sampleRate);
    selectData(channelsBox, fields.channels);
    m_loading = false;
}

// The counterpart of showFields: a field added to one must be added to the other, or it is lost
// between loading and saving. The texts are returned as typed, not checked.
ProfileFields ProfileEditorWindow::currentFields() const
{
    ProfileFields fields;
    fields.name = nameEdit->text();
    fields.description = descriptionEdit->toPlainText();
    fields.audienceKbps = audienceEdit->text();
    fields.mode = static_cast<moraengine::RateControl>(modeBox->currentData().toInt());
    fields.hasVideo = videoGroup->isChecked();
    fields.width = widthEdit->text();
    fields.height = heightEdit->text();
    fields.frameRate = frameRateEdit->text();
    fields.videoKbps = videoBitRateEdit->text();
    fields.fit = static_cast<moraengine::PictureFit>(fitBox->currentData().toInt());
    fields.hasAudio = audioGroup->isChecked();
    fields.audioKbps = audioBitRateEdit->text();
    fields.sampleRate = sampleRateBox->currentData().toInt();
    fields.channels = channelsBox->currentData().toInt();
    return fields;
}

// Disabling a group box disables what it holds, so the inputs inside the two groups need no
// mention.
void ProfileEditorWindow::setFieldsEnabled(bool enabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{nameEdit, descriptionEdit, audienceEdit,
                                                           audienceFromStreamsButton, modeBox, videoGroup, audioGroup})
        widget->setEnabled(enabled);
}

// Depends on m_row, m_editingNew and m_dirty, so call it after they are set. Delete also works on
// an entry without a profile, while Copy and Save need one; for a new profile Delete discards the
// draft.
void ProfileEditorWindow::updateButtons()
{
    const ProfileFileEntry* entry = currentEntry();
    copyButton->setEnabled(entry && entry->profile);
    deleteButton->setEnabled(m_editingNew || entry);
    saveButton->setEnabled(m_editingNew || (entry && entry->profile));
    revertButton->setEnabled(m_dirty);
}

// Counts any change as an edit without comparing values: a letter typed and removed again still
// leaves the profile unsaved.
void ProfileEditorWindow::markDirty()
{
    if (m_loading)
        return;
    m_dirty = true;
    updateButtons();
}

// The list has already moved its highlight when this runs. The move is either completed by showRow
// or undone, depending on what becomes of the unsaved fields.
void ProfileEditorWindow::onRowChanged(int row)
{
    if (m_loading || row < 0 || (row == m_row && !m_editingNew))
        return;
    // The path is copied because a save inside settleUnsavedChanges rebuilds m_entries. If row 1
    // was clicked and the saved file is listed ahead of it, the wanted profile is now in row 2.
    const QString target = m_entries[row].path;
    if (!settleUnsavedChanges()) {
        // Stay where the unsaved fields belong.
        m_loading = true;
        if (m_editingNew)
            profileList->setCurrentRow(-1);
        else
            profileList->setCurrentRow(m_row);
        m_loading = false;
        return;
    }
    // Saving may have added a file and moved the rows.
    for (int i = 0; i < m_entries.size(); ++i) {
        // If the clicked file has meanwhile gone from the folder, nothing matches and the profile
        // just saved stays on display.
        if (m_entries[i].path == target) {
            showRow(i);
            return;
        }
    }
}

// True means that the caller may replace the fields: nothing was unsaved, the save succeeded, or
// the user gave the edits up. Cancel and a refused save give false, and the caller must then leave
// everything as it is. After a save, row numbers and entry pointers taken earlier no longer hold.
bool ProfileEditorWindow::settleUnsavedChanges()
{
    if (!m_dirty)
        return true;
    const QString name = nameEdit->text().trimmed();
    const QString question = m_editingNew && name.isEmpty()
        ? QStringLiteral("Save the new profile?")
        : QStringLiteral("Save the changes to the profile \"%1\"?").arg(name);
    switch (m_prompts.ask(this, question, true)) {
    case Answer::Yes:
        return saveProfile();
    case Answer::No:
        // Only the flag is cleared. The edited texts stay in the widgets until the caller loads
        // something else.
        m_dirty = false;
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

// Finds the input to focus after a failed check. Streams concerns both groups and leads to the
// first of them; None gives null, and the focus then stays where it is.
QWidget* ProfileEditorWindow::widgetOf(Field field) const
{
    switch (field) {
    case Field::Name: return nameEdit;
    case Field::Description: return descriptionEdit;
    case Field::AudienceBitRate: return audienceEdit;
    case Field::Mode: return modeBox;
    case Field::Streams: return videoGroup;
    case Field::Width: return widthEdit;
    case Field::Height: return heightEdit;
    case Field::FrameRate: return frameRateEdit;
    case Field::VideoBitRate: return videoBitRateEdit;
    case Field::Fit: return fitBox;
    case Field::AudioBitRate: return audioBitRateEdit;
    case Field::SampleRate: return sampleRateBox;
    case Field::Channels: return channelsBox;
    case Field::None: break;
    }
    return nullptr;
}

// Returns true only after the file is written and the list refilled. All checks come before the
// write, so a refused profile leaves the folder untouched.
bool ProfileEditorWindow::saveProfile()
{
    const CheckedProfile checked = checkFields(currentFields());
    if (!checked.usable()) {
        m_prompts.tell(this, checked.problem);
        if (QWidget* widget = widgetOf(checked.field))
            widget->setFocus();
        return false;
    }
    const ProfileFileEntry* entry = currentEntry();
    if (!m_editingNew && !(entry && entry->profile))
        return false;
    // Empty for a new profile. usesName then compares against all the entries, and a file path is
    // requested below.
    const QString ownPath = entry ? entry->path : QString();
    const QString name = QString::fromStdString(checked.profile.name);
    // Programs pick a profile by its name, so two of one name would hide one of them.
    if (usesName(m_entries, checked.profile.name, ownPath) || isBuiltinName(checked.profile.name)) {
        m_prompts.tell(this, QStringLiteral("There is already a profile named \"%1\". Choose another name.").arg(name));
        nameEdit->setFocus();
        return false;
    }

    // A profile that already has a file keeps it even when renamed; the name decides the path only
    // for a new one.
    QString target = ownPath;
    try {
        if (target.isEmpty())
            target = m_folder.newFilePathFor(name);
        m_folder.save(target, checked.profile);
    } catch (const EditorError& e) {
        m_prompts.tell(this, e.message());
        return false;
    }
    m_dirty = false;
    m_editingNew = false;
    // Shows the profile as read back from the folder, in whatever row it now has.
    fillList(target);
    return true;
}

void ProfileEditorWindow::newProfile()
{
    if (!settleUnsavedChanges())
        return;
    m_loading = true;
    // Without a current row, a click on the profile shown before counts as a change again.
    // Otherwise the list would send no signal for it, and the user could not return to it by
    // clicking.
    profileList->setCurrentRow(-1);
    profileList->clearSelection();
    m_loading = false;
    m_editingNew = true;
    m_row = -1;
    ProfileFields fields = fieldsOf(defaultProfile());
    fields.name.clear();
    showFields(fields);
    setFieldsEnabled(true);
    fileLabel->setText(QStringLiteral("New profile: not saved yet."));
    // An untouched draft can be left without a question; the first edit sets the flag.
    m_dirty = false;
    updateButtons();
    nameEdit->setFocus();
}

QString ProfileEditorWindow::uniqueCopyName(const QString& name) const
{
    QString candidate = QStringLiteral("Copy of %1").arg(name);
    // With "Copy of A" taken, this tries "Copy of A (2)", then "Copy of A (3)". Both values go
    // into a single arg call, so a "%2" inside the profile's own name is not replaced by the
    // number.
    for (int n = 2; usesName(m_entries, candidate.toStdString()) || isBuiltinName(candidate.toStdString()); ++n)
        candidate = QStringLiteral("Copy of %1 (%2)").arg(name, QString::number(n));
    return candidate;
}

// Copies the stored profile, not the fields on screen. Edits saved when asked are therefore in the
// copy, and edits given up are not.
void ProfileEditorWindow::copyProfile()
{
    if (!settleUnsavedChanges())
        return;
    // Fetched only now, because saving replaces m_entries.
    const ProfileFileEntry* entry = currentEntry();
    if (!entry || !entry->profile)
        return;
    ProfileFields fields = fieldsOf(*entry->profile);
    const QString original = fields.name;
    fields.name = uniqueCopyName(original);

    m_loading = true;
    profileList->setCurrentRow(-1);
    profileList->clearSelection();
    m_loading = false;
    m_editingNew = true;
    m_row = -1;
    showFields(fields);
    setFieldsEnabled(true);
    fileLabel->setText(QStringLiteral("Copy of \"%1\": not saved yet.").arg(original));
    // A copy exists only once saved; leaving it asks first.
    m_dirty = true;
    updateButtons();
    nameEdit->setFocus();
    // With the proposed name selected, typing replaces it at once.
    nameEdit->selectAll();
}

// A draft has no file, so it is merely dropped, with a question only if it was edited. For a
// stored profile the one question also covers unsaved edits, which go with it.
void ProfileEditorWindow::deleteProfile()
{
    if (m_editingNew) {
        if (m_dirty && m_prompts.ask(this, QStringLiteral("Discard the new profile?"), false) != Answer::Yes)
            return;
        m_dirty = false;
        m_editingNew = false;
        fillList(QString());
        return;
    }
    const ProfileFileEntry* entry = currentEntry();
    if (!entry)
        return;
    const QString question = QStringLiteral("Delete the profile \"%1\"?\nIts file %2 is removed from the Profiles folder.")
                                 .arg(entry->displayName(), entry->fileName);
    if (m_prompts.ask(this, question, false) != Answer::Yes)
        return;
    try {
        m_folder.remove(entry->path);
    } catch (const EditorError& e) {
        m_prompts.tell(this, e.message());
    }
    // Also reached after a failed removal, so the list shows what the folder then holds.
    m_dirty = false;
    fillList(QString());
}

// Goes back without asking. A stored profile is reloaded from m_entries, not from disk, which is
// what Refresh is for; a draft is dropped.
void ProfileEditorWindow::revertProfile()
{
    // Cleared first, since fillList may end in newProfile, which would ask about the very edits
    // being reverted.
    m_dirty = false;
    if (m_editingNew) {
        m_editingNew = false;
        fillList(QString());
    } else if (m_row >= 0) {
        showRow(m_row);
    }
}

void ProfileEditorWindow::refresh()
{
    if (!settleUnsavedChanges())
        return;
    // A draft has no entry, so if it was not saved above, the refill replaces it with a listed
    // profile.
    const ProfileFileEntry* entry = currentEntry();
    fillList(entry ? entry->path : QString());
}

// Adds the rates as whole bits per second: "64,5" and "32" give 64500 + 32000 = 96500, which
// kbpsText turns back into text. A stream that is switched off, or whose rate is unreadable or not
// above zero, adds nothing, so one usable rate is enough.
void ProfileEditorWindow::setAudienceFromStreams()
{
    ProfileFields fields = currentFields();
    int total = 0;
    bool any = false;
    auto add = [&](bool on, const QString& kbps) {
        if (!on)
            return;
        bool ok = false;
        // A comma is taken as a decimal point and the C locale does the reading, so the result
        // does not depend on the system's regional settings.
        const double value = QLocale::c().toDouble(QString(kbps).replace(QLatin1Char(','), QLatin1Char('.')).trimmed(), &ok);
        if (ok && value > 0) {
            // Rounding matters because a product such as 64.1 * 1000 can fall just below the whole
            // number, and cutting it off would lose a bit.
            total += qRound(value * 1000.0);
            any = true;
        }
    };
    add(fields.hasVideo, fields.videoKbps);
    add(fields.hasAudio, fields.audioKbps);
    if (!any) {
        m_prompts.tell(this, QStringLiteral("Enter the video and audio bit rates first."));
        return;
    }
    // m_loading is off here, so a changed text reaches markDirty like the user's own typing.
    audienceEdit->setText(kbpsText(total));
}

// Cancel or a refused save keeps the window open with the edits in place.
void ProfileEditorWindow::closeEvent(QCloseEvent* event)
{
    if (settleUnsavedChanges())
        event->accept();
    else
        event->ignore();
}

} // namespace profileeditor
