// The real program starting over its data files (Project.cfg, config2.cfg, session.xml,
// basicquery.xml, advancedquery.xml, Reports.xml) as a damaged or hostile world leaves them:
// cut in half, emptied, random bytes, values of the wrong kind, far larger than the program
// writes, of another kind, held open by another program. What cannot be read is kept beside
// itself and told in one notice at the start, and the program goes on with fresh files that
// keep what is done in the run. Also the time until the main window shows with 2,000 saved
// reports (lines starting "BENCHMARK"). The tests share the program's mutex and registry key
// with every other start of the program, so CTest runs them alone.
#include "WorkspaceTest.h"

#include "DataFileSaves.h"
#include "DataFiles.h"
#include "FileCrypt.h"
#include "ProgramDownloadTest.h"
#include "ReportFiles.h"
#include "WindowBench.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

class DataFilesProgramTest : public ProgramDownloadTest
{
protected:
    void SetUp() override
    {
        ProgramDownloadTest::SetUp();
        if (HasFatalFailure())
            return;
        m_folder.CopyBuilt("Download.cfg");
    }

    void Write(const char* name, const CString& text)
    {
        ASSERT_TRUE(WriteBytes(m_folder.File(name), std::string(text.GetString(), text.GetLength()))) << name;
    }

    // Starts the program and waits for its main window, answering with OK each message box
    // it shows before (their texts go to m_boxes; the screen with the first of them goes to
    // the screenshot, when one is named); the main window, or null after the time-out.
    // m_nShownMs is the time from the start until the window showed.
    HWND StartProgram(Started& run, DWORD timeoutMs, const char* screenshot = nullptr);

    // The notice of the data files that could not be read at the start: its text, after a
    // screenshot when a name is given, and the notice closed; empty when none shows.
    CString TakeNotReadNotice(const Started& run, DWORD timeoutMs, const char* screenshot = nullptr);

    std::vector<CString> m_boxes;
    DWORD m_nShownMs = 0;
};

// The caption of the start's notice of data files not read.
const char kNotRead[] = "Not Read";

CString DataFilesProgramTest::TakeNotReadNotice(const Started& run, DWORD timeoutMs, const char* screenshot)
{
    return TakeMessageBox(run.pi.dwProcessId, kNotRead, timeoutMs, screenshot);
}

HWND DataFilesProgramTest::StartProgram(Started& run, DWORD timeoutMs, const char* screenshot)
{
    m_boxes.clear();
    const DWORD begin = GetTickCount();
    m_folder.Start(run, "");
    while (GetTickCount() - begin < timeoutMs) {
        if (HWND hBox = ProgramMessageBox(run.pi.dwProcessId)) {
            CString why;
            if (screenshot && m_boxes.empty() && !SaveScreenshot(ScreenshotPath(screenshot), &why))
                std::printf("no screenshot: %s\n", why.GetString());
            m_boxes.push_back(MessageBoxText(hBox));
            PressDialogButton(hBox, IDOK);
            continue;
        }
        DWORD shownAt = 0;
        if (HWND hMain = ProgramFolder::MainWindow(run, 100, &shownAt)) {
            m_nShownMs = shownAt - begin;
            return hMain;
        }
        if (run.Ended(0))
            return nullptr;
    }
    return nullptr;
}

std::vector<SavedReportEntry> Reports(int count)
{
    std::vector<SavedReportEntry> entries;
    for (int i = 0; i < count; ++i) {
        CString name;
        name.Format("Search report %04d", i);
        entries.push_back({name, "Folding tray & hinge", "Client " + name.Right(2), "Tuesday, December 8, 2026"});
    }
    return entries;
}

