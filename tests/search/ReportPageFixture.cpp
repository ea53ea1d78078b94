/*
 * Sets up a Saved Reports page inside a property sheet on a host window, with its SavePath pointed
 * at the test's folder, so tests can drive real report runs. The page's report messages go to a
 * hidden container window, whose procedure counts the progress pairs and the finished notices in
 * m_container. RunReport starts a run and handles messages until that count rises. BoxAnswerer
 * clicks away any dialog of this thread on a timer, noting its caption and text. Opening a file is
 * redirected to RecordOpen, which only notes the request, and TearDown puts ShellExecuteA back.
 */
#include "ReportPageFixture.h"

#include "DataFiles.h"
#include "Look.h"
#include "ReportMessages.h"
#include "ReportTestSupport.h"
#include "WindowBench.h"
#include "resource.h"

#include <cstdlib>

using namespace testsupport;

namespace reporttest {

// The answerer in force; Tick is a plain timer callback without an instance, so it reaches the
// answerer through this, and only one can be active at a time.
BoxAnswerer* BoxAnswerer::s_pCurrent = nullptr;
std::vector<CString> ReportPageTest::s_opened;

BoxAnswerer::BoxAnswerer()
{
    s_pCurrent = this;
    // A thread timer with no window fires only while some loop on this thread dispatches messages,
    // such as a modal box's own loop, so it can answer boxes that block the test.
    m_timer = SetTimer(nullptr, 0, 100, Tick);
}

BoxAnswerer::~BoxAnswerer()
{
    KillTimer(nullptr, m_timer);
    // Cleared after the timer is killed, so a tick already queued returns at once.
    s_pCurrent = nullptr;
}

void CALLBACK BoxAnswerer::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    BoxAnswerer* self = s_pCurrent;
    if (!self)
        return;
    HWND box = FindThreadDialog();
    if (!box)
        return;
    ShownBox shown;
    shown.caption = WindowText(box);
    shown.text = MessageBoxText(box);
    if (shown.text.IsEmpty())  // the program's own message box
        shown.text = WindowText(GetDlgItem(box, IDC_MESSAGE_TEXT));
    self->boxes.push_back(shown);
    // A caption without an entry in m_answers is answered with IDOK.
    auto it = self->m_answers.find(shown.caption);
    const int button = it == self->m_answers.end() ? IDOK : it->second;
    // Posted, not sent, so Tick returns before the box acts on the click; lParam carries the
    // button's handle as a real click would.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

void ReportPageTest::SetUp()
{
    FixtureTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    InstallReportRecipe();
    // The program's shipped options, whose SavePath the test points at its own folder.
    const char* build = std::getenv("ZENTROVA_BUILD");
    std::string options;
    ASSERT_TRUE(ReadBytes(CString(build) + "/bin/config2.cfg", options));
    ASSERT_TRUE(WriteBytes(GetAppDirectory() + "\\config2.cfg", options));
    // Removed so the page starts without reports saved by an earlier test.
    DeleteFileA(GetAppDirectory() + "\\Reports.xml");
    // SavePath ends in a backslash.
    m_save = m_dir.Path() + "\\";
    s_opened.clear();
    // Every open the page asks for lands in s_opened instead of starting another program.
    CSavedReport::s_pfnShellExecute = RecordOpen;

    // ContainerProc finds m_container through this window's user data; the page reaches the window
    // through m_hContainer, set once the sheet is built.
    m_hContainer = CreateMessageWindow("ZentrovaTestSearchPane", ContainerProc, &m_container);
    ASSERT_TRUE(m_host.CreateHost("Saved Reports", 20, 20, 720, 420, true));
    CRect client;
    m_host.GetClientRect(&client);
    ASSERT_TRUE(m_sheet.Create(IDD_PROPERTY_SHEET, &m_host));
    m_sheet.MoveWindow(&client);
    m_page = std::make_unique<CSavedReport>();
    ASSERT_EQ(m_page->m_Options.SetOptionValue("SavePath", m_save), 1);
    ASSERT_TRUE(m_page->Create(IDD_SAVED_REPORTS, &m_sheet));
    m_sheet.AddPage("Saved Reports", m_page.get(), 0, look::kPanelBackground, look::kPanelBackground);
    m_sheet.InitSheet();
    m_page->m_hContainer = m_hContainer;
    // Lets the windows handle their creation and layout messages before a test acts.
    PumpMessages(100);
}

void ReportPageTest::TearDown()
{
    CSavedReport::s_pfnShellExecute = ::ShellExecuteA;
    if (m_host.m_hWnd)
        m_host.DestroyWindow();
    // The page's windows go with the host first; only then is the page object freed.
    m_page.reset();
    DestroyWindow(m_hContainer);
    CoUninitialize();
}

SearchSession ReportPageTest::Session(const char* name, const char* mark, const char* client,
                                      std::vector<const char*> numbers)
{
    SearchSession session;
    session.strName = name;
    session.strMark = mark;
    session.strClient = client;
    for (const char* number : numbers) {
        SessionResult result;
        result.strNumber = number;
        result.strTitle = CString("Title of ") + number;
        session.results.Add(result);
    }
    return session;
}

bool ReportPageTest::RunReport(const SearchSession& session, DWORD timeoutMs)
{
    // Taking the count before the start keeps a finish from an earlier run from ending this wait;
    // not busy must also hold.
    const int before = m_container.finished;
    m_page->StartReport(session);
    return PumpUntil([this, before] { return m_container.finished > before && !m_page->IsBusy(); }, timeoutMs);
}

void ReportPageTest::SelectRows(std::vector<int> rows)
{
    CListCtrl& list = m_page->m_List;
    // Every row is unselected first, so afterwards exactly the given rows are selected.
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, 0, LVIS_SELECTED);
    for (int row : rows)
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

CString ReportPageTest::StatusText() const
{
    return WindowText(m_page->m_Status.GetSafeHwnd());
}

HINSTANCE WINAPI ReportPageTest::RecordOpen(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    s_opened.push_back(CString(verb) + " " + file);
    // ShellExecute reports success with any value above 32.
    return reinterpret_cast<HINSTANCE>(42);
}

LRESULT CALLBACK ReportPageTest::ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* record = reinterpret_cast<ContainerRecord*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // A message that comes before the user data is set, or any other message, goes to
    // DefWindowProcA.
    if (record && message == UM_REPORT_PROGRESS) {
        record->progress.emplace_back(wParam, lParam);
        return 0;
    }
    if (record && message == UM_REPORT_FINISHED) {
        ++record->finished;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace reporttest
