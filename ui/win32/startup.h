#pragma once

// The program's entry once the process runs: creates the main window hidden,
// then the splash, and runs the message loop until the main window is
// closed. Returns the loop's exit status.
int RunTandril();