// The rows of the Saved Reports page's list. Three lists of the search pane share its control
// id; the other two are empty at start, so the fullest of them is taken.
int SavedReportRows(HWND hMain)
{
    struct Search
    {
        int rows = -1;
    } search;
    EnumChildWindows(
        hMain,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            char cls[32] = {};
            GetClassNameA(hWnd, cls, sizeof cls);
            auto* s = reinterpret_cast<Search*>(lParam);
            if (GetDlgCtrlID(hWnd) == IDC_SAVED_LIST && lstrcmpA(cls, "SysListView32") == 0)
                s->rows = std::max(s->rows, RowCount(hWnd));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.rows;
}

// Whether a list of the Saved Reports page's id shows.
bool SavedReportsShow(HWND hMain)
{
    bool shown = false;
    EnumChildWindows(
        hMain,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            char cls[32] = {};
            GetClassNameA(hWnd, cls, sizeof cls);
            if (GetDlgCtrlID(hWnd) == IDC_SAVED_LIST && lstrcmpA(cls, "SysListView32") == 0 && IsWindowVisible(hWnd))
                *reinterpret_cast<bool*>(lParam) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

// The data files of the search side, each as a file of its kind far beyond 16 MB (its
// records repeated), and a well-formed file of another kind in its place.
struct DataFileCase
{
    const char* name;
    std::string head, record, tail; // the oversized file: head, records, tail
    std::string foreign;
};

const char kReportsText[] = "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<report name=\"Widget search\">\r\n"
                            "<mark>Tray</mark>\r\n<client>ACME</client>\r\n<datetime>Tuesday, December 8, "
                            "2026</datetime>\r\n</report>\r\n</saved>\r\n";
const char kBasicText[] = "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<basics>\r\n<location name=\"European Patent "
                          "Office\">\r\n<basic name=\"Sorting\">\r\n<field name=\"searchterm\" "
                          "type=\"edit\">sorting</field>\r\n</basic>\r\n</location>\r\n</basics>\r\n</saved>\r\n";
const char kAdvancedText[] = "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<advances>\r\n<location name=\"European "
                             "Patent Office\">\r\n<advanced name=\"Hinges\">\r\n<field name=\"title\" "
                             "type=\"edit\">hinge</field>\r\n</advanced>\r\n</location>\r\n</advances>\r\n"
                             "</saved>\r\n";
const char kSessionText[] = "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n<savedsession>\r\n<session "
                            "name=\"No Session Selected\" mark=\"\" client=\"\">\r\n</session>\r\n<session "
                            "name=\"Trays\" mark=\"Tray\" client=\"ACME\">\r\n<saved>\r\n<number><![CDATA[EP1000000B1]]>"
                            "</number>\r\n<title><![CDATA[Folding tray]]></title>\r\n</saved>\r\n</session>\r\n"
                            "</savedsession>\r\n";

std::vector<DataFileCase> DataFileCases()
{
    return {
        {"Reports.xml", "<?xml version=\"1.0\" ?>\r\n<saved>\r\n",
         "<report name=\"Widget search\">\r\n<mark>Tray</mark>\r\n<client>ACME</client>\r\n<datetime>Tuesday, "
         "December 8, 2026</datetime>\r\n</report>\r\n",
         "</saved>\r\n", kBasicText},
        {"session.xml",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n<savedsession>\r\n<session name=\"No Session "
         "Selected\" mark=\"\" client=\"\">\r\n</session>\r\n<session name=\"Trays\" mark=\"Tray\" "
         "client=\"ACME\">\r\n",
         "<saved>\r\n<number><![CDATA[EP1000000B1]]></number>\r\n<title><![CDATA[Folding tray]]></title>\r\n"
         "</saved>\r\n",
         "</session>\r\n</savedsession>\r\n", kReportsText},
        {"basicquery.xml",
         "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<basics>\r\n<location name=\"European Patent Office\">\r\n",
         "<basic name=\"Sorting\">\r\n<field name=\"searchterm\" type=\"edit\">sorting</field>\r\n</basic>\r\n",
         "</location>\r\n</basics>\r\n</saved>\r\n", kAdvancedText},
        {"advancedquery.xml",
         "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<advances>\r\n<location name=\"European Patent Office\">\r\n",
         "<advanced name=\"Hinges\">\r\n<field name=\"title\" type=\"edit\">hinge</field>\r\n</advanced>\r\n",
         "</location>\r\n</advances>\r\n</saved>\r\n", kSessionText},
    };
}

// The file of its kind grown beyond the size by its records.
std::string Grown(const DataFileCase& c, size_t size)
{
    return GrownText(c.head, c.record, c.tail, size);
}

} // namespace

// Each data file of the search side far larger than the program writes, and then each a
// well-formed file of another kind: every one is set aside whole under a name that says why,
// named with where it is kept in the one notice of the start, and the program starts at once
// with empty lists. The time until its main window shows is printed (lines starting
// "FIGURE"), and the screen with the notice is kept (data-file-too-large.png).
TEST_F(DataFilesProgramTest, OversizedAndForeignDataFilesAreSetAsideAndTheProgramStarts)
{
    const std::vector<DataFileCase> cases = DataFileCases();
    const struct
    {
        const char* fault;
        const char* suffix;
        const char* why;
        const char* screenshot;
    } faults[] = {{"oversized", ".too-large", "larger than 16 MB", "data-file-too-large.png"},
                  {"foreign", ".other-kind", "of another kind", nullptr}};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.fault);
        std::vector<std::string> written;
        for (const DataFileCase& c : cases) {
            written.push_back(fault.suffix == std::string(".too-large") ? Grown(c, 16u << 20) : c.foreign);
            ASSERT_TRUE(WriteBytes(m_folder.File(c.name), written.back())) << c.name;
        }
        Started run;
        HWND hMain = StartProgram(run, 120000);
        ASSERT_NE(nullptr, hMain) << m_folder.Log();
        EXPECT_TRUE(m_boxes.empty());
        const CString told = TakeNotReadNotice(run, 30000, fault.screenshot);
        std::printf("FIGURE start with four %s data files: main window after %lu ms\n", fault.fault, m_nShownMs);

        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            const CString path = m_folder.File(cases[i].name), aside = path + fault.suffix;
            std::string kept;
            ASSERT_TRUE(ReadBytes(aside, kept));
            EXPECT_TRUE(kept == written[i]) << "the file is set aside whole";
            EXPECT_FALSE(FileExists(path));
            const int at = told.Find("in\n" + path + "\ncould not be read");
            EXPECT_NE(-1, at) << told.GetString();
            EXPECT_NE(-1, told.Find(fault.why, at));
            EXPECT_NE(-1, told.Find("kept as\n" + aside + "\n", at));
        }
        // Empty lists: no saved report, the session combo with "No Session Selected" alone.
        EXPECT_EQ(0, SavedReportRows(hMain));
        HWND hSessions = ProgramControl(hMain, IDC_SEARCH_SESSION, "ComboBox");
        ASSERT_NE(nullptr, hSessions);
        EXPECT_EQ(1, SendMessageA(hSessions, CB_GETCOUNT, 0, 0));
        EXPECT_TRUE(ProgramFolder::Close(hMain, run));
        for (const DataFileCase& c : cases)
            DeleteFileA(m_folder.File(c.name) + fault.suffix);
    }
}

