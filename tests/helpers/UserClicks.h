#pragma once

class QAbstractButton;

// A left click where the user aims: on the tick box or the round of an option button.
void clickIndicator(QAbstractButton* button);
