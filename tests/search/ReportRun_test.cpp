// Whole report runs on the Saved Reports page against the fixture server: three documents'
// first pages behind the drawn title page become one saved PDF with its Reports.xml entry,
// leaving no page file in the temporary folder;
// a long session-less run gets a second list page and the next free General name; a
// session's second report its own name beside the first; a stop in the middle, then Generate
// again; names that must not lead out of the Reports folder; and what the user is told of:
// failures, a recipe that cannot be read among them, and documents without their first page
// (on the shipped recipe).
#include "DataFiles.h"
#include "FaultNotices.h"
#include "ReportFiles.h"
#include "ReportPageFixture.h"
#include "ReportTestSupport.h"
#include "WindowBench.h"
#include "resource.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>

using namespace testsupport;
using namespace reporttest;

namespace {

// The report and its expected page count for the Linux-side check (report_check.py), where
// that check puts the PNGs of its first pages, the rows of its title page that must carry or
// must not carry the mark of a document without its first page ("-3,+4"), and whether its
// second page is a list page of one unmarked ("-") or marked ("+") row.
void RecordForCheck(const CString& pdf, const char* name, int pages, const char* png = "", const char* marks = "",
                    const char* listPage = "")
{
    const char* folder = std::getenv("ZENTROVA_REPORT_CHECK");
    ASSERT_TRUE(folder);
    static bool started = false;
    if (!started) {
        DeleteFileA(CString(folder) + "/reports.txt");
        started = true;
    }
    CreateDirectoryA(folder, nullptr);
    std::string bytes;
    ASSERT_TRUE(ReadBytes(pdf, bytes));
    ASSERT_TRUE(WriteBytes(CString(folder) + "/" + name, bytes));
    std::string list;
    ReadBytes(CString(folder) + "/reports.txt", list);
    list += std::string(name) + "|" + std::to_string(pages) + "|" + png + "|" + marks + "|" + listPage + "\n";
    ASSERT_TRUE(WriteBytes(CString(folder) + "/reports.txt", list));
}

// The temporary folders of report pages that this program left.
std::vector<CString> TempFoldersLeft()
{
    CString pattern;
    pattern.Format("%szrep%lx-*", SystemTempFolder().GetString(), GetCurrentProcessId());
    std::vector<CString> left;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h == INVALID_HANDLE_VALUE)
        return left;
    do
        left.push_back(found.cFileName);
    while (FindNextFileA(h, &found));
    FindClose(h);
    return left;
}

CString Today()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    return FormatReportDate(now);
}

class ReportRunTest : public ReportPageTest
{
};

} // namespace

