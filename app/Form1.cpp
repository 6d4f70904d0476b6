/*
 * Sets up the main window, ties its controls and menus to their handlers and answers the toolkit's
 * window events. The constructor makes the controls and menus before it connects them, since
 * connectHandlers reads the pointers those two steps fill. The encoder's events are connected
 * apart from the rest, because a new encoder object needs a connection of its own. Resizing and
 * state changes both lead to Form_Resize, which holds the fixed size, and the first close event
 * leads to Form_Unload.
 */
#include "app/Form1.h"

#include "app/controls/ButtonPictures.h"
#include "app/controls/ClickLabel.h"
#include "app/controls/FileListBox.h"
#include "app/controls/OptionButton.h"
#include "app/controls/PictureButton.h"
#include "encode/WindowRun.h"
#include "platform/encoder/MediaPlayer.h"
#include "platform/services/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// The deliverable and the services are kept as references, so both must outlive the window.
Form1::Form1(const Deliverable& deliverable, Services& services, QWidget* parent)
    : QMainWindow(parent), m_deliverable(deliverable), m_services(services)
{
    setWindowTitle(m_deliverable.ProductTitle);
    setWindowIcon(ButtonPictures::programIcon(m_deliverable.hasVideo));
    // Minimize, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    createControls();
    createMenus();
    MediaPlayer1 = std::make_unique<MediaPlayer>(*m_services.drives);
    // Has to follow createMenus: the height includes the menu bar's size hint, which depends on
    // the menus in it.
    setFixedSize(fixedOuterSize());
    connectHandlers();
}

Form1::~Form1()
{
    // A run still under way goes first, while the encoder and the media player it reads
    // through are still there (the window's other children go after its members).
    qDeleteAll(findChildren<WindowRun*>(Qt::FindDirectChildrenOnly));
}

QSize Form1::fixedOuterSize() const
{
    // In pixels the area is 474 by 375: (7116 * 2 + 15) / 30 = 474 and (5628 * 2 + 15) / 30 = 375.
    // createControls gives the central widget the same size, so the menu bar's height comes on
    // top.
    return QSize(twips(7116), twips(5628) + menuBar()->sizeHint().height());
}

MsgAnswer Form1::msgBox(const QString& text, MsgButtons buttons)
{
    return m_services.boxes->show(m_deliverable.ProductTitle, text, buttons);
}

void Form1::createMenus()
{
    auto item = [](QMenu* menu, const char* name, const QString& caption, bool checkable = false) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        return action;
    };

    mnuProfile = menuBar()->addMenu(QStringLiteral("Settings"));
    mnuProfile->setObjectName(QStringLiteral("mnuProfile"));
    mnuCurrentProfile = item(mnuProfile, "mnuCurrentProfile", QStringLiteral("Current Profile"));
    mnuProfileSetup = item(mnuProfile, "mnuProfileSetup", QStringLiteral("Profile Setup"));
    mnuProfileEditor = item(mnuProfile, "mnuProfileEditor", QStringLiteral("Profile Editor"));
    mnuCheckStorageCards = item(mnuProfile, "mnuCheckStorageCards", QStringLiteral("Storage Cards"));
    mnuRecalc = item(mnuProfile, "mnuRecalc", QStringLiteral("Calculate File Size"), true);
    mnuTimer = item(mnuProfile, "mnuTimer", QStringLiteral("Timer"), true);

    mnuMode = menuBar()->addMenu(QStringLiteral("Mode"));
    mnuMode->setObjectName(QStringLiteral("mnuMode"));
    mnuAudio = item(mnuMode, "mnuAudio", QStringLiteral("Audio"), true);
    mnuVideo = item(mnuMode, "mnuVideo", QStringLiteral("Video"), true);
    // The two marks are opposites of one flag, so exactly one of them is set.
    mnuAudio->setChecked(!m_deliverable.hasVideo);
    mnuVideo->setChecked(m_deliverable.hasVideo);

    mnuHelp = menuBar()->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuInfo = item(mnuHelp, "mnuInfo", QStringLiteral("Info"));
    mnuDownload = item(mnuHelp, "mnuDownload", QStringLiteral("Download Windows Media Encoder 9 Series"));
    mnuAbout = item(mnuHelp, "mnuAbout", QStringLiteral("About"));
}

namespace {

// A menu item's check mark is set by its handler only: a click must not toggle it on
// its own, so the toolkit's toggle is undone before the handler runs.
template <typename Handler>
void onMenuClick(QAction* action, Handler handler)
{
    // Qt has already toggled a checkable item when triggered arrives: an unmarked item comes with
    // checked = true, and setChecked(false) takes the mark back. A setChecked in the handler does
    // not send triggered, so it cannot lead back here.
    QObject::connect(action, &QAction::triggered, action, [action, handler](bool checked) {
        if (action->isCheckable()) {
            // Keeps the undoing from sending a toggled signal of its own.
            const QSignalBlocker quiet(action);
            action->setChecked(!checked);
        }
        handler();
    });
}

} // namespace