namespace {

// A library of one folder and one document, as the program writes it.
const char kLibraryText[] =
    "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders><Folder UID=\"1\" Name=\"NEW DOWNLOADS\" "
    "ParentUID=\"ROOT\"/><Folder UID=\"700000001\" Name=\"Gears\" ParentUID=\"ROOT\"/></Folders><Shorts/><Documents>"
    "<Document Name=\"US7000001\" ParentUID=\"700000001\" DocumentTitle=\"Gear\" DocumentInventor=\"\" "
    "DocumentAssignee=\"\" DownloadDate=\"%s\" TotalSize=\"\" UID=\"DOCUIDUS70000011\" FirstPage=\"0\" Wrapper=\"0\">"
    "<XMLCatalog/></Document></Documents></Project>\r\n";

// The six data files whole, each as the program writes it (the folder's options as the test
// set them up), or with values of the wrong kind where a value is named.
std::vector<std::pair<const char*, std::string>> WholeDataFiles(const ProgramFolder& folder, bool bWrongValues)
{
    CString library;
    library.Format(kLibraryText, bWrongValues ? "abc" : "731000000");
    CFileCrypt crypt;
    CString project;
    crypt.EncryptString(library, project);
    CString options = ReadDeciphered(folder.File("config2.cfg"));
    if (bWrongValues) {
        options.Replace("<Option Name=\"NumberOfAttemptsBeforeFailure\">3<", "<Option Name=\"NumberOfAttemptsBeforeFailure\">abc<");
        options.Replace("<Option Name=\"WaitTimeBetweenAttempts\">30<", "<Option Name=\"WaitTimeBetweenAttempts\">-5<");
    }
    CString cipher;
    crypt.EncryptString(options, cipher);
    std::string session = kSessionText, basic = kBasicText, advanced = kAdvancedText, reports = kReportsText;
    if (bWrongValues) {
        // A session without its mark and client, a saved query's field type and the combine
        // choice in letters and below zero, a report without its date.
        session.replace(session.find(" mark=\"Tray\" client=\"ACME\""), 26, "");
        basic = "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<basics>\r\n<location name=\"USPTO Patents\">\r\n<basic "
                "name=\"Trays\">\r\n<field name=\"term1\" type=\"edit\">tray</field>\r\n<field name=\"term2\" "
                "type=\"edit\"></field>\r\n<field name=\"fieldtype1\" type=\"combobox\">abc</field>\r\n</basic>\r\n"
                "</location>\r\n</basics>\r\n</saved>\r\n";
        advanced.replace(advanced.find(">hinge<"), 7, ">hinge</field>\r\n<field name=\"x\" type=\"combobox\">-5<");
        reports.replace(reports.find("<datetime>"), std::string("<datetime>Tuesday, December 8, 2026</datetime>").size(), "");
    }
    return {{"Project.cfg", std::string(project.GetString(), project.GetLength())},
            {"config2.cfg", std::string(cipher.GetString(), cipher.GetLength())},
            {"session.xml", session},
            {"basicquery.xml", basic},
            {"advancedquery.xml", advanced},
            {"Reports.xml", reports}};
}

// Makes a folder under the tree's root as the user does (Insert Folder, a name typed into its
// label); false when the label edit does not open.
bool MakeFolder(HWND hMain, HWND hTree, const char* name)
{
    if (!SelectTreeFolder(hTree, "Project Folders"))
        return false;
    SendMessageA(hMain, WM_COMMAND, ID_TREE_INSERT_FOLDER, 0);
    HWND hEdit = nullptr;
    if (!WaitUntil([&] { return (hEdit = TreeView_GetEditControl(hTree)) != nullptr; }, 5000))
        return false;
    SendMessageA(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(hTree, TVM_ENDEDITLABELNOW, FALSE, 0);
    return true;
}

// Preferences as the user fills them in: the download folder and the wait between attempts,
// then OK; false when the dialog does not show or stays.
bool SetPreferences(const Started& run, HWND hMain, const CString& savePath, const char* wait)
{
    PostMessageA(hMain, WM_COMMAND, ID_TOOLS_PREFERENCES, 0);
    HWND hPrefs = ShownWindow(run.pi.dwProcessId, "Preferences", 10000);
    if (!hPrefs)
        return false;
    SendDlgItemMessageA(hPrefs, IDC_PREF_SAVE_PATH, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(savePath.GetString()));
    SendDlgItemMessageA(hPrefs, IDC_PREF_WAIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wait));
    PressButton(hPrefs, IDOK);
    return WaitUntil([&] { return !IsWindow(hPrefs) || !IsWindowVisible(hPrefs); }, 10000);
}

} // namespace

