// The real program downloading documents end to end, from a program folder of its own,
// against the fixture server with the download queue's test recipe: two numbers typed into
// the quick-download box, a number already in the project, and a toolbar request over TCP
// to 127.0.0.1:50055; then requests that must change nothing. The merged PDFs are listed for
// the check that follows on the Linux side (workspace_quick_download_pdf_check: qpdf,
// pdfinfo, pdftoppm). The test shares the program's mutex and registry key with every other
// start of the program, so CTest runs it alone.
#include "WorkspaceTest.h"

#include "FixtureServer.h"
#include "ProgramDownloadTest.h"
#include "ToolbarClient.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <psapi.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

// A table of the IP helper (MIB_TCPTABLE, MIB_TCP6TABLE) in a buffer; empty on failure.
template <class Table>
std::vector<char> IpTable(ULONG(WINAPI* fetch)(Table*, PULONG, WINBOOL))
{
    ULONG size = 0;
    fetch(nullptr, &size, FALSE);
    std::vector<char> buffer(size + 4096); // room for sockets opened meanwhile
    size = static_cast<ULONG>(buffer.size());
    if (fetch(reinterpret_cast<Table*>(buffer.data()), &size, FALSE) != NO_ERROR)
        buffer.clear();
    return buffer;
}

// The machine's listeners on the toolbar port: IPv4 addresses as text ("127.0.0.1"), and
// "IPv6" for each IPv6 listener.
std::vector<std::string> ToolbarListeners()
{
    std::vector<std::string> found;
    const std::vector<char> v4 = IpTable<MIB_TCPTABLE>(::GetTcpTable);
    if (!v4.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(v4.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const MIB_TCPROW& row = table->table[i];
            if (row.dwState == MIB_TCP_STATE_LISTEN && ::ntohs(static_cast<u_short>(row.dwLocalPort)) == kToolbarPort) {
                in_addr addr;
                addr.s_addr = row.dwLocalAddr;
                found.push_back(::inet_ntoa(addr));
            }
        }
    }
    const std::vector<char> v6 = IpTable<MIB_TCP6TABLE>(::GetTcp6Table);
    if (!v6.empty()) {
        const auto* table = reinterpret_cast<const MIB_TCP6TABLE*>(v6.data());
        for (DWORD i = 0; i < table->dwNumEntries; ++i) {
            const MIB_TCP6ROW& row = table->table[i];
            if (row.State == MIB_TCP_STATE_LISTEN && ::ntohs(static_cast<u_short>(row.dwLocalPort)) == kToolbarPort)
                found.push_back("IPv6");
        }
    }
    return found;
}

// Selects the row of a list view of another process, and only it, as a click does.
void SelectOnlyRow(HWND hList, int row)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hList, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMA), MEM_COMMIT, PAGE_READWRITE);
    if (remote) {
        for (const auto& [index, state] : {std::pair<int, UINT>{-1, 0}, {row, LVIS_SELECTED | LVIS_FOCUSED}}) {
            LVITEMA item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = state;
            SIZE_T done = 0;
            if (WriteProcessMemory(process, remote, &item, sizeof item, &done))
                SendMessageA(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote));
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
}

// The private bytes of another process, in KB; -1 when they cannot be read.
long PrivateKilobytes(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        return -1;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const long kb = GetProcessMemoryInfo(process, &counters, sizeof counters)
                        ? static_cast<long>(counters.PagefileUsage / 1024)
                        : -1;
    CloseHandle(process);
    return kb;
}

class QuickDownloadProgramTest : public ProgramDownloadTest
{
protected:
    void SetUp() override
    {
        ProgramDownloadTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &m_wsa));
        InstallQueueRecipe();
    }
    void TearDown() override
    {
        ::WSACleanup();
        ProgramDownloadTest::TearDown();
    }

    // Checks the filed record and lists its merged PDF for the Linux-side check.
    void ExpectFiled(const char* name, const char* title, const char* firstPage, const char* pages)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(CString(title), RecordAttribute(name, "DocumentTitle"));
        EXPECT_EQ(CString(firstPage), RecordAttribute(name, "FirstPage"));
        const CString pdf = FiledPdf(name);
        if (!pdf.IsEmpty())
            ListForPdfCheck(pdf, CString("quick-") + name + ".pdf", pages);
    }

    WSADATA m_wsa{};
};