TEST_F(ReportRunTest, ThreeFirstPagesBecomeOneSavedReport)
{
    BoxAnswerer answers;
    answers.Answer("Save Search Report?", IDYES);
    const SearchSession session =
        Session("Widget search", "Tray & dividers", "ACME <EU>", {"US6123456", "EP1000000", "US20050123456"});
    ASSERT_TRUE(RunReport(session));

    const CString saved = Reports() + "\\Widget search.pdf";
    ASSERT_TRUE(FileExists(saved));
    EXPECT_FALSE(FileExists(Reports() + "\\General.pdf"));
    EXPECT_FALSE(FileExists(ReportRunFolder(Reports())));  // the run folder is gone
    EXPECT_FALSE(FileExists(GetAppDirectory() + "\\PeeDeeEff1.pdf"));
    // The page's bitmap, TIFF and PDF are gone from the temporary folder.
    EXPECT_FALSE(FileExists(SystemTempFolder() + "patbmp.bmp"));
    EXPECT_FALSE(FileExists(SystemTempFolder() + "pattif.tif"));
    EXPECT_TRUE(TempFoldersLeft().empty());
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0], "Open " + saved);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, CString("Do you want to save this Search Report for later access?"));
    EXPECT_EQ(StatusText(), CString("Download Finished"));
    const std::vector<std::pair<WPARAM, LPARAM>> progress = {{3, 1}, {3, 2}, {3, 3}};
    EXPECT_EQ(m_container.progress, progress);
    EXPECT_EQ(m_container.finished, 1);

    // The entry, byte for byte, and read back by a page that starts afresh.
    std::string xml;
    ASSERT_TRUE(ReadBytes(GetAppDirectory() + "\\Reports.xml", xml));
    const CString expected = "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<report name=\"Widget search\">\r\n"
                             "<mark>Tray &amp; dividers</mark>\r\n<client>ACME &lt;EU&gt;</client>\r\n"
                             "<datetime>" +
                             Today() + "</datetime>\r\n</report>\r\n</saved>\r\n";
    EXPECT_EQ(xml, std::string(expected.GetString(), expected.GetLength()));
    std::vector<SavedReportEntry> read;
    ASSERT_TRUE(ReadReportsXml(GetAppDirectory() + "\\Reports.xml", read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].strMark, CString("Tray & dividers"));
    ASSERT_EQ(m_page->m_List.GetItemCount(), 1);
    EXPECT_EQ(m_page->m_List.GetItemText(0, 1), CString("Widget search"));

    // Title page and three first pages.
    RecordForCheck(saved, "three-documents.pdf", 4);
    HANDLE h = CreateFileA(saved, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::printf("FIGURE report of three documents: 4 pages, %lu bytes\n", GetFileSize(h, nullptr));
    CloseHandle(h);
}

TEST_F(ReportRunTest, ALongSessionlessRunGetsAListPageAndTheNextFreeGeneralName)
{
    ASSERT_TRUE(CreateDirectoryA(Reports(), nullptr));
    ASSERT_TRUE(WriteBytes(Reports() + "\\General1.pdf", "1"));
    ASSERT_TRUE(WriteBytes(Reports() + "\\General2.pdf", "2"));
    std::vector<const char*> numbers = {"US6123456", "EP1000000", "US20050123456"};
    std::vector<std::string> unknown;
    for (int i = 0; i < 43; ++i)
        unknown.push_back("US90000" + std::to_string(10 + i));
    for (const std::string& number : unknown)
        numbers.push_back(number.c_str());
    BoxAnswerer answers;
    answers.Answer("Save Search Report?", IDNO);
    const int threadsBefore = ThreadCount();
    ASSERT_GT(threadsBefore, 0);
    ASSERT_TRUE(RunReport(Session("General", "", "", numbers), 120000));
    // Each document's thread ended with its job: none of the 46 is left waiting.
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threadsBefore + 1; }, 10000))
        << ThreadCount() << " threads after the run, " << threadsBefore << " before";

    EXPECT_EQ(m_page->m_strReportName, CString("General3"));
    // No: the merged report stays as General.pdf and is opened from there; nothing is listed.
    const CString output = Reports() + "\\General.pdf";
    ASSERT_TRUE(FileExists(output));
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0], "Open " + output);
    EXPECT_EQ(m_page->m_List.GetItemCount(), 0);
    EXPECT_FALSE(FileExists(GetAppDirectory() + "\\Reports.xml"));
    EXPECT_FALSE(FileExists(ReportRunFolder(Reports())));
    // Two drawn pages (45 rows and 1) and the three documents that were found; the 43 that
    // were not are marked.
    RecordForCheck(output, "forty-six-documents.pdf", 5, "report", "-1,-3,+4,+45", "+");
}

