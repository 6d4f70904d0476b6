#pragma once

class Form1;

// Writes the settings file now. A file that cannot be written is reported in one message
// box ("The settings could not be saved." and the reason) and the old file stays as it
// was; returns whether the file was written.
bool saveSettingsOrReport(Form1& form);
