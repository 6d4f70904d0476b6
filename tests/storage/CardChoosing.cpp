/*
 * Queues the Yes before starting the scan, which asks while it runs, then clears the boxes so
 * callers count only their own.
 */
#include "CardChoosing.h"

#include <QCheckBox>

QString chooseCardInE(RunWindow& run, FakeCards& cards, bool readOnly)
{
    const QString folder = cards.insert('E', QStringLiteral("CARD"), readOnly);
    run.boxes().queueAnswer(MsgAnswer::Yes);
    run.form().mnuCheckStorageCards_Click();
    if (run.form().strStorage != QLatin1String("E") || !run.form().chkCopytoStorage->isChecked())
        qFatal("the card in E was not chosen");
    run.boxes().clear();
    return folder;
}