// The six data files as users find them between two runs, all at once: cut in half, emptied,
// random bytes, well-formed with values of the wrong kind, and missing altogether. What cannot
// be read is told in one notice naming each file and where its bytes are kept (the project's
// with Recover Database), kept whole beside it, and the program goes on with fresh files: NEW
// DOWNLOADS and the sample folders, the options as installed. Of the missing files the library
// and the options are named as not found and made anew, the four lists of the search side,
// missing on a first run, are not named. Values of the wrong kind are read as their defaults.
// Preferences changed, a folder made and a document downloaded in that run are all there at the
// next start, which tells nothing. The screens with the notices and of the next start are kept
// (data-files-not-read.png, data-files-missing.png, data-files-next-start.png).
TEST_F(DataFilesProgramTest, DamagedDataFilesAreToldKeptAndWhatTheRunDoesIsSaved)
{
    InstallQueueRecipe();
    const struct
    {
        const char* fault;
        std::function<std::string(const std::string&)> damage; // none: the file is deleted
        bool bWrongValues;
        const char* why; // what the notice says of each file; none: nothing is told
        const char* screenshot;
        const char* nextStartScreenshot;
    } faults[] = {
        {"cut in half", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }, false,
         "could not be read: the file is damaged", nullptr, nullptr},
        {"emptied", [](const std::string&) { return std::string(); }, false,
         "could not be read: the file is damaged", nullptr, nullptr},
        {"random bytes", [](const std::string& whole) { return RandomBytes(whole.size() + 4000, 54); }, false,
         "could not be read: the file is damaged", "data-files-not-read.png", "data-files-next-start.png"},
        {"values of the wrong kind", [](const std::string& whole) { return whole; }, true, nullptr, nullptr,
         nullptr},
        {"missing", nullptr, false, "could not be read: the file was not found.\n", "data-files-missing.png", nullptr},
    };
    const std::string options = RawBytes(m_folder.File("config2.cfg"));
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.fault);
        DeleteFileA(m_folder.File("ProgressLog.txt"));
        ASSERT_TRUE(WriteBytes(m_folder.File("config2.cfg"), options));
        const auto files = WholeDataFiles(m_folder, fault.bWrongValues);
        std::vector<std::string> written;
        for (const auto& file : files) {
            if (!fault.damage) {
                ASSERT_TRUE(DeleteFileA(m_folder.File(file.first)) || !FileExists(m_folder.File(file.first)));
                continue;
            }
            written.push_back(fault.damage(file.second));
            ASSERT_TRUE(WriteBytes(m_folder.File(file.first), written.back())) << file.first;
        }
        const bool bTold = fault.why != nullptr;

        Started run;
        ProgramDownloadTest::StartProgram(run);
        if (HasFatalFailure())
            return;
        const CString told = TakeNotReadNotice(run, bTold ? 30000 : 3000, fault.screenshot);
        EXPECT_EQ(bTold, !told.IsEmpty()) << told.GetString();
        const std::string log = m_folder.Log();
        int named = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].first);
            const CString path = m_folder.File(files[i].first), aside = path + ".unreadable";
            EXPECT_EQ(bTold && fault.damage != nullptr, FileExists(aside));
            // A missing list of the search side is no fault: it is made with its first entry.
            const bool bOwnFile = i < 2; // Project.cfg, config2.cfg
            if (!bTold || (!fault.damage && !bOwnFile)) {
                EXPECT_EQ(-1, told.Find(path));
                continue;
            }
            ++named;
            const int at = told.Find("in\n" + path + "\n" + fault.why);
            EXPECT_NE(-1, at) << told.GetString();
            if (fault.damage) {
                EXPECT_TRUE(RawBytes(aside) == written[i]) << "kept whole";
                EXPECT_NE(-1, told.Find("kept as\n" + aside + "\n", at));
            } else {
                EXPECT_TRUE(FileExists(path)) << "made anew and saved at once";
                EXPECT_NE(std::string::npos, log.find(std::string(path) + " was not found")) << log;
            }
        }
        if (bTold) {
            int entries = 0;
            for (int at = told.Find("\ncould not be read: "); at != -1; at = told.Find("\ncould not be read: ", at + 1))
                ++entries;
            EXPECT_EQ(named, entries) << "each file is named once";
            EXPECT_NE(-1, told.Find("File > Recover Database brings back the documents of the download folder"));
            EXPECT_NE(-1, told.Find("Zentrova starts with the options as installed."));
            EXPECT_TRUE(SelectTreeFolder(m_hTree, "Client Folders")) << "the sample folders";
            EXPECT_EQ(std::string::npos, log.find("Project.cfg loaded successfully"));
        } else {
            EXPECT_TRUE(SelectTreeFolder(m_hTree, "Gears")) << "read as it is";
        }
        EXPECT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
        EXPECT_EQ(0, SavedReportRows(m_hMain));

        // A download folder of each run's own: the document an earlier run filed there, which
        // this run's project does not name, would be a file of the user's to this run.
        TempDir save;
        ASSERT_TRUE(SetPreferences(run, m_hMain, save.Path() + "\\", "45"));
        // The Saved Reports page opens on its fresh list (past the session chooser that the
        // options as installed offer).
        PostMessageA(m_hMain, WM_COMMAND, ID_SEARCH_SAVED_REPORT, 0);
        if (HWND hChooser = bTold ? ShownWindow(run.pi.dwProcessId, "Search Session", 10000) : nullptr)
            PressButton(hChooser, IDOK);
        EXPECT_TRUE(WaitUntil([&] { return SavedReportsShow(m_hMain); }, 10000));
        EXPECT_EQ(0, SavedReportRows(m_hMain));
        SendMessageA(m_hMain, WM_COMMAND, IDC_PROJECTS_BUTTON, 0);
        ASSERT_TRUE(MakeFolder(m_hMain, m_hTree, "Kept folder"));
        TypeNumber(m_hBox, "1111111");
        ASSERT_TRUE(WaitForRecord("US1111111")) << m_folder.Log();
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run)) << m_folder.Log();
        if (fault.bWrongValues) {
            EXPECT_EQ("3", m_folder.Option("NumberOfAttemptsBeforeFailure")) << "saved as its default";
        }

        // The next start reads everything the run did, and tells nothing.
        Started again;
        ProgramDownloadTest::StartProgram(again);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(TakeNotReadNotice(again, 3000).IsEmpty());
        EXPECT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
        if (fault.nextStartScreenshot)
            SaveShot(fault.nextStartScreenshot);
        EXPECT_TRUE(SelectTreeFolder(m_hTree, "Kept folder"));
        EXPECT_TRUE(Record("US1111111"));
        EXPECT_EQ("45", m_folder.Option("WaitTimeBetweenAttempts"));
        EXPECT_EQ(CString(save.Path() + "\\"), m_folder.Option("SavePath"));
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, again)) << m_folder.Log();
        for (const auto& file : files)
            DeleteFileA(m_folder.File(file.first) + ".unreadable");
    }
}

