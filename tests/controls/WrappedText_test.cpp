// Text laid out in lines: where lines end and wrap, their widths, the size of the whole, and
// letters drawn where the display's own text drawing puts them.
#include "WrappedText.h"

#include "DC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A screen DC with the balloon's message font selected.
class WrappedTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hdc = ::GetDC(nullptr);
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_lf, &m_lf);
        m_hFont = ::CreateFontIndirectA(&m_lf);
        m_hOldFont = ::SelectObject(m_hdc, m_hFont);
        m_pDC = CDC::FromHandle(m_hdc);
    }
    void TearDown() override
    {
        ::SelectObject(m_hdc, m_hOldFont);
        ::DeleteObject(m_hFont);
        ::ReleaseDC(nullptr, m_hdc);
    }
    // The width of a text laid out without a limit.
    int Width(const char* text)
    {
        CWrappedText laidOut;
        laidOut.Layout(m_pDC, text, 0);
        return laidOut.GetSize().cx;
    }

    LOGFONTA m_lf{};
    HDC m_hdc = nullptr;
    HFONT m_hFont = nullptr;
    HGDIOBJ m_hOldFont = nullptr;
    CDC* m_pDC = nullptr;
};

TEST_F(WrappedTextTest, LinesEndAtLineEndsAndWrapBetweenWords)
{
    struct Case
    {
        const char* text;
        const char* fits; // the widest line allowed is as wide as this; none: no limit
        std::vector<CString> lines;
    } cases[] = {
        {"Your documents were moved successfully!", nullptr, {"Your documents were moved successfully!"}},
        {"", nullptr, {}},
        {"a\r\n\r\nb\rc\nd\r\n", nullptr, {"a", "", "b", "c", "d"}},
        {"  indented words  ", nullptr, {"  indented words"}},
        {"aaaa bbbb cccc", "aaaa bbbb", {"aaaa bbbb", "cccc"}},
        {"aaaa   bbbb  ", "aaaa b", {"aaaa", "bbbb"}},
        {"C:\\Patent\\Downloads\\US7654321.pdf", "C:\\Patent\\Downloads", {"C:\\Patent\\", "Downloads\\", "US7654321.pdf"}},
        {"0000000000", "0000", {"0000", "0000", "00"}},
    };
    TEXTMETRICA tm{};
    m_pDC->GetTextMetrics(&tm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int limit = c.fits ? Width(c.fits) : 0;
        CWrappedText text;
        text.Layout(m_pDC, c.text, limit);
        std::vector<CString> lines;
        int widest = 0;
        for (const CWrappedText::Line& line : text.GetLines()) {
            lines.push_back(line.strText);
            if (limit) {
                EXPECT_LE(line.nWidth, limit) << line.strText.GetString();
            }
            widest = std::max(widest, line.nWidth);
        }
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(CSize(widest, static_cast<int>(c.lines.size()) * tm.tmHeight), text.GetSize());
    }
}

TEST_F(WrappedTextTest, TabsStandEveryEightAverageLetters)
{
    TEXTMETRICA tm{};
    m_pDC->GetTextMetrics(&tm);
    CWrappedText text;
    text.Layout(m_pDC, "No.\tTitle", 0);
    ASSERT_EQ(1u, text.GetLines().size());
    const CWrappedText::Line& line = text.GetLines()[0];
    EXPECT_EQ(CString("No. Title"), line.strText);
    int tabStop = 0;
    for (int i = 0; i <= 3; ++i)
        tabStop += line.advances[i];
    EXPECT_EQ(8 * tm.tmAveCharWidth, tabStop);
    EXPECT_EQ(tabStop + Width("Title"), line.nWidth);
}

// Ordinary messages, which the display draws narrower than it measures them, keep the lines
// and the size DrawText gives them at a balloon's width, half of a 1280 pixel screen; DrawText
// counts the blank where a line wraps, the layout does not.
TEST_F(WrappedTextTest, OrdinaryTextKeepsTheLinesAndSizeDrawTextGivesIt)
{
    CString sorry;
    for (int i = 0; i < 12; ++i)
        sorry += "Sorry, the document could not be downloaded. ";
    const CString texts[] = {
        "Please delete or move the current patent files before deleting folder.",
        "An error occured attempting to move your files.\r\n\r\nThe move stopped at an error in Zentrova (out of "
        "memory). Every record names its files where they lie.",
        sorry,
    };
    const int blank = Width(" x") - Width("x");
    for (const CString& t : texts) {
        SCOPED_TRACE(t.GetString());
        CRect own(0, 0, 640, 0);
        m_pDC->DrawText(t, &own, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
        CWrappedText text;
        text.Layout(m_pDC, t, 640);
        EXPECT_EQ(own.Height(), text.GetSize().cy);
        EXPECT_LE(own.Width() - blank, text.GetSize().cx);
        EXPECT_GE(own.Width(), text.GetSize().cx);
    }
}

// A line looks as the display's own text drawing shows it, pixel for pixel, in the message's
// font and in bold, and its ink ends within its width.
TEST_F(WrappedTextTest, LettersStandWhereTheDisplayDrawsThem)
{
    const char* texts[] = {"Your documents were moved successfully!",
                           "US3000085, US3000086, US3000087, US3000088 and 206 more.", "Move Documents..."};
    const int cx = 700, cy = 40, origin = 4;
    HDC hdc = ::CreateCompatibleDC(m_hdc);
    HBITMAP hbm = ::CreateCompatibleBitmap(m_hdc, cx, cy);
    HGDIOBJ oldBitmap = ::SelectObject(hdc, hbm);
    CDC* pDC = CDC::FromHandle(hdc);
    // The pixels of a drawing, and the rightmost column with ink.
    auto drawn = [&](auto draw, int& right) {
        CRect all(0, 0, cx, cy);
        ::FillRect(hdc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        draw();
        std::vector<COLORREF> pixels;
        right = -1;
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) {
                pixels.push_back(::GetPixel(hdc, x, y));
                if (pixels.back() != RGB(255, 255, 255))
                    right = std::max(right, x);
            }
        return pixels;
    };
    for (int weight : {FW_NORMAL, FW_BOLD}) {
        LOGFONTA lf = m_lf;
        lf.lfWeight = weight;
        HFONT hFont = ::CreateFontIndirectA(&lf);
        HGDIOBJ oldFont = ::SelectObject(hdc, hFont);
        for (const char* t : texts) {
            SCOPED_TRACE(testing::Message() << weight << " " << t);
            CWrappedText text;
            text.Layout(pDC, t, 0);
            int rightLaidOut = 0, rightOwn = 0;
            const auto laidOut = drawn([&] { text.Draw(pDC, CRect(origin, origin, cx, cy)); }, rightLaidOut);
            const auto own = drawn([&] { ::TextOutA(hdc, origin, origin, t, lstrlenA(t)); }, rightOwn);
            EXPECT_TRUE(laidOut == own) << "the letters stand elsewhere than the display puts them";
            EXPECT_LT(rightLaidOut, origin + text.GetSize().cx);
        }
        ::SelectObject(hdc, oldFont);
        ::DeleteObject(hFont);
    }
    ::SelectObject(hdc, oldBitmap);
    ::DeleteObject(hbm);
    ::DeleteDC(hdc);
}

} // namespace
