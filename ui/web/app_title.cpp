#include "app_title.h"

#include "app_texts.h"

#include <algorithm>

namespace {

// The script's name is plain ASCII.
std::string AsciiLower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return s;
}

} // namespace

std::string ApplicationTitle() { return DefaultTitle(std::string(ProgramFile), AsciiLower); }