namespace {

// The caption of the refusal of a change that cannot be kept, and of the word on a download
// that waits to be filed.
const char kChangeNotKept[] = "Change Not Kept";
const char kDownloadWaiting[] = "Download Waiting";

// Whether a dialog of the process shows (a message box, a picker, a dialog of the program),
// once the main window has handled what was sent to it before.
bool DialogShows(DWORD pid, HWND hMain)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    return ProgramDialog(pid) != nullptr;
}

// Holds the file open as another program does that keeps others from reading it.
HANDLE HoldOpen(const CString& path)
{
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The bytes of the file held open, read through the holder's own handle.
std::string HeldBytes(HANDLE holder)
{
    std::string bytes;
    SetFilePointer(holder, 0, nullptr, FILE_BEGIN);
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(holder, chunk, sizeof chunk, &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    return bytes;
}

} // namespace

// Project.cfg held open by another program through the start and after it: the start says
// that the library shows once the file is let go, and that no change can be kept until then.
// Every change asked for meanwhile (a new folder, a file imported, Recover Database, Move) is
// refused with a word and changes nothing; after the refused Move, OK keeps the download
// folder in use. A document downloaded meanwhile waits in the download list, said so once,
// and nothing is written over the file. Let go, the library shows by itself, the waiting
// download is filed, and a folder made then is there at the next start with the rest.
// Screens: project-held-start.png, project-held-change-refused.png,
// project-held-move-refused.png, project-held-download-waiting.png,
// project-held-queue-waiting.png, project-held-taken-up.png.
TEST_F(DataFilesProgramTest, AProjectHeldOpenRefusesChangesWithAWordAndIsTakenUpOnceLetGo)
{
    InstallQueueRecipe();
    // The library holds US2222222 in Gears; downloaded again while it is not read, it is not
    // filed a second time once it is.
    CString library;
    library.Format(kLibraryText, "731000000");
    library.Replace("US7000001", "US2222222");
    WriteEnciphered(m_folder.File("Project.cfg"), library);
    const CString project = m_folder.File("Project.cfg");
    const std::string written = RawBytes(project);
    const CString savePath = m_folder.Option("SavePath");
    HANDLE holder = HoldOpen(project);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Started run;
    ProgramDownloadTest::StartProgram(run);
    if (HasFatalFailure()) {
        CloseHandle(holder);
        return;
    }
    const DWORD pid = run.pi.dwProcessId;
    const CString told = TakeNotReadNotice(run, 30000, "project-held-start.png");
    EXPECT_NE(-1, told.Find("The project (its folders and documents) in\n" + project +
                            "\ncould not be read: another program holds the file open. Zentrova writes nothing over "
                            "it; it reads the file and shows the library as soon as that program lets it go.\nUntil "
                            "then no change to the library can be kept"))
        << told.GetString();
    EXPECT_FALSE(SelectTreeFolder(m_hTree, "Gears")) << "no library shows";

    const struct
    {
        const char* what;
        UINT nCommand;
        const char* screenshot;
    } changes[] = {
        {"new folder", ID_TREE_INSERT_FOLDER, "project-held-change-refused.png"},
        {"import a file", ID_FILE_IMPORT_FILE_TO_FOLDER, nullptr},
        {"recover database", ID_FILE_RECOVER_DATABASE, nullptr},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        PostMessageA(m_hMain, WM_COMMAND, change.nCommand, 0);
        const CString refused = TakeSystemBox(pid, kChangeNotKept, 20000, change.screenshot);
        EXPECT_EQ(0, refused.Find("Project.cfg is open in another program:\n" + project + "\n"))
            << refused.GetString();
        EXPECT_NE(-1, refused.Find("This change cannot be kept, so nothing was changed. Close that program and try "
                                   "again"));
        EXPECT_FALSE(DialogShows(pid, m_hMain)) << "no dialog of the change follows";
    }

    // Move through Preferences: refused before its question; the path shows the folder in
    // use again, and OK keeps it.
    PostMessageA(m_hMain, WM_COMMAND, ID_TOOLS_PREFERENCES, 0);
    HWND hPrefs = ShownWindow(pid, "Preferences", 10000);
    ASSERT_NE(nullptr, hPrefs);
    TempDir target;
    SendDlgItemMessageA(hPrefs, IDC_PREF_SAVE_PATH, WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(target.Path().GetString()));
    PostMessageA(GetDlgItem(hPrefs, IDC_PREF_MOVE), BM_CLICK, 0, 0);
    const CString moveRefused = TakeSystemBox(pid, kChangeNotKept, 20000, "project-held-move-refused.png");
    EXPECT_NE(-1, moveRefused.Find("No document was moved, and the Document Path shows the folder in use again, so "
                                   "that OK keeps it."))
        << moveRefused.GetString();
    EXPECT_EQ(nullptr, ShownWindow(pid, "Are you sure..?", 0));
    EXPECT_EQ(savePath, EditText(hPrefs, IDC_PREF_SAVE_PATH));
    PressButton(hPrefs, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hPrefs) || !IsWindowVisible(hPrefs); }, 10000));
    EXPECT_EQ(savePath, m_folder.Option("SavePath"));
    EXPECT_TRUE(FileNamesIn(target.Path()).empty()) << "nothing moved";

    // Downloads that finish meanwhile wait in the queue, and the user hears so once (a second
    // word would still show at the end).
    TypeNumber(m_hBox, "1111111");
    const CString waiting = TakeMessageBox(pid, kDownloadWaiting, 60000, "project-held-download-waiting.png");
    EXPECT_EQ(0, waiting.Find("Zentrova downloaded US1111111 but cannot file it: Project.cfg is open in another "
                              "program:\n" + project))
        << waiting.GetString();
    EXPECT_NE(-1, waiting.Find("filed as soon as that program lets the file go. Its files are in\n" + m_save.Path() +
                               "\\US1111111\\\n"));
    EXPECT_TRUE(FileExists(m_save.File("US1111111\\US1111111.pdf")));
    HWND hQueue = ProgramControl(m_hMain, IDC_DOWNLOAD_LIST, "SysListView32");
    ASSERT_NE(nullptr, hQueue);
    TypeNumber(m_hBox, "2222222");
    const CString kWaitingRow = "Download Complete -- Waiting To Be Filed";
    EXPECT_TRUE(WaitUntil(
        [&] {
            return RowCount(hQueue) == 2 && ListItemText(hQueue, 0, 1) == kWaitingRow &&
                   ListItemText(hQueue, 1, 1) == kWaitingRow;
        },
        60000));
    SaveShot("project-held-queue-waiting.png");
    EXPECT_TRUE(HeldBytes(holder) == written) << "nothing is written over the file";

    // Let go: the library shows by itself, the waiting download is filed, and a change is kept.
    CloseHandle(holder);
    EXPECT_TRUE(WaitUntil([&] { return SelectTreeFolder(m_hTree, "Gears"); }, 20000)) << m_folder.Log();
    EXPECT_TRUE(WaitForRecord("US1111111")) << m_folder.Log();
    EXPECT_TRUE(WaitUntil([&] { return RowCount(hQueue) == 0; }, 10000));
    EXPECT_EQ(1, Project()->selectNodes(L"/Project/Documents/Document[@Name='US2222222']")->Getlength());
    EXPECT_TRUE(
        Project()->selectSingleNode(L"/Project/Documents/Document[@Name='US2222222' and @ParentUID='700000001']"));
    ASSERT_TRUE(MakeFolder(m_hMain, m_hTree, "Kept folder"));
    EXPECT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    SaveShot("project-held-taken-up.png");
    EXPECT_FALSE(DialogShows(pid, m_hMain)) << "nothing more is told";
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run)) << m_folder.Log();

    Started again;
    ProgramDownloadTest::StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(TakeNotReadNotice(again, 3000).IsEmpty());
    EXPECT_TRUE(SelectTreeFolder(m_hTree, "Kept folder"));
    EXPECT_TRUE(SelectTreeFolder(m_hTree, "Gears"));
    EXPECT_TRUE(Record("US1111111"));
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, again)) << m_folder.Log();
}

