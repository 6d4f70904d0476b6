#pragma once

#include <QProgressBar>

class AnnouncementPacer;

// The progress bar of the run. The toolkit announces every new value of a progress bar
// the moment it is set; the copy onto a storage card sets one twenty times a second, more
// than a listener can follow. This bar hands each of those announcements to a pacer, so
// its value is announced at most once a second, the latest value last.
class PacedProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit PacedProgressBar(QWidget* parent);

    AnnouncementPacer& pacer() const { return *m_pacer; }

private:
    AnnouncementPacer* m_pacer;
};
