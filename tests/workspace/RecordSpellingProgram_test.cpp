// The real program with the shipped recipe against the fixture server's imitation of OPS, over
// a library whose folder another drive letter leads to as well (the prefix's q:, linked by
// CTest to C:\zentrova-spell-q with tools/wine-drive.sh, as a user's G: mapped to
// C:\Patent Downloads): a file a record names through that letter is known as the same file
// the download writes in the document's folder, and a file two records name stays with the
// one that is left. As the user meets it:
// - the user's own EP3100146.pdf imported with Import File To Folder through q:, then the
//   number typed: the download goes beside it, the user's file keeps its name and bytes, and a
//   Move of the library through Preferences takes both records along and says nothing is
//   missing;
// - the download's own EP3100147.pdf imported again ("My copy for client") through q:, then
//   Delete of the download's record: the file stays and the box says so, the import names and
//   opens it;
// - the download's own EP3100148.pdf imported through q:, then a Move: the file moves once and
//   both records name it where it went;
// - a first-pages EP3100149 whose PDF the user imported through q:, then Download Entire
//   Patent: the PDF stays with the import and the box says so, the whole document goes beside
//   it;
// - the download's own EP3100150.pdf imported by its short names, as typed into Import File To
//   Folder's box, and a file of the user's imported in lower case, then a Move: each file goes
//   with the names it bears on disk and the records name those; no file is said to be left in
//   place or missing.
// - the user's annotated EP3100168.pdf imported in its document's folder ("My annotated
//   copy"), then Download Entire Patent on the import: a box says its name is no number,
//   nothing is downloaded and the record and its file stay.
// After each, a restart: every file of the user's under its name with its bytes, every record
// naming its own bytes, nothing in the Recycle Bin. The program shares its mutex and registry
// key with every other start of it, so CTest runs it alone.
#include "WorkspaceTest.h"

#include "MoveProgramSupport.h"
#include "OpenedFiles.h"
#include "PathForms.h"
#include "ProgramDownloadTest.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

