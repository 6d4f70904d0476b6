#pragma once

#include <QString>

class Form1;

// The steps that build the window's encoder binding, shared by start-up, the Reset
// handler and the reload entry of the profile list.

// The encoder is found where it was installed, on the drive of the machine's Windows
// directory, whatever start-up's table made of that directory's name: an unknown
// spelling only hides the engine file from the presence test, it does not unbind.
QString encoderInstallDrive(const Form1& form);

// A new encoder object whose state events reach the window.
void createEncoder(Form1& form);

// The source group "SG_1" with its sources: video (the video program only), then audio.
void addSourceGroup(Form1& form);

// The profile collection into the list, in collection order, then the reload entry;
// no entry is chosen. objProfile is left at the last profile.
void fillProfileList(Form1& form);

// Applies the profile named in the settings file, exactly and case-sensitively, and
// shows it in the list. Without a match nothing is applied and objProfile is left at
// the last profile examined.
void reselectSavedProfile(Form1& form);
