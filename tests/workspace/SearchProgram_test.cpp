// The real program searching end to end with the recipe it ships (build/bin/Download.cfg)
// against the fixture server's imitation of OPS: a query typed on Basic Search of each search
// location finds rows; on the European Patent Office location two selected rows are
// downloaded, merged and filed in NEW DOWNLOADS, a refused search says so, and closing the
// program while a search's answer stalls stops the search and ends the program at once. The CQL the server received is printed (lines
// starting "CQL"). Search reports of one session are saved side by side, and a document
// without its first page is told; a report rides out a passing fault at each document and
// leaves no page file behind, and a session of 1,000 documents is imported. The test shares the program's mutex and registry key with every other
// start of the program, so CTest runs it alone.
#include "WorkspaceTest.h"

#include "FixtureServer.h"
#include "ProgramDownloadTest.h"
#include "SessionExport.h"
#include "WindowBench.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdio>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

class SearchProgramTest : public ShippedRecipeDownloadTest
{
};

// Selects the rows of a list view of another process.
bool SelectRows(HWND hList, const std::vector<int>& rows)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hList, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return false;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMA), MEM_COMMIT, PAGE_READWRITE);
    bool ok = remote != nullptr;
    for (int row : rows) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SIZE_T done = 0;
        ok = ok && WriteProcessMemory(process, remote, &item, sizeof item, &done) &&
             SendMessageA(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
    }
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return ok;
}

// The OPS path of a search row's images inquiry: "EP3100002B1" asks for
// publication/docdb/EP.3100002.B1/images.
CString ImagesInquiryPath(const CString& number)
{
    int kind = number.GetLength() - 1;
    while (kind > 2 && !(number[kind] >= 'A' && number[kind] <= 'Z'))
        --kind;
    return "/ops/3.2/rest-services/published-data/publication/docdb/" + number.Left(2) + "." +
           number.Mid(2, kind - 2) + "." + number.Mid(kind) + "/images";
}

} // namespace

