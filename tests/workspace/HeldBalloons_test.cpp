// The column of balloons of one request's held numbers, without windows: where each stands
// in a work area, which one names the numbers whose balloons do not fit, and its words.
#include "HeldBalloons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A balloon's height as the column sees it: 35 pixels of header, margins and tail, and 15 per
// line of text, a line holding 60 characters.
int FakeHeight(const HeldNumberNotice&, const CString& text)
{
    int lines = 0;
    int start = 0;
    // Runs while start <= length, so an empty text, or a text that ends in '\n', still counts one
    // last empty line. The step after the final segment sets start past the length and ends the
    // loop.
    while (start <= text.GetLength()) {
        int end = text.Find('\n', start);
        if (end < 0)
            end = text.GetLength();
        // (n + 59) / 60 rounds up: 60 characters make one line and 61 make two. An empty segment
        // gives 0, so the max makes it one line.
        lines += std::max(1, (end - start + 59) / 60);
        start = end + 1;
    }
    // A notice's own text, "Document No. EP3200001 has already been downloaded.", is 51
    // characters. That is one line, so 35 + 15 = 50 pixels, the height the cases below assume.
    return 35 + 15 * lines;
}

// Numbers run EP3200001, EP3200002 and on, each with the same title and one-line text. With the
// flag set, only notices 3, 6, 9 and so on are marked as shortcuts.
std::vector<HeldNumberNotice> Notices(int n, bool bShortcutEveryThird = false)
{
    std::vector<HeldNumberNotice> notices;
    for (int i = 1; i <= n; ++i) {
        HeldNumberNotice notice;
        notice.strNumber.Format("EP32000%02d", i);
        notice.strTitle = "Document Already Downloaded!";
        notice.strText = "Document No. " + notice.strNumber + " has already been downloaded.";
        notice.bShortcut = bShortcutEveryThird && i % 3 == 0;
        notices.push_back(notice);
    }
    return notices;
}

} // namespace

TEST(HeldBalloons, TheColumnStaysInTheAreaAndTheLastThatFitsNamesTheRest)
{
    struct Case
    {
        const char* what;
        int notices;
        int firstTop, areaTop, areaBottom;
        size_t balloons;  // how many stand
        // Traced with FakeHeight: "a window low on the screen" is one balloon of four lines. Those
        // are its own text, the blank line of "\n\n", and two lines for the rest, so 35 + 60 = 95,
        // placed at 768 - 95.
        int lastTop;      // where the last one's window begins
        const char* ends; // how the last one's text ends
    };
    // Each notice's own balloon is 50 pixels high.
    const Case cases[] = {
        {"three fit", 3, 100, 0, 768, 3, 200, "Document No. EP3200003 has already been downloaded."},
        {"thirty on a small screen", 30, 130, 0, 768, 10, 580,
         "Document No. EP3200010 has already been downloaded.\n\n20 more documents of this request have already "
         "been downloaded: EP3200011, EP3200012, EP3200013, EP3200014, EP3200015, EP3200016, EP3200017, EP3200018, "
         "EP3200019, EP3200020, EP3200021, EP3200022, EP3200023, EP3200024, EP3200025, EP3200026, EP3200027, "
         "EP3200028, EP3200029 and EP3200030."},
        {"a window above the area's top", 3, -50, 0, 768, 3, 100, "Document No. EP3200003 has already been downloaded."},
        {"a window low on the screen", 5, 740, 0, 768, 1, 768 - 95,
         "4 more documents of this request have already been downloaded: EP3200002, EP3200003, EP3200004 and "
         "EP3200005."},
        {"more than a balloon can name", 200, 10, 0, 140, 1, 0, ", EP3200020, EP3200021 and 179 others."},
        {"one that does not fit", 1, 740, 0, 768, 1, 768 - 50, "Document No. EP3200001 has already been downloaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case stacks 50-pixel balloons from 100, so their tops are 100, 150 and 200.
        // With firstTop -50 the column starts at the area's top instead: 0, 50, 100.
        const std::vector<HeldNumberNotice> notices = Notices(c.notices);
        const std::vector<PlacedBalloon> placed =
            LayOutHeldBalloons(notices, c.firstTop, c.areaTop, c.areaBottom, FakeHeight);
        ASSERT_EQ(c.balloons, placed.size());
        // The column is checked as contiguous: each balloon must start where the one before ends,
        // heights measured on the text it was actually given.
        int top = placed[0].nTop;
        CString told;
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(i, placed[i].nNotice);
            EXPECT_EQ(top, placed[i].nTop) << "right below the one before";
            EXPECT_GE(placed[i].nTop, c.areaTop);
            // The height is measured on the placed text, not the notice's own. The last balloon
            // carries the rest of the request, so it grows with every number it names.
            top += FakeHeight(notices[i], placed[i].strText);
            EXPECT_LE(top, c.areaBottom) << "balloon " << i << " ends outside the area";
            // Find returning 0 means the balloon's text begins with its own notice's text, before
            // any words about the rest.
            EXPECT_EQ(0, placed[i].strText.Find(notices[i].strText)) << "its own text first";
            told += placed[i].strText + "\n";
        }
        EXPECT_EQ(c.lastTop, placed.back().nTop);
        const CString last = placed.back().strText;
        EXPECT_EQ(CString(c.ends), last.Right(static_cast<int>(std::strlen(c.ends)))) << last.GetString();
        // With 200 notices the last balloon names a few numbers and counts the others ("and 179
        // others"). So every number must appear somewhere only when the count is small.
        if (c.notices <= 30) {
            for (const HeldNumberNotice& notice : notices)
                EXPECT_GE(told.Find(notice.strNumber), 0) << notice.strNumber.GetString() << " never told";
        }
    }
}

