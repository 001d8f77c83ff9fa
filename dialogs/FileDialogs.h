#pragma once
// Puts the program's file-open dialog behind the toolkit's file-open hook,
// so that the toolkit's controls (Insert Text File) get the dialog with its
// remembered directory and file type.  The application calls it at start.
void InstallFileDialogs();