// Search reports in the real program as the user makes them: two reports of the session "Dup
// Case" are saved under names of their own, "Dup Case" and "Dup Case2", each with its file,
// and Saved Reports lists both, also after a restart; a report whose second document's images
// the service refuses with its 404 fault names that document in a message box and on the
// Search Report page's status line, and is still offered for saving. The rows of Saved
// Reports are printed (lines starting "SAVED"); the screens are kept (report-*.png).
TEST_F(SearchProgramTest, ReportsOfOneSessionKeepTheirFilesAndAMissingFirstPageIsTold)
{
    auto savedRows = [](HWND hSavedList) {
        std::vector<CString> rows;
        for (int i = 0; i < RowCount(hSavedList); ++i)
            rows.push_back(ListItemText(hSavedList, i, 1));
        return rows;
    };
    auto printRows = [](const char* when, HWND hSavedList) {
        for (int i = 0; i < RowCount(hSavedList); ++i)
            std::printf("SAVED %s: %s | %s | %s | %s\n", when, ListItemText(hSavedList, i, 1).GetString(),
                        ListItemText(hSavedList, i, 2).GetString(), ListItemText(hSavedList, i, 3).GetString(),
                        ListItemText(hSavedList, i, 4).GetString());
    };
    // The report pages' converter and templates, which the program reads from its folder.
    for (const char* name : {"Corvella.dll", "Template.bmp", "Template2.bmp"})
        m_folder.CopyBuilt(name);
    const CString reports = m_save.Path() + "\\Reports\\";
    CString why;
    // The program started and showing its search pane.
    auto start = [this](Started& run) {
        m_folder.Start(run, "");
        HWND hMain = ProgramFolder::MainWindow(run);
        if (hMain)
            SendMessageA(hMain, WM_COMMAND, IDC_SEARCH_BUTTON, 0);
        return hMain;
    };
    std::vector<CString> numbers;
    {
        Started run;
        HWND hMain = start(run);
        ASSERT_NE(nullptr, hMain) << m_folder.Log();
        HWND hPane = PageOf(hMain, IDC_SEARCH_SESSION, "ComboBox");
        HWND hReport = PageOf(hMain, IDC_REPORT_LIST_PROGRESS, "msctls_progress32");
        HWND hSaved = PageOf(hMain, IDC_SAVED_STATUS, "Static");
        HWND hStart = ProgramControl(hMain, IDC_BASIC_START_SEARCH, "Button");
        HWND hList = ProgramControl(hMain, IDC_RESULTS_LIST, "SysListView32");
        ASSERT_TRUE(hPane && hReport && hSaved && hStart && hList);
        HWND hSavedList = GetDlgItem(hSaved, IDC_SAVED_LIST);

        // The European Patent Office's rows of a query.
        HWND hLocations = GetDlgItem(hPane, IDC_SEARCH_LOCATION);
        SendMessageA(hLocations, CB_SETCURSEL, 2, 0);
        SendMessageA(hPane, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LOCATION, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hLocations));
        HWND hEdit = FindWindowExA(GetParent(hStart), nullptr, "Edit", nullptr);
        ASSERT_NE(nullptr, hEdit);
        SendMessageA(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("coupling"));
        SendMessageA(GetParent(hStart), WM_COMMAND, MAKEWPARAM(IDC_BASIC_START_SEARCH, BN_CLICKED),
                     reinterpret_cast<LPARAM>(hStart));
        ASSERT_TRUE(WaitUntil([&] { return RowCount(hList) >= 3 && IsWindowEnabled(hStart); }, 60000));
        for (int i = 0; i < 3; ++i)
            numbers.push_back(ListItemText(hList, i, 2));
        std::printf("ROWS of the report: %s, %s, %s\n", numbers[0].GetString(), numbers[1].GetString(),
                    numbers[2].GetString());

        // The session "Dup Case", made with the pane's New Session button.
        PostMessageA(hPane, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_NEW_SESSION, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hPane, IDC_SEARCH_NEW_SESSION)));
        HWND hNew = ShownWindow(run.pi.dwProcessId, "Create New Session", 10000);
        ASSERT_NE(nullptr, hNew);
        SendMessageA(GetDlgItem(hNew, 1000), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Dup Case"));
        SendMessageA(GetDlgItem(hNew, 1001), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Rail coupling"));
        PressButton(hNew, IDOK);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hNew); }, 10000));

        // Rows put into the report, generated on the Search Report page and saved.
        auto generate = [&](const std::vector<int>& rows) {
            ASSERT_TRUE(SelectRows(hList, rows));
            SendMessageA(hPane, WM_COMMAND, ID_RESULTS_ADD_TO_REPORT, 0);
            ASSERT_TRUE(ClickTabOf(hReport));
            PostMessageA(hReport, WM_COMMAND, MAKEWPARAM(IDC_REPORT_LIST_GENERATE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(hReport, IDC_REPORT_LIST_GENERATE)));
        };
        auto save = [&] {
            HWND hAsk = ShownWindow(run.pi.dwProcessId, "Save Search Report?", 90000);
            ASSERT_NE(nullptr, hAsk) << "status: " << ControlText(hReport, IDC_REPORT_LIST_STATUS).GetString();
            PressButton(hAsk, IDYES);
        };
        generate({0});
        save();
        ASSERT_TRUE(WaitUntil([&] { return FileExists(reports + "Dup Case.pdf"); }, 10000));
        ASSERT_TRUE(ClickTabOf(GetParent(hList)));
        generate({0, 1});
        save();
        ASSERT_TRUE(WaitUntil([&] { return FileExists(reports + "Dup Case2.pdf"); }, 10000));
        EXPECT_TRUE(FileExists(reports + "Dup Case.pdf"));

        ASSERT_TRUE(ClickTabOf(hSaved));
        EXPECT_EQ(savedRows(hSavedList), (std::vector<CString>{"Dup Case", "Dup Case2"}));
        printRows("while the program runs", hSavedList);
        Sleep(300);
        SaveScreenshot(ScreenshotPath("report-two-of-one-session.png"), &why);

        // The images of the second of three documents are refused with the service's 404.
        FixtureReset();
        FixturePlan(ImagesInquiryPath(numbers[1]),
                    "opsfault=404&code=SERVER.EntityNotFound&message=No%20results%20found", 4);
        ASSERT_TRUE(ClickTabOf(GetParent(hList)));
        generate({0, 1, 2});
        HWND hTold = ShownWindow(run.pi.dwProcessId, "First Pages Not Fetched", 90000);
        ASSERT_NE(nullptr, hTold);
        const CString told = "The first pages of these documents could not be fetched: " + numbers[1] +
                             ". The report lists them without their first pages.";
        EXPECT_EQ(ControlText(hTold, IDC_MESSAGE_TEXT), told);
        EXPECT_EQ(ControlText(hReport, IDC_REPORT_LIST_STATUS), told);
        Sleep(300);
        SaveScreenshot(ScreenshotPath("report-first-page-missing.png"), &why);
        PressButton(hTold, IDOK);
        save();
        ASSERT_TRUE(WaitUntil([&] { return FileExists(reports + "Dup Case3.pdf"); }, 10000));
        EXPECT_EQ(ControlText(hReport, IDC_REPORT_LIST_STATUS), told);
        Sleep(300);
        SaveScreenshot(ScreenshotPath("report-first-page-missing-status.png"), &why);
        EXPECT_TRUE(ProgramFolder::Close(hMain, run)) << m_folder.Log();
    }

    // After a restart Saved Reports lists the three reports.
    Started run;
    HWND hMain = start(run);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    HWND hSaved = PageOf(hMain, IDC_SAVED_STATUS, "Static");
    ASSERT_NE(nullptr, hSaved);
    ASSERT_TRUE(ClickTabOf(hSaved));
    HWND hSavedList = GetDlgItem(hSaved, IDC_SAVED_LIST);
    EXPECT_EQ(savedRows(hSavedList), (std::vector<CString>{"Dup Case", "Dup Case2", "Dup Case3"}));
    printRows("after a restart", hSavedList);
    Sleep(300);
    SaveScreenshot(ScreenshotPath("report-saved-after-restart.png"), &why);
    EXPECT_TRUE(ProgramFolder::Close(hMain, run)) << m_folder.Log();
}

