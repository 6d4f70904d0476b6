#pragma once

#include "platform/host/FileSystemObject.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

class CardCopy;
class Form1;
class RunOutputs;

// The copy step after the run: every selected file's output, under the name the run gave
// it, goes to the root of the chosen card. The copies run on a thread of their own while
// the window's events go on; the run's controls stay locked meanwhile. An output that
// cannot be copied is not copied and the others still are; a file on the card that is a
// source of the run is never replaced. Stop ends the copy after the file in hand, which is
// then copied whole or not at all. One message then lists each output not copied and why.
class CopyStep : public QObject {
    Q_OBJECT
public:
    CopyStep(Form1& form, const RunOutputs& outputs, QObject* parent = nullptr);
    ~CopyStep() override;

    void start();
    // Stop: no further copy begins; the one in hand is cancelled.
    void stop();
    // The window closes: the copy in hand is cancelled, no other begins, no message shows;
    // finished follows once the copy in hand has ended.
    void drop();

signals:
    // The step has ended, given the controls back and shown its message, if any.
    void finished();

private:
    struct Locks;

    void next();
    void copied(const QString& output);
    void finish();

    Form1& m_form;
    const RunOutputs& m_outputs;
    std::optional<FileSystemObject> m_ownObject;
    std::unique_ptr<CardCopy> m_inHand;
    std::unique_ptr<Locks> m_locks;
    QTimer m_bar;
    QStringList m_notCopied;
    int m_index = -1;
    bool m_stopped = false;
    bool m_dropped = false;
};
