// The real program moving its library to another download folder, as a user meets it: File >
// Preferences, the new folder typed, Move and Yes to the question, then OK or Cancel. A
// large move across volumes shows how far it is; a move that meets a file of the same name,
// a file held open or a file gone stops and says so, and Move again finishes it; a program
// killed half way puts its records right at the next start and says so once; a move into the
// download folder typed as another drive letter moves and deletes nothing; a toolbar request sent
// while the question shows waits for the move; a move that moved nothing, then OK, leaves the
// download folder where the library lies; after Move and Cancel, and after a move killed once
// the saved reports went ahead, the saved reports lie with the download folder in use and Saved
// Reports lists each one there. After each, every record names a file that holds its own bytes. The screenshots show each step. With
// ZENTROVA_SMALL_DISK naming a folder on a small file system, a move onto it meets a full
// disk, once part way and once at its first document, after the saved reports went. The lines
// starting "FIGURE" give the times of the moves.
#include "WorkspaceTest.h"

#include "MoveProgramSupport.h"
#include "PathForms.h"
#include "ProgramDownloadTest.h"
#include "ReportFiles.h"
#include "TestHold.h"
#include "ToolbarClient.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

// The saved reports in a folder's Reports, without the temporary files of copies.
int ReportsIn(const CString& folder)
{
    return FilesIn(folder + "\\Reports", "*.pdf");
}

class MoveProgramTest : public ProgramDownloadTest
{
protected:
    // A library of n documents in the save folder, each a PDF of its name's bytes (filled up
    // to fileSize), and a saved report.
    void MakeLibrary(int n, size_t fileSize = 0)
    {
        WriteLibrary(m_folder, Save(), n, Name, fileSize);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(CreateDirectoryA(Save() + "Reports", nullptr));
        ASSERT_TRUE(WriteBytes(Save() + "Reports\\Gears.pdf", "%PDF saved report Gears"));
        m_nDocuments = n;
    }
    static CString Name(int i)
    {
        CString name;
        name.Format("US%07d", 3000001 + i);
        return name;
    }
    CString Save() const { return m_strLibrary.IsEmpty() ? m_save.Path() + "\\" : m_strLibrary + "\\"; }

    HWND OpenPreferences(const Started& run)
    {
        HWND hPreferences = ShowPreferences(m_hMain, run.pi.dwProcessId);
        EXPECT_NE(nullptr, hPreferences);
        return hPreferences;
    }

    // Types the folder into the Preferences dialog, presses Move and answers Yes; shot: the
    // question's screenshot. True once the question was answered.
    bool StartMove(const Started& run, HWND hPreferences, const CString& folder, const char* shot = nullptr)
    {
        HWND hQuestion = AskToMove(hPreferences, run.pi.dwProcessId, folder);
        if (!hQuestion) {
            ADD_FAILURE() << "no question";
            return false;
        }
        if (shot)
            Shot(shot);
        m_dwMoveStarted = GetTickCount();
        m_earlierBalloons = ProgramBalloons(run.pi.dwProcessId, kMoveCaption);
        m_nStopsLogged = StopsLogged();
        PressButton(hQuestion, IDYES);
        return true;
    }

    // How many moves the progress log says stopped.
    int StopsLogged() const
    {
        const std::string log = m_folder.Log();
        int stops = 0;
        for (const char* stopped : {"; the move stopped at ", " was not begun: "})
            for (size_t at = log.find(stopped); at != std::string::npos; at = log.find(stopped, at + 1))
                ++stops;
        return stops;
    }

    // Whether the balloon of the move begun last shows: the balloon of an earlier move, which
    // the new one replaces, does not count.
    bool MoveBalloonShows(const Started& run) const
    {
        return NewMoveBalloonShows(run.pi.dwProcessId, m_earlierBalloons);
    }