// A report in the real program whose three documents each meet one 503 of the service at
// their images inquiry: each is tried again, the report holds every first page and nothing is
// named as missing, and it leaves no page file in the temporary folder (nor those an earlier
// version left there). Then a colleague's session of 1,000 documents is imported through
// File > Import/Export Search Session ("FIGURE"). The screens are kept
// (report-passing-faults-*.png, session-1000-imported.png).
TEST_F(SearchProgramTest, AReportRidesOutPassingFaultsAndASessionOfAThousandDocumentsIsImported)
{
    for (const char* name : {"Corvella.dll", "Template.bmp", "Template2.bmp"})
        m_folder.CopyBuilt(name);
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    ASSERT_TRUE(WriteBytes(CString(temp) + "patbmp.bmp", std::string(1000, 'b')));
    ASSERT_TRUE(WriteBytes(CString(temp) + "pattif.tif", std::string(1000, 't')));
    CString why;

    Started run;
    m_folder.Start(run, "");
    HWND hMain = ProgramFolder::MainWindow(run);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    SendMessageA(hMain, WM_COMMAND, IDC_SEARCH_BUTTON, 0);
    HWND hPane = PageOf(hMain, IDC_SEARCH_SESSION, "ComboBox");
    HWND hReport = PageOf(hMain, IDC_REPORT_LIST_PROGRESS, "msctls_progress32");
    HWND hStart = ProgramControl(hMain, IDC_BASIC_START_SEARCH, "Button");
    HWND hList = ProgramControl(hMain, IDC_RESULTS_LIST, "SysListView32");
    ASSERT_TRUE(hPane && hReport && hStart && hList);
    HWND hLocations = GetDlgItem(hPane, IDC_SEARCH_LOCATION);
    SendMessageA(hLocations, CB_SETCURSEL, 2, 0);
    SendMessageA(hPane, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LOCATION, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hLocations));
    HWND hEdit = FindWindowExA(GetParent(hStart), nullptr, "Edit", nullptr);
    ASSERT_NE(nullptr, hEdit);
    SendMessageA(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("coupling"));
    SendMessageA(GetParent(hStart), WM_COMMAND, MAKEWPARAM(IDC_BASIC_START_SEARCH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(hStart));
    ASSERT_TRUE(WaitUntil([&] { return RowCount(hList) >= 3 && IsWindowEnabled(hStart); }, 60000));

    FixtureReset();
    std::vector<CString> inquiries;
    for (int i = 0; i < 3; ++i) {
        inquiries.push_back(ImagesInquiryPath(ListItemText(hList, i, 2)));
        FixturePlan(inquiries.back(), "opsfault=503", 1);
    }
    ASSERT_TRUE(SelectRows(hList, {0, 1, 2}));
    SendMessageA(hPane, WM_COMMAND, ID_RESULTS_ADD_TO_REPORT, 0);
    ASSERT_TRUE(ClickTabOf(hReport));
    PostMessageA(hReport, WM_COMMAND, MAKEWPARAM(IDC_REPORT_LIST_GENERATE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hReport, IDC_REPORT_LIST_GENERATE)));
    // A missing first page would be named first, and hold the question back.
    HWND hAsk = ShownWindow(run.pi.dwProcessId, "Save Search Report?", 90000);
    ASSERT_NE(nullptr, hAsk) << "status: " << ControlText(hReport, IDC_REPORT_LIST_STATUS).GetString();
    EXPECT_EQ(ControlText(hReport, IDC_REPORT_LIST_STATUS), CString("Download Finished"));
    Sleep(300);
    SaveScreenshot(ScreenshotPath("report-passing-faults-save.png"), &why);
    PressButton(hAsk, IDYES);
    const CString reports = m_save.Path() + "\\Reports\\";
    ASSERT_TRUE(WaitUntil([&] { return FileExists(reports + "General1.pdf"); }, 10000));
    for (const CString& inquiry : inquiries) {
        const std::vector<LoggedRequest> asked = FixtureLog(inquiry);
        ASSERT_EQ(asked.size(), 2u) << inquiry.GetString();
        EXPECT_EQ(asked[0].status, 503);
        EXPECT_EQ(asked[1].status, 200);
    }
    EXPECT_FALSE(FileExists(CString(temp) + "patbmp.bmp"));
    EXPECT_FALSE(FileExists(CString(temp) + "pattif.tif"));
    WIN32_FIND_DATAA found;
    // The program's own report folders (other tests' programs make theirs there meanwhile).
    CString ownFolders;
    ownFolders.Format("%szrep%lx-*", temp, run.pi.dwProcessId);
    HANDLE hFind = FindFirstFileA(ownFolders, &found);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE) << found.cFileName;
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    Sleep(300);
    SaveScreenshot(ScreenshotPath("report-passing-faults-finished.png"), &why);

    // A session file of 1,000 documents, imported as the user does.
    SearchSession colleague;
    colleague.strName = "Rail couplings (colleague)";
    colleague.strMark = "Coupling";
    colleague.strClient = "ACME";
    for (int i = 0; i < 1000; ++i) {
        SessionResult result;
        result.strNumber.Format("EP%dB1", 3200001 + i);
        result.strTitle.Format("Coupling of series %d", i + 1);
        colleague.results.Add(result);
    }
    const CString file = m_save.Path() + "\\colleague.qvx";
    const CString text = SessionExportText(colleague);
    ASSERT_TRUE(WriteBytes(file, std::string(text.GetString(), text.GetLength())));
    PostMessageA(hMain, WM_COMMAND, ID_FILE_IMPORT_EXPORT_SESSION, 0);
    HWND hChoice = ShownWindow(run.pi.dwProcessId, "Import/Export Session", 10000);
    ASSERT_NE(nullptr, hChoice);
    PressButton(hChoice, IDC_IMPEXP_IMPORT);
    PostMessageA(hChoice, WM_COMMAND, IDOK, 0);
    HWND hOpen = ShownWindow(run.pi.dwProcessId, "Open", 10000);
    ASSERT_NE(nullptr, hOpen);
    HWND hRows = GetDlgItem(hReport, IDC_REPORT_LIST_DOCUMENTS);
    const DWORD start = GetTickCount();
    ChooseInFileDialog(hOpen, file);
    ASSERT_TRUE(WaitUntil([&] { return RowCount(hRows) == 1000; }, 120000, 20));
    std::printf("FIGURE the real program imported a session of 1000 documents in about %lu ms\n",
                static_cast<unsigned long>(GetTickCount() - start));
    EXPECT_EQ(ListItemText(hRows, 999, 2), CString("EP3201000B1"));
    Sleep(500);
    SaveScreenshot(ScreenshotPath("session-1000-imported.png"), &why);
    EXPECT_TRUE(ProgramFolder::Close(hMain, run)) << m_folder.Log();
}

