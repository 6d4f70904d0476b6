#pragma once

#include "app/DeliverableConstants.h"
#include "app/WindowState.h"
#include "conversion/FileEncoder.h"
#include "platform/services/MessageBoxes.h"
#include "platform/services/Services.h"
#include "schedule/StartSchedule.h"
#include "storage/CardChoice.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class Announcer;
class ClickLabel;
class FileListBox;
class MediaPlayer;
class OptionButton;
class PictureButton;
class Form9;

// The one working window of both programs. Controls and shared values are public
// so that the handlers of each subsystem, defined in that subsystem's folder, reach
// them by the names the rest of the system uses.
class Form1 : public QMainWindow, public WindowState {
    Q_OBJECT
public:
    Form1(const Deliverable& deliverable, Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    const Deliverable& deliverable() const { return m_deliverable; }
    Services& services() const { return m_services; }
    bool isVideoProgram() const { return m_deliverable.hasVideo; }

    // The outer size that the resize step holds.
    QSize fixedOuterSize() const;

    // Message boxes of this window: titled ProductTitle, no icon.
    MsgAnswer msgBox(const QString& text, MsgButtons buttons = MsgButtons::OK);

    // Load and unload steps (start-up and shutdown).
    void Form_Load();
    void Form_Unload();

    // Settings file.
    void EditFile();
    void ReadFile();

    // Encoding run.
    // Readies the read-outs for the next file and returns how it is to be encoded.
    FileSettings SetupEncoderForFile();
    void Encoder_OnStateChange(int enumState);
    void cmdStop_Click();
    void cmdReset_Click();
    void cmdStart_Click();
    void Timer1_Timer();

    // Files and folders.
    void cmdInput_Click();
    void cmdOutput_Click();
    void File1_Click();
    void File1_KeyPress(int keyAscii);
    void mnuRecalc_Click();
    void EstimateFileSize();

    // Profiles.
    void Combo1_Click();
    void mnuCurrentProfile_Click();
    void mnuProfileSetup_Click();
    // The profile setup without a trap of its own: start-up calls this one so that a
    // failing copy reaches start-up's failure handling; the menu entry traps and reports.
    void InstallShippedProfiles();
    void mnuProfileEditor_Click();

    // Encoding options.
    void optOnePass_Click();
    void optTwoPass_Click();
    void chkAudio_Click();
    void chkVideo_Click();
    void lblPassInfo_Click();
    void chkTrim_Click();
    void txtMarkin_Change();
    void txtMarkout_Change();
    void chkCrop_Click();
    void Combo2_Click();
    void txtCropTop_Change();
    void txtCropBottom_Change();
    void txtCropLeft_Change();
    void txtCropRight_Change();

    // Storage cards.
    void mnuCheckStorageCards_Click();
    void chkCopytoStorage_Click();

    // Start timer.
    void mnuTimer_Click();
    void frameOK_Click();
    void Timer2_Timer();

    // Help and download.
    void mnuInfo_Click();
    void mnuAbout_Click();
    void mnuDownload_Click();

    // Companion program: the item of the other program starts it and closes this one.
    void mnuAudio_Click();
    void mnuVideo_Click();

    // Module values shared with the folder dialog.
    ModuleValues Module1;

    // The medium that strStorage named when the card was chosen.
    StorageCardIdentity storageCard;
    // When the armed start time is due.
    StartSchedule schedule;

    // Controls, in the window's top-down order. The video program's own controls
    // are null in the audio program.
    QLabel* Label10 = nullptr;            // heading "1. Select Folders:"
    QLabel* Label11 = nullptr;            // heading "My Folders:" over Text4
    PictureButton* cmdInput = nullptr;
    PictureButton* cmdOutput = nullptr;
    QPlainTextEdit* Text4 = nullptr;      // the input and output folders
    QLabel* Label8 = nullptr;             // heading "2. Select Files:"
    FileListBox* File1 = nullptr;         // input list: the input folder's media files
    QLabel* Label9 = nullptr;             // heading "My Files:" over Text3
    QPlainTextEdit* Text3 = nullptr;      // running list of the files clicked
    QComboBox* Combo1 = nullptr;          // profile list, with the reload entry last
    QLabel* Label4 = nullptr;             // caption "Profile:" of Combo1
    QLabel* Label13 = nullptr;            // start date and time of the run
    QLabel* Label7 = nullptr;             // output file being written
    OptionButton* optOnePass = nullptr;
    QLabel* Label1 = nullptr;             // size written so far
    QCheckBox* chkCopytoStorage = nullptr;
    QLabel* Label12 = nullptr;            // storage card chosen as copy target
    ClickLabel* lblPassInfo = nullptr;
    QLabel* Label2 = nullptr;             // duration encoded so far
    QCheckBox* chkTrim = nullptr;
    QLineEdit* txtMarkin = nullptr;
    QLineEdit* txtMarkout = nullptr;
    OptionButton* optTwoPass = nullptr;
    QLabel* Label3 = nullptr;             // current bit rate
    QLineEdit* txtCropTop = nullptr;
    QCheckBox* chkCrop = nullptr;
    QComboBox* Combo2 = nullptr;          // crop presets, shown over chkCrop while chosen
    QLineEdit* txtCropLeft = nullptr;
    QLineEdit* txtCropRight = nullptr;
    QCheckBox* chkVideo = nullptr;
    QCheckBox* chkAudio = nullptr;
    QLabel* Label5 = nullptr;             // status line: run status, or the expected file size
    QLineEdit* txtCropBottom = nullptr;
    QProgressBar* ProgressBar1 = nullptr; // percentage of the current file
    QFrame* Line1 = nullptr;              // mark at the left end of the progress bar while encoding
    QFrame* Line2 = nullptr;              // mark at the right end of the progress bar while encoding
    PictureButton* cmdReset = nullptr;
    PictureButton* cmdStart = nullptr;
    PictureButton* cmdStop = nullptr;
    QLabel* Label6 = nullptr;             // summary of the finished run (start and end)
    QLabel* Label17 = nullptr;            // percentage complete
    QLabel* Label16 = nullptr;            // expected file size, or time left, of the file
    QLabel* Label14 = nullptr;            // hidden: bit rate of the running size estimate
    QLabel* Label15 = nullptr;            // time left
    FileListBox* File2 = nullptr;         // hidden: its folder is the output folder
    QGroupBox* frameTimer = nullptr;
    QLabel* lblClock = nullptr;
    QLineEdit* txtTimer = nullptr;
    QLabel* Label19 = nullptr;            // caption "start time:" of txtTimer
    QPushButton* frameOK = nullptr;       // "set": arms the start time

    // What the window says to a screen reader without moving the focus: the run's files,
    // their progress and ends, the run's end.
    Announcer* announcer = nullptr;

    // The hidden media player that reads the length of a source file.
    std::unique_ptr<MediaPlayer> MediaPlayer1;

    QTimer* Timer1 = nullptr;             // progress monitor, once a second while a file encodes
    QTimer* Timer2 = nullptr;             // clock and scheduled start, once a second while the timer panel is on

    QMenu* mnuProfile = nullptr;
    QAction* mnuCurrentProfile = nullptr;
    QAction* mnuProfileSetup = nullptr;
    QAction* mnuProfileEditor = nullptr;
    QAction* mnuCheckStorageCards = nullptr;
    QAction* mnuRecalc = nullptr;
    QAction* mnuTimer = nullptr;
    QMenu* mnuMode = nullptr;
    QAction* mnuAudio = nullptr;
    QAction* mnuVideo = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuInfo = nullptr;
    QAction* mnuDownload = nullptr;
    QAction* mnuAbout = nullptr;

    // The folder dialog, created on first use and hidden after each use.
    Form9* form9 = nullptr;

    // Routes the state events of the current encoder object to Encoder_OnStateChange.
    void connectEncoderEvents();

    // The Mode menu item that starts the other program.
    QAction* companionMenuItem() const { return m_deliverable.hasVideo ? mnuAudio : mnuVideo; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void switchToCompanion();
    void createControls();
    void nameControls();
    void createMenus();
    void connectHandlers();
    void Form_Resize();
    void choosePassMode(bool twoPass);

    const Deliverable& m_deliverable;
    Services& m_services;
    bool m_shownOnce = false;
    bool m_unloaded = false;
};

// Twips (1440 to the inch) to pixels at 96 dots per inch, to the nearest pixel; a half
// pixel goes away from zero, so a place above or left of the edge rounds as one below.
constexpr int twips(int value) { return value >= 0 ? (value * 2 + 15) / 30 : -((-value * 2 + 15) / 30); }
