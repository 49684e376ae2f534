#pragma once

// The program's entry once the page has loaded it: makes the main window
// hidden, then the splash, and returns. From then on the page runs it: its
// animation frames bring the timers' ticks, and its events the user's
// commands (page_events.cpp). Both windows live as long as the page.
void RunTandril();