// Project.cfg held open until the program is closed: with every change refused there is
// nothing to lose, and the close says nothing. With a download waiting to be filed, the close
// question counts it, and after Yes the close names the document and where its files stay;
// nothing is written over the file (project-held-close-unfiled.png).
TEST_F(DataFilesProgramTest, AProjectHeldUntilTheCloseLosesNothingWithoutAWord)
{
    InstallQueueRecipe();
    const CString project = m_folder.File("Project.cfg");
    const std::string written = RawBytes(project);
    HANDLE holder = HoldOpen(project);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    for (const bool bDownload : {false, true}) {
        SCOPED_TRACE(bDownload ? "a download waits" : "nothing waits");
        Started run;
        ProgramDownloadTest::StartProgram(run);
        if (HasFatalFailure())
            break;
        const DWORD pid = run.pi.dwProcessId;
        EXPECT_FALSE(TakeNotReadNotice(run, 30000).IsEmpty());
        PostMessageA(m_hMain, WM_COMMAND, ID_TREE_INSERT_FOLDER, 0);
        EXPECT_FALSE(TakeSystemBox(pid, kChangeNotKept, 20000).IsEmpty());
        if (!bDownload) {
            // Ends without a question or a word.
            EXPECT_TRUE(ProgramFolder::Close(m_hMain, run)) << m_folder.Log();
            continue;
        }
        TypeNumber(m_hBox, "1111111");
        EXPECT_FALSE(TakeMessageBox(pid, kDownloadWaiting, 60000).IsEmpty());
        PostMessageA(m_hMain, WM_CLOSE, 0, 0);
        HWND hQuestion = ShownWindow(pid, "Zentrova", 20000);
        ASSERT_NE(nullptr, hQuestion);
        EXPECT_EQ("1 download is not finished. If you close Zentrova now it is not filed. Close anyway?",
                  MessageBoxText(hQuestion));
        PressButton(hQuestion, IDYES);
        const CString closing = TakeMessageBox(pid, kNotSavedCaption, 20000, "project-held-close-unfiled.png");
        EXPECT_NE(-1, closing.Find("These downloaded documents were never filed, because another program held\n" +
                                   project + "\nopen until Zentrova was closed:\n\nUS1111111 in\n" + m_save.Path() +
                                   "\\US1111111\\\n\nTheir files stay there. When Zentrova next reads the library, "
                                   "the files of a document it holds already go, and File > Recover Database brings "
                                   "the others into the library."))
            << closing.GetString();
        EXPECT_TRUE(run.Ended(20000));
        EXPECT_TRUE(FileExists(m_save.File("US1111111\\US1111111.pdf")));
    }
    CloseHandle(holder);
    EXPECT_TRUE(RawBytes(project) == written);
}