class RecordSpellingProgramTest : public ShippedRecipeDownloadTest
{
protected:
    void SetUp() override
    {
        ShippedRecipeDownloadTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_drive.Ready()) << "the test's drive q: is not linked (tools/wine-drive.sh)";
        // The library is the drive's folder, as the download folder names it.
        m_folder.SetOption("RetryFailedDownloads", "0");
        m_folder.SetOption("SavePath", Library());
    }
    void TearDown() override
    {
        // The drive's folder stays for the next test, empty.
        for (const FolderEntry& entry : EntriesIn(m_drive.Folder()))
            RemoveTree(m_drive.Folder() + "\\" + entry.name);
        ShippedRecipeDownloadTest::TearDown();
    }
    static void RemoveTree(const CString& path)
    {
        if (!DeleteFileA(path)) {
            for (const FolderEntry& entry : EntriesIn(path))
                RemoveTree(path + "\\" + entry.name);
            RemoveDirectoryA(path);
        }
    }

    // The library as the download folder names it, and as the user reaches it through q:.
    CString Library() const { return m_drive.Folder() + "\\"; }
    CString ThroughDrive(const char* relative) const { return m_drive.Root() + relative; }

    // File > Import File To Folder with the path and title typed into its dialog, into NEW
    // DOWNLOADS; true once the library holds one record more.
    bool ImportFile(DWORD pid, const CString& path, const char* title)
    {
        const long before = Records();
        if (!SelectTreeFolder(m_hTree, "NEW DOWNLOADS") || !ImportFileToFolder(pid, path, title))
            return false;
        return WaitUntil([&] { return Records() == before + 1; }, 10000);
    }

    // The record of that title, and the path its one file has.
    IXMLDOMNodePtr Titled(const char* title) const
    {
        return Project()->selectSingleNode(
            _bstr_t("/Project/Documents/Document[@DocumentTitle=" + XPathLiteral(title) + "]"));
    }
    CString FileOf(IXMLDOMNodePtr record, const char* type = nullptr) const
    {
        CString path;
        if (record)
            GetXmlAttribute(record->selectSingleNode(type ? _bstr_t(CString("XMLCatalog/CatalogItem[@FileType='") + type + "']")
                                                          : _bstr_t("XMLCatalog/CatalogItem")),
                            "FilePath", path);
        return path;
    }

    // Every catalog item of the library names a file that is there; answers their paths.
    std::vector<CString> NamedFiles() const
    {
        std::vector<CString> paths;
        for (IXMLDOMNodePtr item : SelectNodes(Project(), L"/Project/Documents/Document/XMLCatalog/CatalogItem")) {
            CString path;
            GetXmlAttribute(item, "FilePath", path);
            EXPECT_TRUE(FileExists(path)) << path.GetString() << " is named and not there";
            paths.push_back(path);
        }
        return paths;
    }

    // File > Preferences, the folder typed, Move and Yes, the move's balloon (its screenshot),
    // and OK; the move is complete: no box of a move that stopped or of files left in place
    // shows in front of the dialog, and the progress log tells of no stop.
    void MoveCompletely(DWORD pid, const CString& folder, const char* shot)
    {
        HWND hPreferences = ShowPreferences(m_hMain, pid);
        if (!hPreferences) {
            ADD_FAILURE() << "no Preferences";
            return;
        }
        const std::vector<HWND> earlier = ProgramBalloons(pid, kMoveCaption);
        HWND hQuestion = AskToMove(hPreferences, pid, folder);
        if (!hQuestion) {
            ADD_FAILURE() << "no question";
            return;
        }
        PressButton(hQuestion, IDYES);
        const bool bBalloon = WaitUntil([&] { return NewMoveBalloonShows(pid, earlier); }, 120000, 20);
        EXPECT_TRUE(bBalloon) << "no balloon\n" << m_folder.Log();
        CString stopped;
        if (HWND hBox = SystemBox(pid, kMoveCaption, 3000)) {
            stopped = ControlText(hBox, 0xFFFF);
            Shot(shot);
            PressButton(hBox, IDOK);
            WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000);
        } else if (HWND hLeft = SystemBox(pid, "Files Left In Place", 500)) {
            stopped = ControlText(hLeft, 0xFFFF);
            Shot(shot);
            PressButton(hLeft, IDOK);
            WaitUntil([&] { return !IsWindow(hLeft) || !IsWindowVisible(hLeft); }, 5000);
        } else {
            Shot(shot);
        }
        PostMessageA(GetDlgItem(hPreferences, IDOK), BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hPreferences); }, 10000));
        EXPECT_EQ(CString(), stopped);
        EXPECT_EQ(std::string::npos, m_folder.Log().find("the move stopped at")) << m_folder.Log();
    }

    LinkedDrive m_drive{'q', "C:\\zentrova-spell-q"};
};

} // namespace

