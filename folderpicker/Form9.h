#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class DirTree;
class Form1;
class QFrame;
class QPushButton;

// The small dialog in which the user picks a folder. Its buttons give the choice to the
// caller of askFolder and hide it; it is shown again as it was left.
class Form9 : public QDialog {
    Q_OBJECT
public:
    explicit Form9(Form1& owner);

    // Outer size and place in twips, as a window of this kind is measured: the border
    // and title bar included.
    int Width() const;
    int Height() const;
    void Move(int left, int top);

    DirTree* DirTree1 = nullptr;
    QFrame* Picture1 = nullptr;          // picture box behind the tree
    std::array<QPushButton*, 2> cmd{};   // 0 OK, 1 Cancel

    // Shows the dialog until it is answered. OK gives the tree's folder (empty when no
    // node was clicked), Cancel, Escape and the close box the program folder; nothing
    // when the dialog went without an answer.
    std::optional<QString> askFolder();
    // The answer given since the dialog was last asked; nothing before one is given.
    const std::optional<QString>& answer() const { return m_answer; }

    void cmd_Click(int index);

    // Escape and the close box answer as Cancel does, so the caller never reads a folder
    // left over from an earlier use.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();

    Form1& m_owner;
    std::optional<QString> m_answer;   // the folder of this showing's answer
};
