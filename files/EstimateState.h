#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class Form1;

// What the size estimate keeps between clicks, in a child of the window: which estimate
// is the newest (a length read in the background answers only the estimate that asked
// for it, and only while no newer one was started), and the description of the profile
// last asked for, kept while the profile folder stays as it was, so that a click does
// not read every profile file again.
class EstimateState : public QObject {
    Q_OBJECT
public:
    explicit EstimateState(QObject* parent) : QObject(parent) {}

    // The window's state, made on first use.
    static EstimateState& of(Form1& form);

    // Starts a new estimate; answers for earlier ones are dropped from now on.
    quint64 begin() { return ++m_ticket; }
    // No estimate is wanted any more (the status line was taken for something else).
    void cancel() { ++m_ticket; }
    bool isCurrent(quint64 ticket) const { return ticket == m_ticket; }

    // The description text of the profile; throws PlatformError as the profile manager does.
    QString profileDescription(Form1& form, const QString& profileName);

private:
    quint64 m_ticket = 0;
    QString m_profileName;
    QByteArray m_folderStamp;
    QString m_description;
};
