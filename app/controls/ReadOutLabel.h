#pragma once

#include <QLabel>

class AnnouncementPacer;

// A label that shows a figure or a state (the size written so far, the status line ...).
// What it shows changes while the user looks elsewhere, so a screen reader needs both what
// it is and what it says: its accessible name is the text as shown when the text names
// itself ("Size: 120 kB"), else its caption and the text ("Progress: 12 % complete"), and
// only the caption while it shows nothing. A change of what it shows is announced as a
// change of that name, at most once a second; it is noticed when the label is drawn, so
// what is announced is what the screen shows.
class ReadOutLabel : public QLabel {
    Q_OBJECT
public:
    ReadOutLabel(const QString& caption, const QString& text, QWidget* parent);

    QString caption() const { return m_caption; }
    // The name a screen reader reads for it.
    QString spokenText() const;
    // That name for any caption and shown text.
    static QString spokenText(const QString& caption, const QString& shown);

    AnnouncementPacer& pacer() const { return *m_pacer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QString m_announced;   // the name as last drawn
    AnnouncementPacer* m_pacer;
};
