#pragma once

#include <string>

// UTF-8 (as the shared texts are written) to the UTF-16 the system takes.
std::wstring Utf16(const std::string& utf8);
