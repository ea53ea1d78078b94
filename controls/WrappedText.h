// CWrappedText: a text laid out in lines for the font selected into a DC, each line as wide
// as its letters reach. The display may place letters apart from what GetTextExtentPoint and
// DrawText's own measurement report: under Wine small fonts are drawn without smoothing, at
// the advances of their unsmoothed letters, while the measurement gives the advances of the
// smoothed ones (a comma is drawn 4 pixels wide and measured 3, an 'a' drawn 6 and measured
// 7). A line of many commas then runs past the width DrawText measured for it, and DrawText
// cuts its last letter at that edge. Here every letter is measured both ways: a line holds
// the words that fit both as measured and as drawn, it is as wide as the larger of the two,
// and its letters are drawn at exactly the advances the display gives them. Ordinary text,
// drawn narrower than measured, keeps the lines, the size and the look DrawText gives it.
#pragma once

#include "Geometry.h"
#include "String.h"

#include <vector>

class CDC;

class CWrappedText
{
public:
    // One line: its letters (a tab drawn as a blank), the advance each is drawn with, and
    // the width up to its last letter that is not blank, the larger of the measured and
    // the drawn.
    struct Line
    {
        CString strText;
        std::vector<int> advances;
        int nWidth = 0;
    };

    // Lays strText out in the font selected into pDC. Lines end at CR LF, CR or LF (a line
    // end at the very end starts no line) and, when nMaxWidth > 0, wherever the next word
    // would pass nMaxWidth, measured or drawn: after a blank, or after '\', '/' or '-' when
    // a word alone is wider; a word with no such place is split at the last letter that
    // fits. The blanks where a line wraps are dropped. Tabs stand every eight average letter
    // widths.
    void Layout(CDC* pDC, const CString& strText, int nMaxWidth);

    // The width of the widest line and the height of all lines.
    CSize GetSize() const;
    const std::vector<Line>& GetLines() const { return m_lines; }

    // Draws the lines down from rect's top, each at rect's left or centred between its
    // left and right, in the DC's font, text colour and background mode.
    void Draw(CDC* pDC, const CRect& rect, bool bCentred = false) const;

private:
    std::vector<Line> m_lines;
    int m_nLineHeight = 0;
};
