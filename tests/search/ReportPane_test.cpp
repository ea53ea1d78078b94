// The search pane with its real pages running a report from the Search Report page against
// the fixture server: the page's bar follows the run's progress and hides at its end, the
// pop-up shows while the run fetches, a run whose thread cannot be made shows neither, and
// the run's request for the Saved Reports tab opens it. With the shipped recipe against the
// OPS imitation: documents that meet a passing fault of the service are tried again and come,
// a document refused for good or sent without end is named and not asked again, and Stop ends
// the wait before another attempt. Sessions of thousands of documents imported, chosen and
// added ("FIGURE").
#include "SearchContainer.h"
#include "SearchSessions.h"

#include "DataFiles.h"
#include "FixtureServer.h"
#include "ReportMessages.h"
#include "ReportTestSupport.h"
#include "SearchPaneMessages.h"
#include "SearchThread.h"
#include "SessionExport.h"
#include "TestSupport.h"
#include "WindowBench.h"
#include "WorkspaceTest.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

const char kRunFailed[] = "The search report could not be generated: no worker thread could be started.";

// Answers the message boxes of this thread by caption while it lives, and notes their
// texts; other dialogs (the progress pop-up) are left alone.
class CaptionAnswerer
{
public:
    explicit CaptionAnswerer(std::map<std::string, int> answers) : m_answers(std::move(answers))
    {
        s_pCurrent = this;
        m_timer = SetTimer(nullptr, 0, 100, Tick);
    }
    ~CaptionAnswerer()
    {
        KillTimer(nullptr, m_timer);
        s_pCurrent = nullptr;
    }
    std::vector<CString> texts;
    std::vector<CString> captions;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CaptionAnswerer* self = s_pCurrent;
        if (!self)
            return;
        for (const auto& answer : self->m_answers) {
            HWND box = FindThreadDialog(answer.first.c_str());
            if (!box)
                continue;
            CString text = MessageBoxText(box);
            if (text.IsEmpty())  // the program's own message box
                text = WindowText(GetDlgItem(box, IDC_MESSAGE_TEXT));
            self->texts.push_back(text);
            self->captions.push_back(answer.first.c_str());
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer.second, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, answer.second)));
        }
    }
    static CaptionAnswerer* s_pCurrent;
    std::map<std::string, int> m_answers;
    UINT_PTR m_timer = 0;
};

CaptionAnswerer* CaptionAnswerer::s_pCurrent = nullptr;

CWinThread* NoThread(CRuntimeClass*, int, UINT, DWORD, LPSECURITY_ATTRIBUTES)
{
    return nullptr;
}

HINSTANCE WINAPI RecordOpen(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)
{
    return reinterpret_cast<HINSTANCE>(42);
}

class CPaneHost : public CWnd
{
public:
    BOOL CreateHost()
    {
        InitControls();
        return CreateEx(0, nullptr, "Search pane", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_CLIPCHILDREN, 0, 0, 860,
                        630, nullptr, nullptr);
    }
};

class ReportPaneTest : public FixtureTest
{
protected:
    void SetUp() override
    {
        FixtureTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        reporttest::InstallReportRecipe();
        const char* build = std::getenv("ZENTROVA_BUILD");
        std::string options;
        ASSERT_TRUE(ReadBytes(CString(build) + "/bin/config2.cfg", options));
        ASSERT_TRUE(WriteBytes(GetAppDirectory() + "\\config2.cfg", options));
        DeleteFileA(GetAppDirectory() + "\\Reports.xml");
        DeleteFileA(GetAppDirectory() + "\\session.xml");
        CSavedReport::s_pfnShellExecute = RecordOpen;
        // The chooser would stop the test modally; it has tests of its own.
        CSearchSessions::s_bChooserOffered = true;

        ASSERT_TRUE(m_host.CreateHost());
        // Made once the options are in place: its pages read them when they are built.
        m_pPane = std::make_unique<CSearchContainer>();
        ASSERT_TRUE(Pane().Create(IDD_SEARCH_CONTAINER, &m_host));
        CRect client;
        m_host.GetClientRect(&client);
        Pane().MoveWindow(&client);
        ASSERT_EQ(Pane().GetSavedReportsPage().m_Options.SetOptionValue("SavePath", m_dir.Path() + "\\"), 1);
        Pane().ShowWindow(SW_SHOW);
        Pane().GetSheet().SetActivePage(3);
        PumpMessages(50);
    }

