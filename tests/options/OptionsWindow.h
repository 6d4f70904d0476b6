#pragma once

#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "common/TestServices.h"
#include "common/UserClicks.h"
#include "common/TestFiles.h"

#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;

// A real main window over a temporary drive map, with scripted message boxes and a
// set clock, shown on the offscreen platform so that clicks and keys reach it.
class OptionsWindow {
public:
    explicit OptionsWindow(const Deliverable& deliverable);
    ~OptionsWindow();

    Form1& form() { return *m_form; }
    ScriptedMessageBoxes& boxes() { return m_test.boxes; }

private:
    TestServices m_test;
    std::unique_ptr<Form1> m_form;
};

// Types into a box key by key; '\b' stands for the backspace key.
void typeKeys(QLineEdit* box, const QString& keys);

// A value as the tests compare it: its decimal text, or "" when empty.
QString valueText(const std::optional<qint16>& value);

