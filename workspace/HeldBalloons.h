// The balloons of the numbers of one request that the library holds already. They are shown
// together once the request has been handed over: one below the other from the first one's
// place down, as many as the work area of the main window's monitor holds, the last of them
// also naming the numbers whose own balloons would not fit. So every number is told and no
// balloon stands off the screen or over another.
#pragma once

#include "Geometry.h"
#include "String.h"

#include <functional>
#include <vector>

class CWnd;

// What one held number of the request is told.
struct HeldNumberNotice
{
    CString strTitle;
    CString strText;
    CString strLink;     // what a click on its balloon opens
    CString strNumber;   // the number as its text names it
    bool bShortcut = false; // a shortcut to it was made in NEW DOWNLOADS
};

// One balloon of the column: the notice it shows, its text (the notice's, followed on the
// last balloon by the words for the notices that did not fit) and the top of its window.
struct PlacedBalloon
{
    size_t nNotice = 0;
    CString strText;
    int nTop = 0;
};

// The height of the window of a balloon of that notice's title with that text.
using BalloonHeightFn = std::function<int(const HeldNumberNotice&, const CString&)>;

// Lays the notices out one below the other, the first window's top at nFirstTop (at least
// nAreaTop), each next one's where the one before ends, none below nAreaBottom. When not all
// fit, the last one that fits with the words for the rest (RestOfRequestText) takes them; when
// not even the first fits so, it alone stands, naming as many of the rest's numbers as the
// area holds, moved up where it would end below the area.
std::vector<PlacedBalloon> LayOutHeldBalloons(const std::vector<HeldNumberNotice>& notices, int nFirstTop,
                                              int nAreaTop, int nAreaBottom, const BalloonHeightFn& height);

// The words for the notices from nFrom on, naming the numbers of the first nNamed of them:
// "3 more documents of this request have already been downloaded: EP1, EP2 and EP3.", with
// "... EP1, EP2 and 25 others." when not all are named, and a sentence on the shortcuts made
// in New Downloads when any of them got one.
CString RestOfRequestText(const std::vector<HeldNumberNotice>& notices, size_t nFrom, size_t nNamed);

// The notices of the request under way, and their balloons at its end.
class CHeldBalloons
{
public:
    // The pane's balloon: title, text and link of a notice at an anchor in the client
    // coordinates of the main window, with those options.
    using ShowFn = std::function<void(const HeldNumberNotice&, const CString& text, const CPoint& anchor,
                                      unsigned options)>;

    void Begin() { m_notices.clear(); }
    void Add(const HeldNumberNotice& notice) { m_notices.push_back(notice); }
    // Shows the request's notices over the main window and forgets them: a single one at the
    // anchor with the options as given, several in a column from the anchor down, each
    // hanging below its place. icon: the balloons' system icon.
    void Show(CWnd* pMain, const CPoint& ptFirstAnchor, const char* icon, unsigned options, const ShowFn& show);

private:
    std::vector<HeldNumberNotice> m_notices;
};