TEST_F(ReportRunTest, StopInTheMiddleThenGenerateAgain)
{
    BoxAnswerer answers;
    answers.Answer("Save Search Report?", IDYES);
    m_page->StartReport(Session("Stopped run", "", "", {"US6123456", "WO2004012345", "EP1000000"}));
    ASSERT_TRUE(PumpUntil([] { return !FixtureLog("slow=250").empty(); }, 20000));
    EXPECT_TRUE(FileExists(ReportRunFolder(Reports())));
    m_page->StopReport();
    EXPECT_FALSE(m_page->IsBusy());
    EXPECT_TRUE(m_page->IsStopping());

    // Until the stopped thread has answered, a new run waits.
    m_page->StartReport(Session("Too early", "", "", {"US6123456"}));
    ASSERT_TRUE(PumpUntil([&] { return !answers.boxes.empty(); }));
    EXPECT_EQ(answers.boxes[0].text, CString("Already downloading"));
    ASSERT_TRUE(PumpUntil([this] { return !m_page->IsStopping(); }, 20000));
    EXPECT_EQ(StatusText(), CString("Download Cancelled"));
    EXPECT_FALSE(FileExists(ReportRunFolder(Reports())));
    EXPECT_FALSE(FileExists(Reports() + "\\Stopped run.pdf"));
    EXPECT_FALSE(FileExists(Reports() + "\\General.pdf"));
    EXPECT_TRUE(s_opened.empty());
    EXPECT_EQ(m_container.finished, 1);
    EXPECT_TRUE(FixtureLog("/engine/images/p2.tif?doc=1000000").empty());  // the third never started

    ASSERT_TRUE(RunReport(Session("Second run", "", "", {"EP1000000", "US6123456"})));
    EXPECT_TRUE(FileExists(Reports() + "\\Second run.pdf"));
    ASSERT_EQ(m_page->m_Entries.size(), 1u);
    EXPECT_EQ(m_page->m_Entries[0].strName, CString("Second run"));
    EXPECT_EQ(answers.boxes.size(), 2u);
}

// Stop while the document in flight waits on a page that stalls (part of it, then nothing):
// the run ends as cancelled, with nothing of it left in the Reports folder. The stalled page
// would hold the run until the reply time-out of 60 s: ending within the half-minute waited
// shows the stop let go of it.
TEST_F(ReportRunTest, AStopDuringAStalledPageEndsTheRunAtOnce)
{
    BoxAnswerer answers;
    FixturePlan("/engine/images/p2.tif", "fault=stall&part=380", 1);
    m_page->StartReport(Session("Stalled run", "", "", {"US6123456", "EP1000000"}));
    ASSERT_TRUE(PumpUntil([] { return !FixtureLog("/engine/images/p2.tif").empty(); }, 20000));
    PumpMessages(500);
    ASSERT_TRUE(m_page->IsBusy()) << "the page stalls";

    const DWORD stopped = GetTickCount();
    m_page->StopReport();
    ASSERT_TRUE(PumpUntil([this] { return !m_page->IsStopping(); }, 30000));
    std::printf("FIGURE Stop ended a report run during a stalled page after %lu ms\n",
                static_cast<unsigned long>(GetTickCount() - stopped));
    EXPECT_EQ(StatusText(), CString("Download Cancelled"));
    EXPECT_FALSE(FileExists(ReportRunFolder(Reports())));
    EXPECT_FALSE(FileExists(Reports() + "\\Stalled run.pdf"));
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(m_container.finished, 1);
}

TEST_F(ReportRunTest, NamesThatWouldLeaveTheReportsFolder)
{
    ASSERT_TRUE(WriteBytes(Save() + "US1000001.pdf", "a downloaded document"));
    BoxAnswerer answers;
    answers.Answer("Save Search Report?", IDYES);
    ASSERT_TRUE(RunReport(Session("..", "", "", {"US6123456"})));
    EXPECT_TRUE(FileExists(Save() + "US1000001.pdf"));
    EXPECT_TRUE(FileExists(Reports() + "\\._.pdf"));
    ASSERT_TRUE(RunReport(Session("\\ : ?", "", "", {"EP1000000"})));
    EXPECT_TRUE(FileExists(Reports() + "\\_ _ _.pdf"));
    ASSERT_EQ(m_page->m_Entries.size(), 2u);
    EXPECT_EQ(m_page->m_Entries[1].strName, CString("\\ : ?"));
    // Open finds the saved file by the same name.
    s_opened.clear();
    m_page->m_List.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_page->OpenSelectedReport();
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0], "Open " + Reports() + "\\_ _ _.pdf");
}

