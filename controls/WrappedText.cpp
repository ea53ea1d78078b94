#include "WrappedText.h"

#include "DC.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A letter after which a word too wide for a line may be split: the end of a folder's name
// in a path, of a part of an address, of a hyphenated part.
bool EndsAPart(char c)
{
    return c == '\\' || c == '/' || c == '-';
}

// The advance of each letter as the display draws it in the font selected into a DC: the
// cell increment of the letter drawn without smoothing, or its measured extent in a font
// without outlines. Asked once per letter.
class CDrawnAdvances
{
public:
    explicit CDrawnAdvances(HDC hdc) : m_hdc(hdc) { std::fill(std::begin(m_advances), std::end(m_advances), -1); }

    int Of(char c)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (m_advances[u] < 0) {
            static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
            GLYPHMETRICS gm{};
            SIZE extent{};
            if (::GetGlyphOutlineA(m_hdc, u, GGO_BITMAP, &gm, 0, nullptr, &identity) != GDI_ERROR)
                m_advances[u] = gm.gmCellIncX;
            else if (::GetTextExtentPoint32A(m_hdc, &c, 1, &extent))
                m_advances[u] = extent.cx;
            else
                m_advances[u] = 0;
        }
        return m_advances[u];
    }

private:
    HDC m_hdc;
    int m_advances[256];
};

// How far letters reach from the start of a line, as measured and as drawn.
struct Reach
{
    int measured = 0;
    int drawn = 0;
    int Width() const { return std::max(measured, drawn); }
};

// Lays out one paragraph, a text without line ends, and adds its lines.
void LayoutParagraph(HDC hdc, const CString& strParagraph, int nMaxWidth, int nTabWidth, CDrawnAdvances& drawn,
                     std::vector<CWrappedText::Line>& lines)
{
    const int n = strParagraph.GetLength();
    // The measured extents of the paragraph's beginnings.
    std::vector<int> extents(static_cast<size_t>(n));
    SIZE whole{};
    if (n > 0 && !::GetTextExtentExPointA(hdc, strParagraph, n, 0, nullptr, extents.data(), &whole))
        std::fill(extents.begin(), extents.end(), 0);
    // Letter i added to a line whose letters reach r.
    auto add = [&](int i, Reach r) {
        if (strParagraph[i] == '\t' && nTabWidth > 0) {
            r.measured += nTabWidth - r.measured % nTabWidth;
            r.drawn += nTabWidth - r.drawn % nTabWidth;
        } else {
            r.measured += extents[i] - (i > 0 ? extents[i - 1] : 0);
            r.drawn += drawn.Of(strParagraph[i]);
        }
        return r;
    };

    int start = 0;
    do {
        // As many letters as fit both as measured and as drawn; blanks may stand past the
        // width, as they are not drawn.
        int i = start, afterBlank = -1, afterPart = -1;
        bool bLetters = false;
        Reach reach;
        for (; i < n; ++i) {
            const char c = strParagraph[i];
            const Reach next = add(i, reach);
            if (nMaxWidth > 0 && !IsBlank(c) && i > start && next.Width() > nMaxWidth)
                break;
            reach = next;
            if (IsBlank(c) && bLetters)
                afterBlank = i + 1;
            else if (EndsAPart(c))
                afterPart = i + 1;
            bLetters = bLetters || !IsBlank(c);
        }
        int end = i;
        if (i < n)
            end = afterBlank > start ? afterBlank : afterPart > start ? afterPart : i;

        CWrappedText::Line line;
        int nDrawn = 0; // the letters up to the last that is not blank
        reach = Reach();
        for (int k = start; k < end; ++k) {
            const Reach next = add(k, reach);
            line.advances.push_back(next.drawn - reach.drawn);
            reach = next;
            if (!IsBlank(strParagraph[k])) {
                nDrawn = k - start + 1;
                line.nWidth = reach.Width();
            }
        }
        line.advances.resize(static_cast<size_t>(nDrawn));
        line.strText = strParagraph.Mid(start, nDrawn);
        line.strText.Replace('\t', ' ');
        lines.push_back(line);

        start = end;
        while (start < n && IsBlank(strParagraph[start]))
            ++start;
    } while (start < n);
}

} // namespace

void CWrappedText::Layout(CDC* pDC, const CString& strText, int nMaxWidth)
{
    m_lines.clear();
    TEXTMETRICA tm{};
    pDC->GetTextMetrics(&tm);
    m_nLineHeight = tm.tmHeight;
    const int nTabWidth = 8 * tm.tmAveCharWidth;
    CDrawnAdvances drawn(pDC->m_hDC);
    const int n = strText.GetLength();
    for (int start = 0; start < n;) {
        int end = start;
        while (end < n && strText[end] != '\r' && strText[end] != '\n')
            ++end;
        LayoutParagraph(pDC->m_hDC, strText.Mid(start, end - start), nMaxWidth, nTabWidth, drawn, m_lines);
        if (end + 1 < n && strText[end] == '\r' && strText[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

CSize CWrappedText::GetSize() const
{
    int cx = 0;
    for (const Line& line : m_lines)
        cx = std::max(cx, line.nWidth);
    return CSize(cx, static_cast<int>(m_lines.size()) * m_nLineHeight);
}

void CWrappedText::Draw(CDC* pDC, const CRect& rect, bool bCentred) const
{
    int y = rect.top;
    for (const Line& line : m_lines) {
        const int x = bCentred ? rect.left + (rect.Width() - line.nWidth) / 2 : rect.left;
        if (!line.strText.IsEmpty())
            ::ExtTextOutA(pDC->m_hDC, x, y, 0, nullptr, line.strText, static_cast<UINT>(line.strText.GetLength()),
                          line.advances.data());
        y += m_nLineHeight;
    }
}
