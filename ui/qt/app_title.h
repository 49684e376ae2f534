#pragma once

#include <QString>

// The default title (app_texts.h) of a path, lower-cased as Qt does.
QString DefaultTitle(const QString& executablePath);

// DefaultTitle of the running executable.
QString ApplicationTitle();