TEST_F(ReportRunTest, FailuresTheUserIsToldOf)
{
    BoxAnswerer answers;
    {
        SCOPED_TRACE("a session without documents");
        ASSERT_TRUE(RunReport(Session("Empty", "", "", {})));
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].caption, CString("Error"));
        EXPECT_TRUE(m_page->m_Entries.empty());
        EXPECT_TRUE(s_opened.empty());
    }
    {
        SCOPED_TRACE("the merged file cannot be written");
        ASSERT_TRUE(CreateDirectoryA(Reports(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(WriteBytes(Reports() + "\\General.pdf", "held"));
        LockedFile held(Reports() + "\\General.pdf");
        ASSERT_TRUE(held.IsHeld());
        answers.boxes.clear();
        ASSERT_TRUE(RunReport(Session("Held", "", "", {"US6123456"})));
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].text, "The search report could not be written to " + Reports() + "\\General.pdf.");
        EXPECT_TRUE(m_page->m_Entries.empty());
        EXPECT_FALSE(FileExists(ReportRunFolder(Reports())));
    }
}

// A recipe that cannot be read fails every document alike: the run ends at its first
// document instead of making a report without documents, and says why: in a message box
// the first time the cause is met, on the status line every time.
TEST_F(ReportRunTest, ARunWithoutARecipeItCanReadEndsAtOnceAndSaysWhy)
{
    RecipeInPlace recipe("a recipe cut short");
    ClearFaultNotice(FaultTopic::Recipe);

    BoxAnswerer answers;
    const CString why = "The recipe file Download.cfg cannot be read: it is damaged.";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(RunReport(Session("No recipe", "", "", {"US6123456", "EP1000000", "US20050123456"})));
        PumpMessages(300);  // the box is posted
        EXPECT_EQ(StatusText(), why);
        EXPECT_EQ(m_container.finished, run);
        // The first document's job ended, and no other was started.
        const std::vector<std::pair<WPARAM, LPARAM>> progress(static_cast<size_t>(run), {3, 1});
        EXPECT_EQ(m_container.progress, progress);
        ASSERT_EQ(answers.boxes.size(), 1u) << "one box for the cause, however many runs it ends";
        EXPECT_EQ(answers.boxes[0].caption, CString("Search Report Failed"));
        EXPECT_EQ(answers.boxes[0].text.Left(why.GetLength()), why);
    }
    EXPECT_TRUE(FixtureLog("/engine/").empty()) << "nothing is asked without a recipe";
    EXPECT_TRUE(FixtureLog("/reports/").empty());
    EXPECT_FALSE(FileExists(ReportRunFolder(Reports())));
    EXPECT_FALSE(FileExists(Reports() + "\\No recipe.pdf"));
    EXPECT_FALSE(FileExists(Reports() + "\\General.pdf"));
    EXPECT_TRUE(m_page->m_Entries.empty());
    EXPECT_TRUE(s_opened.empty());
}