    void TearDown() override
    {
        CSavedReport::s_pfnBeginThread = &AfxBeginThread;
        CSavedReport::s_pfnShellExecute = ::ShellExecuteA;
        if (m_pPane && Pane().m_hWnd) {
            Pane().StopSearchThread();
            EXPECT_TRUE(PumpUntil([this] { return Pane().IsSearchThreadEnded() != 0; }, 30000));
            Pane().DestroyWindow();
        }
        m_pPane.reset();
        if (m_host.m_hWnd)
            m_host.DestroyWindow();
        CoUninitialize();
    }

    CSearchContainer& Pane() { return *m_pPane; }
    HWND ReportItem(int nID) { return ::GetDlgItem(Pane().GetReportPage().m_hWnd, nID); }
    int BarPosition() { return static_cast<int>(::SendMessageA(ReportItem(IDC_REPORT_LIST_PROGRESS), PBM_GETPOS, 0, 0)); }
    bool BarShown() { return ::IsWindowVisible(ReportItem(IDC_REPORT_LIST_PROGRESS)) != FALSE; }
    bool PopupShown() { return FindThreadDialog("Report Generation in Progress") != nullptr; }
    void Generate()
    {
        ::SendMessageA(Pane().GetReportPage().m_hWnd, WM_COMMAND,
                       MAKEWPARAM(IDC_REPORT_LIST_GENERATE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(ReportItem(IDC_REPORT_LIST_GENERATE)));
    }

    TempDir m_dir;
    CPaneHost m_host;
    std::unique_ptr<CSearchContainer> m_pPane;
};

} // namespace

TEST_F(ReportPaneTest, TheReportPagesBarFollowsTheRunAndHidesAtItsEnd)
{
    CSearchReport& page = Pane().GetReportPage();
    page.AddDocument("US6123456", "Title of US6123456");
    page.AddDocument("EP1000000", "Title of EP1000000");
    page.AddDocument("US20050123456", "Title of US20050123456");
    // The third document's first answer keeps the run waiting after two of three.
    FixturePlan("/reports/error.html", "delay=6000");
    CaptionAnswerer answers({{"Save Search Report?", IDNO}});

    Generate();
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(BarPosition(), 0);
    EXPECT_TRUE(PopupShown());
    EXPECT_FALSE(::IsWindowEnabled(ReportItem(IDC_REPORT_LIST_GENERATE)));

    ASSERT_TRUE(PumpUntil([this] { return BarPosition() == 66; }, 60000)) << "bar at " << BarPosition();
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(WindowText(ReportItem(IDC_REPORT_LIST_STATUS)), CString("Downloading 3 of 3"));
    // The pop-up sits over the middle of the page; the bar stands at the page's top right.
    EXPECT_TRUE(SaveScreenshot(workspacetest::ScreenshotPath("search-report-progress.png")));

    ASSERT_TRUE(PumpUntil([&] { return !answers.texts.empty() && !Pane().GetSavedReportsPage().IsBusy(); }, 60000));
    PumpMessages(200);
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(::IsWindowEnabled(ReportItem(IDC_REPORT_LIST_GENERATE)));
    EXPECT_EQ(WindowText(ReportItem(IDC_REPORT_LIST_STATUS)), CString("Download Finished"));
    EXPECT_TRUE(FileExists(m_dir.Path() + "\\Reports\\General.pdf"));
}

TEST_F(ReportPaneTest, ARunWhoseThreadCannotBeMadeShowsNeitherBarNorPopup)
{
    Pane().GetReportPage().AddDocument("US6123456", "Title of US6123456");
    CSavedReport::s_pfnBeginThread = &NoThread;
    CaptionAnswerer answers({{"Error", IDOK}});

    Generate();
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(BarShown());
    EXPECT_TRUE(::IsWindowEnabled(ReportItem(IDC_REPORT_LIST_GENERATE)));
    EXPECT_EQ(WindowText(ReportItem(IDC_REPORT_LIST_STATUS)), CString("Download Cancelled"));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], CString(kRunFailed));
    EXPECT_FALSE(Pane().GetSavedReportsPage().IsBusy());

    // The next run starts as usual once threads can be made again.
    CSavedReport::s_pfnBeginThread = &AfxBeginThread;
    Generate();
    EXPECT_TRUE(PopupShown());
    EXPECT_TRUE(BarShown());
    Pane().GetReportPage().SendMessage(UM_CANCEL_REPORT, 0, 0);
    EXPECT_TRUE(PumpUntil([this] { return !Pane().GetSavedReportsPage().IsStopping(); }, 30000));
    EXPECT_FALSE(BarShown());
}

