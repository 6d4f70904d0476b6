// Pass mode and the pre-processing streams, driven by clicks on the real window.
#include "OptionsTyping.h"

#include "app/controls/ClickLabel.h"
#include "app/controls/OptionButton.h"

#include <QCheckBox>
#include <QTest>

namespace {

// These are the states the handlers are expected to settle in; expected() spells out the controls
// and flags of each. Two-pass without audio has no value here, because unticking audio in two-pass
// is expected to lead back to OnePass.
enum class PassState { OnePass, TwoPassAudio, TwoPassAudioVideo };
// One value per control that perform() can click.
enum class UserAction { ChooseOnePass, ChooseTwoPass, ClickAudio, ClickVideo };

// Everything the pass-mode handlers keep in step, in one comparable line.
QString snapshot(Form1& form)
{
    // A window without the stream boxes has null pointers here, so the text becomes "none" and the
    // pointer is not read through. That lets infoBox() take a snapshot of either program.
    auto box = [](QCheckBox* check) {
        if (!check)
            return QStringLiteral("none");
        // A ticked box that can be clicked reads "ticked,enabled". Both halves matter: in one-pass
        // mode the boxes must be unticked and disabled as well.
        return QStringLiteral("%1,%2").arg(check->isChecked() ? "ticked" : "unticked",
                                           check->isEnabled() ? "enabled" : "disabled");
    };
    // The wording, the order and the blanks must match the texts in expected() exactly, since the
    // two are compared as whole strings. A failed comparison then shows the controls and both
    // flags at once.
    return QStringLiteral("one=%1 two=%2 audio=%3 video=%4 audioPass=%5 videoPass=%6")
        .arg(int(form.optOnePass->isChecked()))
        .arg(int(form.optTwoPass->isChecked()))
        .arg(box(form.chkAudio), box(form.chkVideo))
        .arg(form.intAudioPrePass)
        .arg(form.intVideoPrePass);
}

// Gives the text snapshot() must produce for the state on a window with both stream boxes. A
// change to the format of either function has to be made in the other too.
QString expected(PassState state)
{
    switch (state) {
    case PassState::OnePass:
        return QStringLiteral("one=1 two=0 audio=unticked,disabled video=unticked,disabled audioPass=0 videoPass=0");
    case PassState::TwoPassAudio:
        return QStringLiteral("one=0 two=1 audio=ticked,enabled video=unticked,enabled audioPass=1 videoPass=0");
    case PassState::TwoPassAudioVideo:
        return QStringLiteral("one=0 two=1 audio=ticked,enabled video=ticked,enabled audioPass=1 videoPass=1");
    }
    // Reached only by a value outside the enumeration. The null string equals no snapshot, as a
    // snapshot starts with "one=", so such a state fails its comparison.
    return {};
}

// The two box clicks are meant for a window that has the stream boxes; the tests that come through
// here open it with the Vidmora constants.
void perform(Form1& form, UserAction action)
{
    switch (action) {
    case UserAction::ChooseOnePass:
        clickIndicator(form.optOnePass);
        break;
    case UserAction::ChooseTwoPass:
        clickIndicator(form.optTwoPass);
        break;
    case UserAction::ClickAudio:
        clickIndicator(form.chkAudio);
        break;
    case UserAction::ClickVideo:
        clickIndicator(form.chkVideo);
        break;
    }
}

// Every state is reached through the handlers alone, starting from one-pass, so the
// values are those the handlers set and not those of start-up.
void reach(Form1& form, PassState state)
{
    perform(form, UserAction::ChooseOnePass);
    // Choosing two-pass ticks audio and leaves video unticked, so TwoPassAudio needs no further
    // click.
    if (state != PassState::OnePass)
        perform(form, UserAction::ChooseTwoPass);
    // This has to follow the two-pass click: in one-pass mode the video box is disabled and the
    // click would be lost.
    if (state == PassState::TwoPassAudioVideo)
        perform(form, UserAction::ClickVideo);
}

// infoBox() splits the shown text at its line breaks and compares it with this list, so each entry
// is one line without a break, and the empty entry is the blank line between the two paragraphs.
const QStringList InfoLines{
    QStringLiteral("During one-pass encoding, audio content is analyzed and compressed at the same time."),
    QString(),
    QStringLiteral("During two-pass encoding, audio content is analyzed in the first pass, and then"),
    QStringLiteral("the best combinations of bit rate, frame rate, buffer size, and image quality"),
    QStringLiteral("are applied during the second pass."),
    QStringLiteral("Two-pass encoding produces a better-quality result but the process takes longer."),
};

} // namespace