const char kThreePages[] = "612x792,000000,ffffff;576x792,000000,ffffff;648x792,000000,ffffff";
const char kTwoPages[] = "612x792,000000,ffffff;576x792,000000,ffffff";

} // namespace

TEST_F(QuickDownloadProgramTest, TypedAndRequestedNumbersAreDownloadedFiledAndNothingElse)
{
    const CString check = PdfCheckFolder();
    if (!check.IsEmpty())
        ::DeleteFileA(check + "\\outputs.txt");
    SystemIdScope systemId(kSystemId);

    Started run;
    m_folder.Start(run, "");
    HWND hMain = ProgramFolder::MainWindow(run);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    const DWORD pid = run.pi.dwProcessId;
    HWND hBox = ProgramControl(hMain, IDC_QUICK_DOWNLOAD_EDIT, "Edit");
    HWND hQueue = ProgramControl(hMain, IDC_DOWNLOAD_LIST, "SysListView32");
    HWND hList = ProgramControl(hMain, IDC_DOCUMENT_LIST, "SysListView32");
    ASSERT_TRUE(hBox && hQueue && hList);

    // The toolbar port is open on the loopback address only.
    EXPECT_EQ(std::vector<std::string>{"127.0.0.1"}, ToolbarListeners());

    // Two numbers typed into the box, each ended with Enter: each goes to the queue at once.
    TypeNumber(hBox, "1111111");
    EXPECT_GE(RowCount(hQueue), 1);
    TypeNumber(hBox, "us 2222222");
    EXPECT_GE(RowCount(hQueue), 1);
    ASSERT_TRUE(WaitForRecord("US1111111")) << m_folder.Log();
    ASSERT_TRUE(WaitForRecord("US2222222")) << m_folder.Log();
    ExpectFiled("US1111111", "First queued widget", "0", kThreePages);
    ExpectFiled("US2222222", "Second queued widget", "0", kThreePages);
    EXPECT_TRUE(WaitUntil([&] { return RowCount(hList) == 2; }, 5000)) << "NEW DOWNLOADS shows both";
    EXPECT_TRUE(WaitUntil([&] { return RowCount(hQueue) == 0; }, 10000)) << "finished rows leave the queue";
    EXPECT_EQ(1u, FixtureLog("/queue/1111111.html").size());

    // A number already in the project: its balloon, and no second download.
    TypeNumber(hBox, "1111111");
    EXPECT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Document Already Downloaded!"); }, 5000));
    EXPECT_EQ(0, RowCount(hQueue));
    ::Sleep(1500);
    EXPECT_EQ(1u, FixtureLog("/queue/1111111.html").size());
    EXPECT_EQ(2, Records());

    // A toolbar request with the stored identifier, for the first two pages.
    {
        Toolbar toolbar;
        ASSERT_TRUE(toolbar.Connected());
        EXPECT_EQ(std::string(40, '\0'), toolbar.Greeting());
        toolbar.Send(ToolbarRequest(kSystemId, "3333333", 2));
        EXPECT_TRUE(toolbar.ClosedByProgram());
    }
    ASSERT_TRUE(WaitForRecord("US3333333")) << m_folder.Log();
    ExpectFiled("US3333333", "Third queued widget", "1", kTwoPages);
    EXPECT_TRUE(WaitUntil([&] { return RowCount(hList) == 3; }, 5000));

    // Requests that must change nothing: a wrong identifier, a short request, one without
    // its terminating zero bytes, and 200 connections opened and closed.
    const std::string good = ToolbarRequest(kSystemId, "4444444", -1);
    const std::string bad[] = {ToolbarRequest("ZT-E2E-0816", "4444444", -1), good.substr(0, 25),
                               std::string(40, '4')};
    for (const std::string& bytes : bad) {
        Toolbar toolbar;
        ASSERT_TRUE(toolbar.Connected());
        EXPECT_EQ(40u, toolbar.Greeting().size());
        toolbar.Send(bytes);
        toolbar.EndSending();
        EXPECT_TRUE(toolbar.ClosedByProgram());
    }
    for (int i = 0; i < 200; ++i) {
        Toolbar toolbar;
        ASSERT_TRUE(toolbar.Connected()) << i;
        if (i % 2) {
            EXPECT_EQ(40u, toolbar.Greeting().size()) << i;
        }
    }
    ::Sleep(2000);
    EXPECT_FALSE(run.Ended(0));
    DWORD_PTR answer = 0;
    EXPECT_NE(0, ::SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the program answers";
    EXPECT_EQ(0u, FixtureLog("/queue/4444444").size());
    EXPECT_EQ(3, Records());
    EXPECT_EQ(0, RowCount(hQueue));
    EXPECT_EQ(std::vector<std::string>{"127.0.0.1"}, ToolbarListeners());

    // The main window after the three downloads, the balloons gone.
    WaitUntil([&] { return !BalloonShows(pid, "Download Complete"); }, 8000);
    CString why;
    const bool shot = SaveScreenshot(ScreenshotPath("quick-download-main-window.png"), &why);

    EXPECT_TRUE(ProgramFolder::Close(hMain, run));
    if (!shot)
        GTEST_SKIP() << why.GetString();
}

namespace {

// The program's own ends of toolbar connections that are still open (established, or closed
// by the peer and not yet by the program).
int OpenToolbarConnections()
{
    const std::vector<char> v4 = IpTable<MIB_TCPTABLE>(::GetTcpTable);
    if (v4.empty())
        return -1;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(v4.data());
    int open = 0;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& row = table->table[i];
        if ((row.dwState == MIB_TCP_STATE_ESTAB || row.dwState == MIB_TCP_STATE_CLOSE_WAIT) &&
            ::ntohs(static_cast<u_short>(row.dwLocalPort)) == kToolbarPort)
            ++open;
    }
    return open;
}

} // namespace

