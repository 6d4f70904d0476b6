#include "folderpicker/Form9.h"

#include "app/Form1.h"
#include "app/controls/Accessibility.h"
#include "app/controls/FileListBox.h"
#include "folderpicker/DirTree.h"

#include <QFrame>
#include <QPushButton>

namespace {

// The sizes of this dialog are outer sizes of a sizable tool window, whose border is
// 4 pixels a side and whose title bar is 18 pixels high. The toolkit sizes the client
// area, so the difference is kept here.
constexpr int borderAllowance = 120;    // twips, both sides together
constexpr int captionAllowance = 390;   // twips, title bar and both borders

constexpr int twipsPerPixel = 15;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), qMax(0, twips(width)), qMax(0, twips(height)));
}

} // namespace

Form9::Form9(Form1& owner) : QDialog(&owner), m_owner(owner)
{
    // A tool window is never shown in the task bar and has no minimise or maximise button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(0, 0, 3615, 3852));
    DirTree1 = new DirTree(*owner.services().drives, this);
    DirTree1->setObjectName(QStringLiteral("DirTree1"));
    DirTree1->setGeometry(twipsRect(0, 0, 3612, 3852));

    cmd[0] = new QPushButton(QStringLiteral("OK"), this);
    cmd[0]->setGeometry(twipsRect(2040, 4080, 1455, 340));
    cmd[1] = new QPushButton(QStringLiteral("Cancel"), this);
    cmd[1]->setGeometry(twipsRect(120, 4080, 1455, 340));
    for (int index = 0; index < int(cmd.size()); ++index) {
        cmd[index]->setObjectName(QStringLiteral("cmd%1").arg(index));
        cmd[index]->setAutoDefault(false);
        connect(cmd[index], &QPushButton::clicked, this, [this, index] { cmd_Click(index); });
    }

    // Enter in the tree answers OK, as Escape answers Cancel. On a button that has the
    // focus, Enter presses that button, as Space does.
    cmd[0]->setDefault(true);
    for (QPushButton* button : cmd)
        Accessibility::pressOnEnter(button);
    setFocusProxy(DirTree1);
    // Tab goes as the dialog reads: the tree, then the buttons from left to right.
    QWidget::setTabOrder(DirTree1->treeView(), cmd[1]);
    QWidget::setTabOrder(cmd[1], cmd[0]);

    resize(twips(3636 - borderAllowance), twips(4452 - captionAllowance));
    Form_Load();
}

int Form9::Width() const
{
    return width() * twipsPerPixel + borderAllowance;
}

int Form9::Height() const
{
    return height() * twipsPerPixel + captionAllowance;
}

void Form9::Move(int left, int top)
{
    move(twips(left), twips(top));
}

void Form9::Form_Load()
{
    DirTree1->GoList();
}

std::optional<QString> Form9::askFolder()
{
    m_answer.reset();
    exec();
    return m_answer;
}

void Form9::cmd_Click(int index)
{
    // Silent end: nothing here is worth a message.
    try {
        if (index == 0)
            m_answer = DirTree1->path();
        else if (index == 1)
            m_answer = m_owner.services().programFolder;
        hide();
        if (m_owner.File2->Path().isEmpty())
            m_owner.File2->setPath(m_owner.File1->Path());
    } catch (...) {
    }
}

void Form9::reject()
{
    cmd_Click(1);
}

void Form9::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A keyboard user starts in the tree.
    DirTree1->setFocus();
}

void Form9::Form_Resize()
{
    // Below 715 twips of height the buttons go above the top edge; the values are
    // applied as computed.
    const int h = Height();
    const int w = Width();
    Picture1->setGeometry(QRect(Picture1->x(), twips(-10), qMax(0, twips(w - 75)), qMax(0, twips(h - 695))));
    DirTree1->setGeometry(QRect(DirTree1->x(), twips(-20), qMax(0, twips(w - 75)), qMax(0, twips(h - 695))));
    cmd[0]->move(twips(2000), twips(h - 715));
    cmd[1]->move(twips(175), twips(h - 715));
}

void Form9::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}
