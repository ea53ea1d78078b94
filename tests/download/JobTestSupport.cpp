/*
 * Runs one download job on a CPatentThread for a test and gathers what it reports, with helpers
 * that install the download recipe and read back what the job fetched and wrote. Begin starts the
 * thread suspended, sets its fields, resumes it and posts UM_THREAD_START. The job reports to a
 * message window owned by the run, whose OwnerProc copies each status into m_outcome and files a
 * delivered document as the queue would. WaitForEnd and Quit pump messages on the test's thread,
 * so OwnerProc runs and any dialog boxes of the job are recorded and closed.
 */
#include "JobTestSupport.h"

#include "DataFiles.h"
#include "DownloadManagerMessages.h"
#include "FileCrypt.h"
#include "PageImageLock.h"
#include "PatentThreadMessages.h"
#include "RegEx.h"
#include "WindowBench.h"

#include <cstdlib>

using namespace testsupport;

namespace jobtest {

namespace {

// The program creates the page-image lock at start-up; so does this test program.
struct PageImageLockSetUp
{
    // A static object is constructed before main, so the lock exists before any test starts a job
    // thread.
    PageImageLockSetUp() { InitializeCriticalSection(&g_PageImageLock); }
} g_pageImageLockSetUp;

} // namespace

DownloadRun::DownloadRun()
    : m_hOwner(CreateMessageWindow("ZentrovaTestDownloadOwner", OwnerProc, this))
{}

// Quit waits for the thread to end, so it no longer reports to the window when that window is
// destroyed.
DownloadRun::~DownloadRun()
{
    if (m_pThread)
        Quit();
    DestroyWindow(m_hOwner);
}

CPatentThread* DownloadRun::Begin(const Start& s)
{
    // The thread starts suspended so that every field below is set before it runs.
    m_pThread = static_cast<CPatentThread*>(
        AfxBeginThread(RUNTIME_CLASS(CPatentThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!m_pThread)
        return nullptr;
    // The object must outlive its thread: Quit reads its handle and exit code, then deletes it.
    m_pThread->m_bAutoDelete = FALSE;
    // OwnerProc accepts progress only when wParam equals this ID.
    m_pThread->m_nDownloadID = static_cast<int>(m_pThread->m_nThreadID);
    m_pThread->m_strSuffix = s.suffix;
    m_pThread->m_strTempFolderSlash = s.saveFolder;
    m_pThread->m_strLocationUID = s.locationUID;
    m_pThread->m_bFirstPageOnly = s.firstPageOnly;
    m_pThread->m_nPageLimit = s.pageLimit;
    m_pThread->m_strBareNumber = s.bareNumber;
    m_pThread->m_strKindCode = s.kindCode;
    // A zero timeout keeps the thread's own.
    if (s.replyTimeout)
        m_pThread->m_dwReplyTimeout = s.replyTimeout;
    m_pThread->ParseDocumentNumber(s.number);
    m_pThread->ResumeThread();
    m_pThread->m_hOwner = m_hOwner;
    m_pThread->PostThreadMessage(UM_THREAD_START, 0, 0);
    return m_pThread;
}

bool DownloadRun::WaitForEnd(DWORD timeoutMs)
{
    // Each check closes the job's new dialog boxes; the wait ends once a report with m_nDone of 1
    // has arrived, or at the timeout.
    return PumpUntil(
        [this] {
            CloseMessageBoxes();
            return m_outcome.done == 1;
        },
        timeoutMs);
}

const JobOutcome& DownloadRun::Run(const Start& s)
{
    // EXPECT rather than ASSERT, so the outcome is returned even when the job fails to start or
    // end.
    EXPECT_TRUE(Begin(s));
    EXPECT_TRUE(WaitForEnd()) << "the job did not report its end";
    return m_outcome;
}

DWORD DownloadRun::Quit()
{
    DWORD code = 0;
    if (!m_pThread)
        return code;
    m_pThread->PostThreadMessage(UM_THREAD_QUIT, 0, 0);
    HANDLE h = m_pThread->m_hThread;
    // Messages are pumped while waiting, because the job waits while its owner window reads its
    // status.
    PumpUntil([h] { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }, 40000);
    GetExitCodeThread(h, &code);
    delete m_pThread;
    m_pThread = nullptr;
    return code;
}

LRESULT CALLBACK DownloadRun::OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* run = reinterpret_cast<DownloadRun*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Only progress from this run's own thread is taken; other messages fall through to the
    // default handling.
    if (message == UM_DOWNLOAD_PROGRESS && run && run->m_pThread &&
        wParam == static_cast<WPARAM>(run->m_pThread->m_nDownloadID)) {
        // The thread waits while its status is read here.
        const DownloadStatus& status = run->m_pThread->m_Status;
        ++run->m_outcome.reports;
        run->m_outcome.done = status.m_nDone;
        run->m_outcome.success = status.m_nSuccess;
        run->m_outcome.record = status.m_strDocumentXml;
        ProgressReport report;
        report.done = status.m_nDone;
        report.currentPage = status.m_nCurrentPage;
        report.totalPages = status.m_nTotalPages;
        report.title = status.m_strTitle;
        run->m_outcome.progress.push_back(report);
        // A document delivered is filed here, as the queue files it: its journal ends, and its
        // folder is free for other work.
        if (status.m_nDone == 1 && status.m_nSuccess == 1) {
            CPatentThread& thread = *run->m_pThread;
            // filing is a local, so the folder's hold is given back when this block ends, after
            // the journal has settled.
            const CFolderHold filing = thread.m_DocumentFolder.TakeHold();
            if (const auto journal = thread.m_DocumentFolder.TakeJournal()) {
                // Keeps the text after the last backslash: "C:\\Lib\\EP1\\ep1_1.pdf" gives
                // "ep1_1.pdf", and a path without one is kept whole.
                const auto nameOf = [](const CString& path) { return path.Mid(path.ReverseFind('\\') + 1); };
                std::vector<CString> names, copies;
                for (INT_PTR i = 0; i < thread.m_CatalogFiles.GetSize(); ++i)
                    names.push_back(nameOf(thread.m_CatalogFiles[i]->m_strFilePath));
                for (INT_PTR i = 0; i < thread.m_PageCopies.GetSize(); ++i)
                    copies.push_back(nameOf(thread.m_PageCopies[i]));
                journal->Filed(thread.m_strDocumentNumber, names, copies);
                journal->Settle();
            }
        }
        return 1;
    }
    // A library without records: the files a left attempt wrote are its own.
    if (message == UM_RECORD_FILES_WANTED)
        return 1;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void DownloadRun::CloseMessageBoxes()
{
    if (!m_pThread)
        return;
    EnumThreadWindows(m_pThread->m_nThreadID, CloseBox, reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK DownloadRun::CloseBox(HWND hwnd, LPARAM lParam)
{
    auto* run = reinterpret_cast<DownloadRun*>(lParam);
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    // "#32770" is the dialog class of message boxes; m_boxes makes sure each box is recorded and
    // dismissed only once, though it stays visible across later checks.
    if (CString(cls) != "#32770" || !IsWindowVisible(hwnd) || !run->m_boxes.insert(hwnd).second)
        return TRUE;
    CString text;
    // A box's text is the concatenation of its Static children's text.
    EnumChildWindows(hwnd, AppendStaticText, reinterpret_cast<LPARAM>(&text));
    run->m_outcome.messageBoxes.push_back(text);
    PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

BOOL CALLBACK DownloadRun::AppendStaticText(HWND hwnd, LPARAM lParam)
{
    char cls[64] = "", text[512] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    GetWindowTextA(hwnd, text, sizeof text);
    if (CString(cls).CompareNoCase("Static") == 0 && *text)
        *reinterpret_cast<CString*>(lParam) += text;
    return TRUE;
}

void InstallRecipe()
{
    // Without ZENTROVA_BUILD the recipe is read relative to the current folder.
    const char* build = std::getenv("ZENTROVA_BUILD");
    CFileCrypt crypt;
    CString text;
    ASSERT_EQ(crypt.ReadEncryptedFile(CString(build ? build : ".") + "/tests/data/engine.cfg", text), 1);
    // Requires at least one replacement, so the installed recipe points at the fixture server.
    ASSERT_GT(text.Replace("http://fixture-server", FixtureBase()), 0);
    ASSERT_EQ(crypt.WriteEncryptedFile(text, GetAppDirectory() + "\\Download.cfg"), 1);
}

std::vector<CString> SourcesRequested()
{
    std::vector<CString> sources;
    for (const LoggedRequest& r : FixtureLog("/engine/walk/")) {
        // Lists the source= value of each walk request; a request without one is listed by its
        // whole target.
        RegEx source("source=(\\w+)", false);
        sources.push_back(source.Search(r.target) ? source.What(1) : r.target);
    }
    return sources;
}

std::string FileText(const CString& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadBytes(path, bytes)) << path.GetString();
    return bytes;
}

std::vector<CString> MediaBoxes(const std::string& pdf)
{
    std::vector<CString> boxes;
    std::vector<CString> matches;
    // Only boxes that start at 0 0 count; a zero width is skipped, and atoi truncates, so "[0 0
    // 595.28 841.89]" gives "595x841".
    RegEx box("/MediaBox\\s*\\[\\s*0\\s+0\\s+[\\d.]+\\s+[\\d.]+\\s*\\]", false);
    box.Grep(matches, CString(pdf));
    for (const CString& m : matches) {
        RegEx size("0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)", false);
        if (!size.Search(m) || atoi(size.What(1)) == 0)
            continue;
        CString text;
        text.Format("%dx%d", atoi(size.What(1)), atoi(size.What(2)));
        boxes.push_back(text);
    }
    return boxes;
}

void DownloadJobTest::SetUp()
{
    FixtureTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // The recipe is installed once per process, while COM is initialized for each test and
    // uninitialized in TearDown.
    static bool installed = false;
    if (!installed) {
        InstallRecipe();
        installed = true;
    }
    // The save folder ends in a backslash.
    m_save = m_dir.Path() + "\\";
}

void DownloadJobTest::TearDown()
{
    CoUninitialize();
}

DownloadRun::Start DownloadJobTest::Number(const char* number, const char* uid)
{
    // The other Start fields keep their defaults.
    DownloadRun::Start s;
    s.number = number;
    s.saveFolder = m_save;
    s.locationUID = uid;
    return s;
}

} // namespace jobtest
