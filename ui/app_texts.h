#pragma once

#include <string>

// What the windows say, the same on every window system. UTF-8; lines are
// joined by CR LF, as the message boxes show them.

// The seven lines of the About box.
std::string AboutText();

// Why a Start was refused: the drawing area cannot hold the scene.
std::string TooSmallText();

// The application's default title: the executable's file name without its
// folder, cut at the first full stop, every letter after the first in lower
// case ("C:\Tandril\TANDRIL.EXE" -> "Tandril"). `lower` turns a string into
// lower case the platform's way; the string is any std::basic_string.
template <typename String, typename Lower>
String DefaultTitle(const String& executablePath, Lower lower)
{
    using Char = typename String::value_type;
    const Char separators[] = {Char('/'), Char('\\'), Char(0)};
    const auto slash = executablePath.find_last_of(separators);
    String name = slash == String::npos ? executablePath : executablePath.substr(slash + 1);
    if (const auto dot = name.find(Char('.')); dot != String::npos)
        name.resize(dot);
    if (name.size() > 1) {
        const String rest = lower(name.substr(1));
        name.resize(1);
        name += rest;
    }
    return name;
}