// A session's second report takes the next free name instead of the first report's file:
// two rows, two files, two entries, also after a restart; deleting one leaves the other,
// which still opens.
TEST_F(ReportRunTest, TwoReportsOfOneSessionKeepTheirOwnFilesRowsAndEntries)
{
    BoxAnswerer answers;
    answers.Answer("Save Search Report?", IDYES);
    ASSERT_TRUE(RunReport(Session("Dup Case", "Hinge", "ACME", {"US6123456"})));
    ASSERT_TRUE(RunReport(Session("Dup Case", "Hinge", "ACME", {"US6123456", "EP1000000"})));

    const CString first = Reports() + "\\Dup Case.pdf";
    const CString second = Reports() + "\\Dup Case2.pdf";
    ASSERT_TRUE(FileExists(first));
    ASSERT_TRUE(FileExists(second));
    RecordForCheck(first, "dup-case.pdf", 2);
    RecordForCheck(second, "dup-case-2.pdf", 3);
    EXPECT_EQ(s_opened, (std::vector<CString>{"Open " + first, "Open " + second}));
    const std::vector<SavedReportEntry> entries = {{"Dup Case", "Hinge", "ACME", Today()},
                                                   {"Dup Case2", "Hinge", "ACME", Today()}};
    const CString expected = FormatReportsXml(entries);
    std::string xml;
    ASSERT_TRUE(ReadBytes(GetAppDirectory() + "\\Reports.xml", xml));
    EXPECT_EQ(xml, std::string(expected.GetString(), expected.GetLength()));

    for (const char* when : {"while the program runs", "after a restart"}) {
        SCOPED_TRACE(when);
        ASSERT_EQ(m_page->m_List.GetItemCount(), 2);
        EXPECT_EQ(m_page->m_List.GetItemText(0, 1), CString("Dup Case"));
        EXPECT_EQ(m_page->m_List.GetItemText(1, 1), CString("Dup Case2"));
        m_page->m_Entries.clear();
        m_page->LoadReportsXml();
    }

    answers.Answer("Delete?", IDYES);
    SelectRows({0});
    SendMessageA(m_page->GetSafeHwnd(), WM_COMMAND, ID_REPORT_DELETE, 0);
    EXPECT_FALSE(FileExists(first));
    EXPECT_TRUE(FileExists(second));
    ASSERT_EQ(m_page->m_List.GetItemCount(), 1);
    EXPECT_EQ(m_page->m_List.GetItemText(0, 1), CString("Dup Case2"));
    const CString left = FormatReportsXml({entries[1]});
    ASSERT_TRUE(ReadBytes(GetAppDirectory() + "\\Reports.xml", xml));
    EXPECT_EQ(xml, std::string(left.GetString(), left.GetLength()));
    s_opened.clear();
    SelectRows({0});
    m_page->OpenSelectedReport();
    EXPECT_EQ(s_opened, std::vector<CString>{"Open " + second});
}