// The user keeps an annotated EP3100146.pdf in the library's folder of the number and imports
// it through q:, the other drive letter of the library. The number typed: the download goes
// beside it as "EP3100146 (downloaded).pdf", nothing of the user's is renamed, the import names
// the user's bytes. A Move of the library then takes both along and stops at nothing.
TEST_F(RecordSpellingProgramTest, AnImportThroughAnotherDriveLetterKeepsItsFileAndTheDownloadGoesBesideIt)
{
    const CString folder = Library() + "EP3100146";
    const CString users = folder + "\\EP3100146.pdf";
    const std::string usersBytes = "%PDF-1.4 the user's annotated EP3100146";
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(users, usersBytes));
    ASSERT_TRUE(WriteBytes(folder + "\\notes.txt", "the user's notes"));
    TempDir targets;
    const CString moved = targets.Path() + "\\Moved Library";
    TrashWatch trash(m_drive.Folder()), targetTrash(targets.Path());
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    const CString imported = ThroughDrive("EP3100146\\EP3100146.pdf");
    ASSERT_TRUE(ImportFile(pid, imported, "My annotated copy"));

    TypeNumber(m_hBox, "EP3100146");
    ASSERT_TRUE(WaitForRecord("EP3100146")) << m_folder.Log();
    EXPECT_EQ(nullptr, ProgramMessageBox(pid)) << "nothing of the user's was renamed";
    EXPECT_EQ((std::vector<CString>{"ep3100146 (downloaded).pdf", "ep3100146.html", "ep3100146.pdf", "notes.txt"}),
              FileNamesIn(folder));
    EXPECT_EQ(usersBytes, RawBytes(users));
    const CString download = FileOf(Record("EP3100146"), "PDF");
    EXPECT_EQ(0, download.CompareNoCase(folder + "\\EP3100146 (downloaded).pdf")) << download.GetString();
    EXPECT_EQ(0u, RawBytes(download).find("%PDF-"));
    EXPECT_EQ(0, FileOf(Titled("My annotated copy")).CompareNoCase(imported));
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Shot("spelling-import-through-drive-and-download-beside-it.png", pid);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    // After a restart the import names the user's bytes and the download its own.
    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(usersBytes, RawBytes(FileOf(Titled("My annotated copy"))));
    EXPECT_EQ(0u, RawBytes(FileOf(Record("EP3100146"), "PDF")).find("%PDF-"));

    // The library moved: both records go along, nothing is said to be missing.
    MoveCompletely(again.pi.dwProcessId, moved, "spelling-move-import-and-download.png");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));

    Started last;
    StartProgram(last);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(last.pi.dwProcessId, kMoveCaption, 2000)) << "nothing to put right";
    const CString movedFolder = moved + "\\EP3100146";
    EXPECT_EQ(0, FileOf(Titled("My annotated copy")).CompareNoCase(movedFolder + "\\EP3100146.pdf"));
    EXPECT_EQ(usersBytes, RawBytes(FileOf(Titled("My annotated copy"))));
    EXPECT_EQ(0, FileOf(Record("EP3100146"), "PDF").CompareNoCase(movedFolder + "\\EP3100146 (downloaded).pdf"));
    EXPECT_EQ(0u, RawBytes(FileOf(Record("EP3100146"), "PDF")).find("%PDF-"));
    EXPECT_EQ(3u, NamedFiles().size());
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, last));
    // The user's notes stay in the folder the library left, which no record names.
    EXPECT_EQ("the user's notes", RawBytes(folder + "\\notes.txt"));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    EXPECT_EQ(std::vector<CString>{}, targetTrash.Added());
}

