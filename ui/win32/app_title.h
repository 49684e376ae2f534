#pragma once

#include <string>

// The default title (app_texts.h) of a path, lower-cased as the system does.
std::wstring DefaultTitle(const std::wstring& executablePath);

// DefaultTitle of the running executable.
std::wstring ApplicationTitle();