// Names a file cannot hold as they stand, and one of 240 characters, with which the run's
// folder and the saved file's path grow longer than the system's ANSI file functions take:
// every page comes, no word says otherwise, and each report is saved in a file of its own
// name that passes the PDF checks, opens from its row and goes with it.
TEST_F(ReportRunTest, EveryNameKeepsItsOwnReportFileHoweverLong)
{
    BoxAnswerer answers;
    answers.Answer("Save Search Report?", IDYES);
    answers.Answer("Delete?", IDYES);
    CString longName = "Hinged trays, folding dividers and the latches that hold them";
    while (longName.GetLength() < 240)
        longName += " again";
    longName = longName.Left(240);
    const struct
    {
        CString name;
        const char* stem;
        const char* check;
    } cases[] = {
        {"con", "_con", "name-con.pdf"},
        {"aux", "_aux", "name-aux.pdf"},
        {"a/b", "a_b", "name-a-b.pdf"},
        {longName, nullptr, "name-240.pdf"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        answers.boxes.clear();
        s_opened.clear();
        ASSERT_TRUE(RunReport(Session(c.name, "", "", {"US6123456", "EP1000000"})));
        CString shown;
        for (const auto& box : answers.boxes)
            shown += box.caption + ": " + box.text + "\n";
        ASSERT_EQ(answers.boxes.size(), 1u) << shown.GetString();
        EXPECT_EQ(answers.boxes[0].caption, CString("Save Search Report?"));
        EXPECT_EQ(StatusText(), CString("Download Finished"));
        const CString saved = Reports() + "\\" + (c.stem ? CString(c.stem) : c.name) + ".pdf";
        EXPECT_TRUE(ReportFileExists(saved)) << saved.GetString();
        EXPECT_EQ(m_page->m_Entries.back().strName, c.name);
        EXPECT_FALSE(FileExists(ReportRunFolder(Reports())));
        ASSERT_EQ(s_opened.size(), 1u);
        EXPECT_EQ(s_opened[0], "Open " + ReportFileShellPath(saved));
        RecordForCheck(ReportFileShellPath(saved), c.check, 3);

        // Opened from its row, and deleted with it, by its own name.
        s_opened.clear();
        SelectRows({row});
        m_page->OpenSelectedReport();
        EXPECT_EQ(s_opened, std::vector<CString>{"Open " + ReportFileShellPath(saved)});
        EXPECT_EQ(answers.boxes.size(), 1u) << "no word that the file does not exist";
        SelectRows({row});
        SendMessageA(m_page->GetSafeHwnd(), WM_COMMAND, ID_REPORT_DELETE, 0);
        EXPECT_FALSE(ReportFileExists(saved));
        EXPECT_EQ(m_page->m_List.GetItemCount(), 0);
    }
    EXPECT_GE(Reports().GetLength() + 1 + longName.GetLength() + 4, MAX_PATH) << "the saved path is a long one";
}

// A saved report never lies in the report run's own file Reports\General.pdf, which the
// next run merges over: a session whose name names that file takes the next free name, as a
// name taken by another report does. Each saved report's entry names its own file after the
// next report is saved, and after a restart. A report an earlier version kept in that file is
// moved to a name of its own before the next run merges.
TEST_F(ReportRunTest, ASavedReportNeverLiesInTheRunsOwnFile)
{
    BoxAnswerer answers;
    answers.Answer("Save Search Report?", IDYES);
    const struct
    {
        const char* session;
        const char* saved;  // the name the report is saved under
    } cases[] = {
        {"general", "general2"},
        {"GENERAL", "GENERAL3"},  // GENERAL2 would be the file of general2
        {"gEnErAl", "gEnErAl4"},
        {"General ", "General "},    // kept in General_.pdf
        {"General.", "General.2"},  // General_.pdf too: another report's file
        {"General", "General1"},
    };
    // Every entry names an existing file of its own, and the run's own file is gone.
    const auto expectEveryEntryHasItsFile = [this] {
        std::set<CString> files;
        for (const SavedReportEntry& entry : m_page->m_Entries) {
            const CString file = m_page->ReportPdfPath(entry.strName);
            EXPECT_TRUE(FileExists(file)) << entry.strName.GetString();
            CString key = file;
            files.insert(key.MakeLower());
        }
        EXPECT_EQ(files.size(), m_page->m_Entries.size());
        EXPECT_FALSE(FileExists(Reports() + "\\General.pdf"));
    };
    int beta = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        ASSERT_TRUE(RunReport(Session(c.session, "Mark", "Client", {"US6123456"})));
        ASSERT_FALSE(m_page->m_Entries.empty());
        EXPECT_EQ(m_page->m_Entries.back().strName, CString(c.saved));
        ASSERT_TRUE(RunReport(Session("Beta Invention", "Mark", "Client", {"US6123456", "EP1000000"})));
        CString betaName = "Beta Invention";
        if (++beta > 1)
            betaName.AppendFormat("%d", beta);
        EXPECT_EQ(m_page->m_Entries.back().strName, betaName);
        expectEveryEntryHasItsFile();
    }
    m_page->m_Entries.clear();
    m_page->LoadReportsXml();
    EXPECT_EQ(m_page->m_Entries.size(), 2 * std::size(cases));
    EXPECT_EQ(m_page->m_List.GetItemCount(), static_cast<int>(2 * std::size(cases)));
    expectEveryEntryHasItsFile();

    // A report "general" that an earlier version left in the run's own file.
    ASSERT_TRUE(WriteBytes(Reports() + "\\General.pdf", "%PDF-1.4 the report of an earlier version"));
    m_page->m_Entries.push_back({"general", "Old", "Client", "Monday, January 5, 2026"});
    ASSERT_TRUE(m_page->WriteReportsXml());
    m_page->FillReportList();
    ASSERT_TRUE(RunReport(Session("Beta Invention", "Mark", "Client", {"US6123456"})));
    const auto kept = std::find_if(m_page->m_Entries.begin(), m_page->m_Entries.end(),
                                   [](const SavedReportEntry& e) { return e.strMark == "Old"; });
    ASSERT_NE(kept, m_page->m_Entries.end());
    EXPECT_EQ(kept->strName, CString("general5"));  // general2, GENERAL3 and gEnErAl4 are taken
    std::string bytes;
    ASSERT_TRUE(ReadBytes(Reports() + "\\general5.pdf", bytes));
    EXPECT_EQ(bytes, "%PDF-1.4 the report of an earlier version");
    expectEveryEntryHasItsFile();
    m_page->m_Entries.clear();
    m_page->LoadReportsXml();
    EXPECT_EQ(m_page->m_Entries.size(), 2 * std::size(cases) + 2);
    expectEveryEntryHasItsFile();

    m_host.ShowWindow(SW_SHOW);
    m_host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(300);
    CString why;
    if (!SaveScreenshot(CString(std::getenv("ZENTROVA_BUILD")) + "/screenshots/saved-reports-general-names.png", &why))
        std::printf("no screenshot: %s\n", why.GetString());
}