// The download's own EP3100147.pdf imported again through q: as "My copy for client"; Delete
// of the download's record: the PDF stays with the import, and the box names it and the
// import; the html goes. The import names and opens it, also after a restart.
TEST_F(RecordSpellingProgramTest, DeleteKeepsAFileAnotherRecordNamesAndSaysSo)
{
    OpenedFiles opened;
    const CString folder = Library() + "EP3100147";
    TrashWatch trash(m_drive.Folder());
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    TypeNumber(m_hBox, "EP3100147");
    ASSERT_TRUE(WaitForRecord("EP3100147")) << m_folder.Log();
    const CString pdf = FileOf(Record("EP3100147"), "PDF");
    const std::string pdfBytes = RawBytes(pdf);
    ASSERT_EQ(0u, pdfBytes.find("%PDF-"));
    const CString copy = ThroughDrive("EP3100147\\EP3100147.pdf");
    ASSERT_TRUE(ImportFile(pid, copy, "My copy for client"));

    // Patents > Delete, Yes, on the download's record.
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Sleep(300);
    const int row = FindListRow(m_hList, 1, "EP3100147");
    ASSERT_GE(row, 0);
    SelectListRow(m_hList, row);
    PostMessageA(m_hMain, WM_COMMAND, ID_PATENTS_DELETE, 0);
    HWND hQuestion = ShownWindow(pid, "Delete Selected Documents?", 10000);
    ASSERT_NE(nullptr, hQuestion);
    PressButton(hQuestion, IDYES);
    HWND hBox = ShownWindow(pid, "Files Left In Place", 20000);
    ASSERT_NE(nullptr, hBox) << "nothing said of the file kept";
    EXPECT_EQ("These files were left where they are, as other documents in the library name them too:\n\n" + pdf +
                  " (named by \"My copy for client\")\n",
              MessageBoxText(hBox));
    Shot("spelling-delete-keeps-file-another-record-names.png");
    PressButton(hBox, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return Record("EP3100147") == nullptr; }, 10000)) << "the record goes as before";
    EXPECT_EQ(pdfBytes, RawBytes(pdf));
    EXPECT_EQ(std::vector<CString>{"ep3100147.pdf"}, FileNamesIn(folder)) << "the download's html goes";

    // The import names the file and opens it.
    auto openImport = [&] {
        ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
        Sleep(300);
        const int imported = FindListRow(m_hList, 2, "My copy for client");
        ASSERT_GE(imported, 0);
        SelectListRow(m_hList, imported);
        const size_t before = opened.Opened().size();
        ASSERT_TRUE(DoubleClickListCell(m_hList, imported, 2));
        ASSERT_TRUE(WaitUntil([&] { return opened.Opened().size() == before + 1; }, 15000));
        EXPECT_EQ(0, opened.Opened().back().CompareNoCase(copy)) << opened.Opened().back().GetString();
    };
    EXPECT_EQ(0, FileOf(Titled("My copy for client")).CompareNoCase(copy));
    openImport();
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(1, Records());
    EXPECT_EQ(std::vector<CString>{copy}, NamedFiles());
    EXPECT_EQ(pdfBytes, RawBytes(copy));
    openImport();
    Shot("spelling-import-left-after-delete.png", again.pi.dwProcessId);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// The download's own EP3100148.pdf imported through q:; a Move of the library takes the file
// once, and both records name it where it went, also after a restart.
TEST_F(RecordSpellingProgramTest, AMoveTakesAFileTwoRecordsNameByTwoSpellingsOnce)
{
    TempDir targets;
    const CString moved = targets.Path() + "\\Moved Library";
    TrashWatch trash(m_drive.Folder()), targetTrash(targets.Path());
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    TypeNumber(m_hBox, "EP3100148");
    ASSERT_TRUE(WaitForRecord("EP3100148")) << m_folder.Log();
    const std::string pdfBytes = RawBytes(FileOf(Record("EP3100148"), "PDF"));
    ASSERT_EQ(0u, pdfBytes.find("%PDF-"));
    ASSERT_TRUE(ImportFile(pid, ThroughDrive("EP3100148\\EP3100148.pdf"), "Client copy of EP3100148"));
    MoveCompletely(pid, moved, "spelling-move-one-file-two-records.png");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(again.pi.dwProcessId, kMoveCaption, 2000)) << "nothing to put right";
    const CString movedPdf = moved + "\\EP3100148\\EP3100148.pdf";
    EXPECT_EQ(0, FileOf(Record("EP3100148"), "PDF").CompareNoCase(movedPdf));
    EXPECT_EQ(0, FileOf(Titled("Client copy of EP3100148")).CompareNoCase(movedPdf));
    EXPECT_EQ(pdfBytes, RawBytes(movedPdf));
    EXPECT_EQ(3u, NamedFiles().size());
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_FALSE(FileExists(Library() + "EP3100148")) << "the folder the library left goes, empty";
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    EXPECT_EQ(std::vector<CString>{}, targetTrash.Added());
}

