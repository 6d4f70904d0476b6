#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

enum class MsgButtons { OK, YesNo };
enum class MsgAnswer { OK, Yes, No };

// Lines of a message joined by carriage return and line feed.
QString joinLines(const QStringList& lines);

// Message boxes: a title, a text, OK or Yes/No, never an icon.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MsgAnswer show(const QString& title, const QString& text, MsgButtons buttons) = 0;
};

// The real boxes, modal over the given parent window.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    MsgAnswer show(const QString& title, const QString& text, MsgButtons buttons) override;

private:
    QWidget* m_parent;
};

// Boxes for tests: records every box and answers Yes/No questions from a queue
// (Yes when the queue is empty unless told otherwise).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Box {
        QString title;
        QString text;
        MsgButtons buttons;
        MsgAnswer answer;
    };

    MsgAnswer show(const QString& title, const QString& text, MsgButtons buttons) override;

    void queueAnswer(MsgAnswer answer) { m_answers.append(answer); }
    void setDefaultAnswer(MsgAnswer answer) { m_defaultAnswer = answer; }
    const QList<Box>& boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

private:
    QList<Box> m_boxes;
    QList<MsgAnswer> m_answers;
    MsgAnswer m_defaultAnswer = MsgAnswer::Yes;
};
