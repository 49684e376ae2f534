#include "app_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type from = 0;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    lines.push_back(text.substr(from));
    return lines;
}

std::string AsciiLower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return s;
}

} // namespace

TEST(AppTitle, FileNameCutAtFirstDotWithTheRestInLowerCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tandril", "tandril"},
        {"Tandril.exe", "Tandril"},
        {"TANDRIL.EXE", "Tandril"},
        {"/usr/bin/tandril", "tandril"},
        {"C:/Program Files/Corvane/TanDril.v2.exe", "Tandril"},
        {"C:\\Program Files\\Tandril 0.0.2\\Tandril.exe", "Tandril"},
        {"/opt/x/.hidden", ""},
        {"T", "T"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(DefaultTitle(std::string(path), AsciiLower), title) << path;
}

TEST(AboutText, SevenLinesJoinedByCrLf)
{
    const std::string text = AboutText();
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Tandril v.0.0.2 ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].rfind("Development: Corvane", 0), 0u);
    EXPECT_EQ(lines[3].rfind("QA: Corvane", 0), 0u);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Copyright \u00A9 2017 Corvane. Released under the MIT License.");
    EXPECT_EQ(lines[6], "https://corvane.example.com");
    // No stray line ends: every line feed follows a carriage return.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 6);
}

TEST(TooSmallText, TwoLinesAskingForALargerWindow)
{
    const std::vector<std::string> lines = Lines(TooSmallText());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("too small"), std::string::npos);
    EXPECT_NE(lines[1].find("Start"), std::string::npos);
}