    // The move's balloon, once it shows (its screenshot), the box that says in front of the
    // dialog why a move stopped (its text kept in m_strStopBox), and the dialog ended with OK or
    // Cancel.
    void EndMove(const Started& run, HWND hPreferences, const char* shot, bool bOK, const char* what)
    {
        if (!WaitUntil([&] { return MoveBalloonShows(run); }, 120000, 20)) {
            Shot("move-no-balloon.png");
            FAIL() << "no balloon\n" << m_folder.Log();
        }
        std::printf("FIGURE move of %s: %lu ms\n", what, GetTickCount() - m_dwMoveStarted);
        // A move that stopped (the log says so before the balloon shows) says why in front of
        // the dialog too.
        m_strStopBox.Empty();
        if (StopsLogged() > m_nStopsLogged) {
            HWND hBox = SystemBox(run.pi.dwProcessId, kMoveCaption, 10000);
            ASSERT_NE(nullptr, hBox) << "why the move stopped, in front of the dialog";
            m_strStopBox = ControlText(hBox, 0xFFFF);
            Shot(shot);
            PressButton(hBox, IDOK);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000));
        } else {
            Shot(shot);
        }
        PostMessageA(GetDlgItem(hPreferences, bOK ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hPreferences); }, 10000));
    }

    // The program started, File > Preferences, the folder typed, Move and Yes to the question:
    // true once the move runs. With a hold, the program is held there (services/TestHold.h) at
    // the first path that comes to it.
    bool StartAndMove(Started& run, const CString& folder, const char* hold = nullptr)
    {
        if (hold)
            StartHeldProgram(run, hold, "*");
        else
            StartProgram(run);
        if (HasFatalFailure())
            return false;
        HWND hPreferences = OpenPreferences(run);
        return hPreferences && StartMove(run, hPreferences, folder);
    }

    // File > Preferences, the folder typed, Move and Yes to the question (its screenshot
    // when named); whileMoving runs once the question is answered; then the balloon (its
    // screenshot) and OK or Cancel.
    void MoveThroughPreferences(const Started& run, const CString& folder, bool bOK, const char* shot,
                                const char* what, const std::function<void()>& whileMoving = nullptr,
                                const char* questionShot = nullptr)
    {
        HWND hPreferences = OpenPreferences(run);
        ASSERT_NE(nullptr, hPreferences);
        ASSERT_TRUE(StartMove(run, hPreferences, folder, questionShot));
        if (whileMoving)
            whileMoving();
        EndMove(run, hPreferences, shot, bOK, what);
    }

    // Every record of Project.cfg names a file whose bytes begin with its own name; answers
    // how many lie in the folder.
    int RecordsIn(const CString& folder, const char* skip = nullptr)
    {
        int inFolder = 0;
        for (IXMLDOMNodePtr item : SelectNodes(Project(), L"/Project/Documents/Document/XMLCatalog/CatalogItem")) {
            const CString path = ReadAttribute(item, "FilePath");
            const CString name = ReadAttribute(item->GetparentNode()->GetparentNode(), "Name");
            if (skip && name == skip)
                continue;
            std::string bytes;
            EXPECT_TRUE(ReadBytes(path, bytes) && bytes.compare(0, name.GetLength() + 4,
                                                                std::string(name.GetString()) + "|PDF") == 0)
                << path.GetString();
            inFolder += path.Left(folder.GetLength() + 1).CompareNoCase(folder + "\\") == 0 ? 1 : 0;
        }
        return inFolder;
    }
    // The catalog items the path selects, each expected to name a file that lies in the folder;
    // answers how many there are.
    int FilesThere(const wchar_t* items, const CString& folder)
    {
        int nFiles = 0;
        for (IXMLDOMNodePtr item : SelectNodes(Project(), items)) {
            const CString path = ReadAttribute(item, "FilePath");
            EXPECT_EQ(0, path.Left(folder.GetLength() + 1).CompareNoCase(folder + "\\")) << path.GetString();
            EXPECT_TRUE(FileExists(path)) << path.GetString();
            ++nFiles;
        }
        return nFiles;
    }
    static CString ReadAttribute(IXMLDOMNodePtr node, const char* name)
    {
        CString value;
        GetXmlAttribute(node, name, value);
        return value;
    }

    // Saved reports in the download folder's Reports, listed in Reports.xml (Gears is
    // MakeLibrary's).
    void ListReports(const std::vector<CString>& names)
    {
        std::vector<SavedReportEntry> entries;
        for (const CString& name : names) {
            entries.push_back({name, "Drive train", "Acme", "Sunday, December 13, 2026"});
            if (name != "Gears" && name.Left(6) != "Large ") {
                ASSERT_TRUE(WriteBytes(Save() + "Reports\\" + name + ".pdf", "%PDF saved report " + std::string(name)));
            }
        }
        ASSERT_TRUE(WriteBytes(m_folder.File("Reports.xml"), FormatReportsXml(entries).GetString()));
    }
    // The Saved Reports page lists the names, and each opens: its file lies in the Reports
    // folder of the download folder in use as stored.
    void ExpectListedReportsOpen(const std::vector<CString>& names)
    {
        std::vector<CString> listed;
        ListSavedReports(listed);
        EXPECT_EQ(names, listed);
        const CString save = m_folder.Option("SavePath");
        for (const CString& name : listed)
            EXPECT_TRUE(FileExists(save + "Reports\\" + name + ".pdf")) << name.GetString() << " in " << save.GetString();
    }

    int m_nDocuments = 0;
    DWORD m_dwMoveStarted = 0;
    CString m_strStopBox; // what the box in front of the dialog said of the last move that stopped
    std::vector<HWND> m_earlierBalloons; // the balloons of moves shown when the last move began
    int m_nStopsLogged = 0;              // StopsLogged when the last move began
    CString m_strLibrary; // a download folder of the test's own, in place of m_save
};

} // namespace

TEST_F(MoveProgramTest, ALargeMoveShowsHowFarItIsAndEndsWithEveryDocumentInTheNewFolder)
{
    MakeLibrary(120, 2 << 20);
    if (HasFatalFailure())
        return;
    ShmFolder shm("large");
    TempDir local;
    const CString target = (shm.Path().IsEmpty() ? local.Path() : shm.Path()) + "\\Library";
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    MoveThroughPreferences(
        run, target, false, "move-done.png", "120 documents of 2 MB across volumes",
        [&] {
            // Part way, the dialog says how far the move is.
            WaitUntil([&] { return FileExists(target + "\\" + Name(30)); }, 60000, 5);
            CString why;
            if (!SaveScreenshot(ScreenshotPath("move-progress.png"), &why))
                std::printf("no screenshot move-progress.png: %s\n", why.GetString());
        },
        "move-question.png");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    EXPECT_EQ(120, RecordsIn(target));
    EXPECT_EQ("%PDF saved report Gears", RawBytes(target + "\\Reports\\Gears.pdf"));
    EXPECT_FALSE(FileExists(Save() + "Reports\\Gears.pdf"));
    EXPECT_FALSE(FileExists(Save() + Name(0)));
    EXPECT_EQ(Save(), m_folder.Option("SavePath")) << "Cancel keeps the download folder";
}

