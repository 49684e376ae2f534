#pragma once

#include <QString>

// The application's default title: the executable's file name without its
// folder, cut at the first full stop, every letter after the first in lower
// case ("TANDRIL.EXE" -> "Tandril").
QString DefaultTitle(const QString& executablePath);

// DefaultTitle of the running executable.
QString ApplicationTitle();
