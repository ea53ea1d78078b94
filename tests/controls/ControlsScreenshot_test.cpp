// Screenshots for review: the test dialog with its skinned controls and an open balloon, and
// balloons whose messages hold long wrapped lists of numbers.
#include "BalloonHelp.h"
#include "SkinForm.h"
#include "WindowBench.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Saves the screen as screenshots/<name> in the build folder and prints where; answers why
// no screenshot was taken, empty when one was.
CString SaveScreen(const char* name)
{
    const char* build = std::getenv("ZENTROVA_BUILD");
    const CString path = CString(build ? build : "/tmp") + "/screenshots/" + name;
    CString why;
    if (!testsupport::SaveScreenshot(path, &why))
        return why.IsEmpty() ? CString("unknown reason") : why;
    std::printf("screenshot: %s\n", path.GetString());
    return CString();
}

TEST(ControlsScreenshot, SkinnedFormWithABalloon)
{
    testsupport::InitControls();
    CSkinFormDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKIN_FORM));
    dlg.SetWindowPos(&CWnd::wndTop, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    dlg.m_edit.m_bCueText = TRUE;
    dlg.m_edit.m_strCueText = "ENTER PATENT";
    dlg.m_tree.SetFocus();
    dlg.m_edit.UpdateCueText();
    dlg.m_editOther.SetWindowText("US7654321");
    dlg.m_values.AddItem("US", "United States");
    dlg.m_values.SetCurSel(0);
    dlg.m_check.SetCheck(1);
    dlg.m_radioImport.SetCheck(1);
    dlg.m_tree.SelectItem(dlg.m_hSamples);
    testsupport::PumpMessages(200);

    CRect rect;
    dlg.m_tree.GetItemRect(dlg.m_hSamples, &rect, TRUE);
    CPoint anchor(rect.right, rect.CenterPoint().y);
    dlg.m_tree.ClientToScreen(&anchor);
    dlg.ScreenToClient(&anchor);
    CBalloonHelp::LaunchBalloon("Cannot Delete Folder!",
                                "Please delete or move the current patent files before deleting folder.", anchor,
                                IDI_EXCLAMATION, 0x400 | 0x800, &dlg, "", 0);
    testsupport::PumpMessages(500);
    if (std::getenv("REDRAW")) dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    testsupport::PumpMessages(std::getenv("HOLD") ? 8000 : 500);

    const CString why = SaveScreen("controls-skinned-form.png");
    dlg.DestroyWindow();
    if (!why.IsEmpty())
        GTEST_SKIP() << "no screenshot: " << why.GetString();
}

// Two balloons of a move's report over the test dialog: ten numbers and how many more, and a
// hundred and twenty numbers; every line ends inside its balloon.
TEST(ControlsScreenshot, BalloonsWithLongListsOfNumbers)
{
    testsupport::InitControls();
    CSkinFormDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKIN_FORM));
    dlg.SetWindowPos(&CWnd::wndTop, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    CString ten, many;
    for (int i = 1; i <= 120; ++i) {
        CString name;
        name.Format("%sUS%07d", i > 1 ? ", " : "", 3000000 + i);
        if (i <= 10)
            ten += name;
        many += name;
    }
    const CString taken = "\r\n\r\nTaken up without the journal, because only the move that was cut short can have "
                          "put their files in F:\\Library\\:\r\n";
    const unsigned options = 0x400 | 0x800 | 0x1000;
    CBalloonHelp::LaunchBalloon("Move Documents...", "Your documents were moved successfully!" + taken + ten +
                                " and 206 more.", CPoint(60, 250), IDI_APPLICATION, options, &dlg, "", 0);
    CBalloonHelp::LaunchBalloon("Move Documents...", "Your documents were moved successfully!" + taken + many + ".",
                                CPoint(60, 410), IDI_APPLICATION, options | CBalloonHelp::ShowBelowAnchor, &dlg, "",
                                0);
    testsupport::PumpMessages(500);

    const CString why = SaveScreen("controls-balloons-long-lists.png");
    dlg.DestroyWindow();
    if (!why.IsEmpty())
        GTEST_SKIP() << "no screenshot: " << why.GetString();
}

} // namespace