TEST_F(MoveProgramTest, AMoveThatStopsSaysWhyAndMoveAgainFinishesIt)
{
    MakeLibrary(30);
    if (HasFatalFailure())
        return;
    TempDir targets;
    const CString first = targets.Path() + "\\Moved";
    const CString second = targets.Path() + "\\Client Acme";
    // A file of the same name at the place of the eleventh document.
    ASSERT_TRUE(CreateDirectoryA(first, nullptr));
    ASSERT_TRUE(CreateDirectoryA(first + "\\" + Name(10), nullptr));
    ASSERT_TRUE(WriteBytes(first + "\\" + Name(10) + "\\" + Name(10) + ".pdf", "theirs"));
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    MoveThroughPreferences(run, first, true, "move-stopped-file-already-there.png",
                           "30 documents, stopped at the 11th");
    EXPECT_EQ(10, RecordsIn(first));

    // The obstacle removed, Move again into the folder now stored as the download folder.
    ASSERT_TRUE(DeleteFileA(first + "\\" + Name(10) + "\\" + Name(10) + ".pdf"));
    MoveThroughPreferences(run, first, true, "move-again-done.png", "the 20 documents left");
    EXPECT_EQ(30, RecordsIn(first));
    EXPECT_EQ("%PDF saved report Gears", RawBytes(first + "\\Reports\\Gears.pdf"));

    // A file held open by another program, and a file gone.
    const CString heldPath = first + "\\" + Name(4) + "\\" + Name(4) + ".pdf";
    const CString gonePath = first + "\\" + Name(19) + "\\" + Name(19) + ".pdf";
    ASSERT_TRUE(MoveFileA(gonePath, targets.Path() + "\\gone.pdf"));
    {
        LockedFile held(heldPath);
        ASSERT_TRUE(held.IsHeld());
        MoveThroughPreferences(run, second, false, "move-stopped-file-held.png",
                               "30 documents, stopped at a held file");
        EXPECT_FALSE(FileExists(second + "\\" + Name(4))) << "nothing of the held file in the new folder";
    }
    MoveThroughPreferences(run, second, false, "move-stopped-file-missing.png", "the rest, stopped at a missing file");
    EXPECT_EQ(19, RecordsIn(second, Name(19)));

    // After a restart every record still names its file.
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    ASSERT_TRUE(MoveFileA(targets.Path() + "\\gone.pdf", gonePath));
    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(again.pi.dwProcessId, kMoveCaption, 2000)) << "nothing to put right";
    MoveThroughPreferences(again, second, true, "move-again-after-restart-done.png", "the last 11 documents");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(30, RecordsIn(second));
    EXPECT_EQ("%PDF saved report Gears", RawBytes(second + "\\Reports\\Gears.pdf"));
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.xml")));
}

TEST_F(MoveProgramTest, AMoveKilledHalfWayIsPutRightAtTheNextStart)
{
    MakeLibrary(300, 256 << 10);
    if (HasFatalFailure())
        return;
    const std::vector<CString> reports = {"Gears", "Bearings", "Shafts"};
    ListReports(reports);
    TempDir targets;
    const CString target = targets.Path() + "\\Moved4";
    Started run;
    ASSERT_TRUE(StartAndMove(run, target));
    // Killed as a user ends a program that seems to hang, once about a third has moved.
    ASSERT_TRUE(WaitUntil([&] { return FileExists(target + "\\" + Name(100)); }, 60000, 1));
    TerminateProcess(run.pi.hProcess, 1);
    WaitForSingleObject(run.pi.hProcess, 10000);

    // What the killed program left: records naming a place where their file no longer is.
    int pointingNowhere = 0, moved = 0;
    for (IXMLDOMNodePtr item : SelectNodes(Project(), L"/Project/Documents/Document/XMLCatalog/CatalogItem")) {
        const CString path = ReadAttribute(item, "FilePath");
        const CString file = path.Mid(path.ReverseFind('\\') + 1);
        const CString there = target + "\\" + file.Left(file.GetLength() - 4) + "\\" + file;
        pointingNowhere += !FileExists(path) ? 1 : 0;
        moved += FileExists(there) ? 1 : 0;
    }
    std::printf("FIGURE killed move: %d of 300 documents moved, %d records written before the kill, %d to put "
                "right\n",
                moved, moved - pointingNowhere, pointingNowhere);

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    {
        // The saved reports had gone ahead into the new folder, the download folder in use
        // stayed: they are back with it, and the notice says where.
        HWND hNotice = ShownWindow(again.pi.dwProcessId, kMoveCaption, 30000);
        ASSERT_NE(nullptr, hNotice) << m_folder.Log();
        const CString text = ControlText(hNotice, kProgramMessageText);
        EXPECT_EQ(0, text.Find("Zentrova was ended while it moved your documents into")) << text.GetString();
        EXPECT_NE(-1, text.Find(target + "\\")) << text.GetString();
        EXPECT_NE(-1, text.Find("The 3 saved reports that lay in\r\n" + target + "\\Reports\\\r\nare back with the "
                                "download folder in use, in\r\n" + Save() + "Reports\\\r\nwhere Saved Reports opens them."))
            << text.GetString();
        Shot("reports-move-killed-restart-notice.png");
        PressButton(hNotice, IDOK);
    }
    EXPECT_EQ(moved, RecordsIn(target)) << "every record names its file, wherever it lies";
    ExpectListedReportsOpen(reports);
    MoveThroughPreferences(again, target, true, "move-killed-then-again-done.png", "the rest after the kill");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(300, RecordsIn(target));
    EXPECT_EQ("%PDF saved report Gears", RawBytes(target + "\\Reports\\Gears.pdf"));
}

