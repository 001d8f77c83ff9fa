#pragma once
// Builds the widgets of a dialog description into a dialog's window and lays
// them out with Qt layouts, registering every control under its id.
struct DialogDescription;
class DialogWindow;

// The id of the description's default push button, 0 when it has none.
int BuildDialogControls(const DialogDescription& description, DialogWindow* window);
