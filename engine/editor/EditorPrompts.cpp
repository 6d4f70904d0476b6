/*
 * Puts the editor's messages and questions to the user as modal Qt message boxes and turns the
 * button pressed into an Answer.
 */
#include "EditorPrompts.h"

#include <QMessageBox>

namespace profileeditor {

void DialogPrompts::tell(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QStringLiteral("Profile Editor"), text);
}

Answer DialogPrompts::ask(QWidget* parent, const QString& text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    // The default button is the one that agrees to nothing: Cancel when it is offered, otherwise
    // No.
    const auto answer = QMessageBox::question(parent, QStringLiteral("Profile Editor"), text, buttons,
                                              withCancel ? QMessageBox::Cancel : QMessageBox::No);
    return answer == QMessageBox::Yes ? Answer::Yes : answer == QMessageBox::No ? Answer::No : Answer::Cancel;
}

} // namespace profileeditor
