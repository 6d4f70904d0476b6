/*
 * Sends each character as a separate key click, so a box reacts after every key, and turns
 * optional numbers into text.
 */
#include "OptionsTyping.h"

#include <QLineEdit>
#include <QTest>

void typeKeys(QLineEdit* box, const QString& keys)
{
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, QString(key));
    }
}

QString valueText(const std::optional<qint16>& value)
{
    return value ? QString::number(*value) : QString();
}