// Toolbars that stall halfway through a request, and a burst of a thousand connections,
// against the real program. The times are printed as FIGURE lines. A well-formed request
// beside ten stalled ones is served within the 10 s its toolbar waits, where serving them one
// after another would hold it for their 3 seconds each; a stalled one is closed no sooner than
// its 3 seconds and closed at all, where a connection the program never let go would be held
// for the whole minute its toolbar waits; a burst is greeted in seconds, not minutes.
TEST_F(QuickDownloadProgramTest, StalledAndBurstingToolbarsDoNotHoldThePort)
{
    const DWORD kStalledWaitMs = 60000;  // a stalled toolbar waits this long for the close
    const DWORD kBurstWithinMs = 30000;  // promised: a few seconds
    SystemIdScope systemId(kSystemId);
    Started run;
    m_folder.Start(run, "");
    HWND hMain = ProgramFolder::MainWindow(run);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    ASSERT_EQ(std::vector<std::string>{"127.0.0.1"}, ToolbarListeners());

    // Ten toolbars send part of a request and stall.
    const std::string partial = ToolbarRequest(kSystemId, "1111111", -1).substr(0, 22);
    std::vector<std::unique_ptr<Toolbar>> stalled;
    std::vector<DWORD> connectedAt;
    for (int i = 0; i < 10; ++i) {
        connectedAt.push_back(::GetTickCount());
        stalled.push_back(std::make_unique<Toolbar>(kStalledWaitMs));
        ASSERT_TRUE(stalled.back()->Connected()) << i;
        stalled.back()->Send(partial);
    }

    // Meanwhile a well-formed request from another toolbar is greeted, read and acted on.
    const DWORD askedAt = ::GetTickCount();
    {
        Toolbar toolbar;
        ASSERT_TRUE(toolbar.Connected());
        EXPECT_EQ(std::string(40, '\0'), toolbar.Greeting());
        toolbar.Send(ToolbarRequest(kSystemId, "3333333", -1));
        EXPECT_TRUE(toolbar.ClosedByProgram());
    }
    const DWORD served = ::GetTickCount() - askedAt;
    std::printf("FIGURE toolbar: a well-formed request beside ten stalled ones served in %lu ms\n",
                static_cast<unsigned long>(served));

    // Each stalled one was greeted and is closed once its 3 seconds are up.
    DWORD firstClosed = ~0u, lastClosed = 0;
    for (size_t i = 0; i < stalled.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(40u, stalled[i]->Greeting().size());
        EXPECT_TRUE(stalled[i]->ClosedByProgram());
        const DWORD closed = ::GetTickCount() - connectedAt[i];
        firstClosed = std::min(firstClosed, closed);
        lastClosed = std::max(lastClosed, closed);
    }
    std::printf("FIGURE toolbar: ten stalled requests closed after %lu to %lu ms\n",
                static_cast<unsigned long>(firstClosed), static_cast<unsigned long>(lastClosed));
    // Counted from before the connection was made, so a loaded machine only makes it longer.
    EXPECT_GE(firstClosed, 2900u);
    ASSERT_TRUE(WaitForRecord("US3333333")) << m_folder.Log();

    // A thousand connections opened at once: every one is greeted; then all close at once.
    const int kBurst = 1000;
    const DWORD burstAt = ::GetTickCount();
    std::vector<std::unique_ptr<Toolbar>> burst;
    for (int i = 0; i < kBurst; ++i) {
        burst.push_back(std::make_unique<Toolbar>());
        ASSERT_TRUE(burst.back()->Connected()) << i;
    }
    int greeted = 0;
    for (auto& toolbar : burst)
        greeted += toolbar->Greeting().size() == 40u ? 1 : 0;
    const DWORD burstTime = ::GetTickCount() - burstAt;
    burst.clear();
    std::printf("FIGURE toolbar: %d connections opened at once, %d greeted in %lu ms\n", kBurst, greeted,
                static_cast<unsigned long>(burstTime));
    EXPECT_EQ(kBurst, greeted);
    EXPECT_LT(burstTime, kBurstWithinMs);

    // The program lets go of every connection and goes on serving.
    EXPECT_TRUE(WaitUntil([] { return OpenToolbarConnections() == 0; }, 10000)) << OpenToolbarConnections();
    {
        Toolbar toolbar;
        ASSERT_TRUE(toolbar.Connected());
        EXPECT_EQ(40u, toolbar.Greeting().size());
        toolbar.Send(ToolbarRequest(kSystemId, "", -1));
        EXPECT_TRUE(toolbar.ClosedByProgram());
    }
    DWORD_PTR answer = 0;
    EXPECT_NE(0, ::SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the program answers";
    EXPECT_EQ(1, Records());

    // The program after the hostile clients, with the toolbar's document filed.
    const DWORD pid = run.pi.dwProcessId;
    WaitUntil([&] { return !BalloonShows(pid, "Download Complete"); }, 8000);
    CString why;
    const bool shot = SaveScreenshot(ScreenshotPath("toolbar-after-hostile-clients.png"), &why);
    EXPECT_TRUE(ProgramFolder::Close(hMain, run));
    if (!shot)
        GTEST_SKIP() << why.GetString();
}

// Closes the program's main window and waits for the question the close asks while downloads
// are not finished; its text, or "(none)" when no question came.
CString AskedAtClose(HWND hMain, DWORD pid, HWND& hQuestion)
{
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    hQuestion = nullptr;
    WaitUntil([&] { return (hQuestion = ProgramMessageBox(pid)) != nullptr; }, 10000);
    return hQuestion ? ControlText(hQuestion, 0xFFFF) : CString("(none)");
}

// Closing the program while a download's reply stalls (the server sends part of it, then
// nothing, and holds the connection open), in a page transfer and in the Process step, whose
// request stays open on its worker thread until the receive timeout: the close asks first;
// No leaves the download running; Yes lets go of it at once and the program ends within
// seconds, not when the server gives up; nothing of the download stays in the save folder,
// and nothing is filed.
TEST_F(QuickDownloadProgramTest, ClosingWhileADownloadStallsEndsTheProgramInSeconds)
{
    const CString question = "1 download is not finished. If you close Zentrova now it is not filed. Close anyway?";
    const struct
    {
        const char* what;
        const char* path;  // stalls
        const char* stall;
        const char* pages;  // the row's pages while it stalls
    } cases[] = {
        {"page", "/engine/images/p2.tif", "fault=stall&part=380", "2/3"},
        {"Process page", "/queue/1111111.html", "fault=stall&part=40", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureReset();
        FixturePlan(c.path, c.stall, 100);
        Started run;
        m_folder.Start(run, "");
        HWND hMain = ProgramFolder::MainWindow(run);
        ASSERT_NE(nullptr, hMain) << m_folder.Log();
        HWND hBox = ProgramControl(hMain, IDC_QUICK_DOWNLOAD_EDIT, "Edit");
        HWND hQueue = ProgramControl(hMain, IDC_DOWNLOAD_LIST, "SysListView32");
        ASSERT_TRUE(hBox && hQueue);
        TypeNumber(hBox, "1111111");
        ASSERT_TRUE(WaitUntil([&] { return !FixtureLog(c.path).empty(); }, 30000)) << m_folder.Log();
        // The row shows the pages fetched before the stalled one, and stays.
        EXPECT_TRUE(WaitUntil([&] { return RowCount(hQueue) == 1 && ListItemText(hQueue, 0, 2) == c.pages; },
                              10000))
            << RowCount(hQueue) << " rows, pages " << ListItemText(hQueue, 0, 2).GetString();
        EXPECT_EQ(1, RowCount(hQueue)) << "the download stalls";

        // No: the window and the download stay.
        HWND hQuestion = nullptr;
        EXPECT_EQ(question, AskedAtClose(hMain, run.pi.dwProcessId, hQuestion));
        ASSERT_NE(nullptr, hQuestion);
        if (std::strcmp(c.what, "page") == 0) {
            Sleep(300); // the box finishes painting
            SaveScreenshot(ScreenshotPath("close-question-one-download.png"));
        }
        PressButton(hQuestion, IDNO);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hQuestion) || !IsWindowVisible(hQuestion); }, 5000));
        EXPECT_FALSE(run.Ended(1000)) << "No leaves the program open";
        EXPECT_EQ(1, RowCount(hQueue));

        // Yes: the program ends.
        EXPECT_EQ(question, AskedAtClose(hMain, run.pi.dwProcessId, hQuestion));
        ASSERT_NE(nullptr, hQuestion);
        const DWORD asked = ::GetTickCount();
        PressButton(hQuestion, IDYES);
        // Waiting out the stall would take the receive timeout of 60 s (or for ever): ending
        // within half of it shows the close let go of the download.
        EXPECT_TRUE(run.Ended(30000)) << m_folder.Log();
        const DWORD took = ::GetTickCount() - asked;
        std::printf("FIGURE closing the program while a download's %s stalled took %lu ms\n", c.what,
                    static_cast<unsigned long>(took));
        EXPECT_FALSE(FileExists(m_save.Path() + "\\US1111111"));
        EXPECT_EQ(0, Records());
    }
}