TEST(HeldBalloons, TheWordsForTheRestNameItsNumbersAndItsShortcuts)
{
    std::vector<HeldNumberNotice> notices = Notices(3);
    const std::vector<HeldNumberNotice> plain = notices;
    // Copies of the same three notices differ only in which are shortcuts. The shortcut sentence
    // then depends on the notices from index `from` onward.
    std::vector<HeldNumberNotice> secondShortcut = notices, lastTwoShortcuts = notices;
    secondShortcut[1].bShortcut = true;
    lastTwoShortcuts[1].bShortcut = lastTwoShortcuts[2].bShortcut = true;
    struct Case
    {
        const std::vector<HeldNumberNotice>& notices;
        size_t from, named;
        const char* text;
    };
    // from is the first notice of the rest and named is how many of its numbers are spelled out.
    // Asking for more than remain (9) names them all, and from equal to the size gives an empty
    // text.
    const Case cases[] = {
        {plain, 0, 3, "3 more documents of this request have already been downloaded: EP3200001, EP3200002 and "
                      "EP3200003."},
        {plain, 1, 2, "2 more documents of this request have already been downloaded: EP3200002 and EP3200003."},
        {plain, 2, 1, "1 more document of this request has already been downloaded: EP3200003."},
        {plain, 2, 0, "1 more document of this request has already been downloaded."},
        {plain, 0, 1, "3 more documents of this request have already been downloaded: EP3200001 and 2 others."},
        {plain, 0, 0, "3 more documents of this request have already been downloaded."},
        {plain, 0, 9, "3 more documents of this request have already been downloaded: EP3200001, EP3200002 and "
                      "EP3200003."},
        {plain, 3, 3, ""},
        {secondShortcut, 1, 2, "2 more documents of this request have already been downloaded: EP3200002 and "
                               "EP3200003. Shortcuts to those filed in other folders have been created in New "
                               "Downloads."},
        {secondShortcut, 2, 1, "1 more document of this request has already been downloaded: EP3200003."},
        {lastTwoShortcuts, 1, 2, "2 more documents of this request have already been downloaded: EP3200002 and "
                                 "EP3200003. A shortcut to each has been created in New Downloads."},
        {lastTwoShortcuts, 2, 1, "1 more document of this request has already been downloaded: EP3200003. A "
                                 "shortcut to it has been created in New Downloads."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.text), RestOfRequestText(c.notices, c.from, c.named)) << c.from << " " << c.named;
}
