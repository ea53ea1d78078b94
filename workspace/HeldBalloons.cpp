#include "HeldBalloons.h"

#include "BalloonHelp.h"
#include "Wnd.h"

#include <windows.h>

#include <algorithm>

namespace {

// The height taken for a balloon that cannot be measured: two lines of text and the tail.
const int kUnmeasuredHeight = 90;

// The notice's text followed by the words for the notices from nFrom on.
CString WithRest(const std::vector<HeldNumberNotice>& notices, size_t nNotice, size_t nFrom, size_t nNamed)
{
    if (nFrom >= notices.size())
        return notices[nNotice].strText;
    return notices[nNotice].strText + "\n\n" + RestOfRequestText(notices, nFrom, nNamed);
}

} // namespace

CString RestOfRequestText(const std::vector<HeldNumberNotice>& notices, size_t nFrom, size_t nNamed)
{
    const size_t nRest = nFrom < notices.size() ? notices.size() - nFrom : 0;
    if (nRest == 0)
        return CString();
    nNamed = std::min(nNamed, nRest);

    CString text;
    if (nRest == 1)
        text = "1 more document of this request has already been downloaded";
    else
        text.Format("%u more documents of this request have already been downloaded", static_cast<unsigned>(nRest));
    for (size_t i = 0; i < nNamed; ++i) {
        const bool bLastNamed = i + 1 == nNamed && nNamed == nRest;
        text += i == 0 ? ": " : bLastNamed ? " and " : ", ";
        text += notices[nFrom + i].strNumber;
    }
    if (nNamed > 0 && nNamed < nRest) {
        CString others;
        others.Format(" and %u others", static_cast<unsigned>(nRest - nNamed));
        text += others;
    }
    text += ".";

    size_t nShortcuts = 0;
    for (size_t i = nFrom; i < notices.size(); ++i)
        nShortcuts += notices[i].bShortcut ? 1 : 0;
    if (nShortcuts > 0 && nRest == 1)
        text += " A shortcut to it has been created in New Downloads.";
    else if (nShortcuts == nRest)
        text += " A shortcut to each has been created in New Downloads.";
    else if (nShortcuts > 0)
        text += " Shortcuts to those filed in other folders have been created in New Downloads.";
    return text;
}

std::vector<PlacedBalloon> LayOutHeldBalloons(const std::vector<HeldNumberNotice>& notices, int nFirstTop,
                                              int nAreaTop, int nAreaBottom, const BalloonHeightFn& height)
{
    std::vector<PlacedBalloon> placed;
    const size_t n = notices.size();
    if (n == 0)
        return placed;
    const int nTop = std::max(nFirstTop, nAreaTop);

    // The notices' own balloons, one below the other, as far as they fit.
    int y = nTop;
    for (size_t i = 0; i < n; ++i) {
        const int h = height(notices[i], notices[i].strText);
        if (y + h > nAreaBottom)
            break;
        placed.push_back(PlacedBalloon{i, notices[i].strText, y});
        y += h;
    }
    if (placed.size() == n)
        return placed;

    // Not all fit: the last one that fits with the words for the rest takes them.
    while (!placed.empty()) {
        const size_t nLast = placed.size() - 1;
        const CString text = WithRest(notices, nLast, nLast + 1, n);
        if (placed[nLast].nTop + height(notices[nLast], text) <= nAreaBottom) {
            placed[nLast].strText = text;
            return placed;
        }
        placed.pop_back();
    }

    // Not even the first: it alone stands, naming as many of the rest's numbers as the area
    // holds, and higher than its place where it must to stay within the area.
    size_t nLow = 0, nHigh = n - 1;
    while (nLow < nHigh) {
        const size_t nMid = (nLow + nHigh + 1) / 2;
        if (height(notices[0], WithRest(notices, 0, 1, nMid)) <= nAreaBottom - nAreaTop)
            nLow = nMid;
        else
            nHigh = nMid - 1;
    }
    const CString text = WithRest(notices, 0, 1, nLow);
    const int h = height(notices[0], text);
    placed.push_back(PlacedBalloon{0, text, nTop + h <= nAreaBottom ? nTop : std::max(nAreaTop, nAreaBottom - h)});
    return placed;
}

void CHeldBalloons::Show(CWnd* pMain, const CPoint& ptFirstAnchor, const char* icon, unsigned options,
                         const ShowFn& show)
{
    std::vector<HeldNumberNotice> notices;
    notices.swap(m_notices);
    if (notices.size() == 1)
        show(notices[0], notices[0].strText, ptFirstAnchor, options);
    if (notices.size() < 2)
        return;

    // The column stands in the work area of the main window's monitor, each balloon hanging
    // below its place so that the next one can follow right under it.
    const HWND hMain = AfxHwndOf(pMain);
    POINT origin{0, 0};
    RECT work{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (hMain && ::ClientToScreen(hMain, &origin) &&
        ::GetMonitorInfoA(::MonitorFromWindow(hMain, MONITOR_DEFAULTTONEAREST), &monitor))
        work = monitor.rcWork;
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const unsigned column = options | CBalloonHelp::ShowBelowAnchor;
    const auto height = [&](const HeldNumberNotice& notice, const CString& text) {
        const CSize size = CBalloonHelp::MeasureBalloon(notice.strTitle, text, ptFirstAnchor, icon, column, pMain);
        return size.cy > 0 ? static_cast<int>(size.cy) : kUnmeasuredHeight;
    };
    const int nFirstTop = origin.y + ptFirstAnchor.y - CBalloonHelp::TipInset;
    for (const PlacedBalloon& balloon : LayOutHeldBalloons(notices, nFirstTop, work.top, work.bottom, height)) {
        const CPoint anchor(ptFirstAnchor.x, balloon.nTop + CBalloonHelp::TipInset - origin.y);
        show(notices[balloon.nNotice], balloon.strText, anchor, column);
    }
}
