#pragma once

#include "app/DeliverableConstants.h"
#include "app/WindowState.h"
#include "platform/services/MessageBoxes.h"
#include "platform/services/Services.h"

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
    void SetupEncoderForFile();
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

    // Help and download.
    void mnuInfo_Click();
    void mnuAbout_Click();
    void mnuDownload_Click();

    // Module values shared with the folder dialog.
    ModuleValues Module1;

    // Controls, in the window's top-down order. The video program's own controls
    // are null in the audio program.
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    PictureButton* cmdInput = nullptr;
    PictureButton* cmdOutput = nullptr;
    QPlainTextEdit* Text4 = nullptr;
    QLabel* Label8 = nullptr;
    FileListBox* File1 = nullptr;
    QLabel* Label9 = nullptr;
    QPlainTextEdit* Text3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label7 = nullptr;
    OptionButton* optOnePass = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* chkCopytoStorage = nullptr;
    QLabel* Label12 = nullptr;
    ClickLabel* lblPassInfo = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* chkTrim = nullptr;
    QLineEdit* txtMarkin = nullptr;
    QLineEdit* txtMarkout = nullptr;
    OptionButton* optTwoPass = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtCropTop = nullptr;
    QCheckBox* chkCrop = nullptr;
    QComboBox* Combo2 = nullptr;
    QLineEdit* txtCropLeft = nullptr;
    QLineEdit* txtCropRight = nullptr;
    QCheckBox* chkVideo = nullptr;
    QCheckBox* chkAudio = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtCropBottom = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    PictureButton* cmdReset = nullptr;
    PictureButton* cmdStart = nullptr;
    PictureButton* cmdStop = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    FileListBox* File2 = nullptr;
    QGroupBox* frameTimer = nullptr;
    QLabel* lblClock = nullptr;
    QLineEdit* txtTimer = nullptr;
    QLabel* Label19 = nullptr;
    QPushButton* frameOK = nullptr;

    // The hidden media player that reads the length of a source file.
    std::unique_ptr<MediaPlayer> MediaPlayer1;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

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
    void createControls();
    void nameControls();
    void createMenus();
    void connectHandlers();
    void Form_Resize();

    const Deliverable& m_deliverable;
    Services& m_services;
    bool m_shownOnce = false;
    bool m_unloaded = false;
};

// Twips (1440 to the inch) to pixels at 96 dots per inch, to the nearest pixel; a half
// pixel goes away from zero, so a place above or left of the edge rounds as one below.
constexpr int twips(int value) { return value >= 0 ? (value * 2 + 15) / 30 : -((-value * 2 + 15) / 30); }