TEST_F(SearchProgramTest, BasicSearchFindsRowsTwoDownloadAndClosingStopsARunningSearch)
{
    Started run;
    m_folder.Start(run, "");
    HWND hMain = ProgramFolder::MainWindow(run);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    const long before = Records();

    SendMessageA(hMain, WM_COMMAND, IDC_SEARCH_BUTTON, 0);
    HWND hSession = ProgramControl(hMain, IDC_SEARCH_SESSION, "ComboBox");
    ASSERT_NE(nullptr, hSession);
    HWND hPane = GetParent(hSession);
    HWND hLocations = GetDlgItem(hPane, IDC_SEARCH_LOCATION);
    const int count = static_cast<int>(SendMessageA(hLocations, CB_GETCOUNT, 0, 0));
    ASSERT_GE(count, 1);
    HWND hStart = ProgramControl(hMain, IDC_BASIC_START_SEARCH, "Button");
    ASSERT_NE(nullptr, hStart);
    HWND hBasic = GetParent(hStart);
    HWND hList = ProgramControl(hMain, IDC_RESULTS_LIST, "SysListView32");
    ASSERT_NE(nullptr, hList);
    // Types into the page's first edit (the rows are made anew for each location) and starts.
    auto search = [&](const char* words) {
        HWND hEdit = FindWindowExA(hBasic, nullptr, "Edit", nullptr);
        ASSERT_NE(nullptr, hEdit);
        SendMessageA(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(words));
        SendMessageA(hBasic, WM_COMMAND, MAKEWPARAM(IDC_BASIC_START_SEARCH, BN_CLICKED),
                     reinterpret_cast<LPARAM>(hStart));
    };
    auto choose = [&](int index) {
        SendMessageA(hLocations, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(hPane, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LOCATION, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hLocations));
    };

    // A query on Basic Search of each shipped location finds rows; the CQL it sent is printed.
    const struct
    {
        const char* location;
        const char* words;
    } shipped[] = {{"USPTO Patents", "widget"},
                   {"USPTO Published Applications", "sensor"},
                   {"European Patent Office", "sorting"}};
    for (int i = 0; i < 3 && i < count; ++i) {
        choose(i);
        const size_t asked = FixtureLog("published-data/search").size();
        search(shipped[i].words);
        EXPECT_TRUE(WaitUntil([&] { return RowCount(hList) >= 1 && IsWindowEnabled(hStart); }, 30000))
            << shipped[i].location;
        const std::vector<LoggedRequest> log = FixtureLog("published-data/search");
        for (size_t k = asked; k < log.size(); k += 2)  // every fetch asks twice
            std::printf("CQL %s: %s\n", shipped[i].location, log[k].target.GetString());
        std::printf("ROWS %s: %d, first %s\n", shipped[i].location, RowCount(hList),
                    ListItemText(hList, 0, 2).GetString());
    }

    // A search the service refuses says so, in a balloon over the pane and in its status line:
    // here throttling (403) that lasts through every attempt at the page (four, of two reads
    // each, after waits of 1, 2 and 4 s).
    static const char kSearchPath[] = "/ops/3.2/rest-services/published-data/search/biblio";
    CString why;
    FixtureReset();
    FixturePlan(kSearchPath, "opsfault=403", 8);
    search("widget");
    ASSERT_TRUE(WaitUntil([] { return FixtureLog(kSearchPath).size() >= 8; }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(hStart) != FALSE; }, 30000));
    EXPECT_EQ(RowCount(hList), 0);
    Sleep(700);
    SaveScreenshot(ScreenshotPath("search-refused-program.png"), &why);

    // On the European Patent Office location the query finds its rows.
    choose(2);
    search("sorting");
    ASSERT_TRUE(WaitUntil([&] { return RowCount(hList) >= 2 && IsWindowEnabled(hStart); }, 30000))
        << RowCount(hList);
    std::vector<CString> numbers;
    for (int i = 0; i < RowCount(hList); ++i) {
        numbers.push_back(ListItemText(hList, i, 2));
        std::printf("ROW %s %s\n", numbers.back().GetString(), ListItemText(hList, i, 3).GetString());
    }

    SaveScreenshot(ScreenshotPath("search-program-results.png"), &why);

    // Two selected rows download, merge and file in NEW DOWNLOADS.
    ASSERT_TRUE(SelectRows(hList, {0, 1}));
    SendMessageA(GetParent(hList), WM_COMMAND, ID_RESULTS_DOWNLOAD_SELECTED, 0);
    EXPECT_TRUE(WaitUntil([&] { return Records() >= before + 2; }, 90000)) << m_folder.Log();
    for (int i = 0; i < 2; ++i) {
        IXMLDOMNodePtr record = Record(numbers[i]);
        EXPECT_NE(nullptr, record) << numbers[i].GetString();
        // The merged PDF is named by the number without its kind code.
        CString pdf = numbers[i];
        int kind = pdf.GetLength() - 1;
        while (kind > 2 && !(pdf[kind] >= 'A' && pdf[kind] <= 'Z'))
            --kind;
        pdf = pdf.Left(kind);
        if (record) {
            EXPECT_FALSE(FiledPdf(numbers[i], pdf).IsEmpty()) << numbers[i].GetString();
        }
    }

    // A token that lives three requests is spent between the two reads of the second and the
    // third page: it is renewed and the page read again, and every one of the 230 recorded
    // real results is listed.
    FixtureReset();
    FixtureSeries(230);
    FixtureTokensLive(3);
    search("siemens");
    EXPECT_TRUE(WaitUntil([&] { return RowCount(hList) == 230 && IsWindowEnabled(hStart); }, 90000))
        << RowCount(hList);
    EXPECT_EQ(ListItemText(hList, 0, 2), "EP3900001A1");
    EXPECT_EQ(ListItemText(hList, 229, 2), "EP3900230A1");
    EXPECT_EQ(FixtureLog("/auth/accesstoken").size(), 2u);
    Sleep(700);
    SaveScreenshot(ScreenshotPath("search-230-rows-token-renewed.png"), &why);
    SendMessageA(hList, LVM_ENSUREVISIBLE, 229, FALSE);
    Sleep(500);
    SaveScreenshot(ScreenshotPath("search-230-rows-token-renewed-end.png"), &why);

    // Nothing of the searches, the downloads or the token requests is kept in the system's
    // web cache.
    EXPECT_EQ(FixtureUrlsInWebCache(), std::vector<CString>{});

    // Closing while the server holds a page half sent stops the search, and the program ends
    // at once.
    FixtureReset();
    FixturePlan(kSearchPath, "fault=stall&part=2000", 4);
    search("widget");
    ASSERT_TRUE(WaitUntil([] { return !FixtureLog(kSearchPath).empty(); }, 10000));
    Sleep(500);
    const DWORD asked = GetTickCount();
    EXPECT_TRUE(ProgramFolder::Close(hMain, run)) << m_folder.Log();
    std::printf("FIGURE closing the program while its search's answer stalled took %lu ms\n",
                GetTickCount() - asked);
}