TEST_F(MoveProgramTest, AFullDiskStopsTheMoveAndLeavesNothingOfTheFileThatDidNotFit)
{
    const char* small = std::getenv("ZENTROVA_SMALL_DISK");
    if (!small || !*small)
        GTEST_SKIP() << "ZENTROVA_SMALL_DISK names no folder on a small file system";
    const CString target = WindowsPath(small) + "\\Library";
    MakeLibrary(40, 100 << 10);
    if (HasFatalFailure())
        return;
    const std::vector<CString> reports = {"Gears", "Bearings", "Shafts"};
    ListReports(reports);
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    MoveThroughPreferences(run, target, false, "move-stopped-disk-full.png", "40 documents onto a small disk");
    // The saved reports went ahead onto the small disk; Cancel keeps the download folder, and
    // they come back to it.
    HWND hBox = SystemBox(run.pi.dwProcessId, kMoveCaption, 10000);
    ASSERT_NE(nullptr, hBox) << m_folder.Log();
    EXPECT_NE(-1, ControlText(hBox, 0xFFFF).Find("are back with the download folder in use, in\r\n" + Save() + "Reports\\"))
        << ControlText(hBox, 0xFFFF).GetString();
    SaveShot("reports-back-after-full-disk-and-cancel.png");
    PressButton(hBox, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000));
    ExpectListedReportsOpen(reports);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    EXPECT_EQ(0, ReportsIn(target));
    const int inTarget = RecordsIn(target);
    EXPECT_LT(inTarget, 40);
    std::printf("FIGURE full disk: %d of 40 documents moved\n", inTarget);
    EXPECT_FALSE(FileExists(target + "\\" + Name(inTarget) + "\\" + Name(inTarget) + ".pdf"));
    EXPECT_FALSE(FileExists(target + "\\" + Name(inTarget) + "\\" + Name(inTarget) + ".pdf.~moving"));
}

// The download folder typed as another drive letter, linked in the prefix to a folder of C: as
// a drive mapped to a share is: Move (then Cancel) moves nothing and deletes nothing, the
// balloon says the documents are in that folder already, and after a restart every record names
// its own bytes and every saved report is there.
TEST_F(MoveProgramTest, AMoveIntoTheDownloadFolderTypedAsAnotherDriveLetterMovesAndDeletesNothing)
{
    LinkedDrive drive('o', "C:\\zentrova-move-o");
    ASSERT_TRUE(drive.Ready()) << "the test's drive o: is not linked (tools/wine-drive.sh)";
    m_strLibrary = drive.Folder() + "\\Patent Downloads";
    ASSERT_TRUE(CreateDirectoryA(m_strLibrary, nullptr)) << "made anew by the drive's link";
    m_folder.SetOption("SavePath", Save());
    MakeLibrary(10);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WriteBytes(Save() + "Reports\\Bearings.pdf", "%PDF saved report Bearings"));
    ASSERT_TRUE(WriteBytes(Save() + "Reports\\Shafts.pdf", "%PDF saved report Shafts"));
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    MoveThroughPreferences(run, drive.Root() + "Patent Downloads", false, "move-into-folder-in-use-another-drive.png",
                           "10 documents into their own folder typed as another drive letter");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    EXPECT_NE(std::string::npos, m_folder.Log().find("nothing was to be moved there")) << m_folder.Log();
    EXPECT_EQ(10, RecordsIn(m_strLibrary));
    for (const char* report : {"Gears", "Bearings", "Shafts"})
        EXPECT_EQ(std::string("%PDF saved report ") + report, RawBytes(Save() + "Reports\\" + report + ".pdf"));
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.xml")));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(again.pi.dwProcessId, kMoveCaption, 2000)) << "nothing to put right";
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(10, RecordsIn(m_strLibrary));
}

namespace {

CString LargeReport(char c)
{
    CString name;
    name.Format("Large %c.pdf", c);
    return name;
}

// Whether a file holds size bytes, each of them c.
bool Holds(const CString& path, size_t size, char c)
{
    std::string bytes;
    return ReadBytes(path, bytes) && bytes.size() == size && bytes.find_first_not_of(c) == std::string::npos;
}

} // namespace

