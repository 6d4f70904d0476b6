#include "platform/services/MessageBoxes.h"

#include <QMessageBox>

QString joinLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

MsgAnswer QtMessageBoxes::show(const QString& title, const QString& text, MsgButtons buttons)
{
    QMessageBox box(m_parent);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(title);
    // The texts are joined by CR LF; the label shows a line break for LF alone.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setTextFormat(Qt::PlainText);
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::OK;
}

MsgAnswer ScriptedMessageBoxes::show(const QString& title, const QString& text, MsgButtons buttons)
{
    MsgAnswer answer = MsgAnswer::OK;
    if (buttons == MsgButtons::YesNo)
        answer = m_answers.isEmpty() ? m_defaultAnswer : m_answers.takeFirst();
    m_boxes.append({title, text, buttons, answer});
    return answer;
}

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList result;
    for (const Box& box : m_boxes)
        result.append(box.text);
    return result;
}