// A first-pages EP3100149 whose PDF the user imported through q: as "First page for client";
// Download Entire Patent on the document: its PDF stays with the import and the box says so,
// the whole document is filed beside it as "EP3100149 (downloaded).pdf", also after a restart.
TEST_F(RecordSpellingProgramTest, DownloadEntirePatentKeepsAFileAnotherRecordNames)
{
    const CString folder = Library() + "EP3100149";
    const CString firstPages = folder + "\\EP3100149.pdf";
    const std::string firstBytes = "%PDF-1.4 the first page of EP3100149";
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(firstPages, firstBytes));
    const CString imported = ThroughDrive("EP3100149\\EP3100149.pdf");
    WriteEnciphered(
        m_folder.File("Project.cfg"),
        "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders><Folder UID=\"1\" Name=\"NEW DOWNLOADS\" "
        "ParentUID=\"ROOT\"/></Folders><Shorts></Shorts><Documents>"
        "<Document Name=\"EP3100149\" ParentUID=\"1\" DocumentTitle=\"First pages\" DocumentInventor=\"\" "
        "DocumentAssignee=\"\" DownloadDate=\"90000020\" TotalSize=\"\" UID=\"DOCUIDEP3100149\" FirstPage=\"1\" "
        "Wrapper=\"0\"><XMLCatalog><CatalogItem Title=\"\" FilePath=\"" + firstPages +
            "\" DownloadSourceName=\"OPS\" FileSize=\"36\" FileType=\"PDF\"/></XMLCatalog></Document>"
            "<Document Name=\"EP3100149.pdf\" ParentUID=\"1\" DocumentTitle=\"First page for client\" "
            "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000030\" TotalSize=\"\" UID=\"AOF90000030\">"
            "<XMLCatalog><CatalogItem Title=\"DoesNotMatter\" FilePath=\"" + imported +
            "\" DownloadSourceName=\"DoesNotMatter\" FileSize=\"0\" FileType=\"OTHER\"/></XMLCatalog></Document>"
            "</Documents></Project>");
    TrashWatch trash(m_drive.Folder());
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Sleep(300);
    const int row = FindListRow(m_hList, 1, "EP3100149");
    ASSERT_GE(row, 0);
    SelectListRow(m_hList, row);
    PostMessageA(m_hMain, WM_COMMAND, ID_PATENTS_DOWNLOAD_ENTIRE, 0);
    HWND hBox = ShownWindow(pid, "Files Left In Place", 20000);
    ASSERT_NE(nullptr, hBox) << "nothing said of the file kept";
    EXPECT_EQ("These files were left where they are, as other documents in the library name them too:\n\n" +
                  firstPages + " (named by \"First page for client\")\n",
              MessageBoxText(hBox));
    Shot("spelling-download-entire-keeps-file-another-record-names.png");
    PressButton(hBox, IDOK);
    ASSERT_TRUE(WaitForWhole("EP3100149")) << m_folder.Log();
    EXPECT_EQ(nullptr, ProgramMessageBox(pid)) << "nothing of the user's was renamed";
    EXPECT_EQ((std::vector<CString>{"ep3100149 (downloaded).pdf", "ep3100149.html", "ep3100149.pdf"}),
              FileNamesIn(folder));
    EXPECT_EQ(firstBytes, RawBytes(firstPages));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(0, FileOf(Titled("First page for client")).CompareNoCase(imported));
    EXPECT_EQ(firstBytes, RawBytes(imported));
    const CString wholePdf = FileOf(Record("EP3100149"), "PDF");
    EXPECT_EQ(0, wholePdf.CompareNoCase(folder + "\\EP3100149 (downloaded).pdf")) << wholePdf.GetString();
    const std::string wholeBytes = RawBytes(wholePdf);
    EXPECT_TRUE(wholeBytes.find("%PDF-") == 0 && wholeBytes.size() > 1000);
    EXPECT_EQ(3u, NamedFiles().size());
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// The download's own EP3100150.pdf imported by its short names ("Short copy", the path as
// typed into Import File To Folder's box) and the user's own "Annotated Copy.pdf" imported in
// lower case; a Move of the library: every file goes with the names its folder and it bear on
// disk, each record names that place, nothing is said to be left in place or missing, and the
// starts after say nothing of the move.
TEST_F(RecordSpellingProgramTest, AMoveGivesFilesSpelledShortOrInOtherCaseTheNamesTheyBearOnDisk)
{
    const CString notes = Library() + "Client Notes";
    const std::string notesBytes = "%PDF-1.4 the user's annotated copy";
    ASSERT_TRUE(CreateDirectoryA(notes, nullptr));
    ASSERT_TRUE(WriteBytes(notes + "\\Annotated Copy.pdf", notesBytes));
    TempDir targets;
    const CString moved = targets.Path() + "\\Moved Library";
    TrashWatch trash(m_drive.Folder()), targetTrash(targets.Path());
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    TypeNumber(m_hBox, "EP3100150");
    ASSERT_TRUE(WaitForRecord("EP3100150")) << m_folder.Log();
    const CString pdf = FileOf(Record("EP3100150"), "PDF");
    const std::string pdfBytes = RawBytes(pdf);
    ASSERT_EQ(0u, pdfBytes.find("%PDF-"));
    const CString shortPdf = ShortPathOf(pdf);
    ASSERT_EQ(-1, shortPdf.Find("EP3100150")) << shortPdf.GetString();
    ASSERT_TRUE(ImportFile(pid, shortPdf, "Short copy"));
    CString lower = notes + "\\Annotated Copy.pdf";
    lower.MakeLower();
    ASSERT_TRUE(ImportFile(pid, lower, "Annotated copy"));
    MoveCompletely(pid, moved, "spelling-move-short-and-lower-case-names.png");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(again.pi.dwProcessId, kMoveCaption, 2000)) << "nothing to put right";
    const CString movedPdf = moved + "\\EP3100150\\EP3100150.pdf";
    const CString movedNotes = moved + "\\Client Notes\\Annotated Copy.pdf";
    EXPECT_EQ(movedPdf, FileOf(Record("EP3100150"), "PDF"));
    EXPECT_EQ(movedPdf, FileOf(Titled("Short copy")));
    EXPECT_EQ(movedNotes, FileOf(Titled("Annotated copy")));
    EXPECT_EQ(pdfBytes, RawBytes(movedPdf));
    EXPECT_EQ(notesBytes, RawBytes(movedNotes));
    EXPECT_EQ(4u, NamedFiles().size());
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    // The folders and files bear their long names, letter for letter.
    std::vector<CString> folders;
    for (const FolderEntry& entry : EntriesIn(moved))
        if (entry.bFolder && entry.name != "Reports")
            folders.push_back(entry.name);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ((std::vector<CString>{"Client Notes", "EP3100150"}), folders);
    std::vector<CString> files;
    for (const FolderEntry& entry : EntriesIn(moved + "\\EP3100150"))
        files.push_back(entry.name);
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<CString>{"EP3100150.html", "EP3100150.pdf"}), files);
    ASSERT_EQ(1u, EntriesIn(moved + "\\Client Notes").size());
    EXPECT_EQ("Annotated Copy.pdf", EntriesIn(moved + "\\Client Notes")[0].name);
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.journal")));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    EXPECT_EQ(std::vector<CString>{}, targetTrash.Added());
}