// Makes the enums known to Qt's meta-type system, which the test table columns go through. The
// macro specialises a template of Qt's, so it stands at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(PassState)
Q_DECLARE_METATYPE(UserAction)

class PassModeTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two names must be changed together.
    void reachingEachState_data();
    void reachingEachState();
    void userAction_data();
    void userAction();
    void programMadeChange_data();
    void programMadeChange();
    void audioProgram_data();
    void audioProgram();
    void infoBox_data();
    void infoBox();
};

void PassModeTest::reachingEachState_data()
{
    QTest::addColumn<PassState>("state");
    QTest::newRow("one-pass") << PassState::OnePass;
    QTest::newRow("two-pass, audio") << PassState::TwoPassAudio;
    QTest::newRow("two-pass, audio and video") << PassState::TwoPassAudioVideo;
}

// Checks the route the other tests start from. When a row fails here, failures of userAction() and
// programMadeChange() from the same state follow from it.
void PassModeTest::reachingEachState()
{
    QFETCH(PassState, state);
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    reach(window.form(), state);
    QCOMPARE(snapshot(window.form()), expected(state));
}

void PassModeTest::userAction_data()
{
    QTest::addColumn<PassState>("from");
    QTest::addColumn<UserAction>("action");
    QTest::addColumn<PassState>("to");

    const struct {
        const char* name;
        PassState state;
    } states[] = {{"one-pass", PassState::OnePass},
                  {"two-pass, audio", PassState::TwoPassAudio},
                  {"two-pass, audio and video", PassState::TwoPassAudioVideo}};
    // Choosing an option ends in the same state wherever it starts, so these rows are generated:
    // three states times two options gives six. From two-pass with video, choosing 2-pass again is
    // expected to drop the video pass.
    for (const auto& from : states) {
        // Returns the new row by reference so that the values can be streamed into it, in the
        // order of the columns: from, action, to. A name reads, for example, "choose 2-pass from
        // one-pass".
        auto row = [&](const char* action) -> QTestData& { return QTest::addRow("%s from %s", action, from.name); };
        row("choose 1-pass") << from.state << UserAction::ChooseOnePass << PassState::OnePass;
        row("choose 2-pass") << from.state << UserAction::ChooseTwoPass << PassState::TwoPassAudio;
    }
    // The stream boxes are disabled in one-pass mode: clicking them changes nothing.
    QTest::newRow("click audio from one-pass") << PassState::OnePass << UserAction::ClickAudio << PassState::OnePass;
    QTest::newRow("click video from one-pass") << PassState::OnePass << UserAction::ClickVideo << PassState::OnePass;
    // Audio cannot be given up on its own in two-pass mode: unticking it returns to one-pass,
    // which also unticks and disables video.
    QTest::newRow("click audio from two-pass, audio")
        << PassState::TwoPassAudio << UserAction::ClickAudio << PassState::OnePass;
    // The video click only adds or removes the video pass; audio and the two-pass choice stay as
    // they were.
    QTest::newRow("click video from two-pass, audio")
        << PassState::TwoPassAudio << UserAction::ClickVideo << PassState::TwoPassAudioVideo;
    QTest::newRow("click audio from two-pass, audio and video")
        << PassState::TwoPassAudioVideo << UserAction::ClickAudio << PassState::OnePass;
    QTest::newRow("click video from two-pass, audio and video")
        << PassState::TwoPassAudioVideo << UserAction::ClickVideo << PassState::TwoPassAudio;
}

void PassModeTest::userAction()
{
    QFETCH(PassState, from);
    QFETCH(UserAction, action);
    QFETCH(PassState, to);

    // Each row gets its own window, so nothing carries over from the row before.
    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    reach(window.form(), from);
    perform(window.form(), action);
    QCOMPARE(snapshot(window.form()), expected(to));
}