namespace {

// The search side of a started program: its pane, pages and lists, found as the user sees them.
struct SearchSide
{
    HWND hPane = nullptr;
    HWND hLocations = nullptr;
    HWND hBasic = nullptr;
    HWND hAdvanced = nullptr;
    HWND hSheet = nullptr;
    HWND hList = nullptr;
    HWND hStart = nullptr;

    bool Find(HWND hMain)
    {
        SendMessageA(hMain, WM_COMMAND, IDC_SEARCH_BUTTON, 0);
        HWND hSession = ProgramControl(hMain, IDC_SEARCH_SESSION, "ComboBox");
        hStart = ProgramControl(hMain, IDC_BASIC_START_SEARCH, "Button");
        HWND hAdvancedStart = ProgramControl(hMain, IDC_ADV_START_SEARCH, "Button");
        hList = ProgramControl(hMain, IDC_RESULTS_LIST, "SysListView32");
        if (!hSession || !hStart || !hAdvancedStart || !hList)
            return false;
        hPane = GetParent(hSession);
        hLocations = GetDlgItem(hPane, IDC_SEARCH_LOCATION);
        hBasic = GetParent(hStart);
        hAdvanced = GetParent(hAdvancedStart);
        hSheet = GetParent(hAdvanced);
        return true;
    }