// Killed while it copies the saved reports to another drive, the download folder in use staying
// where they were: the next start puts those that went back with it and says where they are, so
// they are not left split between two folders and each listed report opens; Move again then
// moves the documents and the reports.
TEST_F(MoveProgramTest, AMoveKilledWhileItCopiesTheSavedReportsLeavesThemWithTheDownloadFolderInUse)
{
    ShmFolder shm("reports");
    if (shm.Path().IsEmpty())
        GTEST_SKIP() << "no file system of its own at /dev/shm for a move across volumes";
    const CString target = shm.Path() + "\\Library";
    MakeLibrary(5);
    if (HasFatalFailure())
        return;
    const size_t kReportSize = 32u << 20;
    std::vector<CString> reports = {"Gears"};
    for (char c = 'a'; c <= 'e'; ++c) {
        ASSERT_TRUE(WriteBytes(Save() + "Reports\\" + LargeReport(c), std::string(kReportSize, c)));
        reports.push_back(LargeReport(c).Left(7));
    }
    ListReports(reports);
    // Killed while it copies the third saved report into the new folder, held once the first
    // piece of that copy is written: two have gone ahead. The move takes them in the order the
    // folder gives them.
    std::vector<CString> order;
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA(Save() + "Reports\\*", &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            order.push_back(found.cFileName);
    while (FindNextFileA(hFind, &found));
    FindClose(hFind);
    ASSERT_EQ(6u, order.size());
    Started run;
    StartHeldProgram(run, kHoldCopyVariable, target + "\\Reports\\" + order[2] + ".~moving");
    if (HasFatalFailure())
        return;
    HWND hPreferences = OpenPreferences(run);
    ASSERT_NE(nullptr, hPreferences);
    ASSERT_TRUE(StartMove(run, hPreferences, target));
    const CString held = WaitsHeld(60000);
    TerminateProcess(run.pi.hProcess, 1);
    WaitForSingleObject(run.pi.hProcess, 10000);
    ASSERT_EQ(0, held.Left(target.GetLength() + 9).CompareNoCase(target + "\\Reports\\")) << held.GetString();
    const int there = ReportsIn(target);
    std::printf("FIGURE killed while copying the saved reports: %d of 6 in the new folder, %d in the old\n", there,
                ReportsIn(m_save.Path()));
    ASSERT_EQ(2, there) << "killed while the third saved report was copied";

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    // The two that went are back with the download folder in use, which stayed where they were;
    // none is moved on into the new folder.
    const CString text = TakeMessageBox(again.pi.dwProcessId, kMoveCaption, 30000,
                                        "reports-move-killed-while-copying-reports-restart-notice.png");
    EXPECT_EQ("Zentrova was ended while it moved your documents into\r\n" + target +
                  "\\\r\n\r\nThe 2 saved reports that lay in\r\n" + target +
                  "\\Reports\\\r\nare back with the download folder in use, in\r\n" + Save() +
                  "Reports\\\r\nwhere Saved Reports opens them.",
              text);
    EXPECT_EQ(0, ReportsIn(target));
    EXPECT_EQ(6, ReportsIn(m_save.Path()));
    EXPECT_EQ("%PDF saved report Gears", RawBytes(Save() + "Reports\\Gears.pdf"));
    for (char c = 'a'; c <= 'e'; ++c)
        EXPECT_TRUE(Holds(Save() + "Reports\\" + LargeReport(c), kReportSize, c)) << c;
    EXPECT_EQ(0, RecordsIn(target)) << "the documents stay where they were";
    ExpectListedReportsOpen(reports);
    MoveThroughPreferences(again, target, true, "move-killed-reports-then-again-done.png", "the documents after the kill");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(5, RecordsIn(target));
    EXPECT_EQ(6, ReportsIn(target));
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.xml")));
}

// A complete move, and the program ended while Preferences is still open (the balloon up, before
// OK): the download folder stays as stored, and the next start puts the saved reports back with
// it, says where once, and Saved Reports lists each there.
TEST_F(MoveProgramTest, AProgramEndedAfterAMoveBeforeOKFindsEverySavedReportAtTheNextStart)
{
    MakeLibrary(10);
    if (HasFatalFailure())
        return;
    const std::vector<CString> reports = {"Gears", "Bearings", "Shafts"};
    ListReports(reports);
    TempDir targets;
    const CString target = targets.Path() + "\\Moved";
    Started run;
    ASSERT_TRUE(StartAndMove(run, target));
    ASSERT_TRUE(WaitUntil([&] { return MoveBalloonShows(run); }, 60000, 20)) << m_folder.Log();
    TerminateProcess(run.pi.hProcess, 1);
    WaitForSingleObject(run.pi.hProcess, 10000);
    EXPECT_EQ(3, ReportsIn(target)) << "the reports went with the documents";

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    const CString text = TakeMessageBox(again.pi.dwProcessId, kMoveCaption, 30000,
                                        "reports-back-at-the-start-after-a-move-ended-before-ok.png");
    EXPECT_EQ("The 3 saved reports that lay in\r\n" + target + "\\Reports\\\r\nare back with the download folder "
              "in use, in\r\n" + Save() + "Reports\\\r\nwhere Saved Reports opens them.",
              text);
    ExpectListedReportsOpen(reports);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(10, RecordsIn(target));
    EXPECT_EQ(Save(), m_folder.Option("SavePath"));

    Started third;
    StartProgram(third);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(third.pi.dwProcessId, kMoveCaption, 2000)) << "told once";
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, third));
}

// Move, then Cancel (the move is not undone, the download folder stays as stored): the saved
// reports the move took go back to the download folder in use once the dialog ends, the box says
// where, and Saved Reports opens each, after a restart too. With OK after a Move they stay with
// the documents in the new folder, the download folder now.
TEST_F(MoveProgramTest, AfterAMoveAndCancelEverySavedReportListedOpens)
{
    MakeLibrary(10);
    if (HasFatalFailure())
        return;
    const std::vector<CString> reports = {"Gears", "Bearings", "Shafts"};
    ListReports(reports);
    if (HasFatalFailure())
        return;
    TempDir targets;
    const CString target = targets.Path() + "\\Moved";
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    MoveThroughPreferences(run, target, false, "reports-move-done-before-cancel.png", "10 documents, then Cancel");
    // The box, while the move's balloon still stands over the main window.
    HWND hBox = SystemBox(run.pi.dwProcessId, kMoveCaption, 10000);
    ASSERT_NE(nullptr, hBox) << m_folder.Log();
    const CString text = ControlText(hBox, 0xFFFF);
    SaveShot("reports-back-after-cancel.png");
    PressButton(hBox, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000));
    EXPECT_EQ("The 3 saved reports that lay in\r\n" + target + "\\Reports\\\r\nare back with the download folder "
              "in use, in\r\n" + Save() + "Reports\\\r\nwhere Saved Reports opens them.",
              text);
    ExpectListedReportsOpen(reports);
    SaveShot("reports-listed-after-cancel.png");
    EXPECT_EQ(10, RecordsIn(target));
    EXPECT_EQ(0, ReportsIn(target));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    EXPECT_EQ(Save(), m_folder.Option("SavePath"));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(again.pi.dwProcessId, kMoveCaption, 2000)) << "told once";
    ExpectListedReportsOpen(reports);
    // Move again into that folder, and OK: the reports go with the library and stay there.
    MoveThroughPreferences(again, target, true, "reports-move-again-ok.png", "the saved reports, then OK");
    EXPECT_EQ(nullptr, SystemBox(again.pi.dwProcessId, kMoveCaption, 2000)) << "nothing lies apart";
    ExpectListedReportsOpen(reports);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(target + "\\", m_folder.Option("SavePath"));
    EXPECT_EQ(3, ReportsIn(target));
    EXPECT_EQ(0, ReportsIn(m_save.Path()));
}