void Form1::connectHandlers()
{
    // Check boxes and text boxes report program-made changes too, before the setting
    // returns; the option buttons do the same through their Click signal.
    connect(cmdInput, &QPushButton::clicked, this, &Form1::cmdInput_Click);
    connect(cmdOutput, &QPushButton::clicked, this, &Form1::cmdOutput_Click);
    connect(File1, &FileListBox::Click, this, &Form1::File1_Click);
    connect(File1, &FileListBox::KeyPress, this, &Form1::File1_KeyPress);
    // activated is sent for a user's choice only, also when the same entry is picked again. That
    // lets fillProfileList and reselectSavedProfile change the list without running Combo1_Click.
    connect(Combo1, &QComboBox::activated, this, &Form1::Combo1_Click);
    connect(optOnePass, &OptionButton::Click, this, &Form1::optOnePass_Click);
    connect(optTwoPass, &OptionButton::Click, this, &Form1::optTwoPass_Click);
    connect(lblPassInfo, &ClickLabel::Click, this, &Form1::lblPassInfo_Click);
    connect(chkTrim, &QCheckBox::toggled, this, &Form1::chkTrim_Click);
    connect(txtMarkin, &QLineEdit::textChanged, this, &Form1::txtMarkin_Change);
    connect(txtMarkout, &QLineEdit::textChanged, this, &Form1::txtMarkout_Change);
    // In the audio program these pointers are null and cannot be connected.
    if (m_deliverable.hasVideo) {
        connect(chkAudio, &QCheckBox::toggled, this, &Form1::chkAudio_Click);
        connect(chkVideo, &QCheckBox::toggled, this, &Form1::chkVideo_Click);
        connect(chkCrop, &QCheckBox::toggled, this, &Form1::chkCrop_Click);
        connect(Combo2, &QComboBox::activated, this, &Form1::Combo2_Click);
        connect(txtCropTop, &QLineEdit::textChanged, this, &Form1::txtCropTop_Change);
        connect(txtCropBottom, &QLineEdit::textChanged, this, &Form1::txtCropBottom_Change);
        connect(txtCropLeft, &QLineEdit::textChanged, this, &Form1::txtCropLeft_Change);
        connect(txtCropRight, &QLineEdit::textChanged, this, &Form1::txtCropRight_Change);
    }
    connect(cmdStart, &QPushButton::clicked, this, &Form1::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &Form1::cmdStop_Click);
    connect(cmdReset, &QPushButton::clicked, this, &Form1::cmdReset_Click);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(chkCopytoStorage, &QCheckBox::toggled, this, &Form1::chkCopytoStorage_Click);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    connect(frameOK, &QPushButton::clicked, this, &Form1::frameOK_Click);

    onMenuClick(mnuCurrentProfile, [this] { mnuCurrentProfile_Click(); });
    onMenuClick(mnuProfileSetup, [this] { mnuProfileSetup_Click(); });
    onMenuClick(mnuProfileEditor, [this] { mnuProfileEditor_Click(); });
    onMenuClick(mnuCheckStorageCards, [this] { mnuCheckStorageCards_Click(); });
    onMenuClick(mnuRecalc, [this] { mnuRecalc_Click(); });
    onMenuClick(mnuTimer, [this] { mnuTimer_Click(); });
    onMenuClick(mnuInfo, [this] { mnuInfo_Click(); });
    onMenuClick(mnuDownload, [this] { mnuDownload_Click(); });
    onMenuClick(mnuAbout, [this] { mnuAbout_Click(); });
    // The item that names the running program does nothing; no Mode mark ever changes.
    onMenuClick(mnuAudio, [this] { mnuAudio_Click(); });
    onMenuClick(mnuVideo, [this] { mnuVideo_Click(); });
}

void Form1::connectEncoderEvents()
{
    // Without an encoder there is nothing to connect. Qt::UniqueConnection lets this run again for
    // the same object; a second plain connection would bring each state change to the handler
    // twice.
    if (Encoder)
        connect(Encoder.get(), &wm::WMEncoder::OnStateChange, this, &Form1::Encoder_OnStateChange,
                Qt::UniqueConnection);
}

void Form1::Form_Resize()
{
    // Silent end: the platform may refuse to size a minimized window.
    try {
        if (isMinimized())
            return;
        const QSize fixed = fixedOuterSize();
        // The comparison ends the recursion: resize can bring another resizeEvent, which comes
        // back here and finds the size already right.
        if (size() != fixed)
            resize(fixed);
    } catch (...) {
    }
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void Form1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Form_Resize does nothing while the window is minimized, so the size is checked again when
    // the state changes back.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void Form1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A show event can come again, for instance after the window was hidden; centring only the
    // first time leaves it where the user has moved it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame is centred with its title bar, and move takes the frame's corner too. A frame
        // of 480 by 440 in an available area of 1920 by 1040 at 0, 0 goes to 720, 300. Without a
        // primary screen the window stays where the platform put it.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing is never refused.
    if (!m_unloaded) {
        // Set before the unload step, so that another close event arriving while Form_Unload runs
        // does not start it a second time.
        m_unloaded = true;
        Form_Unload();
    }
    event->accept();
}
