#pragma once

class QApplication;

// The program's entry once the application object exists: sets the icon and
// desktop entry, creates the main window hidden, then the splash, and runs the
// event loop until the main window is closed. Returns the loop's exit status.
int RunTandril(QApplication& Application);