// A note of a move, damaged, that the library shows no move for (left by an older run, or
// copied in with the program folder): the start does nothing with it and tells nothing; it goes,
// and the program starts with the library as it is.
TEST_F(MoveProgramTest, ANoteOfNoMoveTheLibraryShowsDoesNothingAtTheStart)
{
    MakeLibrary(3);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WriteBytes(m_folder.File("LibraryMove.xml"), "<?xml version=\"1.0\"?>\r\n<LibraryMove To=\"C:\\Mo"));
    ASSERT_TRUE(WriteBytes(m_folder.File("LibraryMove.journal"), "Zentrova library move journal\told\r\nB\r\n"));
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    EXPECT_EQ("", TakeMessageBox(run.pi.dwProcessId, "Not Read", 3000));
    EXPECT_EQ("", TakeMessageBox(run.pi.dwProcessId, kMoveCaption, 1000));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.xml")));
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.journal")));
    EXPECT_EQ(3, RecordsIn(m_save.Path()));
}

// Downloads running when the user moves the library write into the download folder in use when
// they end: once the user said Yes, Move says so in front of the dialog, moves nothing and shows
// the download folder in use again, which OK keeps. Once they have ended, Move takes them with
// the rest, and after OK and a restart every record names a file in the download folder in use
// and none is left behind.
TEST_F(MoveProgramTest, AMoveWhileDownloadsRunWaitsForThemAndLeavesNothingBehind)
{
    MakeLibrary(5);
    InstallQueueRecipe();
    if (HasFatalFailure())
        return;
    // Each download waits for its first page until the user has been told: they run, however
    // slow the machine is.
    const char* const letGo = "move-test-downloads-go-on";
    FixtureHold("/engine/images/p1.tif", letGo, 3);
    TempDir moved;
    const CString target = moved.Path() + "\\Library";
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    for (const char* number : {"1111111", "2222222", "3333333"})
        TypeNumber(m_hBox, number);
    ASSERT_TRUE(WaitUntil([&] { return RowCount(ProgramControl(m_hMain, IDC_DOWNLOAD_LIST, "SysListView32")) == 3; },
                          10000));
    HWND hPreferences = OpenPreferences(run);
    ASSERT_NE(nullptr, hPreferences);
    ASSERT_TRUE(StartMove(run, hPreferences, target));
    HWND hRefusal = SystemBox(run.pi.dwProcessId, kMoveCaption, 10000);
    ASSERT_NE(nullptr, hRefusal);
    const CString refused = ControlText(hRefusal, 0xFFFF);
    SaveShot("move-refused-downloads-run.png");
    PressButton(hRefusal, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hRefusal) || !IsWindowVisible(hRefusal); }, 5000));
    EXPECT_EQ(0, refused.Find("Nothing was moved: 3 downloads are not finished.")) << refused.GetString();
    EXPECT_NE(-1, refused.Find("Document Path shows the download folder in use again:\r\n" + Save()))
        << refused.GetString();
    EXPECT_FALSE(FileExists(target + "\\" + Name(0))) << "nothing moved";
    EXPECT_EQ(Save(), EditText(hPreferences, IDC_PREF_SAVE_PATH));
    SaveShot("move-refused-document-path.png");
    PressButton(hPreferences, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hPreferences); }, 10000));
    EXPECT_EQ(Save(), m_folder.Option("SavePath")) << "OK keeps the folder the library lies in";
    // The downloads end and are filed into the folder in use.
    FixtureLetGo(letGo);
    const auto filed = [&] {
        IXMLDOMDocument2Ptr project = Project();
        return project && SelectNodes(project, L"/Project/Documents/Document").size() == 8;
    };
    ASSERT_TRUE(WaitUntil(filed, 120000, 200)) << m_folder.Log();
    ASSERT_TRUE(WaitUntil([&] { return RowCount(ProgramControl(m_hMain, IDC_DOWNLOAD_LIST, "SysListView32")) == 0; },
                          30000));
    MoveThroughPreferences(run, target, true, "move-after-downloads-ended.png",
                           "8 documents after the downloads ended");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    // After a restart: every file of every record lies in the download folder in use.
    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(target + "\\", m_folder.Option("SavePath"));
    EXPECT_GE(FilesThere(L"/Project/Documents/Document/XMLCatalog/CatalogItem", target), 8);
    for (const char* folder : {"US1111111", "US2222222", "US3333333"})
        EXPECT_FALSE(FileExists(Save() + folder)) << "left behind: " << folder;
}