TEST_F(ReportPaneTest, TheRunsRequestOpensTheSavedReportsTab)
{
    EXPECT_EQ(Pane().GetSheet().GetActiveIndex(), 3);
    EXPECT_EQ(Pane().SendMessage(UM_SHOW_SAVED_REPORTS, 0, 0), 0);
    EXPECT_EQ(Pane().GetSheet().GetActiveIndex(), 4);
    EXPECT_TRUE(::IsWindowVisible(Pane().GetSavedReportsPage().m_hWnd));
}

namespace {

const char kPublished[] = "/ops/3.2/rest-services/published-data/";

// The OPS look-ups and the first page of the shipped recipe for a document EP31000NNB1.
CString Biblio(int n)
{
    CString path;
    path.Format("%spublication/docdb/EP.%d.B1/biblio", kPublished, 3100000 + n);
    return path;
}
CString Images(int n)
{
    CString path;
    path.Format("%spublication/docdb/EP.%d.B1/images", kPublished, 3100000 + n);
    return path;
}
CString FirstPage(int n)
{
    CString path;
    path.Format("%simages/EP/%d/B1/fullimage.tiff", kPublished, 3100000 + n);
    return path;
}

class ShippedReportPaneTest : public ReportPaneTest
{
protected:
    void SetUp() override
    {
        ReportPaneTest::SetUp();
        FixtureReset();
        m_recipe = std::make_unique<reporttest::RecipeInPlace>(reporttest::ShippedRecipe());
        for (int n = 1; n <= 3; ++n) {
            CString number;
            number.Format("EP%dB1", 3100000 + n);
            Pane().GetReportPage().AddDocument(number, "Rail coupling " + number);
        }
    }
    void TearDown() override
    {
        m_recipe.reset();
        ReportPaneTest::TearDown();
    }
    // Generate, then handle messages until the run has ended and its report was offered.
    bool GenerateAndWait(CaptionAnswerer& answers)
    {
        Generate();
        return PumpUntil(
            [&] {
                return std::find(answers.captions.begin(), answers.captions.end(), CString("Save Search Report?")) !=
                           answers.captions.end() &&
                       !Pane().GetSavedReportsPage().IsBusy();
            },
            120000);
    }
    CString Status() { return WindowText(ReportItem(IDC_REPORT_LIST_STATUS)); }

    std::unique_ptr<reporttest::RecipeInPlace> m_recipe;
};

} // namespace