// Download Entire Patent on the record Import File To Folder made of the user's annotated copy,
// which lies in the document's own folder under the document's name: the record's name is the
// file's, no number ("EP3100168PDF" as the quick download would clean it). A box says so;
// nothing is asked of the service, and the record names its file with its bytes, also after a
// restart.
TEST_F(RecordSpellingProgramTest, DownloadEntirePatentOnAnImportChangesNothingAndSaysWhy)
{
    const CString folder = Library() + "EP3100168";
    const CString annotated = folder + "\\EP3100168.pdf";
    const std::string usersBytes = "%PDF-1.4 the user's annotated copy of EP3100168";
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(annotated, usersBytes));
    WriteEnciphered(
        m_folder.File("Project.cfg"),
        "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders><Folder UID=\"1\" Name=\"NEW DOWNLOADS\" "
        "ParentUID=\"ROOT\"/></Folders><Shorts></Shorts><Documents>"
        "<Document Name=\"EP3100168.pdf\" ParentUID=\"1\" DocumentTitle=\"My annotated copy\" DocumentInventor=\"\" "
        "DocumentAssignee=\"\" DownloadDate=\"90000030\" TotalSize=\"\" UID=\"AOF90000030\"><XMLCatalog>"
        "<CatalogItem Title=\"DoesNotMatter\" FilePath=\"" + annotated +
            "\" DownloadSourceName=\"DoesNotMatter\" FileSize=\"0\" FileType=\"OTHER\"/></XMLCatalog></Document>"
            "</Documents></Project>");
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Sleep(300);
    const int row = FindListRow(m_hList, 1, "EP3100168.pdf");
    ASSERT_GE(row, 0);
    SelectListRow(m_hList, row);
    PostMessageA(m_hMain, WM_COMMAND, ID_PATENTS_DOWNLOAD_ENTIRE, 0);
    HWND hBox = ShownWindow(pid, "Download Entire Patent", 20000);
    ASSERT_NE(nullptr, hBox) << "nothing said";
    EXPECT_EQ(0, MessageBoxText(hBox).Find("\"My annotated copy\" (EP3100168.pdf) is a file of yours that Import File "
                                           "To Folder filed in the library, not a downloaded document: its name is "
                                           "no document number"));
    Shot("download-entire-import-says-why.png");
    PressButton(hBox, IDOK);
    Sleep(1000);
    EXPECT_EQ(0, RowCount(m_hQueue)) << "nothing downloaded";
    EXPECT_EQ(std::vector<CString>{"ep3100168.pdf"}, FileNamesIn(folder));
    EXPECT_EQ(usersBytes, RawBytes(annotated));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(0, FileOf(Titled("My annotated copy")).CompareNoCase(annotated));
    EXPECT_EQ(usersBytes, RawBytes(annotated));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
}

