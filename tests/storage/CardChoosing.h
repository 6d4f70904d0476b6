#pragma once

#include "FakeCards.h"
#include "encode/RunWindow.h"

#include <QString>

// Puts a card in reader E and chooses it through the storage-card scan, as the user
// does: the scan asks about E and the answer is Yes. Returns the card's host folder; a
// card the window did not take stops the test program.
QString chooseCardInE(RunWindow& run, FakeCards& cards, bool readOnly = false);
