/*
 * Sets up report threads for tests and records what they do. InstallReportRecipe deciphers the
 * build's reports.cfg, swaps its fixture-server address for FixtureBase(), and enciphers the
 * result as the app directory's Download.cfg. RecipeInPlace swaps that file for its own lifetime.
 * ThreadOwner's message window starts CReportThreads. Its Proc turns each UM_REPORT_ITEM_DONE into
 * a Reply holding the matching thread's fields, and WaitForReply pumps messages until enough
 * replies have arrived. TraceLines collects trace lines under a mutex while it exists.
 */
#include "ReportTestSupport.h"

#include "DataFiles.h"
#include "FileCrypt.h"
#include "FixtureServer.h"
#include "TestSupport.h"
#include "ReportMessages.h"
#include "WindowBench.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testsupport;

namespace reporttest {

void InstallReportRecipe()
{
    // The flag is set only after all three assertions pass, because ASSERT_* returns early from a
    // void function, so the next test retries a failed install.
    static bool installed = false;
    if (installed)
        return;
    // When ZENTROVA_BUILD is unset, paths are taken from the current directory.
    const char* build = std::getenv("ZENTROVA_BUILD");
    CFileCrypt crypt;
    CString text;
    ASSERT_EQ(crypt.ReadEncryptedFile(CString(build ? build : ".") + "/tests/data/reports.cfg", text), 1);
    // Every occurrence is replaced; a count of zero fails the test because the recipe no longer
    // names the placeholder address.
    ASSERT_GT(text.Replace("http://fixture-server", FixtureBase()), 0);
    ASSERT_EQ(crypt.WriteEncryptedFile(text, GetAppDirectory() + "\\Download.cfg"), 1);
    installed = true;
}

RecipeInPlace::RecipeInPlace(const std::string& bytes) : m_path(GetAppDirectory() + "\\Download.cfg")
{
    // The old bytes are read before the new ones are written, so the destructor can put them back.
    EXPECT_TRUE(ReadBytes(m_path, m_kept));
    EXPECT_TRUE(WriteBytes(m_path, bytes));
}

RecipeInPlace::~RecipeInPlace()
{
    WriteBytes(m_path, m_kept);
}

std::string ShippedRecipe()
{
    std::string bytes;
    const char* build = std::getenv("ZENTROVA_BUILD");
    // The bytes are returned still enciphered, as RecipeInPlace expects them.
    EXPECT_TRUE(ReadBytes(CString(build ? build : ".") + "/bin/Download.cfg", bytes));
    return bytes;
}

ThreadOwner::ThreadOwner() : m_hWnd(CreateMessageWindow("ZentrovaTestReportOwner", Proc, this)) {}

ThreadOwner::~ThreadOwner()
{
    DestroyWindow(m_hWnd);
}

CReportThread* ThreadOwner::Start(const CString& number, const CString& runFolder, int index)
{
    // The thread is created suspended so its fields are filled before its code runs.
    auto* thread = static_cast<CReportThread*>(
        AfxBeginThread(RUNTIME_CLASS(CReportThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!thread)
        return nullptr;
    // With this set to FALSE, MFC does not delete the object when its thread ends.
    thread->m_bAutoDelete = FALSE;
    thread->m_nItemIndex = index;
    thread->m_strFolderSlash = runFolder;
    thread->ParseDocumentNumber(number, "Given title");
    thread->ResumeThread();
    thread->m_hOwner = m_hWnd;
    // This message starts the work, once the thread is running and knows its owner window.
    thread->PostThreadMessage(UM_THREAD_START, 0, 0);
    // The thread is kept so Proc can find it by item index.
    m_threads.push_back(thread);
    return thread;
}

bool ThreadOwner::WaitForReply(size_t count, DWORD timeoutMs)
{
    // count is the total number of replies since construction, so waiting on the second thread
    // passes 2.
    return PumpUntil([this, count] { return replies.size() >= count; }, timeoutMs);
}

LRESULT CALLBACK ThreadOwner::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* owner = reinterpret_cast<ThreadOwner*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == UM_REPORT_ITEM_DONE && owner) {
        Reply reply;
        // A reply whose index matches no started thread is still recorded, with Reply's default
        // fields.
        reply.index = static_cast<int>(wParam);
        reply.lParam = lParam;
        // If two threads share an index, the last one in the list supplies the fields.
        for (CReportThread* thread : owner->m_threads) {
            if (thread->m_nItemIndex != reply.index)
                continue;
            // The thread waits while its fields are read here.
            reply.done = thread->m_Status.m_nDone;
            reply.success = thread->m_Status.m_nSuccess;
            reply.cancelled = thread->IsCancelled();
            reply.resultPath = thread->m_strResultPath;
            reply.record = thread->m_Status.m_strDocumentXml;
        }
        owner->replies.push_back(reply);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TraceLines* TraceLines::s_pCurrent = nullptr;

TraceLines::TraceLines()
{
    s_pCurrent = this;
    // The previous sink is kept and restored by the destructor.
    m_kept = SetTraceSink(&Keep);
}

TraceLines::~TraceLines()
{
    SetTraceSink(m_kept);
    s_pCurrent = nullptr;
}

std::vector<CString> TraceLines::Containing(const char* text)
{
    // The lock is needed because Keep may append from other threads.
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<CString> found;
    for (const CString& line : m_lines)
        if (line.Find(text) >= 0)
            found.push_back(line);
    return found;
}

void TraceLines::Keep(const CString& line)
{
    // Lines that arrive while no instance exists are dropped.
    if (TraceLines* self = s_pCurrent) {
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_lines.push_back(line);
    }
}

} // namespace reporttest
