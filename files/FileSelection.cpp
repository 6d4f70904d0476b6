// Selecting files in the input list.
#include "app/Form1.h"
#include "files/SizeEstimate.h"

#include "app/controls/FileListBox.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <limits>

namespace {

constexpr int ctrlA = 1;

qint16 selectedCount(const FileListBox& list)
{
    int count = 0;
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.Selected(i))
            ++count;
    }
    return qint16(qMin(count, int(std::numeric_limits<qint16>::max())));
}

} // namespace

void Form1::File1_Click()
{
    Label5->setText(QString());
    Label5->hide();
    Module1.strSourceFile = File1->FileName();
    Text4->setPlainText(QStringLiteral("input directory: ") + File1->Path() + QStringLiteral("\r\n")
                        + QStringLiteral("output directory: ") + File2->Path());
    intCount = selectedCount(*File1);

    // A running list: every click while others are selected adds the clicked name, even
    // one already listed or one the click deselected; a single selection starts it anew.
    for (int i = 0; i < File1->ListCount(); ++i) {
        if (File1->Selected(i)) {
            Text3->setPlainText(Text3->toPlainText() + QStringLiteral("\r\n") + File1->FileName());
            break;
        }
    }
    if (intCount == 1)
        Text3->setPlainText(File1->FileName());

    showExpectedSizeWhenCalculating(*this);
}

void Form1::File1_KeyPress(int keyAscii)
{
    if (keyAscii != ctrlA)
        return;
    // Every entry, first to last, in one step: a long list is marked at once.
    File1->selectEveryEntry();
}

void Form1::mnuRecalc_Click()
{
    mnuRecalc->setChecked(!mnuRecalc->isChecked());
}