    void Choose(int location)
    {
        SendMessageA(hLocations, CB_SETCURSEL, static_cast<WPARAM>(location), 0);
        SendMessageA(hPane, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LOCATION, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hLocations));
    }

    // Clicks the sheet's tabs from the left until the page shows.
    bool ShowPage(HWND hPage)
    {
        for (int x = 5; x < 600 && !IsWindowVisible(hPage); x += 15)
            SendMessageA(hSheet, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
        return IsWindowVisible(hPage) != FALSE;
    }

    // The control of the class that stands right of the page's label with that text, on its
    // line.
    static HWND Beside(HWND hPage, const char* label, const char* className)
    {
        HWND hLabel = nullptr;
        for (HWND h = FindWindowExA(hPage, nullptr, nullptr, nullptr); h && !hLabel;
             h = FindWindowExA(hPage, h, nullptr, nullptr))
            if (workspacetest::WindowText(h) == label)
                hLabel = h;
        if (!hLabel)
            return nullptr;
        RECT rl{};
        GetWindowRect(hLabel, &rl);
        HWND hBest = nullptr;
        LONG bestLeft = LONG_MAX;
        for (HWND h = FindWindowExA(hPage, nullptr, className, nullptr); h; h = FindWindowExA(hPage, h, className, nullptr)) {
            RECT r{};
            GetWindowRect(h, &r);
            const LONG middle = (r.top + r.bottom) / 2;
            if (middle >= rl.top && middle <= rl.bottom && r.left >= rl.right - 8 && r.left < bestLeft) {
                bestLeft = r.left;
                hBest = h;
            }
        }
        return hBest;
    }

    static void Type(HWND hEdit, const char* text)
    {
        SendMessageA(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }

    bool WaitForRun() const
    {
        return WaitUntil([this] { return IsWindowEnabled(hStart) != FALSE; }, 60000);
    }
};

// The text of an edit of the program (WM_GETTEXT: its window title is not the edit's text).
CString EditText(HWND hEdit)
{
    char text[1024] = {};
    SendMessageA(hEdit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return CString(text);
}

void Shoot(const char* name)
{
    Sleep(600);
    CString why;
    if (!SaveScreenshot(ScreenshotPath(name), &why))
        std::printf("no screenshot %s: %s\n", name, why.GetString());
}

// The message box the program shows next: its text, after a screenshot when a name is given;
// it is then answered with OK.
CString AnswerMessageBox(DWORD pid, const char* shot = nullptr)
{
    HWND hBox = nullptr;
    WaitUntil([&] { return (hBox = ProgramMessageBox(pid)) != nullptr; }, 10000);
    if (!hBox)
        return CString();
    const CString text = ControlText(hBox, 0xFFFF);
    if (shot)
        Shoot(shot);
    PressButton(hBox, IDOK);
    return text;
}

} // namespace

// What a user meets on the search pages: a European Advanced query saved and, after a restart,
// listed and applied; the checker's messages for a bracket and a quote left open; an
// applicant term kept under its field across two location changes; names with umlauts that
// find the applicant in plain letters. Screenshots of each (search-*.png).
TEST_F(SearchProgramTest, TheSearchPagesAsAUserMeetsThem)
{
    enum
    {
        kPatents,
        kApplications,
        kEuropean
    };
    Started run;
    m_folder.Start(run, "");
    HWND hMain = ProgramFolder::MainWindow(run);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    const DWORD pid = run.pi.dwProcessId;
    SearchSide side;
    ASSERT_TRUE(side.Find(hMain));

    // A European Advanced query saved under a title.
    side.Choose(kEuropean);
    ASSERT_TRUE(side.ShowPage(side.hAdvanced));
    HWND hTitle = SearchSide::Beside(side.hAdvanced, "Title", "Edit");
    HWND hApplicant = SearchSide::Beside(side.hAdvanced, "Applicant", "Edit");
    ASSERT_NE(nullptr, hTitle);
    ASSERT_NE(nullptr, hApplicant);
    SearchSide::Type(hTitle, "battery");
    SearchSide::Type(hApplicant, "Voltwerk");
    PostMessageA(side.hAdvanced, WM_COMMAND, MAKEWPARAM(IDC_ADV_SAVE, BN_CLICKED), 0);
    HWND hDialog = ShownWindow(pid, "Search Query", 10000);
    ASSERT_NE(nullptr, hDialog);
    SendDlgItemMessageA(hDialog, IDC_QUERY_TITLE, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Voltwerk batteries"));
    Shoot("search-european-query-saving.png");
    PressButton(hDialog, IDOK);
    HWND hSaved = GetDlgItem(side.hAdvanced, IDC_ADV_SAVED_QUERIES);
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(hSaved, CB_GETCURSEL, 0, 0) == 1; }, 5000));
    std::string saved;
    ASSERT_TRUE(ReadBytes(m_folder.File("advancedquery.xml"), saved));
    std::printf("ADVANCEDQUERY\n%s", saved.c_str());
    ASSERT_TRUE(ProgramFolder::Close(hMain, run)) << m_folder.Log();

