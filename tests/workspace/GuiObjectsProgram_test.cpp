// The real program's GDI objects over one long run: downloads, imports with Import File To
// Folder and the Preferences dialog shown and closed again. A piece that left an object behind
// at each turn would in the end leave the program none to paint with, and its windows would
// paint black. The counts are printed (FIGURE GDI lines); they are taken while no balloon
// shows, as a balloon holds objects of its own until it closes.
#include "WorkspaceTest.h"

#include "GuiObjects.h"
#include "MoveProgramSupport.h"
#include "ProgramDownloadTest.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace testsupport;
using namespace workspacetest;

namespace {

class GuiObjectsProgramTest : public ShippedRecipeDownloadTest
{
protected:
    // The program's objects once its balloons have closed and it has painted.
    GdiObjectCount Quiet(const Started& run, const char* step)
    {
        const DWORD pid = run.pi.dwProcessId;
        EXPECT_TRUE(WaitUntil([&] { return ProgramBalloons(pid, nullptr).empty(); }, 60000)) << step;
        for (int i = 0; i < 10; ++i)
            SendMessageTimeoutA(m_hMain, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
        const GdiObjectCount count = CountGdiObjects(run.pi.hProcess);
        std::printf("FIGURE GDI %s: %d objects (%d DCs, %d regions, %d bitmaps, %d brushes, %d fonts, %d pens)\n",
                    step, count.total, count.dcs, count.regions, count.bitmaps, count.brushes, count.fonts,
                    count.pens);
        std::fflush(stdout);
        return count;
    }

    // One paper of the user's imported into NEW DOWNLOADS.
    void ImportPaper(DWORD pid, const CString& folder, int i)
    {
        CString paper, title;
        title.Format("Paper %d", i);
        paper.Format("%s\\%s.pdf", folder.GetString(), title.GetString());
        ASSERT_TRUE(WriteBytes(paper, "%PDF-1.4 a paper of the user's"));
        const long before = Records();
        ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
        ASSERT_TRUE(ImportFileToFolder(pid, paper, title));
        ASSERT_TRUE(WaitUntil([&] { return Records() == before + 1; }, 10000)) << title.GetString();
    }

    // File > Preferences, and Cancel.
    void ShowAndClosePreferences(DWORD pid)
    {
        HWND hPreferences = ShowPreferences(m_hMain, pid);
        ASSERT_NE(nullptr, hPreferences);
        PostMessageA(hPreferences, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hPreferences); }, 10000));
    }
};

// The count sees objects come and go, of each kind: ten brushes, fonts and regions made in this
// process are counted, and once deleted are not.
TEST(GdiObjectCountTest, CountsObjectsMadeAndDeleted)
{
    const GdiObjectCount before = CountGdiObjects(GetCurrentProcess());
    ASSERT_LT(0, before.total);
    HGDIOBJ made[30];
    for (int i = 0; i < 10; ++i) {
        made[i] = CreateSolidBrush(RGB(i, 0, 0));
        made[10 + i] = CreateFontA(12 + i, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
        made[20 + i] = CreateRectRgn(0, 0, i + 1, i + 1);
    }
    const GdiObjectCount during = CountGdiObjects(GetCurrentProcess());
    for (HGDIOBJ object : made)
        DeleteObject(object);
    const GdiObjectCount after = CountGdiObjects(GetCurrentProcess());
    EXPECT_EQ(before.total + 30, during.total);
    EXPECT_EQ(before.brushes + 10, during.brushes);
    EXPECT_EQ(before.fonts + 10, during.fonts);
    EXPECT_EQ(before.regions + 10, during.regions);
    EXPECT_EQ(before.total, after.total);
}

// After one download, one import and one Preferences dialog, the program holds what it keeps
// for the run; two more downloads, three more imports and four more dialogs add nothing that
// stays (one object left by each would add nine).
TEST_F(GuiObjectsProgramTest, RepeatedDownloadsImportsAndDialogsLeaveNoGdiObjectsBehind)
{
    TempDir papers;
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    const char* const numbers[] = {"EP3100137", "EP3100138", "EP3100139"};
    const auto download = [&](const char* number) {
        TypeNumber(m_hBox, number);
        return WaitForRecord(number);
    };
    ASSERT_TRUE(download(numbers[0])) << m_folder.Log();
    ImportPaper(pid, papers.Path(), 0);
    if (HasFatalFailure())
        return;
    ShowAndClosePreferences(pid);
    if (HasFatalFailure())
        return;
    const GdiObjectCount first = Quiet(run, "after the first download, import and Preferences");
    ASSERT_LT(0, first.total) << "the program's GDI objects cannot be read";

    for (int i = 1; i < 3; ++i)
        ASSERT_TRUE(download(numbers[i])) << m_folder.Log();
    Quiet(run, "after three downloads");
    for (int i = 1; i < 4; ++i) {
        ImportPaper(pid, papers.Path(), i);
        if (HasFatalFailure())
            return;
    }
    Quiet(run, "after four imports");
    for (int i = 1; i < 5; ++i) {
        ShowAndClosePreferences(pid);
        if (HasFatalFailure())
            return;
    }
    const GdiObjectCount last = Quiet(run, "after five Preferences dialogs");
    EXPECT_LT(last.total - first.total, 9);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
}

} // namespace