// The shipped recipe against the OPS imitation, the service failing once on the way to each of
// three documents: unavailable (503) at the images inquiry of each; or at each document a
// fault of another kind: its bibliography cut short, its images inquiry's connection dropped
// in the middle of the reply, its bibliography refused twice as OPS refuses when it throttles
// (403; the fetcher sends a 403 once more by itself). Each document is tried again after a second, and the report holds all
// three first pages: nothing is named as missing.
TEST_F(ShippedReportPaneTest, APassingFaultOnTheWayToEachDocumentLeavesEveryFirstPageInTheReport)
{
    const struct
    {
        const char* what;
        CString path[3];
        const char* as[3];
        int count[3];
    } cases[] = {
        {"503 at each images inquiry",
         {Images(1), Images(2), Images(3)},
         {"opsfault=503", "opsfault=503", "opsfault=503"},
         {1, 1, 1}},
        {"a cut bibliography, a dropped connection, throttled",
         {Biblio(1), Images(2), Biblio(3)},
         {"fault=truncate", "fault=reset-body", "opsfault=403"},
         {1, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureReset();
        reporttest::TraceLines trace;
        for (int i = 0; i < 3; ++i)
            FixturePlan(c.path[i], c.as[i], c.count[i]);
        CaptionAnswerer answers({{"Save Search Report?", IDYES}, {"First Pages Not Fetched", IDOK}});
        ASSERT_TRUE(GenerateAndWait(answers));

        EXPECT_EQ(answers.captions, std::vector<CString>{"Save Search Report?"}) << "nothing named as missing";
        EXPECT_EQ(Status(), CString("Download Finished"));
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const std::vector<LoggedRequest> asked = FixtureLog(c.path[n - 1]);
            ASSERT_GE(asked.size(), 2u);
            EXPECT_EQ(asked.back().status, 200);
            EXPECT_EQ(FixtureLog(FirstPage(n) + "?Range=1").size(), 1u);
        }
        EXPECT_EQ(trace.Containing("met a passing fault of the service; tried again in 1000 ms").size(), 3u);
        const SavedReportEntry& saved = Pane().GetSavedReportsPage().m_Entries.back();
        EXPECT_TRUE(FileExists(m_dir.Path() + "\\Reports\\" + saved.strName + ".pdf"));
    }
}

// A service that refuses a document for good (its images inquiry answers 404 EntityNotFound,
// as OPS answers for a document it holds no images of) is not asked again: the document is
// named as today, and the other two come. A page image that never ends fails its document at
// the bound of a page, without a second attempt, and is named the same way.
TEST_F(ShippedReportPaneTest, ADocumentRefusedForGoodOrSentWithoutEndIsNamedAndNotAskedAgain)
{
    const struct
    {
        const char* what;
        CString path;
        const char* as;
    } cases[] = {
        {"refused for good", Images(2), "opsfault=404&code=SERVER.EntityNotFound&message=No%20results%20found"},
        {"a first page without end", FirstPage(2), "fault=endless"},
    };
    const CString told = "The first pages of these documents could not be fetched: EP3100002B1. The report lists "
                         "them without their first pages.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureReset();
        reporttest::TraceLines trace;
        FixturePlan(c.path, c.as, 40);
        CaptionAnswerer answers({{"Save Search Report?", IDNO}, {"First Pages Not Fetched", IDOK}});
        const DWORD start = GetTickCount();
        ASSERT_TRUE(GenerateAndWait(answers));
        std::printf("FIGURE report of three documents, the second %s: %lu ms\n", c.what,
                    static_cast<unsigned long>(GetTickCount() - start));

        ASSERT_EQ(answers.captions.size(), 2u);
        EXPECT_EQ(answers.captions[0], CString("First Pages Not Fetched"));
        EXPECT_EQ(answers.texts[0], told);
        EXPECT_EQ(FixtureLog(c.path).size(), 1u) << "asked once";
        EXPECT_TRUE(trace.Containing("tried again").empty());
        EXPECT_EQ(FixtureLog(FirstPage(1) + "?Range=1").size(), 1u);
        EXPECT_EQ(FixtureLog(FirstPage(3) + "?Range=1").size(), 1u);
        if (c.path == FirstPage(2)) {
            EXPECT_EQ(trace.Containing("longer than any page image").size(), 1u);
        }
    }
}

// Stop while a document waits for its next attempt ends the run at once: the wait is not
// sat out, and the document is not asked for again.
TEST_F(ShippedReportPaneTest, StopDuringTheWaitBeforeAnotherAttemptEndsTheRunAtOnce)
{
    reporttest::TraceLines trace;
    FixturePlan(Images(1), "opsfault=503", 40);
    CaptionAnswerer answers({{"Save Search Report?", IDNO}});
    Generate();
    ASSERT_TRUE(PumpUntil([&] { return trace.Containing("tried again in 2000 ms").size() == 1; }, 60000));
    const DWORD start = GetTickCount();
    Pane().GetReportPage().SendMessage(UM_CANCEL_REPORT, 0, 0);
    ASSERT_TRUE(PumpUntil([this] { return !Pane().GetSavedReportsPage().IsStopping(); }, 30000));
    std::printf("FIGURE stop during the wait before another attempt: the run ended after %lu ms\n",
                static_cast<unsigned long>(GetTickCount() - start));
    EXPECT_EQ(Status(), CString("Download Cancelled"));
    EXPECT_FALSE(Pane().GetSavedReportsPage().IsBusy());
    // The thread has answered and ended: it asks nothing more.
    EXPECT_EQ(FixtureLog(Images(1)).size(), 2u) << "not asked again";
    EXPECT_TRUE(answers.captions.empty());
}

