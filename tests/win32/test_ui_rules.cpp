#include "app_texts.h"
#include "app_title.h"
#include "show_message.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::string Utf8Of(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

} // namespace

// The shared title rule with the system's own lower-casing, which knows more
// than ASCII.
TEST(Win32AppTitle, FileNameCutAtFirstDotWithTheRestInTheSystemsLowerCase)
{
    const struct {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {
        {L"C:\\Program Files\\Tandril 0.0.2\\Tandril.exe", L"Tandril"},
        {L"C:\\TANDRIL.EXE", L"Tandril"},
        {L"Z:\\work\\build\\bench\\tandril_bench.exe", L"tandril_bench"},
        {L"D:/mixed/separators/\u00C4RGER.V2.exe", L"\u00C4rger"},
        {L"\u00C9T\u00C9", L"\u00C9t\u00E9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultTitle(std::wstring(c.path)), c.title) << "from " << Utf8Of(c.path);
}

TEST(Win32Text, SharedTextsReachTheSystemAsUtf16)
{
    EXPECT_EQ(Utf16(""), L"");
    EXPECT_EQ(Utf16("Tandril"), L"Tandril");
    const std::wstring about = Utf16(AboutText());
    EXPECT_NE(about.find(L"Copyright \u00A9 2017"), std::wstring::npos);
    EXPECT_EQ(about.find(L'\uFFFD'), std::wstring::npos) << "a byte that is not UTF-8";
    EXPECT_EQ(Utf16(TooSmallText()).find(L"\r\n"), Utf16(TooSmallText()).find(L'\n') - 1);
}

// Boxes and the splash are centred with the halves truncated towards zero.
TEST(Win32Placement, CentredInTruncatesTheHalves)
{
    const struct {
        RECT area;
        int width, height;
        POINT at;
    } cases[] = {
        {{0, 0, 1920, 1080}, 600, 600, {660, 240}},
        {{0, 0, 1921, 1081}, 600, 600, {660, 240}},
        {{100, 30, 1381, 1054}, 600, 600, {440, 242}},
        {{0, 0, 500, 500}, 601, 600, {-50, -50}},
    };
    for (const auto& c : cases) {
        const POINT at = CentredIn(c.area, c.width, c.height);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}
