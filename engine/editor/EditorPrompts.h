#pragma once

// The editor's messages and questions. The window asks through this interface so that
// tests can answer in place of a user.

#include <QString>

class QWidget;

namespace profileeditor {

enum class Answer { Yes, No, Cancel };

class EditorPrompts {
public:
    virtual ~EditorPrompts() = default;
    virtual void tell(QWidget* parent, const QString& text) = 0;
    // Yes and No, and Cancel when withCancel is set.
    virtual Answer ask(QWidget* parent, const QString& text, bool withCancel) = 0;
};

class DialogPrompts : public EditorPrompts {
public:
    void tell(QWidget* parent, const QString& text) override;
    Answer ask(QWidget* parent, const QString& text, bool withCancel) override;
};

} // namespace profileeditor