    // After a restart it is listed on the European location and puts its fields back.
    Started again;
    m_folder.Start(again, "");
    hMain = ProgramFolder::MainWindow(again);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    const DWORD pid2 = again.pi.dwProcessId;
    ASSERT_TRUE(side.Find(hMain));
    side.Choose(kEuropean);
    ASSERT_TRUE(side.ShowPage(side.hAdvanced));
    hSaved = GetDlgItem(side.hAdvanced, IDC_ADV_SAVED_QUERIES);
    ASSERT_EQ(SendMessageA(hSaved, CB_GETCOUNT, 0, 0), 2);
    SendMessageA(hSaved, CB_SETCURSEL, 1, 0);
    SendMessageA(side.hAdvanced, WM_COMMAND, MAKEWPARAM(IDC_ADV_SAVED_QUERIES, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hSaved));
    hTitle = SearchSide::Beside(side.hAdvanced, "Title", "Edit");
    hApplicant = SearchSide::Beside(side.hAdvanced, "Applicant", "Edit");
    EXPECT_EQ(EditText(hTitle), "battery");
    EXPECT_EQ(EditText(hApplicant), "Voltwerk");
    Shoot("search-european-query-applied.png");

    // A bracket left open on the European location is told; nothing is sent.
    SendMessageA(side.hAdvanced, WM_COMMAND, MAKEWPARAM(IDC_ADV_CLEAR, BN_CLICKED), 0);
    SearchSide::Type(hTitle, "(mesh or relay network");
    FixtureReset();
    PostMessageA(side.hAdvanced, WM_COMMAND, MAKEWPARAM(IDC_ADV_START_SEARCH, BN_CLICKED), 0);
    EXPECT_EQ(AnswerMessageBox(pid2, "search-european-bracket-message.png"), "Bad bracket combination");
    Sleep(500);
    EXPECT_TRUE(FixtureLog("published-data/search").empty());
    EXPECT_TRUE(IsWindowVisible(side.hAdvanced));

