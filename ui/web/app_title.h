#pragma once

#include <string>

// The file the page runs the program from: its script.
inline constexpr char ProgramFile[] = TANDRIL_PROGRAM_FILE;

// The default title (app_texts.h) of the program's file, "Tandril" for
// "Tandril.js".
std::string ApplicationTitle();
