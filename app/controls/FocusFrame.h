#pragma once

class QAbstractScrollArea;

// A box or list shows that it has the keyboard focus by a dotted frame
// drawn just inside its edge; the toolkit's own look shows it only by the blinking caret,
// or not at all in an empty list. Called at the end of the area's paintEvent.
void paintFocusFrame(QAbstractScrollArea& area);