// A browser toolbar asks for a document while the Move's question shows: the request waits, its
// row says so, and once the user said Yes and the library moved, it is downloaded where the
// library lies. After OK and a restart its record names its files there.
TEST_F(MoveProgramTest, AToolbarRequestWhileTheMoveIsAskedWaitsAndIsFiledWhereTheLibraryLies)
{
    SystemIdScope systemId(kSystemId);
    MakeLibrary(5);
    InstallQueueRecipe();
    if (HasFatalFailure())
        return;
    TempDir moved;
    const CString target = moved.Path() + "\\Moved";
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    HWND hPreferences = OpenPreferences(run);
    ASSERT_NE(nullptr, hPreferences);
    HWND hQuestion = AskToMove(hPreferences, run.pi.dwProcessId, target);
    ASSERT_NE(nullptr, hQuestion);
    {
        Toolbar toolbar;
        ASSERT_TRUE(toolbar.Connected());
        EXPECT_EQ(40u, toolbar.Greeting().size());
        toolbar.Send(ToolbarRequest(kSystemId, "1111111", -1));
        EXPECT_TRUE(toolbar.ClosedByProgram());
    }
    HWND hList = ProgramControl(m_hMain, IDC_DOWNLOAD_LIST, "SysListView32");
    EXPECT_TRUE(WaitUntil(
        [&] { return RowCount(hList) == 1 && ListItemText(hList, 0, 1) == "Waiting -- Documents Are Being Moved"; },
        10000))
        << RowCount(hList) << " rows";
    Shot("move-question-request-waiting.png");
    EXPECT_EQ(nullptr, Record("US1111111"));
    EXPECT_FALSE(FileExists(Save() + "US1111111")) << "nothing written into the library yet";
    m_dwMoveStarted = GetTickCount();
    m_earlierBalloons = ProgramBalloons(run.pi.dwProcessId, kMoveCaption);
    m_nStopsLogged = StopsLogged();
    PressButton(hQuestion, IDYES);
    EndMove(run, hPreferences, "move-done-request-waited.png", true, "5 documents with a request waiting");
    EXPECT_EQ("", m_strStopBox);
    ASSERT_TRUE(WaitForRecord("US1111111")) << m_folder.Log();
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(target + "\\", m_folder.Option("SavePath"));
    EXPECT_EQ(5, RecordsIn(target, "US1111111"));
    EXPECT_GT(FilesThere(L"/Project/Documents/Document[@Name='US1111111']/XMLCatalog/CatalogItem", target), 0);
    EXPECT_FALSE(FileExists(Save() + "US1111111")) << "nothing of it in the old folder";
}

// A Move that moved nothing, because it stopped at its first file, then OK: the download folder
// stays where the library lies, with its saved reports, and after a restart no mark, note or
// journal of the move is left, nor the new folder it made. Why it stopped is told in front of
// the dialog.
TEST_F(MoveProgramTest, AMoveThatMovedNothingThenOKLeavesTheDownloadFolderWhereTheLibraryLies)
{
    TempDir targets, libraries;
    int nCase = 0;
    const struct
    {
        const char* name;
        const char* shot;
        std::function<CString()> target; // empty: the case cannot be made here
        bool bReportHeld = false;         // another program holds the saved report open
        const char* made = nullptr;       // the new folder's first level, which the move makes
    } cases[] = {
        {"a saved report of the same name in the new folder", "move-stopped-first-file-document-path.png",
         [&] {
             const CString folder = targets.Path() + "\\Taken";
             CreateDirectoryA(folder, nullptr);
             CreateDirectoryA(folder + "\\Reports", nullptr);
             WriteBytes(folder + "\\Reports\\Gears.pdf", "theirs");
             return folder;
         }},
        // Under Wine, where the tests run as root, /sys is a folder nothing can be written into.
        {"a folder that cannot be written", "move-stopped-read-only-document-path.png",
         [] {
             const CString folder = "Z:\\sys\\kernel";
             const bool bWritable = CreateDirectoryA(folder + "\\zentrova-probe", nullptr) != FALSE;
             if (bWritable)
                 RemoveDirectoryA(folder + "\\zentrova-probe");
             return GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES && !bWritable ? folder : CString();
         }},
        {"a new folder, the saved report held open", "move-stopped-held-report-new-folder.png",
         [&] { return targets.Path() + "\\Made\\Library"; }, true, "Made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString target = c.target();
        if (target.IsEmpty()) {
            std::printf("skipped: %s (no such folder here)\n", c.name);
            continue;
        }
        // A library of its own for each case.
        m_strLibrary.Format("%s\\Library %d", libraries.Path().GetString(), ++nCase);
        ASSERT_TRUE(CreateDirectoryA(m_strLibrary, nullptr));
        m_folder.SetOption("SavePath", Save());
        MakeLibrary(10);
        if (HasFatalFailure())
            return;
        std::unique_ptr<LockedFile> held;
        if (c.bReportHeld) {
            held.reset(new LockedFile(Save() + "Reports\\Gears.pdf"));
            ASSERT_TRUE(held->IsHeld());
        }
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        HWND hPreferences = OpenPreferences(run);
        ASSERT_NE(nullptr, hPreferences);
        ASSERT_TRUE(StartMove(run, hPreferences, target));
        if (!WaitUntil([&] { return MoveBalloonShows(run); }, 60000, 20))
            FAIL() << "no balloon\n" << m_folder.Log();
        HWND hBox = SystemBox(run.pi.dwProcessId, kMoveCaption, 10000);
        ASSERT_NE(nullptr, hBox) << "why it stopped, in front of the dialog";
        const CString told = ControlText(hBox, 0xFFFF);
        EXPECT_EQ(0, told.Find("An error occured attempting to move your files.")) << told.GetString();
        EXPECT_NE(-1, told.Find("0 of 10 documents are in ")) << told.GetString();
        EXPECT_EQ(-1, told.Find("These files lie outside")) << told.GetString();
        SaveShot(c.shot);
        held.reset();
        if (c.made) {
            EXPECT_FALSE(FileExists(targets.Path() + "\\" + c.made)) << "the folder the move made is gone";
        }
        PressButton(hBox, IDOK);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000));
        EXPECT_EQ(Save(), EditText(hPreferences, IDC_PREF_SAVE_PATH));
        PressButton(hPreferences, IDOK);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hPreferences); }, 10000));
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

        Started again;
        StartProgram(again);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(nullptr, ShownWindow(again.pi.dwProcessId, kMoveCaption, 2000)) << "nothing to put right";
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
        EXPECT_EQ(Save(), m_folder.Option("SavePath"));
        EXPECT_EQ(10, RecordsIn(m_strLibrary));
        EXPECT_EQ("%PDF saved report Gears", RawBytes(Save() + "Reports\\Gears.pdf"));
        if (c.made) {
            EXPECT_FALSE(FileExists(targets.Path() + "\\" + c.made));
        }
        EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.xml")));
        EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.journal")));
        const CString project = ReadDeciphered(m_folder.File("Project.cfg"));
        EXPECT_EQ(-1, project.Find("MoveUnderWay")) << "the library shows no move under way";
    }
}