// The download's own PDFs of three documents imported again, through q:, in lower case and by
// their short names, after a paper of the user's ("Draft claims") that another program holds.
// A Move of the library stops at that paper, after the documents and before those imports: the
// box counts only the paper among the documents that stay, and each import names its file where
// it went, in Project.cfg and after a restart, which has nothing to say of the move. The paper
// let go, Move again completes, and a restart finds every record naming its own bytes.
TEST_F(RecordSpellingProgramTest, AMoveThatStopsLeavesEveryImportOfAMovedFileNamingItWhereItWent)
{
    const CString notes = Library() + "Client Notes";
    ASSERT_TRUE(CreateDirectoryA(notes, nullptr));
    const CString paper = notes + "\\Draft claims.pdf";
    const std::string paperBytes = "%PDF-1.4 the user's draft claims";
    ASSERT_TRUE(WriteBytes(paper, paperBytes));
    TempDir targets;
    const CString moved = targets.Path() + "\\Moved Library";
    TrashWatch trash(m_drive.Folder()), targetTrash(targets.Path());
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    const char* const numbers[] = {"EP3100137", "EP3100138", "EP3100139"};
    std::vector<std::string> pdfBytes;
    for (const char* number : numbers) {
        TypeNumber(m_hBox, number);
        ASSERT_TRUE(WaitForRecord(number)) << m_folder.Log();
        pdfBytes.push_back(RawBytes(FileOf(Record(number), "PDF")));
        ASSERT_EQ(0u, pdfBytes.back().find("%PDF-"));
    }
    CString lower = FileOf(Record("EP3100138"), "PDF");
    lower.MakeLower();
    const CString shortPdf = ShortPathOf(FileOf(Record("EP3100139"), "PDF"));
    ASSERT_EQ(-1, shortPdf.Find("EP3100139")) << shortPdf.GetString();
    const struct
    {
        const char* title;
        CString path;
        CString moved;
    } imports[] = {
        {"Through q", ThroughDrive("EP3100137\\EP3100137.pdf"), moved + "\\EP3100137\\EP3100137.pdf"},
        {"In lower case", lower, moved + "\\EP3100138\\EP3100138.pdf"},
        {"By short names", shortPdf, moved + "\\EP3100139\\EP3100139.pdf"},
    };
    ASSERT_TRUE(ImportFile(pid, paper, "Draft claims"));
    for (const auto& import : imports)
        ASSERT_TRUE(ImportFile(pid, import.path, import.title)) << import.title;
    const auto importsFollow = [&] {
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(imports[i].moved, FileOf(Titled(imports[i].title))) << imports[i].title;
            EXPECT_EQ(imports[i].moved, FileOf(Record(numbers[i]), "PDF"));
            EXPECT_EQ(pdfBytes[i], RawBytes(imports[i].moved));
        }
    };

    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    // Started again (its windows fresh for the screenshots), the paper held by another program.
    Started moving;
    StartProgram(moving);
    if (HasFatalFailure())
        return;
    const DWORD movingPid = moving.pi.dwProcessId;
    std::unique_ptr<LockedFile> held(new LockedFile(paper));
    HWND hPreferences = ShowPreferences(m_hMain, movingPid);
    ASSERT_NE(nullptr, hPreferences);
    const std::vector<HWND> earlier = ProgramBalloons(movingPid, kMoveCaption);
    HWND hQuestion = AskToMove(hPreferences, movingPid, moved);
    ASSERT_NE(nullptr, hQuestion);
    PressButton(hQuestion, IDYES);
    EXPECT_TRUE(WaitUntil([&] { return NewMoveBalloonShows(movingPid, earlier); }, 120000, 20)) << m_folder.Log();
    HWND hBox = SystemBox(movingPid, kMoveCaption, 10000);
    ASSERT_NE(nullptr, hBox) << "no word of the stop";
    const CString told = ControlText(hBox, 0xFFFF);
    EXPECT_NE(-1, told.Find(paper + "\r\nis open in another program.")) << told.GetString();
    EXPECT_NE(-1, told.Find("6 of 7 documents are in " + moved + "\\ now; 1 stay where they were.")) << told.GetString();
    Shot("records-move-stops-at-a-held-paper.png");
    PressButton(hBox, IDOK);
    WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000);
    PostMessageA(GetDlgItem(hPreferences, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hPreferences); }, 10000));
    importsFollow();
    EXPECT_EQ(paper, FileOf(Titled("Draft claims")));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, moving));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(again.pi.dwProcessId, kMoveCaption, 2000)) << "nothing to put right";
    importsFollow();
    EXPECT_EQ(10u, NamedFiles().size()); // each download's PDF and HTML, the paper, the imports
    held.reset(); // the other program lets the paper go
    // Move again: the balloon says the documents were moved, and no box shows.
    hPreferences = ShowPreferences(m_hMain, again.pi.dwProcessId);
    ASSERT_NE(nullptr, hPreferences);
    const std::vector<HWND> before = ProgramBalloons(again.pi.dwProcessId, kMoveCaption);
    hQuestion = AskToMove(hPreferences, again.pi.dwProcessId, moved);
    ASSERT_NE(nullptr, hQuestion);
    PressButton(hQuestion, IDYES);
    EXPECT_TRUE(WaitUntil([&] { return NewMoveBalloonShows(again.pi.dwProcessId, before); }, 120000, 20))
        << m_folder.Log();
    HWND hStopped = SystemBox(again.pi.dwProcessId, kMoveCaption, 3000);
    EXPECT_EQ(nullptr, hStopped) << (hStopped ? ControlText(hStopped, 0xFFFF).GetString() : "");
    Shot("records-move-again-after-the-held-paper.png");
    if (hStopped)
        PressButton(hStopped, IDOK);
    PostMessageA(GetDlgItem(hPreferences, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hPreferences); }, 10000));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));

    Started third;
    StartProgram(third);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(nullptr, ShownWindow(third.pi.dwProcessId, kMoveCaption, 2000)) << "the move is complete";
    importsFollow();
    EXPECT_EQ(moved + "\\Client Notes\\Draft claims.pdf", FileOf(Titled("Draft claims")));
    EXPECT_EQ(paperBytes, RawBytes(moved + "\\Client Notes\\Draft claims.pdf"));
    for (const CString& path : NamedFiles())
        EXPECT_EQ(0, path.Left(moved.GetLength() + 1).CompareNoCase(moved + "\\")) << path.GetString();
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, third));
    EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.journal")));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    EXPECT_EQ(std::vector<CString>{}, targetTrash.Added());
}
