/*
 * Drives CWrapper against the fixture web server: StartSearch looks up a number, then ShowDialog
 * fetches the PDF into a file in a temporary folder. As these tests expect, ShowDialog returns 0
 * on success, -1 on failure and -2 after Cancel. Progress goes to a message-only window whose
 * handle, together with a DownloadStatus record, is given to AddMessaging. FixturePlan sets a plan
 * for the PDF path, such as a fault or a slow chunked transfer, and FixtureLog lists the requests
 * made for it.
 */
#include "DownloadRecords.h"
#include "FixtureServer.h"
#include "TestSupport.h"
#include "TextConversion.h"
#include "Wrapper.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>

using testsupport::FixtureLog;
using testsupport::FixturePlan;

namespace {

// Server path of the PDF, used both to plan its faults and to count its requests in the fixture
// log.
const char kPdfPath[] = "/external/filewrapper/7654321.pdf";

// A message-only window that counts the progress messages and reads the record each time.
class ProgressWindow
{
public:
    // Creates a message-only window (parent HWND_MESSAGE), so nothing shows on screen, and stores
    // this object in GWLP_USERDATA so the static Proc can reach the counters.
    ProgressWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "WrapperTestOwner";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("WrapperTestOwner", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
        // Until this runs, the user data is zero, so any message that arrives during CreateWindowA
        // finds self null and goes to DefWindowProcA.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ProgressWindow() { DestroyWindow(m_hWnd); }

    HWND m_hWnd;
    std::atomic<int> m_nMessages{0};
    // WPARAM of the latest progress message; the first test expects the id 1234 that was given to
    // AddMessaging.
    std::atomic<WPARAM> m_lastId{0};

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        // Only the message number given to AddMessaging is counted; returning 0 marks it handled.
        if (msg == 0x8002 && self) {
            ++self->m_nMessages;
            self->m_lastId = wp;
            return 0;
        }
        return DefWindowProcA(h, msg, wp, lp);
    }
};

// Each test gets a fresh temporary folder, whose file count shows whether anything was left
// behind.
class WrapperTest : public testsupport::FixtureTest
{
protected:
    // Full path of a file in the test folder as UTF-16, the form ShowDialog takes.
    std::wstring Out(const char* name) { return AnsiToUtf16(m_dir.File(name)); }
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(WrapperTest, FetchesTheFileWrapperPdfAndReportsProgress)
{
    ProgressWindow owner;
    DownloadStatus status;
    CWrapper wrapper;
    // Arguments: owner window, the status record the wrapper fills in, the id sent back as WPARAM,
    // and the message number.
    wrapper.AddMessaging(reinterpret_cast<UINT_PTR>(owner.m_hWnd), reinterpret_cast<UINT_PTR>(&status),
                         1234, 0x8002);
    EXPECT_EQ(wrapper.StartSearch(L"US 7,654,321 B2", 0, 0), 0);
    EXPECT_EQ(wrapper.ShowDialog(Out("1234_1_2.pdf").c_str(), 1), 0);

    std::string served, written;
    ASSERT_TRUE(testsupport::ReadBytes(testsupport::DataPath("web/external/filewrapper/7654321.pdf"), served));
    ASSERT_TRUE(testsupport::ReadBytes(m_dir.File("1234_1_2.pdf"), written));
    EXPECT_TRUE(written == served) << written.size() << " bytes written, " << served.size() << " served";
    EXPECT_EQ(testsupport::FilesIn(m_dir.Path()), 1) << "no temporary file is left";
    EXPECT_GE(owner.m_nMessages.load(), 2);  // at least one during the transfer, one at the end
    EXPECT_EQ(owner.m_lastId.load(), 1234u);
    EXPECT_EQ(status.m_nTotalPages, 1);
    EXPECT_EQ(status.m_nCurrentPage, 1);
    // The fixture log for the PDF path is expected to hold exactly two requests.
    EXPECT_EQ(FixtureLog(kPdfPath).size(), 2u);  // the search and the transfer
}

TEST_F(WrapperTest, ANumberThatCannotBeHadFailsTheSearch)
{
    CWrapper wrapper;
    // An unknown number, an empty string, a kind code alone and plain letters each fail the search
    // with 1, and ShowDialog then returns -1.
    for (const wchar_t* number : {L"US 1111111", L"", L"B2", L"ABC"}) {
        EXPECT_EQ(wrapper.StartSearch(number, 0, 0), 1) << Utf16ToAnsi(number).GetString();
        EXPECT_EQ(wrapper.ShowDialog(Out("x.pdf").c_str(), 1), -1);
    }
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("x.pdf")));
}

TEST_F(WrapperTest, AFailedTransferLeavesNothingAndKeepsAnOlderFile)
{
    ASSERT_TRUE(testsupport::WriteBytes(m_dir.File("old.pdf"), "older document"));
    CWrapper wrapper;
    ASSERT_EQ(wrapper.StartSearch(L"7654321", 0, 0), 0);
    // Planned after the search, so only the transfer meets the truncation.
    FixturePlan(kPdfPath, "fault=truncate");
    EXPECT_EQ(wrapper.ShowDialog(Out("old.pdf").c_str(), 1), -1);
    std::string kept;
    ASSERT_TRUE(testsupport::ReadBytes(m_dir.File("old.pdf"), kept));
    EXPECT_TRUE(kept == "older document") << "the older file must stay as it was";

    ASSERT_EQ(wrapper.StartSearch(L"7654321", 0, 0), 0);
    FixturePlan(kPdfPath, "fault=empty");
    EXPECT_EQ(wrapper.ShowDialog(Out("empty.pdf").c_str(), 1), -1);
    // Still only old.pdf: the empty transfer created no file.
    EXPECT_EQ(testsupport::FilesIn(m_dir.Path()), 1);
}

TEST_F(WrapperTest, CancelStopsARunningTransfer)
{
    CWrapper wrapper;
    ASSERT_EQ(wrapper.StartSearch(L"7654321", 0, 0), 0);
    // 1000-byte chunks with a 50 ms pause between them keep the transfer running well past the
    // cancel at 500 ms.
    FixturePlan(kPdfPath, "slow=50&chunk=1000");  // about 10 s for the whole file
    testsupport::JoiningThread canceller([&] {
        Sleep(500);
        wrapper.Cancel();
    });
    const DWORD start = GetTickCount();
    const int result = wrapper.ShowDialog(Out("cancelled.pdf").c_str(), 0);
    // Joined before the checks so the thread's reference to wrapper is no longer in use.
    canceller.Join();
    EXPECT_EQ(result, -2);
    // The unsigned subtraction still gives the elapsed time if the tick count wraps.
    EXPECT_LT(GetTickCount() - start, 5000u) << "the transfer must stop soon after Cancel";
    EXPECT_EQ(testsupport::FilesIn(m_dir.Path()), 0);
}