namespace {

// A session of count documents, numbered from first, each titled after its number.
SearchSession NumberedSession(const char* name, int first, int count)
{
    SearchSession session;
    session.strName = name;
    session.strMark = "Imported";
    for (int i = 0; i < count; ++i) {
        SessionResult result;
        result.strNumber.Format("EP%07d", first + i);
        result.strTitle.Format("Imported document %d of %s", i + 1, name);
        session.results.Add(result);
    }
    return session;
}

// Result rows of a search for the numbers, as the search thread hands them to the pane.
CString ResultSetOf(int first, int count)
{
    CString text = "<ResultSet>\r\n";
    for (int i = 0; i < count; ++i) {
        CString row;
        row.Format("\t<Result ID=\"%d\">\r\n\t\t<PATNUM>EP%07d</PATNUM>\r\n\t\t<TITLE>Found %d</TITLE>\r\n\t</Result>\r\n",
                   i + 1, first + i, i + 1);
        text += row;
    }
    return text + "</ResultSet>\r\n";
}

double Milliseconds(const LARGE_INTEGER& from)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

} // namespace

// Sessions of 100, 1,000 and 17,000 documents imported from their files as the main window's
// import does, beside a search of 200 results some of which they hold; the largest then chosen
// again after "No Session Selected", and a search of 17,000 results added to the Search Report
// page. Every document stands once, in its order, and the results it holds are ticked.
TEST_F(ReportPaneTest, SessionsOfThousandsOfDocumentsAreImportedChosenAndAdded)
{
    CSearchReport& page = Pane().GetReportPage();
    CXListCtrl& rows = page.GetReportList();
    CXListCtrl& results = Pane().GetResultsPage().m_listResults;
    Pane().AddResultRows(ResultSetOf(1, 200));
    ASSERT_EQ(results.GetItemCount(), 200);

    const struct
    {
        const char* name;
        int count;
    } sizes[] = {{"Import 100", 100}, {"Import 1000", 1000}, {"Import 17000", 17000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        SearchSession written = NumberedSession(size.name, 101, size.count);
        written.results.Add(written.results[0]);  // a number twice stands once
        const CString file = m_dir.File("import.qvx");
        const CString text = SessionExportText(written);
        ASSERT_TRUE(WriteBytes(file, std::string(text.GetString(), text.GetLength())));

        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        SearchSession read;
        CString why;
        ASSERT_TRUE(ReadSessionExport(file, read, why)) << why.GetString();
        Pane().AddSession(read);
        const double ms = Milliseconds(start);
        std::printf("FIGURE session import of %d documents: %.0f ms\n", size.count, ms);

        ASSERT_EQ(rows.GetItemCount(), size.count);
        EXPECT_EQ(rows.GetItemText(0, 2), CString("EP0000101"));
        EXPECT_EQ(rows.GetItemText(size.count - 1, 2), written.results[size.count - 1].strNumber);
        EXPECT_EQ(rows.GetCheckbox(size.count - 1, 1), 1);
        EXPECT_EQ(results.GetCheckbox(0, 1), 0) << "EP0000001 is not in the session";
        EXPECT_EQ(results.GetCheckbox(100, 1), 1) << "EP0000101 is";
        EXPECT_EQ(results.GetCheckbox(199, 1), size.count >= 100 ? 1 : 0);
    }

    // Away to "No Session Selected" and back to the largest session.
    CComboBox& combo = Pane().GetSessionCombo();
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    combo.SetCurSel(0);
    Pane().OnSelchangeSession();
    combo.SetCurSel(combo.GetCount() - 1);
    Pane().OnSelchangeSession();
    std::printf("FIGURE session of 17000 documents chosen again: %.0f ms\n", Milliseconds(start));
    ASSERT_EQ(rows.GetItemCount(), 17000);
    EXPECT_EQ(rows.GetItemText(16999, 2), CString("EP0017100"));

    // A search of 17,000 results, every one ticked and added to the report page.
    combo.SetCurSel(0);
    Pane().OnSelchangeSession();
    results.DeleteAllItems();
    Pane().AddResultRows(ResultSetOf(1, 17000));
    ASSERT_EQ(results.GetItemCount(), 17000);
    for (int i = 0; i < results.GetItemCount(); ++i)
        results.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    QueryPerformanceCounter(&start);
    Pane().OnAddSelectionToReport();
    std::printf("FIGURE 17000 results added to the Search Report page: %.0f ms\n", Milliseconds(start));
    ASSERT_EQ(rows.GetItemCount(), 17000);
    EXPECT_EQ(rows.GetItemText(16999, 2), CString("EP0017000"));
}