// Project.cfg held open through the start; the download that waits to be filed is cancelled
// in the download list, and then the file is let go and the library read and shown. The close
// names the download as cancelled, with the folder its files stay in, and says nothing of a
// library that could not be read (project-held-close-cancelled.png).
TEST_F(DataFilesProgramTest, AWaitingDownloadCancelledIsNamedAsCancelledWhenTheLibraryWasRead)
{
    InstallQueueRecipe();
    HANDLE holder = HoldOpen(m_folder.File("Project.cfg"));
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Started run;
    ProgramDownloadTest::StartProgram(run);
    if (HasFatalFailure()) {
        CloseHandle(holder);
        return;
    }
    const DWORD pid = run.pi.dwProcessId;
    EXPECT_FALSE(TakeNotReadNotice(run, 30000).IsEmpty());
    TypeNumber(m_hBox, "1111111");
    EXPECT_FALSE(TakeMessageBox(pid, kDownloadWaiting, 60000).IsEmpty());
    HWND hQueue = ProgramControl(m_hMain, IDC_DOWNLOAD_LIST, "SysListView32");
    ASSERT_NE(nullptr, hQueue);
    EXPECT_TRUE(WaitUntil(
        [&] { return RowCount(hQueue) == 1 && ListItemText(hQueue, 0, 1) == "Download Complete -- Waiting To Be Filed"; },
        60000));
    SelectListRow(hQueue, 0);
    SendMessageA(GetParent(hQueue), WM_COMMAND, ID_DOWNLOAD_CANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return RowCount(hQueue) == 0; }, 20000));

    CloseHandle(holder);
    EXPECT_TRUE(WaitUntil([&] { return SelectTreeFolder(m_hTree, "NEW DOWNLOADS"); }, 20000)) << m_folder.Log();
    EXPECT_EQ(nullptr, Record("US1111111")) << "a cancelled download is not filed";

    // Nothing is unfinished: no question, and the notice of what was never filed.
    PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    const CString closing = TakeMessageBox(pid, kNotSavedCaption, 20000, "project-held-close-cancelled.png");
    EXPECT_EQ("These downloads were cancelled in the download list before they were filed:\n\nUS1111111 in\n" +
                  m_save.Path() + "\\US1111111\\\n\nTheir files stay there. File > Recover Database brings them into "
                  "the library.",
              closing);
    EXPECT_TRUE(run.Ended(20000));
    EXPECT_TRUE(FileExists(m_save.File("US1111111\\US1111111.pdf")));
}

