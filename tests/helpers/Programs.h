#pragma once

#include "app/DeliverableConstants.h"

#include <QString>

// The constants of the program a data row names by its title: "Vidmora" is the video
// program, any other title the audio program.
const Deliverable& byTitle(const QString& title);
