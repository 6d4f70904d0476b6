/*
 * Shows a main window built on test services, types into its boxes one key at a time and reads
 * optional values as text.
 */
#include "OptionsWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

// m_test is declared before m_form, so the services exist before the form and outlive it.
OptionsWindow::OptionsWindow(const Deliverable& deliverable)
    : m_form(std::make_unique<Form1>(deliverable, m_test.services))
{
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qFatal("the window was not shown");
}

OptionsWindow::~OptionsWindow() = default;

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

