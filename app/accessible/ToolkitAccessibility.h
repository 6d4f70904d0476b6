#pragma once

class QAccessibleEvent;
class QComboBox;
class QString;

// The toolkit's controls as a screen reader needs them, in every window of the programs
// and the profile editor: entry boxes read whole (AccessibleLineEdit), drop-down lists
// read with their entry (AccessibleChoiceBox), progress bars with their figure and no
// actions that do nothing (AccessibleProgressBar), menu items with a check mark that say
// "not checked" too (AccessibleMenuCheck); and the toolkit's announcements that
// mislead a screen reader held back (see wanted()).
namespace ToolkitAccessibility {

// Once a process, after the application object is made; later calls do nothing.
void install();

// Whether an announcement of the toolkit goes out. Held back: the focus of a list or
// tree that does not have the keyboard focus (a list refilled while the user works
// elsewhere: Orca would follow it and leave the control the keys act on); a value change
// of a control that has no value to read (the progress bar, read by its name); and the
// caret and selection of a box whose focus is arriving, before its focus is announced
// (Orca would take the box as focused unannounced, and an empty box would be silent).
bool wanted(QAccessibleEvent* event);

// Names a drop-down list and the list it opens ("Mode", "Mode choices").
void name(QComboBox* box, const QString& name);

} // namespace ToolkitAccessibility