    // A quote left open on the USPTO patents location is told as such, not as nothing found.
    side.Choose(kPatents);
    hTitle = SearchSide::Beside(side.hAdvanced, "Title", "Edit");
    ASSERT_NE(nullptr, hTitle);
    SearchSide::Type(hTitle, "\"relay node");
    PostMessageA(side.hAdvanced, WM_COMMAND, MAKEWPARAM(IDC_ADV_START_SEARCH, BN_CLICKED), 0);
    EXPECT_EQ(AnswerMessageBox(pid2, "search-uspto-quote-message.png"), "Bad quotation combination");
    Sleep(500);
    EXPECT_TRUE(FixtureLog("published-data/search").empty());
    EXPECT_FALSE(BalloonShows(pid2, "No Documents Found"));
    SendMessageA(side.hAdvanced, WM_COMMAND, MAKEWPARAM(IDC_ADV_CLEAR, BN_CLICKED), 0);

    // An applicant term on Basic Search stays under its field across two location changes.
    ASSERT_TRUE(side.ShowPage(side.hBasic));
    HWND hTerm = SearchSide::Beside(side.hBasic, "Term 1:", "Edit");
    HWND hField = SearchSide::Beside(side.hBasic, "in Field 1:", "ComboBoxEx32");
    ASSERT_NE(nullptr, hTerm);
    ASSERT_NE(nullptr, hField);
    SendMessageA(hField, CB_SETCURSEL, 5, 0);  // "Applicant or Assignee"
    SearchSide::Type(hTerm, "Siemens Energy");
    side.Choose(kApplications);
    side.Choose(kPatents);
    hTerm = SearchSide::Beside(side.hBasic, "Term 1:", "Edit");
    hField = SearchSide::Beside(side.hBasic, "in Field 1:", "ComboBoxEx32");
    EXPECT_EQ(EditText(hTerm), "Siemens Energy");
    EXPECT_EQ(SendMessageA(hField, CB_GETCURSEL, 0, 0), 5);
    Shoot("search-basic-applicant-kept.png");
    FixtureReset();
    SendMessageA(side.hBasic, WM_COMMAND, MAKEWPARAM(IDC_BASIC_START_SEARCH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(side.hStart));
    ASSERT_TRUE(WaitUntil([&] { return RowCount(side.hList) >= 1 && IsWindowEnabled(side.hStart); }, 60000));
    const std::vector<LoggedRequest> asked = FixtureLog("published-data/search");
    ASSERT_FALSE(asked.empty());
    std::printf("CQL after two location changes: %s\n", asked[0].target.GetString());
    EXPECT_NE(asked[0].target.Find("q=pa%20all%20%22Siemens%20Energy%22%20and%20pn%3DUS"), -1);
    Shoot("search-basic-applicant-results.png");

    // Names with umlauts reach OPS in plain letters and find the applicant, on Basic Search and
    // in the Advanced Applicant field.
    side.Choose(kEuropean);
    ASSERT_TRUE(side.ShowPage(side.hBasic));
    HWND hWords = SearchSide::Beside(side.hBasic, "Search Terms:", "Edit");
    ASSERT_NE(nullptr, hWords);
    SearchSide::Type(hWords, "M\xFC" "ller Pr\xFC" "fung");
    FixtureReset();
    SendMessageA(side.hBasic, WM_COMMAND, MAKEWPARAM(IDC_BASIC_START_SEARCH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(side.hStart));
    ASSERT_TRUE(WaitUntil([&] { return RowCount(side.hList) >= 1 && IsWindowEnabled(side.hStart); }, 60000));
    std::vector<LoggedRequest> umlauts = FixtureLog("published-data/search");
    ASSERT_FALSE(umlauts.empty());
    std::printf("RECEIVED Basic Search: %s\n", umlauts[0].target.GetString());
    EXPECT_NE(umlauts[0].target.Find("Muller%20and%20txt%20%3D%20Prufung"), -1);
    EXPECT_EQ(ListItemText(side.hList, 0, 2), "EP2700000A1");
    Shoot("search-umlauts-basic.png");

    ASSERT_TRUE(side.ShowPage(side.hAdvanced));
    hApplicant = SearchSide::Beside(side.hAdvanced, "Applicant", "Edit");
    SearchSide::Type(hApplicant, "M\xFC" "ller Pr\xFC" "fung");
    FixtureReset();
    PostMessageA(side.hAdvanced, WM_COMMAND, MAKEWPARAM(IDC_ADV_START_SEARCH, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !FixtureLog("published-data/search").empty(); }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return RowCount(side.hList) >= 1 && IsWindowEnabled(side.hStart); }, 60000));
    umlauts = FixtureLog("published-data/search");
    std::printf("RECEIVED Advanced Search: %s\n", umlauts[0].target.GetString());
    EXPECT_NE(umlauts[0].target.Find("pa%3D%22Muller%20Prufung%22"), -1);
    EXPECT_EQ(ListItemText(side.hList, 0, 2), "EP2700000A1");
    Shoot("search-umlauts-advanced.png");
    EXPECT_TRUE(ProgramFolder::Close(hMain, again)) << m_folder.Log();
}