// A Move onto a disk too small for any document, after the library's three saved reports went
// there: it moved no document, so it moved nothing. The saved reports go back, the box in front
// of the dialog says so and that the Document Path shows the folder in use again, OK keeps it,
// and after a restart the download folder, the documents and the saved reports lie in one
// place, Saved Reports lists the reports, no folder the move made is left on the small disk,
// and the start says nothing of a move.
TEST_F(MoveProgramTest, AMoveStoppedAtItsFirstDocumentByAFullDiskPutsTheSavedReportsBack)
{
    const char* small = std::getenv("ZENTROVA_SMALL_DISK");
    if (!small || !*small)
        GTEST_SKIP() << "ZENTROVA_SMALL_DISK names no folder on a small file system";
    const CString disk = WindowsPath(small);
    const CString target = disk + "\\Stopped\\Library";
    ULARGE_INTEGER room{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(disk + "\\", &room, nullptr, nullptr));
    // Each document is larger than the disk has room for; the saved reports are small.
    MakeLibrary(3, static_cast<size_t>(room.QuadPart) + (1 << 20));
    if (HasFatalFailure())
        return;
    const char* const names[] = {"Gears", "Bearings", "Shafts"};
    std::vector<SavedReportEntry> entries;
    for (const char* name : names) {
        entries.push_back({name, "Drive train", "Acme", "Sunday, December 13, 2026"});
        if (CString(name) != "Gears") {
            ASSERT_TRUE(WriteBytes(Save() + "Reports\\" + name + ".pdf", std::string("%PDF saved report ") + name));
        }
    }
    ASSERT_TRUE(WriteBytes(m_folder.File("Reports.xml"), FormatReportsXml(entries).GetString()));

    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    HWND hPreferences = OpenPreferences(run);
    ASSERT_NE(nullptr, hPreferences);
    ASSERT_TRUE(StartMove(run, hPreferences, target));
    if (!WaitUntil([&] { return MoveBalloonShows(run); }, 60000, 20))
        FAIL() << "no balloon\n" << m_folder.Log();
    std::printf("FIGURE move stopped at its first document on a full disk, its saved reports put back: %lu ms\n",
                GetTickCount() - m_dwMoveStarted);
    HWND hBox = SystemBox(run.pi.dwProcessId, kMoveCaption, 10000);
    ASSERT_NE(nullptr, hBox) << "why it stopped, in front of the dialog";
    const CString told = ControlText(hBox, 0xFFFF);
    SaveShot("move-first-document-disk-full-reports-back.png");
    EXPECT_EQ(0, told.Find("An error occured attempting to move your files.\r\n\r\n" + Name(0) +
                           " was not moved: the disk of " + target + "\\ is full."))
        << told.GetString();
    EXPECT_NE(-1, told.Find("0 of 3 documents are in " + target + "\\ now; 3 stay where they were."))
        << told.GetString();
    EXPECT_NE(-1, told.Find("The 3 saved reports it had moved are back in\r\n" + Save() + "Reports\\"))
        << told.GetString();
    EXPECT_NE(-1, told.Find("Document Path shows the download folder in use again:\r\n" + Save()))
        << told.GetString();
    PressButton(hBox, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000));
    EXPECT_EQ(Save(), EditText(hPreferences, IDC_PREF_SAVE_PATH));
    SaveShot("move-first-document-disk-full-document-path.png");
    PressButton(hPreferences, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hPreferences); }, 10000));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(again.pi.dwProcessId, kMoveCaption, 2000)) << "the start says nothing of a move";
    std::vector<CString> listed;
    ListSavedReports(listed);
    if (HasFatalFailure())
        return;
    SaveShot("move-first-document-disk-full-saved-reports-after-restart.png");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ((std::vector<CString>{"Gears", "Bearings", "Shafts"}), listed);
    EXPECT_EQ(Save(), m_folder.Option("SavePath"));
    EXPECT_EQ(3, RecordsIn(m_save.Path()));
    for (const char* name : names)
        EXPECT_EQ(std::string("%PDF saved report ") + name, RawBytes(Save() + "Reports\\" + name + ".pdf")) << name;
    EXPECT_FALSE(FileExists(disk + "\\Stopped")) << "the folders the move made are gone";
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.xml")));
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.journal")));
    EXPECT_EQ(-1, ReadDeciphered(m_folder.File("Project.cfg")).Find("MoveUnderWay"));
}
