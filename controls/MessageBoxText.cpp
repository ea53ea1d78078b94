#include "MessageBoxText.h"

#include <windows.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Measures words in the font the system's message box writes its text in.
class CMessageFontMeasure
{
public:
    CMessageFontMeasure()
    {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            m_hFont = ::CreateFontIndirectA(&metrics.lfMessageFont);
        m_hDC = ::CreateCompatibleDC(nullptr);
        if (m_hDC)
            m_hOld = ::SelectObject(m_hDC, m_hFont ? static_cast<HGDIOBJ>(m_hFont) : ::GetStockObject(DEFAULT_GUI_FONT));
    }
    ~CMessageFontMeasure()
    {
        if (m_hDC) {
            ::SelectObject(m_hDC, m_hOld);
            ::DeleteDC(m_hDC);
        }
        if (m_hFont)
            ::DeleteObject(m_hFont);
    }
    CMessageFontMeasure(const CMessageFontMeasure&) = delete;
    CMessageFontMeasure& operator=(const CMessageFontMeasure&) = delete;

    // The width of the letters; an average letter's 7 pixels each where nothing can be measured.
    int Width(const char* letters, int nLength) const
    {
        SIZE size{};
        if (m_hDC && ::GetTextExtentPoint32A(m_hDC, letters, nLength, &size))
            return size.cx;
        return nLength * 7;
    }

private:
    HFONT m_hFont = nullptr;
    HDC m_hDC = nullptr;
    HGDIOBJ m_hOld = nullptr;
};

int DefaultMaxWidth()
{
    RECT work{};
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left)
        return 3 * ::GetSystemMetrics(SM_CXSCREEN) / 4;
    return 3 * (work.right - work.left) / 4;
}

// The word in lines of at most nMaxWidth pixels each.
CString BreakWord(const CMessageFontMeasure& measure, const CString& word, int nMaxWidth)
{
    const char* letters = word.GetString();
    const int n = word.GetLength();
    if (measure.Width(letters, n) <= nMaxWidth)
        return word;
    CString lines;
    int start = 0;
    while (start < n) {
        // The most letters from start that fit; one at least.
        int end = start + 1;
        while (end < n && measure.Width(letters + start, end + 1 - start) <= nMaxWidth)
            ++end;
        if (end < n) {
            // A path's line ends after one of its folders where one fits.
            for (int k = end - 1; k > start; --k) {
                if (letters[k] == '\\' || letters[k] == '/') {
                    end = k + 1;
                    break;
                }
            }
        }
        lines += word.Mid(start, end - start);
        if (end < n)
            lines += '\n';
        start = end;
    }
    return lines;
}

} // namespace

CString FitMessageBoxText(const CString& strText, int nMaxWidth)
{
    if (nMaxWidth <= 0)
        nMaxWidth = DefaultMaxWidth();
    if (nMaxWidth <= 0)
        return strText;
    const CMessageFontMeasure measure;
    CString fitted;
    const int n = strText.GetLength();
    for (int i = 0; i < n;) {
        if (IsBlank(strText[i])) {
            fitted += strText[i++];
            continue;
        }
        int j = i;
        while (j < n && !IsBlank(strText[j]))
            ++j;
        fitted += BreakWord(measure, strText.Mid(i, j - i), nMaxWidth);
        i = j;
    }
    return fitted;
}