// Thirty downloads whose page image stalls (the server sends part of it, then nothing, and
// holds the connection open), each cancelled from the queue's menu once it stalls: each
// Cancel takes its row away at once, and the page transfers let go of give back their threads
// and their connections within the program's receive timeout of 60 s. The program's threads
// and the connections the server holds are printed before the first download, right after the
// last Cancel and 90 s after it. Wine starts and ends threads and connections of its own on
// idle timers, so those counts are figures; what is checked is what the program holds: no
// stalled reply is still read 90 s after the last Cancel, and the threads did not grow by
// anything near one per cancelled download.
TEST_F(QuickDownloadProgramTest, CancelledStalledDownloadsGiveBackTheirThreadsAndConnections)
{
    const int kCancels = 30;
    const char kStalledPage[] = "/engine/images/p2.tif";
    FixturePlan(kStalledPage, "fault=stall&part=380", kCancels);
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    HWND hQueue = ProgramControl(m_hMain, IDC_DOWNLOAD_LIST, "SysListView32");
    ASSERT_TRUE(hQueue);
    ::Sleep(2000);  // the start-up's own requests are done
    const int threadsBefore = ThreadCount(pid);
    const long memoryBefore = PrivateKilobytes(pid);
    const FixtureConnectionCount before = FixtureConnections();

    DWORD slowestCancel = 0;
    for (int i = 0; i < kCancels; ++i) {
        SCOPED_TRACE(i);
        TypeNumber(m_hBox, "1111111");
        // Cancelled once the page stalls: the server has answered and holds the rest.
        ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(FixtureLog(kStalledPage).size()) == i + 1; }, 30000))
            << m_folder.Log();
        ASSERT_TRUE(WaitUntil([&] { return RowCount(hQueue) == 1; }, 10000)) << RowCount(hQueue) << " rows";
        SelectOnlyRow(hQueue, 0);
        if (i == 0)
            SaveScreenshot(ScreenshotPath("cancel-stalled-page-before.png"));
        const DWORD asked = ::GetTickCount();
        ::SendMessageA(::GetParent(hQueue), WM_COMMAND, ID_DOWNLOAD_CANCEL, 0);
        ASSERT_TRUE(WaitUntil([&] { return RowCount(hQueue) == 0; }, 15000));
        slowestCancel = std::max(slowestCancel, ::GetTickCount() - asked);
    }
    const DWORD cancelled = ::GetTickCount();
    SaveScreenshot(ScreenshotPath("cancel-stalled-page-after.png"));
    const int threadsAfter = ThreadCount(pid);
    const long memoryAfter = PrivateKilobytes(pid);
    const FixtureConnectionCount after = FixtureConnections();

    // Back at the latest after the receive timeout; looked at again 90 s after the last Cancel.
    DWORD backAfter = 0;
    WaitUntil(
        [&] {
            if (!backAfter && FixtureConnections().stalled == 0)
                backAfter = ::GetTickCount() - cancelled;
            return ::GetTickCount() - cancelled >= 90000;
        },
        100000, 1000);
    const int threadsLater = ThreadCount(pid);
    const long memoryLater = PrivateKilobytes(pid);
    const FixtureConnectionCount later = FixtureConnections();
    std::printf("FIGURE %d cancels of a stalled page: threads of the program %d before, %d right after, %d 90 s "
                "after; connections open %d, %d, %d (stalled %d, %d, %d); private KB %ld, %ld, %ld; no stalled "
                "reply held after %lu ms; the slowest Cancel took its row away in %lu ms\n",
                kCancels, threadsBefore, threadsAfter, threadsLater, before.open, after.open, later.open,
                before.stalled, after.stalled, later.stalled, memoryBefore, memoryAfter, memoryLater,
                static_cast<unsigned long>(backAfter), static_cast<unsigned long>(slowestCancel));
    EXPECT_EQ(0, later.stalled);
    // A thread kept by each cancelled transfer would be 30 more; Wine's own come and go by a few.
    EXPECT_LT(threadsLater - threadsBefore, kCancels / 2);
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run)) << m_folder.Log();
    EXPECT_FALSE(FileExists(m_save.Path() + "\\US1111111"));
    EXPECT_EQ(0, Records());
}
