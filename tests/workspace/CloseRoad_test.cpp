// The main window's close road with real downloads running: the window stays while the
// download threads work and goes at the next poll after they have ended; the question asked
// first while downloads are not finished, answered No (they finish and file) and Yes (by the
// close box and at the end of the session: nothing of them is filed or left behind).
#include "WorkspaceTest.h"

#include "DataFileSaves.h"
#include "DownloadManager.h"
#include "PatentThread.h"
#include "FixtureServer.h"
#include "PageImageLock.h"
#include "ProgramOptions.h"
#include "ZentrovaDlg.h"
#include "resource.h"

#include "WindowBench.h"

#include <atomic>
#include <utility>
#include <vector>

using namespace workspacetest;
using namespace testsupport;

namespace {

CString BuildFile(const char* relative)
{
    const char* build = std::getenv("ZENTROVA_BUILD");
    return CString(build ? build : ".") + "/" + relative;
}

class CloseRoadTest : public FixtureTest
{
protected:
    static void SetUpTestSuite()
    {
        ::InitializeCriticalSection(&g_PageImageLock);
    }

    void SetUp() override
    {
        FixtureTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        InitControls();
        // The queue's test recipe (its slow source) against this program's fixture server,
        // the shipped store and options, downloads into a folder of the test's own.
        CFileCrypt crypt;
        CString recipe;
        ASSERT_EQ(1, crypt.ReadEncryptedFile(BuildFile("tests/data/queue.cfg"), recipe));
        ASSERT_GT(recipe.Replace("http://fixture-server", FixtureBase()), 0);
        ASSERT_EQ(1, crypt.WriteEncryptedFile(recipe, AppFile("Download.cfg")));
        ASSERT_TRUE(::CopyFileA(ShippedFile("Project.cfg"), AppFile("Project.cfg"), FALSE));
        ASSERT_TRUE(::CopyFileA(ShippedFile("config2.cfg"), AppFile("config2.cfg"), FALSE));
        CProgramOptions options;
        ASSERT_EQ(1, options.SetOptionValue("SavePath", m_save.Path() + "\\"));
        options.Save();
    }
    void TearDown() override { ::CoUninitialize(); }