// The settings reader and the other handlers change these controls from code; the
// handlers must land in the same states as for the user's clicks.
void PassModeTest::programMadeChange_data()
{
    QTest::addColumn<PassState>("from");
    // The words are the keys of the if chain in programMadeChange(). Each row ends in a state
    // other than its first, so a word without a branch there fails the comparison.
    QTest::addColumn<QString>("change");
    QTest::addColumn<PassState>("to");

    QTest::newRow("select 1-pass in two-pass, audio and video")
        << PassState::TwoPassAudioVideo << "select one" << PassState::OnePass;
    QTest::newRow("select 2-pass in one-pass") << PassState::OnePass << "select two" << PassState::TwoPassAudio;
    // The option is already selected here, yet setting it again must still drop the video pass. A
    // setter that returned early on an unchanged value would fail this row.
    QTest::newRow("select 2-pass in two-pass, audio and video")
        << PassState::TwoPassAudioVideo << "select two" << PassState::TwoPassAudio;
    QTest::newRow("tick video in two-pass, audio")
        << PassState::TwoPassAudio << "tick video" << PassState::TwoPassAudioVideo;
    QTest::newRow("untick audio in two-pass, audio and video")
        << PassState::TwoPassAudioVideo << "untick audio" << PassState::OnePass;
}

void PassModeTest::programMadeChange()
{
    QFETCH(PassState, from);
    QFETCH(QString, change);
    QFETCH(PassState, to);

    TestWindow window(vidmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    reach(form, from);
    if (change == "select one")
        form.optOnePass->setValue(true);
    else if (change == "select two")
        form.optTwoPass->setValue(true);
    else if (change == "tick video")
        form.chkVideo->setChecked(true);
    else if (change == "untick audio")
        form.chkAudio->setChecked(false);
    QCOMPARE(snapshot(form), expected(to));
}

void PassModeTest::audioProgram_data()
{
    // One character is one click: '1' chooses one-pass and '2' two-pass, so "121" ends in one-pass
    // with the audio flag back at 0.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bool>("onePassSelected");
    QTest::addColumn<int>("audioPrePass");

    QTest::newRow("1-pass") << "1" << true << 0;
    QTest::newRow("1-pass then 2-pass") << "12" << false << 1;
    QTest::newRow("2-pass again") << "122" << false << 1;
    QTest::newRow("2-pass then 1-pass") << "121" << true << 0;
}

void PassModeTest::audioProgram()
{
    QFETCH(QString, clicks);
    QFETCH(bool, onePassSelected);
    QFETCH(int, audioPrePass);

    TestWindow window(sonmoraConstants(), TestWindow::Start::None, TestWindow::View::Shown);
    Form1& form = window.form();
    // Without stream boxes the texts of expected() cannot match, as snapshot() would write "none",
    // so the results are checked field by field below.
    QVERIFY(!form.chkAudio && !form.chkVideo);
    for (QChar click : clicks)
        clickIndicator(click == QLatin1Char('1') ? form.optOnePass : form.optTwoPass);
    QCOMPARE(form.optOnePass->isChecked(), onePassSelected);
    QCOMPARE(form.optTwoPass->isChecked(), !onePassSelected);
    // The cast gives QCOMPARE the same type on both sides, which it requires.
    QCOMPARE(int(form.intAudioPrePass), audioPrePass);
    QCOMPARE(int(form.intVideoPrePass), 0);
}

void PassModeTest::infoBox_data()
{
    QTest::addColumn<bool>("video");
    QTest::newRow("Vidmora") << true;
    QTest::newRow("Sonmora") << false;
}

void PassModeTest::infoBox()
{
    QFETCH(bool, video);
    const Deliverable& deliverable = video ? vidmoraConstants() : sonmoraConstants();
    TestWindow window(deliverable, TestWindow::Start::None, TestWindow::View::Shown);
    // Taken before the click, to show at the end that opening the information changes no pass
    // setting.
    const QString before = snapshot(window.form());

    QTest::mouseClick(window.form().lblPassInfo, Qt::LeftButton);

    // Must come before first(), which needs a list that is not empty; a failing QCOMPARE leaves
    // the test here.
    QCOMPARE(window.boxes().boxes().size(), 1);
    const ScriptedMessageBoxes::Box& box = window.boxes().boxes().first();
    QCOMPARE(box.title, deliverable.ProductTitle);
    QCOMPARE(box.buttons, MsgButtons::OK);
    QCOMPARE(box.text.split(QStringLiteral("\r\n")), InfoLines);
    QCOMPARE(snapshot(window.form()), before);
}

QTEST_MAIN(PassModeTest)
#include "tst_passmode.moc"