// The shipped recipe against the OPS imitation: the service refuses the second of three
// documents' images with its 404 fault. The run names that document on its status line and
// in one message box before it offers the report, whose list marks the document and which
// holds the title page and the two first pages that came.
TEST_F(ReportRunTest, ADocumentWithoutItsFirstPageIsNamedWhenTheRunEnds)
{
    RecipeInPlace recipe(ShippedRecipe());
    const CString told = "The first pages of these documents could not be fetched: EP3100002B1. The report lists "
                         "them without their first pages.";
    const struct
    {
        const char* what;
        const char* refused;  // answered 404 SERVER.EntityNotFound at every request
        const char* session;
        const char* check;
        const char* png;
    } cases[] = {
        {"the images inquiry", "/ops/3.2/rest-services/published-data/publication/docdb/EP.3100002.B1/images",
         "Rail couplings", "first-page-missing-inquiry.pdf", "first-page-missing"},
        {"the page image", "/ops/3.2/rest-services/published-data/images/EP/3100002/B1/fullimage.tiff",
         "Rail couplings by page", "first-page-missing-page.pdf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureReset();
        FixturePlan(c.refused, "opsfault=404&code=SERVER.EntityNotFound&message=No%20results%20found", 40);
        s_opened.clear();
        BoxAnswerer answers;
        answers.Answer("Save Search Report?", IDYES);
        ASSERT_TRUE(RunReport(Session(c.session, "", "", {"EP3100001B1", "EP3100002B1", "EP3100003B1"}), 120000));

        const std::vector<LoggedRequest> refused = FixtureLog(c.refused);
        ASSERT_FALSE(refused.empty());
        EXPECT_EQ(refused[0].status, 404);
        EXPECT_EQ(FixtureLog("images/EP/3100003/B1/fullimage.tiff?Range=1").size(), 1u) << "the third came";
        ASSERT_EQ(answers.boxes.size(), 2u);
        EXPECT_EQ(answers.boxes[0].caption, CString("First Pages Not Fetched"));
        EXPECT_EQ(answers.boxes[0].text, told);
        EXPECT_EQ(answers.boxes[1].caption, CString("Save Search Report?"));
        EXPECT_EQ(StatusText(), told);
        const CString saved = Reports() + "\\" + c.session + ".pdf";
        ASSERT_TRUE(FileExists(saved));
        EXPECT_EQ(s_opened, std::vector<CString>{"Open " + saved});
        EXPECT_EQ(m_page->m_Entries.back().strName, CString(c.session));
        RecordForCheck(saved, c.check, 3, c.png, "-1,+2,-3");
    }
}