    TempDir m_save;
};

// The main window without the first-run sample folders.
class CQuietDlg : public CZentrovaDlg
{
protected:
    bool IsFirstRunStart() override { return false; }
};

// The main window whose close question the test answers.
class CAskingDlg : public CQuietDlg
{
public:
    std::vector<CString> questions;
    bool closeAnyway = false;

protected:
    bool AskToCloseAnyway(const CString& question) override
    {
        questions.push_back(question);
        return closeAnyway;
    }
};

TEST_F(CloseRoadTest, ExitWaitsForTheRunningDownloadThenClosesAtTheNextPoll)
{
    CAskingDlg dlg;
    dlg.closeAnyway = true;
    HANDLE hThread = nullptr;
    bool queued = false, transferring = false, stayedOpen = false;
    std::atomic<DWORD> threadEnded{0};
    JoiningThread watcher;

    AfterDelay(300, [&] {
        CDownloadManager& queue = dlg.GetProjectPane().GetDownloadManager();
        queued = queue.StartDownload("US4444444", "QUEUE-SLOW") == 1;
        if (!queued)
            return dlg.EndDialog(-1);
        CXListCtrl& list = queue.GetList();
        const int id = static_cast<int>(list.GetItemData(0));
        ::DuplicateHandle(::GetCurrentProcess(), queue.GetThread(id)->m_hThread, ::GetCurrentProcess(), &hThread,
                          SYNCHRONIZE, FALSE, 0);
        watcher = JoiningThread([&] {
            ::WaitForSingleObject(hThread, INFINITE);
            threadEnded = ::GetTickCount();
        });
        // Close while the slow page images come in.
        transferring = PumpUntil([] { return !FixtureLog("/engine/images/").empty(); }, 20000);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        stayedOpen = ::IsWindowVisible(dlg.m_hWnd) && dlg.GetClosePollTimer() != 0 &&
                     ::WaitForSingleObject(hThread, 0) == WAIT_TIMEOUT;
    });
    UINT_PTR safety = AfterDelay(60000, [&dlg] {
        ADD_FAILURE() << "the main window did not close";
        dlg.EndDialog(-2);
    });
    const INT_PTR result = dlg.DoModal();
    const DWORD closed = ::GetTickCount();
    ::KillTimer(nullptr, safety);
    watcher.Join();
    if (hThread)
        ::CloseHandle(hThread);

    ASSERT_TRUE(queued);
    EXPECT_TRUE(transferring);
    EXPECT_TRUE(stayedOpen) << "the window stays while the download thread runs";
    EXPECT_EQ(IDOK, result);
    ASSERT_NE(0u, threadEnded.load()) << "the window went only after the thread had ended";
    EXPECT_LE(closed - threadEnded.load(), 2500u) << "closed at the poll after the thread's end";
}

const char kTwoNotFinished[] =
    "2 downloads are not finished. If you close Zentrova now they are not filed. Close anyway?";

// The names in a folder, "." and ".." left out.
std::vector<CString> FolderEntries(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(folder + "\\*", &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const CString name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return names;
}

// Two slow downloads started from the main window's queue once it shows; their threads'
// handles go to hThreads. False when the queue did not start both.
bool StartTwoSlowDownloads(CZentrovaDlg& dlg, HANDLE (&hThreads)[2])
{
    CDownloadManager& queue = dlg.GetProjectPane().GetDownloadManager();
    const char* numbers[] = {"US3333333", "US4444444"};
    for (int i = 0; i < 2; ++i) {
        if (queue.StartDownload(numbers[i], "QUEUE-SLOW") != 1)
            return false;
        const int id = static_cast<int>(queue.GetList().GetItemData(0));
        ::DuplicateHandle(::GetCurrentProcess(), queue.GetThread(id)->m_hThread, ::GetCurrentProcess(),
                          &hThreads[i], SYNCHRONIZE, FALSE, 0);
    }
    // Both are fetching their page images.
    return PumpUntil([] { return FixtureLog("/engine/images/").size() >= 2; }, 20000);
}

// Closed while two downloads fetch their pages, the user answers No: the window stays, both
// documents are filed, and the next close asks nothing.
TEST_F(CloseRoadTest, NoToTheCloseQuestionLetsTheDownloadsFinishAndFile)
{
    CAskingDlg dlg;
    HANDLE hThreads[2] = {};
    bool started = false, stayed = false, filed = false;
    size_t asked = 0;
    AfterDelay(300, [&] {
        started = StartTwoSlowDownloads(dlg, hThreads);
        if (!started)
            return dlg.EndDialog(-1);
        CProjectManagerContainer& pane = dlg.GetProjectPane();
        dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        stayed = ::IsWindowVisible(dlg.m_hWnd) && dlg.GetClosePollTimer() == 0 &&
                 pane.GetDownloadManager().GetJobCount() == 2;
        CString uid;
        filed = PumpUntil(
            [&] {
                return pane.GetDocumentIndex().Lookup("US3333333", uid) && pane.GetDocumentIndex().Lookup("US4444444", uid);
            },
            60000);
        asked = dlg.questions.size();
        dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    UINT_PTR safety = AfterDelay(90000, [&dlg] {
        ADD_FAILURE() << "the main window did not close";
        dlg.EndDialog(-2);
    });
    const INT_PTR result = dlg.DoModal();
    ::KillTimer(nullptr, safety);
    for (HANDLE h : hThreads) {
        if (h)
            ::CloseHandle(h);
    }

    ASSERT_TRUE(started);
    EXPECT_TRUE(stayed) << "No leaves the window and both downloads";
    EXPECT_TRUE(filed);
    EXPECT_EQ(1u, asked);
    EXPECT_EQ(std::vector<CString>{kTwoNotFinished}, dlg.questions) << "the close after them asks nothing";
    EXPECT_EQ(IDOK, result);
    const CString project = ReadDeciphered(AppFile("Project.cfg"));
    EXPECT_NE(-1, project.Find("Name=\"US3333333\""));
    EXPECT_NE(-1, project.Find("Name=\"US4444444\""));
    for (const char* name : {"US3333333", "US4444444"})
        EXPECT_TRUE(FileExists(m_save.File(name) + "\\" + name + ".pdf")) << name;
}

// Closed while two downloads fetch their pages, by the close box or by the end of the
// session, the user answers Yes: the window goes once both threads have ended (at the end of
// the session before its handler returns), and nothing of either download is filed or left
// in the download folder.
TEST_F(CloseRoadTest, YesToTheCloseQuestionStopsTheDownloadsAndLeavesNothingOfThem)
{
    for (const bool bEndOfSession : {false, true}) {
        SCOPED_TRACE(bEndOfSession ? "end of the session" : "close box");
        FixtureReset();
        CAskingDlg dlg;
        dlg.closeAnyway = true;
        HANDLE hThreads[2] = {};
        bool started = false, endedInHandler = false;
        LRESULT query = -1;
        AfterDelay(300, [&] {
            started = StartTwoSlowDownloads(dlg, hThreads);
            if (!started)
                return dlg.EndDialog(-1);
            if (bEndOfSession) {
                query = dlg.SendMessage(WM_QUERYENDSESSION, 0, 0);
                dlg.SendMessage(WM_ENDSESSION, TRUE, 0);
                endedInHandler = ::WaitForMultipleObjects(2, hThreads, TRUE, 0) == WAIT_OBJECT_0;
            } else {
                dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        });
        UINT_PTR safety = AfterDelay(60000, [&dlg] {
            ADD_FAILURE() << "the main window did not close";
            dlg.EndDialog(-2);
        });
        const INT_PTR result = dlg.DoModal();
        ::KillTimer(nullptr, safety);
        const bool threadsEnded = started && ::WaitForMultipleObjects(2, hThreads, TRUE, 0) == WAIT_OBJECT_0;
        for (HANDLE h : hThreads) {
            if (h)
                ::CloseHandle(h);
        }

        ASSERT_TRUE(started);
        EXPECT_EQ(std::vector<CString>{kTwoNotFinished}, dlg.questions);
        EXPECT_EQ(IDOK, result);
        EXPECT_TRUE(threadsEnded) << "the window went only after both threads had ended";
        if (bEndOfSession) {
            EXPECT_EQ(TRUE, query);
            EXPECT_TRUE(endedInHandler);
        }
        EXPECT_EQ(-1, ReadDeciphered(AppFile("Project.cfg")).Find("<Document ")) << "nothing filed";
        EXPECT_EQ(std::vector<CString>{}, FolderEntries(m_save.Path())) << "nothing left in the download folder";
    }
}

// The main window whose notices are recorded instead of shown.
class CNoticeDlg : public CQuietDlg
{
public:
    std::vector<std::pair<CString, CString>> notices; // caption, text

protected:
    void ShowNotice(const CString& caption, const CString& text) override { notices.push_back({caption, text}); }
};

// Downloads filed while Project.cfg is held by another program: the user hears once that the
// project is not saved; closing then says so again, and keeps the project beside the file.
TEST_F(CloseRoadTest, ClosingWithAProjectThatCouldNotBeSavedSaysSoAndKeepsItBeside)
{
    ForgetDataFileSaves();
    const std::string shipped = RawBytes(AppFile("Project.cfg"));
    CNoticeDlg dlg;
    HANDLE holder = INVALID_HANDLE_VALUE;
    bool filed = false;
    size_t toldWhileOpen = 0;
    AfterDelay(300, [&] {
        CProjectManagerContainer& pane = dlg.GetProjectPane();
        holder = ::CreateFileA(AppFile("Project.cfg"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        CString uid;
        for (const char* number : {"US1111111", "US2222222"}) {
            pane.GetDownloadManager().AddDownload(number);
            filed = PumpUntil([&] { return pane.GetDocumentIndex().Lookup(number, uid) != 0; }, 30000);
            if (!filed)
                break;
        }
        PumpUntil([&] { return !dlg.notices.empty(); }, 5000);
        PumpMessages(300);
        toldWhileOpen = dlg.notices.size();
        dlg.OnExit();
    });
    UINT_PTR safety = AfterDelay(90000, [&dlg] { dlg.EndDialog(-2); });
    const INT_PTR result = dlg.DoModal();
    ::KillTimer(nullptr, safety);
    if (holder != INVALID_HANDLE_VALUE)
        ::CloseHandle(holder);

    EXPECT_EQ(IDOK, result);
    ASSERT_TRUE(filed);
    EXPECT_EQ(RawBytes(AppFile("Project.cfg")), shipped) << "the held file was not replaced";
    EXPECT_EQ(1u, toldWhileOpen) << "one notice for two saves that failed";
    ASSERT_EQ(2u, dlg.notices.size());
    EXPECT_EQ(CString(kNotSavedCaption), dlg.notices[0].first);
    EXPECT_EQ(0, dlg.notices[0].second.Find("The project (its folders and documents) could not be saved to\n" +
                                            AppFile("Project.cfg")))
        << dlg.notices[0].second.GetString();

    // At the close: what is not saved, and where it is kept.
    const CString& last = dlg.notices[1].second;
    EXPECT_EQ(CString(kNotSavedCaption), dlg.notices[1].first);
    const CString keptLine = "is kept as\n";
    const int at = last.Find(keptLine);
    ASSERT_GE(at, 0) << last.GetString();
    const CString kept = last.Mid(at + keptLine.GetLength()).SpanExcluding("\n");
    EXPECT_EQ(0, kept.Find(AppFile("Project.cfg.")));
    const CString project = ReadDeciphered(kept);
    EXPECT_NE(-1, project.Find("Name=\"US1111111\"")) << kept.GetString();
    EXPECT_NE(-1, project.Find("Name=\"US2222222\""));
    ::DeleteFileA(kept);
    ForgetDataFileSaves();
}

} // namespace