// config2.cfg damaged and held open through the run by another program that lets it be read
// but not renamed: the start copies its bytes aside and names it once in its notice
// (options-held-damaged-start.png), and the downloads started later, each of which reads the
// options again, neither copy it nor tell it again. The close names the options as not saved.
TEST_F(DataFilesProgramTest, ADamagedOptionsFileHeldOpenIsToldAndKeptOnceInTheRun)
{
    InstallQueueRecipe();
    // The options unread, the program downloads into its default folder, which a run of this
    // test ended early may have left documents in.
    for (const char* name : {"US1111111", "US2222222"})
        RunShellFileOperation(nullptr, FO_DELETE, CString("C:\\Patent Downloads\\") + name);
    const CString options = m_folder.File("config2.cfg"), aside = options + ".unreadable";
    const std::string damaged = RandomBytes(4096, 63);
    ASSERT_TRUE(WriteBytes(options, damaged));
    HANDLE holder = CreateFileA(options, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Started run;
    ProgramDownloadTest::StartProgram(run);
    if (HasFatalFailure()) {
        CloseHandle(holder);
        return;
    }
    const DWORD pid = run.pi.dwProcessId;
    const CString told = TakeNotReadNotice(run, 30000, "options-held-damaged-start.png");
    const int at = told.Find("The options in\n" + options + "\ncould not be read: the file is damaged");
    EXPECT_NE(-1, at) << told.GetString();
    EXPECT_EQ(-1, told.Find("The options in", at + 1)) << "named once";
    EXPECT_NE(-1, told.Find("kept as\n" + aside + "\n"));

    // The installed options download into their own folder: both documents are filed there.
    TypeNumber(m_hBox, "1111111");
    TypeNumber(m_hBox, "2222222");
    EXPECT_TRUE(WaitForRecord("US1111111")) << m_folder.Log();
    EXPECT_TRUE(WaitForRecord("US2222222")) << m_folder.Log();
    EXPECT_FALSE(DialogShows(pid, m_hMain)) << "nothing told again";
    EXPECT_TRUE(RawBytes(aside) == damaged);
    EXPECT_FALSE(FileExists(aside + ".2")) << "kept once";
    PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    const CString closing = TakeMessageBox(pid, kNotSavedCaption, 20000);
    EXPECT_EQ(0, closing.Find(DataFileNotSavedHeading(options, "options"))) << closing.GetString();
    EXPECT_TRUE(run.Ended(20000));
    CloseHandle(holder);
    DeleteFileA(aside);
    for (const char* name : {"US1111111", "US2222222"})
        RunShellFileOperation(nullptr, FO_DELETE, CString("C:\\Patent Downloads\\") + name);
}

// A new recipe file that cannot be read, and one that cannot be put in place because the
// previous recipe cannot be kept as OldConfig.cfg (the test holds OldConfig.cfg open): the
// program starts with the recipe it has and says so, the unreadable file set aside whole
// (recipe-new-unreadable.png).
TEST_F(DataFilesProgramTest, ANewRecipeThatCannotBeReadOrPutInPlaceIsToldAtStart)
{
    const CString recipe = m_folder.File("Download.cfg"), fresh = m_folder.File("NewConfig.cfg");
    const CString old = m_folder.File("OldConfig.cfg");
    const std::string shipped = RawBytes(recipe);
    ASSERT_TRUE(WriteBytes(old, "an older recipe, 32 bytes long.."));
    const struct
    {
        const char* what;
        const char* screenshot;
        const char* text;  // the beginning of the message
        bool bHoldOld;
    } cases[] = {
        {"damaged", "recipe-new-unreadable.png", "The recipe file NewConfig.cfg cannot be read: it is damaged.", false},
        {"previous recipe not kept", "recipe-new-not-in-place.png", "The new recipe file\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = c.bHoldOld ? shipped : std::string("a recipe cut short");
        ASSERT_TRUE(WriteBytes(fresh, written));
        HANDLE holder = c.bHoldOld ? CreateFileA(old, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr)
                                   : INVALID_HANDLE_VALUE;
        Started run;
        HWND hMain = StartProgram(run, 60000, c.screenshot);
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        ASSERT_NE(nullptr, hMain) << m_folder.Log();
        ASSERT_EQ(1u, m_boxes.size());
        EXPECT_EQ(0, m_boxes[0].Find(c.text)) << m_boxes[0].GetString();
        EXPECT_TRUE(RawBytes(recipe) == shipped) << "the recipe in use stays";
        EXPECT_EQ("an older recipe, 32 bytes long..", RawBytes(old));
        if (c.bHoldOld) {
            EXPECT_TRUE(RawBytes(fresh) == written) << "the new recipe waits for the next start";
            EXPECT_GE(m_boxes[0].Find(old), 0);
        } else {
            EXPECT_FALSE(FileExists(fresh));
            EXPECT_TRUE(RawBytes(fresh + ".unreadable") == written) << "set aside whole";
            EXPECT_GE(m_boxes[0].Find("The new file is kept as\n" + fresh + ".unreadable"), 0);
        }
        EXPECT_TRUE(ProgramFolder::Close(hMain, run));
    }
    // Nothing in the way, the new recipe takes its place at the next start, without a word.
    Started run;
    HWND hMain = StartProgram(run, 60000);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(FileExists(fresh));
    EXPECT_TRUE(RawBytes(recipe) == shipped);
    EXPECT_TRUE(RawBytes(old) == shipped);
    EXPECT_TRUE(ProgramFolder::Close(hMain, run));
}

// Not a check: prints how long the program takes until its main window shows, with no saved
// reports and with 2,000 of them, whose rows the Saved Reports page then holds.
TEST_F(DataFilesProgramTest, BenchmarkStartWithTwoThousandSavedReports)
{
    for (const int count : {0, 2000}) {
        Write("Reports.xml", FormatReportsXml(Reports(count)));
        Started run;
        HWND hMain = StartProgram(run, 600000);
        ASSERT_NE(nullptr, hMain) << m_folder.Log();
        EXPECT_TRUE(m_boxes.empty());
        std::printf("BENCHMARK start with %d saved reports: main window after %lu ms\n", count, m_nShownMs);
        EXPECT_EQ(count, SavedReportRows(hMain));
        EXPECT_TRUE(ProgramFolder::Close(hMain, run));
    }
}

// Not a check: prints how long the program takes until its main window shows with each data
// file of the search side just below the size it sets aside (15 MB of its records: some
// 95,000 saved reports, a session of 150,000 documents, 170,000 saved queries of each page),
// all four read as they are. The saved reports have names of their own, as the program saves
// them: the list shows each name once.
TEST_F(DataFilesProgramTest, BenchmarkStartWithDataFilesJustBelowTheLimit)
{
    for (const DataFileCase& c : DataFileCases())
        ASSERT_TRUE(WriteBytes(m_folder.File(c.name), Grown(c, 15u << 20))) << c.name;
    const int perReport = FormatReportsXml(Reports(100000)).GetLength() / 100000 + 1;
    const int reports = static_cast<int>((15u << 20) / static_cast<unsigned>(perReport));
    const CString saved = FormatReportsXml(Reports(reports));
    ASSERT_LT(saved.GetLength(), 15 << 20);
    ASSERT_TRUE(WriteBytes(m_folder.File("Reports.xml"), std::string(saved.GetString(), saved.GetLength())));
    Started run;
    HWND hMain = StartProgram(run, 300000);
    ASSERT_NE(nullptr, hMain) << m_folder.Log();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(SavedReportRows(hMain), reports);
    const DWORD closing = GetTickCount();
    PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run.Ended(300000));
    std::printf("BENCHMARK start with four data files of 15 MB: main window after %lu ms, closed after %lu ms\n",
                m_nShownMs, GetTickCount() - closing);
}
