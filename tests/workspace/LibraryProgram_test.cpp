// The real program's library as a user keeps it, with the recipe it ships against the fixture
// server's imitation of OPS: a document downloaded with its first page, filed into two client
// folders with Copy Shortcut and Paste, and completed with Download Entire Patent while the
// service refuses (then tried again from the queue) stays in both folders, also after a
// restart; Recover Database over the library's own download folder adds nothing and says so,
// over an old folder adds the document the library lacks once, and onto the user's own folder
// of a number writes over none of the user's files; several numbers typed on
// one line, a list with bare line feeds and empty lines, and a number of 5,000 digits in the
// quick-download box; Delete and Download Entire Patent over records that name the user's
// files outside their own folders (by a full path, by "..", on another drive) keep those
// files and say which, and keep the user's files beside a record's in its folder; documents
// filed into the user's own folders of their numbers, beside what is there, a file of the
// very name a download writes kept under a new name and told; Download Entire Patent on a
// document whose download failed starts it
// afresh, and completes a WO 2003 record in its client folder; the balloons of a long request
// of numbers the library holds stay on the screen (lines starting "BALLOON" give them).
// The lines starting "QUEUE" give what the queue received for each typed text. The program
// shares its mutex and registry key with every other start of it, so CTest runs it alone.
#include "WorkspaceTest.h"

#include "FixtureServer.h"
#include "Geometry.h"
#include "OpenedFiles.h"
#include "PathForms.h"
#include "ProgramDownloadTest.h"
#include "TestHold.h"
#include "ToolbarClient.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {


// The shipped store with two client folders beside NEW DOWNLOADS.
const char kClientFolders[] =
    "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders>"
    "<Folder UID=\"1\" Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/>"
    "<Folder UID=\"60\" Name=\"Client Acme\" ParentUID=\"ROOT\"/>"
    "<Folder UID=\"61\" Name=\"Client Beta\" ParentUID=\"ROOT\"/>"
    "</Folders><Shorts></Shorts><Documents></Documents></Project>";

class LibraryProgramTest : public ShippedRecipeDownloadTest
{
protected:
    void SetUp() override
    {
        ShippedRecipeDownloadTest::SetUp();
        if (HasFatalFailure())
            return;
        m_folder.SetOption("RetryFailedDownloads", "0");
        WriteEnciphered(m_folder.File("Project.cfg"), kClientFolders);
    }

    // The shortcuts of Project.cfg that name a record it does not hold.
    long ShortcutsWithoutRecord() const
    {
        IXMLDOMDocument2Ptr doc = Project();
        IXMLDOMNodeListPtr shorts = doc->selectNodes(L"/Project/Shorts/Short");
        long missing = 0;
        for (long i = 0; i < shorts->Getlength(); ++i) {
            CString uid;
            GetXmlAttribute(shorts->Getitem(i), "ShortUID", uid);
            if (!doc->selectSingleNode(_bstr_t("/Project/Documents/Document[@UID=" + XPathLiteral(uid) + "]")))
                ++missing;
        }
        return missing;
    }
    void Command(UINT nID) { SendMessageA(m_hMain, WM_COMMAND, nID, 0); }

    // Puts the text into the quick-download box as a paste does and presses "download now";
    // prints the queue's rows that the hand-over made.
    void DownloadNow(const CString& text, const char* what)
    {
        SendMessageA(m_hBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
        const int before = RowCount(m_hQueue);
        HWND hButton = ProgramControl(m_hMain, IDC_DOWNLOAD_NOW, "Button");
        ASSERT_NE(nullptr, hButton);
        SendMessageA(hButton, BM_CLICK, 0, 0);
        std::printf("QUEUE %s:", what);
        for (int row = 0; row < RowCount(m_hQueue) - before; ++row)
            std::printf(" [%s]", ListItemText(m_hQueue, row, 0).GetString());
        std::printf("\n");
    }

    // The queue's rows that a typed text made, in the order they were handed over, once
    // every earlier download has been filed or has failed.
    std::vector<CString> QueuedFor(const CString& text, const char* what)
    {
        WaitUntil(
            [&] {
                for (int row = 0; row < RowCount(m_hQueue); ++row) {
                    if (ListItemText(m_hQueue, row, 1).Find("Download Failed") != 0)
                        return false;
                }
                return true;
            },
            60000, 200);
        const int before = RowCount(m_hQueue);
        DownloadNow(text, what);
        std::vector<CString> rows;
        for (int row = RowCount(m_hQueue) - before - 1; row >= 0; --row)
            rows.push_back(ListItemText(m_hQueue, row, 0).Trim());
        return rows;
    }

    // Project.cfg: the client folders and these Document elements.
    void StoreDocuments(const CString& documents)
    {
        CString store = kClientFolders;
        store.Replace("<Documents></Documents>", "<Documents>" + documents + "</Documents>");
        WriteEnciphered(m_folder.File("Project.cfg"), store);
    }

    // Sends a toolbar request of these numbers for all pages.
    void RequestFromToolbar(const char* numbers)
    {
        Toolbar toolbar;
        ASSERT_TRUE(toolbar.Connected());
        EXPECT_EQ(40u, toolbar.Greeting().size());
        toolbar.Send(ToolbarRequest(kSystemId, numbers, -1));
        EXPECT_TRUE(toolbar.ClosedByProgram());
    }
    long ShortcutsInNewDownloads(const char* docUid) const
    {
        return Project()
            ->selectNodes(_bstr_t(CString("/Project/Shorts/Short[@ShortUID='") + docUid + "' and @ParentUID='1']"))
            ->Getlength();
    }
};

} // namespace

TEST_F(LibraryProgramTest, ACompletedDocumentStaysInTheFoldersItWasFiledIn)
{
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    // Its first page, filed into both client folders with Copy Shortcut and Paste.
    HWND hPages = ProgramControl(m_hMain, IDC_PAGE_CHOICE, "ComboBox");
    ASSERT_NE(nullptr, hPages);
    SendMessageA(hPages, CB_SETCURSEL, 1, 0); // "First 1"
    TypeNumber(m_hBox, "EP3100004");
    ASSERT_TRUE(WaitForRecord("EP3100004")) << m_folder.Log();
    EXPECT_EQ(CString("1"), RecordAttribute("EP3100004", "FirstPage"));
    const CString uid = RecordAttribute("EP3100004", "UID");
    ASSERT_TRUE(WaitUntil([&] { return FindListRow(m_hList, 1, "EP3100004") >= 0; }, 5000));
    SelectListRow(m_hList, FindListRow(m_hList, 1, "EP3100004"));
    Command(ID_PATENTS_COPY_SHORTCUT);
    for (const char* folder : {"Client Acme", "Client Beta"}) {
        ASSERT_TRUE(SelectTreeFolder(m_hTree, folder));
        SendMessageA(GetParent(m_hTree), WM_COMMAND, ID_TREE_PASTE_SHORTCUT, 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return Project()->selectNodes(L"/Project/Shorts/Short")->Getlength() == 2; }, 5000));

    // Completed while the service refuses: the download fails, and the document stays where
    // it was filed, as the document to download.
    ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 10000)) << "the first download has left the queue";
    FixtureRefuseQuota(50);
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Sleep(300);
    SelectListRow(m_hList, FindListRow(m_hList, 1, "EP3100004"));
    Command(ID_PATENTS_DOWNLOAD_ENTIRE);
    EXPECT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 1 && ListItemText(m_hQueue, 0, 1).Find("Download Failed") == 0; },
                          60000))
        << RowCount(m_hQueue) << " rows: " << ListItemText(m_hQueue, 0, 1);
    FixtureReset();
    EXPECT_EQ(uid, RecordAttribute("EP3100004", "UID"));
    EXPECT_EQ(0, ShortcutsWithoutRecord());
    EXPECT_EQ(std::vector<CString>{"EP3100004 Rail coupling of series 004"}, FolderRows("Client Acme"));
    Shot("client-acme-after-failed-redownload.png", run.pi.dwProcessId);

    // Tried again from the queue: the whole document in the record's place.
    SelectListRow(m_hQueue, 0);
    SendMessageA(GetParent(m_hQueue), WM_COMMAND, ID_DOWNLOAD_RETRY, 0);
    ASSERT_TRUE(WaitForWhole("EP3100004")) << m_folder.Log();
    EXPECT_EQ(uid, RecordAttribute("EP3100004", "UID")) << "the same record";
    EXPECT_EQ(1, Records());
    EXPECT_EQ(0, ShortcutsWithoutRecord());
    EXPECT_EQ(2, Project()->selectNodes(_bstr_t("/Project/Shorts/Short[@ShortUID=" + XPathLiteral(uid) + "]"))->Getlength());
    FiledPdf("EP3100004");
    for (const char* folder : {"Client Beta", "Client Acme"})
        EXPECT_EQ(std::vector<CString>{"EP3100004 Rail coupling of series 004"}, FolderRows(folder)) << folder;
    Shot("client-acme-after-redownload.png", run.pi.dwProcessId);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    // And after a restart.
    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    for (const char* folder : {"Client Beta", "Client Acme"})
        EXPECT_EQ(std::vector<CString>{"EP3100004 Rail coupling of series 004"}, FolderRows(folder)) << folder;
    Shot("client-acme-after-restart.png");
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, again));
}

TEST_F(LibraryProgramTest, RecoverDatabaseTellsWhatItAddedAndWhatTheLibraryHeld)
{
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    TypeNumber(m_hBox, "EP3100004");
    ASSERT_TRUE(WaitForRecord("EP3100004")) << m_folder.Log();

    // An old download folder with the library's document and one it lacks.
    TempDir old;
    for (const char* folder : {"EP3100004", "EP3100009B1"}) {
        ASSERT_TRUE(CreateDirectoryA(old.File(folder), nullptr));
        ASSERT_TRUE(WriteBytes(old.File(folder) + "\\" + CString(folder).Left(9) + ".pdf", "%PDF-1.4\n%%EOF\n"));
    }
    const DWORD pid = run.pi.dwProcessId;
    EXPECT_EQ(CString("0 documents recovered, 1 already in the library."),
              RecoverDatabase(pid, m_save.Path(), "recover-database-own-folder.png"));
    EXPECT_EQ(1, Records()) << "no blank copy of the library's document";
    EXPECT_EQ(CString("1 document recovered, 1 already in the library."),
              RecoverDatabase(pid, old.Path(), "recover-database-old-folder.png"));
    EXPECT_EQ(CString("0 documents recovered, 2 already in the library."),
              RecoverDatabase(pid, old.Path(), "recover-database-again.png"));
    EXPECT_EQ(2, Records());
    EXPECT_NE(nullptr, AnyRecord("EP3100009"));
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run));
}

// The user's own EP3100180.pdf and .html in the download folder's EP3100180, which no record
// names, and an old download folder holding EP3100180 and EP3100181: Recover Database writes
// over nothing. The old copies of EP3100180 go beside the user's files under names that say
// so, and its box tells which; after a restart the record opens the recovered copies, and the
// user's files keep their bytes. Nothing goes to the Recycle Bin.
TEST_F(LibraryProgramTest, RecoverDatabaseWritesOverNoneOfTheUsersFiles)
{
    const CString users = m_save.File("EP3100180") + "\\";
    ASSERT_TRUE(CreateDirectoryA(users, nullptr));
    const std::string usersPdf = "%PDF-1.4\n% the user's own EP3100180, marked up\n%%EOF\n";
    const std::string usersPage = "<html><body>the user's own notes on EP3100180</body></html>";
    ASSERT_TRUE(WriteBytes(users + "EP3100180.pdf", usersPdf) && WriteBytes(users + "EP3100180.html", usersPage));
    auto usersKept = [&] {
        std::string pdf, page;
        EXPECT_TRUE(ReadBytes(users + "EP3100180.pdf", pdf) && pdf == usersPdf) << pdf;
        EXPECT_TRUE(ReadBytes(users + "EP3100180.html", page) && page == usersPage) << page;
    };
    TempDir old;
    auto oldPdf = [](const char* number) { return "%PDF-1.4\n% the old copy of " + std::string(number) + "\n%%EOF\n"; };
    auto oldPage = [](const char* number) {
        return "<html><body><font size=\"+1\">Old copy of " + std::string(number) + "</font></body></html>";
    };
    for (const char* number : {"EP3100180", "EP3100181"}) {
        const CString folder = old.File(number) + "\\";
        ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
        ASSERT_TRUE(WriteBytes(folder + number + ".pdf", oldPdf(number)) &&
                    WriteBytes(folder + number + ".html", oldPage(number)));
    }
    TrashWatch trash(m_save.Path());
    OpenedFiles opened;
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;

    EXPECT_EQ("2 documents recovered, 0 already in the library.\n\nNothing was written over. Where a document's "
              "folder held a file of the name a recovered file gets, that file stays as it was, and the recovered "
              "copy lies beside it under a name of its own; the record names the copy.\n\nEP3100180, in " +
                  m_save.File("EP3100180") +
                  "\n    EP3100180.pdf stays; the recovered copy is \"EP3100180 (recovered).pdf\"\n"
                  "    EP3100180.html stays; the recovered copy is \"EP3100180 (recovered).html\"\n",
              RecoverDatabase(run.pi.dwProcessId, old.Path(), "recover-database-beside-users-files.png"));
    usersKept();
    EXPECT_EQ((std::vector<CString>{"ep3100180 (recovered).html", "ep3100180 (recovered).pdf", "ep3100180.html",
                                    "ep3100180.pdf"}),
              FileNamesIn(users));
    EXPECT_EQ((std::vector<CString>{"ep3100181.html", "ep3100181.pdf"}), FileNamesIn(m_save.File("EP3100181")))
        << "nothing was in its way";
    std::vector<CString> rows = FolderRows("NEW DOWNLOADS");
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ((std::vector<CString>{"EP3100180 Old copy of EP3100180", "EP3100181 Old copy of EP3100181"}), rows);
    Shot("recover-database-beside-users-files-list.png");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    // After a restart: the record names the recovered copies and opens them.
    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    IXMLDOMNodePtr record = Record("EP3100180");
    ASSERT_NE(nullptr, record);
    std::vector<CString> named;
    for (IXMLDOMNodePtr item : SelectNodes(record, L"XMLCatalog/CatalogItem")) {
        CString path;
        GetXmlAttribute(item, "FilePath", path);
        named.push_back(path);
    }
    const CString recoveredPdf = users + "EP3100180 (recovered).pdf", recoveredPage = users + "EP3100180 (recovered).html";
    EXPECT_EQ((std::vector<CString>{recoveredPdf, recoveredPage}), named);
    std::string bytes;
    EXPECT_TRUE(ReadBytes(recoveredPdf, bytes) && bytes == oldPdf("EP3100180")) << bytes;
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Sleep(300);
    const int row = FindListRow(m_hList, 1, "EP3100180");
    ASSERT_GE(row, 0);
    SelectListRow(m_hList, row);
    // A double click on the title opens the PDF; on the files' icon, its left half, the page.
    ASSERT_TRUE(DoubleClickListCell(m_hList, row, 2));
    EXPECT_TRUE(WaitUntil([&] { return opened.Opened().size() == 1; }, 15000));
    ASSERT_TRUE(DoubleClickListCell(m_hList, row, 0, 8));
    EXPECT_TRUE(WaitUntil([&] { return opened.Opened().size() == 2; }, 15000));
    EXPECT_EQ((std::vector<CString>{recoveredPdf, recoveredPage}), opened.Opened());
    Shot("recover-database-after-restart.png");
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, again));
    usersKept();
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

TEST_F(LibraryProgramTest, TypedLinesAndListsHandEveryNumberOverAndRefuseWhatNoSourceCanFetch)
{
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;

    // Several numbers on one line, and a number written with its own blank and commas.
    DownloadNow("EP3100004, EP3100005; EP3100006", "EP3100004, EP3100005; EP3100006");
    DownloadNow("EP3100007 EP3100008", "EP3100007 EP3100008");
    DownloadNow("US 5,123,456", "US 5,123,456");
    for (const char* name : {"EP3100004", "EP3100005", "EP3100006", "EP3100007", "EP3100008"})
        EXPECT_TRUE(WaitForRecord(name)) << name << m_folder.Log();
    EXPECT_TRUE(WaitUntil([&] { return FindListRow(m_hQueue, 0, " US5123456") >= 0 && RowCount(m_hQueue) == 1; },
                          30000))
        << "one number, which the service does not know";
    EXPECT_FALSE(FixtureLog("5123456").empty());
    Shot("typed-lines.png", pid);

    // A list pasted with bare line feeds and an empty line between.
    DownloadNow("EP3100040\n\nEP3100041", "EP3100040 LF LF EP3100041");
    for (const char* name : {"EP3100040", "EP3100041"})
        EXPECT_TRUE(WaitForRecord(name)) << name << m_folder.Log();
    EXPECT_EQ(7, Records());
    Shot("typed-list-line-feeds.png", pid);

    // A number of 5,000 digits: refused at once with a word, no row, nothing asked.
    const int rows = RowCount(m_hQueue);
    DownloadNow(CString('7', 5000), "5,000 digits");
    EXPECT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Sorry...."); }, 5000));
    Shot("typed-number-too-long.png");
    EXPECT_EQ(rows, RowCount(m_hQueue));
    EXPECT_TRUE(FixtureLog("77777777").empty());
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run));
}

TEST_F(LibraryProgramTest, DeleteAndDownloadEntirePatentKeepTheFilesARecordNamesOutsideItsFolder)
{
    // The user's files beside the download folder, and two records as a damaged or an older
    // project names them: a first-pages document in Client Acme whose catalog also names one
    // of them, and one in Client Beta naming them by a full path, out of the download folder
    // by "..", and on drive Z:.
    TempDir user;
    const CString keep1 = user.File("keep1.txt"), keep2 = user.File("keep2.txt");
    ASSERT_TRUE(WriteBytes(keep1, "the user's own"));
    ASSERT_TRUE(WriteBytes(keep2, "the user's own"));
    const CString userName = user.Path().Mid(user.Path().ReverseFind('\\') + 1);
    const CString own = m_save.File("EP3100004") + "\\EP3100004.pdf";
    ASSERT_TRUE(CreateDirectoryA(m_save.File("EP3100004"), nullptr));
    ASSERT_TRUE(WriteBytes(own, "%PDF-1.4\n%%EOF\n"));
    // The user's own files beside the first pages, which no record names.
    const CString notes = m_save.File("EP3100004") + "\\notes.txt";
    const CString annotated = m_save.File("EP3100004") + "\\annotated.pdf";
    ASSERT_TRUE(WriteBytes(notes, "the user's notes"));
    ASSERT_TRUE(WriteBytes(annotated, "%PDF-1.4 the user's marked-up copy"));
    TrashWatch trash(m_save.Path());
    const CString outside[] = {keep1, m_save.Path() + "\\..\\" + userName + "\\keep2.txt", OnDriveZ(keep2)};
    ASSERT_FALSE(outside[2].IsEmpty());
    auto item = [](const CString& path) {
        return "<CatalogItem Title=\"\" FilePath=\"" + path + "\" DownloadSourceName=\"OPS\" FileSize=\"7\" FileType=\"PDF\"/>";
    };
    CString project = kClientFolders;
    project.Replace("<Documents></Documents>",
                    "<Documents><Document Name=\"EP3100004\" ParentUID=\"60\" DocumentTitle=\"First pages\" "
                    "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000020\" TotalSize=\"\" "
                    "UID=\"DOCUIDEP3100004\" FirstPage=\"1\" Wrapper=\"0\"><XMLCatalog>" + item(own) + item(keep1) +
                        "</XMLCatalog></Document>"
                        "<Document Name=\"EP3100005\" ParentUID=\"61\" DocumentTitle=\"Handed over\" "
                        "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000010\" TotalSize=\"\" "
                        "UID=\"DOCUIDEP3100005\" FirstPage=\"0\" Wrapper=\"0\"><XMLCatalog>" + item(outside[0]) +
                        item(outside[1]) + item(outside[2]) + "</XMLCatalog></Document></Documents>");
    WriteEnciphered(m_folder.File("Project.cfg"), project);
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    // The box that names the files left in place, read, shown and closed.
    auto leftInPlace = [&](const char* screenshot) {
        HWND hBox = ShownWindow(pid, "Files Left In Place", 20000);
        if (!hBox) {
            ADD_FAILURE() << "nothing said of the files left in place";
            return CString();
        }
        const CString text = MessageBoxText(hBox);
        Shot(screenshot);
        PressButton(hBox, IDOK);
        WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000);
        return text;
    };
    const CString heading = "These files lie outside the folders of their documents and were left where they are:\n\n";

    // Patents > Delete, Yes.
    ASSERT_EQ(std::vector<CString>{"EP3100005 Handed over"}, FolderRows("Client Beta"));
    SelectListRow(m_hList, 0);
    PostMessageA(m_hMain, WM_COMMAND, ID_PATENTS_DELETE, 0);
    HWND hQuestion = ShownWindow(pid, "Delete Selected Documents?", 10000);
    ASSERT_NE(nullptr, hQuestion);
    PressButton(hQuestion, IDYES);
    EXPECT_EQ(heading + outside[0] + "\n" + outside[1] + "\n" + outside[2] + "\n", leftInPlace("delete-files-left-in-place.png"));
    EXPECT_TRUE(WaitUntil([&] { return AnyRecord("EP3100005") == nullptr; }, 5000)) << "the record goes as before";
    EXPECT_TRUE(FileExists(keep1));
    EXPECT_TRUE(FileExists(keep2));

    // Download Entire Patent on the first-pages record: its own file goes, the user's stay
    // (outside its folder, and beside it in its folder), and the whole document takes the
    // record's place.
    ASSERT_EQ(std::vector<CString>{"EP3100004 First pages"}, FolderRows("Client Acme"));
    SelectListRow(m_hList, 0);
    PostMessageA(m_hMain, WM_COMMAND, ID_PATENTS_DOWNLOAD_ENTIRE, 0);
    EXPECT_EQ(heading + keep1 + "\n", leftInPlace("download-entire-files-left-in-place.png"));
    ASSERT_TRUE(WaitForWhole("EP3100004")) << m_folder.Log();
    IXMLDOMNodePtr whole = AnyRecord("EP3100004");
    ASSERT_NE(nullptr, whole);
    CString uid, folder, pdf;
    GetXmlAttribute(whole, "UID", uid);
    GetXmlAttribute(whole, "ParentUID", folder);
    EXPECT_EQ(CString("DOCUIDEP3100004"), uid);
    EXPECT_EQ(CString("60"), folder);
    GetXmlAttribute(whole->selectSingleNode(L"XMLCatalog/CatalogItem[@FileType='PDF']"), "FilePath", pdf);
    std::string bytes;
    EXPECT_TRUE(ReadBytes(pdf, bytes) && bytes.find("%PDF-") == 0 && bytes.size() > 1000) << pdf.GetString();
    EXPECT_TRUE(ReadBytes(keep1, bytes));
    EXPECT_EQ("the user's own", bytes);
    EXPECT_TRUE(ReadBytes(notes, bytes) && bytes == "the user's notes");
    EXPECT_TRUE(ReadBytes(annotated, bytes) && bytes == "%PDF-1.4 the user's marked-up copy");
    EXPECT_EQ((std::vector<CString>{"annotated.pdf", "ep3100004.html", "ep3100004.pdf", "notes.txt"}),
              FileNamesIn(m_save.File("EP3100004")));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run));
}

TEST_F(LibraryProgramTest, DownloadEntirePatentStartsAFailedDownloadAfreshAndCompletesAWo2003Record)
{
    // The download queue's test recipe, whose US source serves the WO document as well, and
    // two first-pages records in Client Acme: one of them filed by the long form of its WO
    // number, as a search result names it.
    InstallQueueRecipe();
    CString recipe = ReadDeciphered(m_folder.File("Download.cfg"));
    recipe.Replace("InternationalPatentPriority=\"1\"", "");
    recipe.Replace("InternationalApplicationPriority=\"1\"", "");
    ASSERT_EQ(1, recipe.Replace("USPatentPriority=\"1\" USApplicationPriority=\"1\"",
                                "USPatentPriority=\"1\" USApplicationPriority=\"1\" InternationalApplicationPriority=\"1\""));
    WriteEnciphered(m_folder.File("Download.cfg"), recipe);
    CString documents;
    for (const char* name : {"US1111111", "WO2003123456"}) {
        const CString pdf = m_save.File(name) + "\\" + name + ".pdf";
        ASSERT_TRUE(CreateDirectoryA(m_save.File(name), nullptr));
        ASSERT_TRUE(WriteBytes(pdf, "%PDF-1.4\n%%EOF\n"));
        documents += CString("<Document Name=\"") + name + "\" ParentUID=\"60\" DocumentTitle=\"First pages\" "
                     "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000020\" TotalSize=\"\" UID=\"DOCUID" +
                     name + "\" FirstPage=\"1\" Wrapper=\"0\"><XMLCatalog><CatalogItem Title=\"\" FilePath=\"" + pdf +
                     "\" DownloadSourceName=\"OPS\" FileSize=\"7\" FileType=\"PDF\"/></XMLCatalog></Document>";
    }
    CString project = kClientFolders;
    project.Replace("<Documents></Documents>", "<Documents>" + documents + "</Documents>");
    WriteEnciphered(m_folder.File("Project.cfg"), project);
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    auto downloadEntire = [&](const char* name) {
        FolderRows("Client Acme");
        SelectListRow(m_hList, FindListRow(m_hList, 1, name));
        Command(ID_PATENTS_DOWNLOAD_ENTIRE);
    };

    // Its first attempt fails and the queue gives it up; asked for again, it starts afresh.
    FixturePlan("/queue/1111111.html", "fault=empty");
    downloadEntire("US1111111");
    ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 1 && ListItemText(m_hQueue, 0, 1) == "Download Failed"; },
                          30000))
        << ListItemText(m_hQueue, 0, 1);
    Shot("download-entire-failed-row.png", pid);
    downloadEntire("US1111111");
    EXPECT_FALSE(BalloonShows(pid, "Sorry....")) << "never that it is being downloaded";
    Shot("download-entire-after-failed-row.png");
    ASSERT_TRUE(WaitForWhole("US1111111")) << m_folder.Log();
    EXPECT_EQ(2u, FixtureLog("/queue/1111111.html").size());
    EXPECT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 10000)) << "no failed row is left";

    // The WO document's request names it "WO03123456": the document filed takes the place of
    // the record in Client Acme.
    downloadEntire("WO2003123456");
    ASSERT_TRUE(WaitForWhole("WO03123456")) << m_folder.Log();
    IXMLDOMNodePtr whole = AnyRecord("WO03123456");
    CString uid, folder;
    GetXmlAttribute(whole, "UID", uid);
    GetXmlAttribute(whole, "ParentUID", folder);
    EXPECT_EQ(CString("DOCUIDWO2003123456"), uid);
    EXPECT_EQ(CString("60"), folder);
    EXPECT_EQ(nullptr, AnyRecord("WO2003123456")) << "no empty record is left";
    EXPECT_EQ(2, Records());
    EXPECT_EQ(std::vector<CString>{}, FolderRows("NEW DOWNLOADS"));
    std::vector<CString> rows = FolderRows("Client Acme");
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ((std::vector<CString>{"US1111111 First queued widget", "WO03123456 Thermal widget of 2003"}), rows);
    Shot("download-entire-wo2003-in-client-folder.png", pid);

    // A number typed again after its download failed and was given up starts afresh too.
    FixturePlan("/queue/2222222.html", "fault=empty");
    DownloadNow("US2222222", "US2222222");
    ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 1 && ListItemText(m_hQueue, 0, 1) == "Download Failed"; },
                          30000))
        << ListItemText(m_hQueue, 0, 1);
    DownloadNow("US2222222", "US2222222 again");
    EXPECT_FALSE(BalloonShows(pid, "Sorry....")) << "never that it is being downloaded";
    ASSERT_TRUE(WaitForRecord("US2222222")) << m_folder.Log();
    EXPECT_EQ(2u, FixtureLog("/queue/2222222.html").size());
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run));
}

// The user's own folders of numbers that no record names: EP3100140 with notes, an analysis
// and a drafts folder, and EP3100141 holding a file of the very name its download writes.
// Typed, each document is filed beside what is there; the file of its name is kept under a
// new name and a box says so. Deleted (the folder stays, for the user's files are in it) and
// typed again, EP3100140 is filed beside them once more. Nothing goes to the Recycle Bin.
TEST_F(LibraryProgramTest, DownloadsFileDocumentsBesideTheUsersOwnFilesInTheirFolders)
{
    const CString folder140 = m_save.File("EP3100140"), folder141 = m_save.File("EP3100141");
    ASSERT_TRUE(CreateDirectoryA(folder140, nullptr));
    ASSERT_TRUE(CreateDirectoryA(folder140 + "\\drafts", nullptr));
    ASSERT_TRUE(CreateDirectoryA(folder141, nullptr));
    const CString users[] = {folder140 + "\\notes.txt", folder140 + "\\analysis.docx",
                             folder140 + "\\drafts\\claims draft.txt", folder141 + "\\EP3100141.pdf"};
    for (const CString& path : users)
        ASSERT_TRUE(WriteBytes(path, "the user's " + std::string(path.Mid(path.ReverseFind('\\') + 1).GetString())));
    auto usersKept = [&] {
        for (const CString& path : users) {
            const CString name = path.Mid(path.ReverseFind('\\') + 1);
            CString kept = path;
            if (name == "EP3100141.pdf")
                kept = folder141 + "\\EP3100141 (kept).pdf";
            std::string bytes;
            EXPECT_TRUE(ReadBytes(kept, bytes) && bytes == "the user's " + std::string(name.GetString())) << kept;
        }
    };
    TrashWatch trash(m_save.Path());
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;

    TypeNumber(m_hBox, "EP3100140");
    ASSERT_TRUE(WaitForRecord("EP3100140")) << m_folder.Log();
    FiledPdf("EP3100140");
    EXPECT_EQ((std::vector<CString>{"analysis.docx", "ep3100140.html", "ep3100140.pdf", "notes.txt"}),
              FileNamesIn(folder140));

    TypeNumber(m_hBox, "EP3100141");
    HWND hBox = ShownWindow(pid, "Your Files Were Kept", 60000);
    ASSERT_NE(nullptr, hBox) << m_folder.Log();
    EXPECT_EQ("The download of EP3100141 did not write over a file of yours in " + folder141 +
                  "\\ that had the name of one of its files. Yours was renamed and lies in the same folder:\n\n"
                  "EP3100141.pdf is now \"EP3100141 (kept).pdf\"\n",
              MessageBoxText(hBox));
    Shot("download-kept-users-file.png");
    PressButton(hBox, IDOK);
    ASSERT_TRUE(WaitForRecord("EP3100141")) << m_folder.Log();
    FiledPdf("EP3100141");
    EXPECT_EQ((std::vector<CString>{"ep3100141 (kept).pdf", "ep3100141.html", "ep3100141.pdf"}), FileNamesIn(folder141));
    EXPECT_NE(std::string::npos, m_folder.Log().find("EP3100141 (kept).pdf")) << "the progress log says so";
    usersKept();

    // Patents > Delete, Yes: the record's files go, the folder and the user's files stay.
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Sleep(300);
    SelectListRow(m_hList, FindListRow(m_hList, 1, "EP3100140"));
    PostMessageA(m_hMain, WM_COMMAND, ID_PATENTS_DELETE, 0);
    HWND hQuestion = ShownWindow(pid, "Delete Selected Documents?", 10000);
    ASSERT_NE(nullptr, hQuestion);
    PressButton(hQuestion, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return Record("EP3100140") == nullptr; }, 10000));
    EXPECT_EQ((std::vector<CString>{"analysis.docx", "notes.txt"}), FileNamesIn(folder140));

    TypeNumber(m_hBox, "EP3100140");
    ASSERT_TRUE(WaitForRecord("EP3100140")) << m_folder.Log();
    FiledPdf("EP3100140");
    EXPECT_EQ((std::vector<CString>{"analysis.docx", "ep3100140.html", "ep3100140.pdf", "notes.txt"}),
              FileNamesIn(folder140));
    usersKept();
    Shot("download-beside-users-files.png", pid);
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run));
}

// A request whose first number the library holds, filed in a client folder or in NEW
// DOWNLOADS: the numbers after it are downloaded all the same, from the browser toolbar and
// from the quick-download box, and the held one gets its shortcut or its word.
TEST_F(LibraryProgramTest, NumbersAfterOneTheLibraryHoldsAreStillDownloaded)
{
    const CString pdf = m_save.File("EP3100011") + "\\EP3100011.pdf";
    ASSERT_TRUE(CreateDirectoryA(m_save.File("EP3100011"), nullptr));
    ASSERT_TRUE(WriteBytes(pdf, "%PDF-1.4\n%%EOF\n"));
    StoreDocuments("<Document Name=\"EP3100011\" ParentUID=\"60\" DocumentTitle=\"Held in a client folder\" "
                   "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000000\" TotalSize=\"\" "
                   "UID=\"DOCUIDEP3100011\" FirstPage=\"0\" Wrapper=\"0\"><XMLCatalog><CatalogItem FilePath=\"" +
                   pdf + "\" FileType=\"PDF\"/></XMLCatalog></Document>"
                   "<Document Name=\"EP3100013\" ParentUID=\"1\" DocumentTitle=\"Held in NEW DOWNLOADS\" "
                   "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000000\" TotalSize=\"\" "
                   "UID=\"DOCUIDEP3100013\" FirstPage=\"0\" Wrapper=\"0\"><XMLCatalog/></Document>");
    SystemIdScope systemId(kSystemId);
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;

    // The toolbar: held in a client folder, then held in NEW DOWNLOADS.
    RequestFromToolbar("EP3100011\nEP3100012");
    EXPECT_TRUE(WaitForRecord("EP3100012")) << m_folder.Log();
    EXPECT_EQ(1, ShortcutsInNewDownloads("DOCUIDEP3100011"));
    RequestFromToolbar("EP3100013\nEP3100014");
    EXPECT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Download Complete"); }, 5000));
    EXPECT_TRUE(WaitForRecord("EP3100014")) << m_folder.Log();

    // Typed: held in a client folder, held in NEW DOWNLOADS, then a number to download.
    DownloadNow("EP3100011\r\nEP3100013\r\nEP3100015",
                "EP3100011 CR LF EP3100013 CR LF EP3100015 (held in a client folder, held in NEW DOWNLOADS)");
    EXPECT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Document Already Downloaded!"); }, 5000));
    Shot("held-first-typed.png");
    EXPECT_TRUE(WaitForRecord("EP3100015")) << m_folder.Log();
    EXPECT_EQ(2, ShortcutsInNewDownloads("DOCUIDEP3100011"));
    EXPECT_EQ(5, Records());
    // The held document twice, by its two shortcuts, beside the others.
    std::vector<CString> rows = FolderRows("NEW DOWNLOADS");
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ((std::vector<CString>{"EP3100011 Held in a client folder", "EP3100011 Held in a client folder",
                                    "EP3100012 Rail coupling of series 012", "EP3100013 Held in NEW DOWNLOADS",
                                    "EP3100014 Rail coupling of series 014", "EP3100015 Rail coupling of series 015"}),
              rows);
    Shot("held-first-new-downloads.png", pid);
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run));
}

// A long request of numbers the library holds: thirty typed into the quick-download box
// (every sixth filed in a client folder, so that it gets a shortcut), and a browser toolbar's
// request of ten, all its 20 characters hold. Their balloons stand one below the other
// without overlapping, every one within the work area of the main window's monitor; the
// last of them names the numbers whose balloons would not fit (the pane's test reads the
// texts).
TEST_F(LibraryProgramTest, TheBalloonsOfALongRequestOfHeldNumbersStayOnTheScreen)
{
    SystemIdScope systemId(kSystemId);
    CString documents;
    CString typed;
    auto hold = [&](const CString& name, const char* folder) {
        documents += "<Document Name=\"" + name + "\" ParentUID=\"" + folder +
                     "\" DocumentTitle=\"Held\" DocumentInventor=\"\" DocumentAssignee=\"\" "
                     "DownloadDate=\"90000000\" TotalSize=\"\" UID=\"DOCUID" + name +
                     "\" FirstPage=\"0\" Wrapper=\"0\"><XMLCatalog/></Document>";
    };
    for (int i = 1; i <= 30; ++i) {
        CString name;
        name.Format("EP32000%02d", i);
        hold(name, i % 6 == 0 ? "60" : "1");
        typed += name + "\r\n";
    }
    for (int i = 1; i <= 10; ++i) {
        CString name;
        name.Format("US%07d", i);
        hold(name, "1");
    }
    StoreDocuments(documents);
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(m_hMain, MONITOR_DEFAULTTONEAREST), &monitor));
    const CRect work = monitor.rcWork;
    CRect main;
    GetWindowRect(m_hMain, &main);
    std::printf("BALLOON work area %dx%d at %ld,%ld; main window %dx%d at %ld,%ld\n", work.Width(),
                work.Height(), work.left, work.top, main.Width(), main.Height(), main.left, main.top);

    auto expectOnScreen = [&](const char* title, const char* shot) {
        const std::vector<HWND> balloons = ProgramBalloons(pid, title);
        EXPECT_GE(balloons.size(), 2u) << "one below the other";
        EXPECT_LT(balloons.size(), 30u) << "no more than the screen holds";
        std::vector<CRect> rects;
        for (HWND h : balloons) {
            CRect rect;
            GetWindowRect(h, &rect);
            std::printf("BALLOON %s %ld,%ld-%ld,%ld\n", title, rect.left, rect.top, rect.right, rect.bottom);
            EXPECT_TRUE(rect.left >= work.left && rect.top >= work.top && rect.right <= work.right &&
                        rect.bottom <= work.bottom)
                << rect.left << "," << rect.top << "-" << rect.right << "," << rect.bottom << " outside the work area";
            for (const CRect& other : rects) {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&rect, &other)) << "two balloons overlap";
            }
            rects.push_back(rect);
        }
        Shot(shot);
    };

    DownloadNow(typed, "30 held numbers");
    ASSERT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Document Already Downloaded!"); }, 5000));
    expectOnScreen("Document Already Downloaded!", "held-30-typed.png");
    EXPECT_EQ(1, ShortcutsInNewDownloads("DOCUIDEP3200006"));
    EXPECT_EQ(1, ShortcutsInNewDownloads("DOCUIDEP3200030"));
    EXPECT_EQ(0, RowCount(m_hQueue)) << "nothing downloaded";
    ASSERT_TRUE(WaitUntil([&] { return !BalloonShows(pid, "Document Already Downloaded!"); }, 10000));

    // The program handles one request after the other: once the "Sorry...." balloon of a
    // second request (no number in it) shows, every balloon of the first one has shown; they
    // are looked at at once, before the first of them closes by itself.
    RequestFromToolbar("1;2;3;4;5;6;7;8;9;10");
    RequestFromToolbar("X");
    ASSERT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Sorry...."); }, 5000));
    expectOnScreen("Download Complete", "held-10-toolbar.png");
    for (HWND h : ProgramBalloons(pid, "Sorry...."))
        PostMessageA(h, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !BalloonShows(pid, "Sorry...."); }, 3000));
    EXPECT_EQ(0, RowCount(m_hQueue)) << "nothing downloaded";
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run));
}

// Typed lines of several numbers: what the queue receives for each (lines starting QUEUE).
TEST_F(LibraryProgramTest, BareNumbersOnOneLineAndWordsBetweenThemAreTakenApart)
{
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    struct Line { const char* typed; std::vector<CString> queued; };
    const Line lines[] = {
        {"7123456, 7234567", {"US7123456", "US7234567"}},
        {"7323456 7434567", {"US7323456", "US7434567"}},
        {"EP3100021 and EP3100022", {"EP3100021", "EP3100022"}},
        {"EP3100023 or EP3100024", {"EP3100023", "EP3100024"}},
        {"5,523,456 6,634,567", {"US5523456", "US6634567"}},
        {"US 5,123,456", {"US5123456"}},
        {"5,223,456", {"US5223456"}},
        {"EP 1 234 567", {"EP1234567"}},
        {"US 2003/0123456 A1", {"US20030123456A1"}},
        {"WO 03/012345", {"WO03012345"}},
        {"7523456 B2", {"US7523456B2"}},
        {"US RE12,345", {"USRE12345"}},
    };
    for (const Line& line : lines)
        EXPECT_EQ(line.queued, QueuedFor(line.typed, line.typed)) << line.typed;
    Shot("typed-bare-numbers.png", run.pi.dwProcessId);
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, run));
}

// ------------------------------------------------------------------ the user's files by any name

namespace {

// Files of the user's named as a download might name its work files: dates written without
// leading zeros, numbers joined by "_", "N_DocumentN", a first-pages copy's "TT", the merge's
// "zpm" and hex.
const char* const kWorkLikeNames[] = {"12_25_2023.docx", "2024_3_7.pdf", "1_2_3.txt", "5_Document2.txt",
                                      "3_4_5TT.pdf",     "zpm1A.tmp",    "notes.txt"};

// Puts the user's files of kWorkLikeNames into the folder, made when missing.
void PutWorkLikeFiles(const CString& folder)
{
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    for (const char* name : kWorkLikeNames)
        ASSERT_TRUE(WriteBytes(folder + "\\" + name, std::string("the user's ") + name));
}

// Every file of kWorkLikeNames lies in the folder with the user's bytes, beside the document's
// own files, and nothing else does.
void ExpectWorkLikeFilesBeside(const CString& folder, const char* number)
{
    std::vector<CString> expected = {CString(number).MakeLower() + ".html", CString(number).MakeLower() + ".pdf"};
    for (const char* name : kWorkLikeNames) {
        expected.push_back(CString(name).MakeLower());
        std::string bytes;
        EXPECT_TRUE(ReadBytes(folder + "\\" + name, bytes) && bytes == std::string("the user's ") + name)
            << folder.GetString() << "\\" << name;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, FileNamesIn(folder));
}

} // namespace

// The user's files whose names look like a download's work files stay, every one with its
// bytes, beside the document on every road a download comes by: the number typed onto the
// user's folder, a toolbar request, Download Entire Patent of a document filed with its first
// page, and a library on another drive. Nothing goes to the Recycle Bin, and nothing is said,
// for nothing of the user's was in the way.
TEST_F(LibraryProgramTest, TheUsersFilesStayWhateverTheirNamesOnEveryRoadADownloadComes)
{
    TrashWatch trash(m_save.Path());
    SystemIdScope systemId(kSystemId);
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;

    // Typed onto the user's own folder of the number.
    PutWorkLikeFiles(m_save.File("EP3100050"));
    TypeNumber(m_hBox, "EP3100050");
    ASSERT_TRUE(WaitForRecord("EP3100050")) << m_folder.Log();
    ExpectWorkLikeFilesBeside(m_save.File("EP3100050"), "EP3100050");

    // Requested by the browser toolbar.
    PutWorkLikeFiles(m_save.File("EP3100051"));
    RequestFromToolbar("EP3100051");
    ASSERT_TRUE(WaitForRecord("EP3100051")) << m_folder.Log();
    ExpectWorkLikeFilesBeside(m_save.File("EP3100051"), "EP3100051");

    // Download Entire Patent of a document filed with its first page.
    HWND hPages = ProgramControl(m_hMain, IDC_PAGE_CHOICE, "ComboBox");
    ASSERT_NE(nullptr, hPages);
    SendMessageA(hPages, CB_SETCURSEL, 1, 0); // "First 1"
    TypeNumber(m_hBox, "EP3100052");
    ASSERT_TRUE(WaitForRecord("EP3100052")) << m_folder.Log();
    SendMessageA(hPages, CB_SETCURSEL, 0, 0); // "All Pages"
    ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 10000));
    PutWorkLikeFiles(m_save.File("EP3100052"));
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    ASSERT_TRUE(WaitUntil([&] { return FindListRow(m_hList, 1, "EP3100052") >= 0; }, 5000));
    SelectListRow(m_hList, FindListRow(m_hList, 1, "EP3100052"));
    Command(ID_PATENTS_DOWNLOAD_ENTIRE);
    ASSERT_TRUE(WaitForWhole("EP3100052")) << m_folder.Log();
    ExpectWorkLikeFilesBeside(m_save.File("EP3100052"), "EP3100052");
    Shot("users-work-like-files-beside-document.png", pid);
    EXPECT_EQ(nullptr, ProgramMessageBox(pid)) << "nothing of the user's was in the way";
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    // A library on another drive.
    LinkedDrive drive('o', "C:\\zentrova-move-o");
    ASSERT_TRUE(drive.Ready()) << "the test's drive o: is not linked (tools/wine-drive.sh)";
    TrashWatch otherTrash(drive.Folder());
    m_folder.SetOption("SavePath", drive.Root());
    PutWorkLikeFiles(drive.Root() + "EP3100053");
    Started other;
    StartProgram(other);
    if (HasFatalFailure())
        return;
    TypeNumber(m_hBox, "EP3100053");
    ASSERT_TRUE(WaitForRecord("EP3100053")) << m_folder.Log();
    ExpectWorkLikeFilesBeside(drive.Root() + "EP3100053", "EP3100053");
    EXPECT_EQ(nullptr, ProgramMessageBox(other.pi.dwProcessId));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, other));
    for (const char* name : {"EP3100053\\EP3100053.pdf", "EP3100053\\EP3100053.html"})
        ::DeleteFileA(drive.Root() + name);
    for (const char* name : kWorkLikeNames)
        ::DeleteFileA(drive.Root() + "EP3100053\\" + name);
    ::RemoveDirectoryA(drive.Root() + "EP3100053");
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    EXPECT_EQ(std::vector<CString>{}, otherTrash.Added());
}

// The program ended hard (a crash, a power cut, Windows ending the session) in the middle of a
// download onto the user's EP31000NN.pdf and .html: at the moment it set the html aside, at
// the moment it set the PDF aside (before the document is filed), and once the document was
// merged and waited to be filed (Project.cfg held by another program, so that the download
// wrote beside the user's files and renamed nothing). At the next start the user's files have
// their names and bytes back and nothing of the download is left; where a name is taken by
// then, a box says where the user's file lies. Typed again, the download sets the user's files
// aside once more and names them, never a file of its own.
TEST_F(LibraryProgramTest, AProgramEndedInTheMiddleOfADownloadGivesTheUsersFilesBack)
{
    const struct
    {
        const char* what;
        const char* number;
        const char* killAt;      // the name the user's file is set aside under (the library read), the program
                                 // held there; null: the box of a document waiting to be filed (Project.cfg held)
        bool bNameTakenAfter;    // a file of the user's is put at the PDF's name before the restart
    } cases[] = {
        {"ended as the html was set aside", "EP3100061", " (kept).html", false},
        {"ended as the PDF was set aside", "EP3100062", " (kept).pdf", false},
        {"ended once the document was merged", "EP3100063", nullptr, false},
        {"ended as the PDF was set aside, its name taken before the start", "EP3100064", " (kept).pdf", true},
    };
    const CString project = m_folder.File("Project.cfg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number;
        const CString folder = m_save.File(c.number);
        const CString pdf = folder + "\\" + number + ".pdf", html = folder + "\\" + number + ".html";
        ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
        ASSERT_TRUE(WriteBytes(pdf, "the user's " + std::string(number) + ".pdf"));
        ASSERT_TRUE(WriteBytes(html, "the user's " + std::string(number) + ".html"));
        ASSERT_TRUE(WriteBytes(folder + "\\notes.txt", "the user's notes.txt"));

        {
            HANDLE holder = c.killAt ? INVALID_HANDLE_VALUE
                                     : CreateFileA(project, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                                   nullptr);
            ASSERT_TRUE(c.killAt || holder != INVALID_HANDLE_VALUE);
            Started run;
            // Held the moment the user's file of that extension is set aside.
            if (c.killAt)
                StartHeldProgram(run, kHoldSetAsideVariable, folder + "\\" + number + CString(c.killAt).Mid(7));
            else
                StartProgram(run);
            if (HasFatalFailure()) {
                if (holder != INVALID_HANDLE_VALUE)
                    CloseHandle(holder);
                return;
            }
            const DWORD pid = run.pi.dwProcessId;
            if (!c.killAt) {
                EXPECT_FALSE(TakeMessageBox(pid, "Not Read", 30000).IsEmpty()) << "the library is not read";
            }
            TypeNumber(m_hBox, c.number);
            // Set aside (and not filed yet), or merged and handed over, the document waiting to be
            // filed; the box says so.
            const bool bAt = c.killAt
                                 ? !WaitsHeld(60000).IsEmpty() && FileExists(folder + "\\" + number + c.killAt)
                                 : ShownWindow(pid, "Download Waiting", 60000) != nullptr;
            TerminateProcess(run.pi.hProcess, 9);
            EXPECT_TRUE(run.Ended(10000));
            if (holder != INVALID_HANDLE_VALUE)
                CloseHandle(holder);
            ASSERT_TRUE(bAt) << m_folder.Log();
            ASSERT_EQ(nullptr, Record(c.number)) << "ended before the document was filed";
        }
        std::printf("files when the program ended:");
        for (const CString& name : FileNamesIn(folder))
            std::printf(" [%s]", name.GetString());
        std::printf("\n");
        if (c.bNameTakenAfter) {
            ASSERT_TRUE(WriteBytes(pdf, "another PDF of the user's"));
        }

        Started again;
        StartProgram(again);
        if (HasFatalFailure())
            return;
        const DWORD pid = again.pi.dwProcessId;
        if (c.bNameTakenAfter) {
            HWND hTold = ShownWindow(pid, "Your Files Were Kept", 20000);
            ASSERT_NE(nullptr, hTold) << m_folder.Log();
            Shot("left-download-told-at-start.png");
            const CString told = MessageBoxText(hTold);
            PressButton(hTold, IDOK);
            EXPECT_EQ("A download that was under way when Zentrova last ended had set aside a file of yours in " +
                          folder + "\\ that had the name of one of its files. That name is taken now, so yours keeps "
                                   "another name in the same folder:\n\n" + number + ".pdf is now \"" + number +
                          " (kept).pdf\"\n",
                      told);
            EXPECT_EQ((std::vector<CString>{CString(number).MakeLower() + " (kept).pdf",
                                            CString(number).MakeLower() + ".html",
                                            CString(number).MakeLower() + ".pdf", "notes.txt"}),
                      FileNamesIn(folder));
            EXPECT_EQ("the user's " + std::string(number) + ".pdf", RawBytes(folder + "\\" + number + " (kept).pdf"));
        } else {
            Sleep(1500);
            EXPECT_EQ(nullptr, ProgramMessageBox(pid)) << "all of the user's files have their names again";
            EXPECT_EQ((std::vector<CString>{CString(number).MakeLower() + ".html", CString(number).MakeLower() + ".pdf",
                                            "notes.txt"}),
                      FileNamesIn(folder));
            EXPECT_EQ("the user's " + std::string(number) + ".pdf", RawBytes(pdf));
        }
        EXPECT_EQ("the user's " + std::string(number) + ".html", RawBytes(html));
        EXPECT_EQ(nullptr, Record(c.number));

        // The number again: the user's files are set aside and named, and the document filed.
        TypeNumber(m_hBox, c.number);
        HWND hBox = ShownWindow(pid, "Your Files Were Kept", 60000);
        ASSERT_NE(nullptr, hBox) << m_folder.Log();
        const CString keptPdf = c.bNameTakenAfter ? " (kept 2).pdf" : " (kept).pdf";
        EXPECT_EQ("The download of " + number + " did not write over 2 files of yours in " + folder +
                      "\\ that had the names of its files. They were renamed and lie in the same folder:\n\n" + number +
                      ".html is now \"" + number + " (kept).html\"\n" + number + ".pdf is now \"" + number + keptPdf +
                      "\"\n",
                  MessageBoxText(hBox));
        if (c.bNameTakenAfter) {
            Shot("left-download-then-typed-again.png");
        }
        PressButton(hBox, IDOK);
        ASSERT_TRUE(WaitForRecord(c.number)) << m_folder.Log();
        FiledPdf(c.number);
        EXPECT_EQ("the user's " + std::string(number) + ".html", RawBytes(folder + "\\" + number + " (kept).html"));
        EXPECT_EQ(c.bNameTakenAfter ? std::string("another PDF of the user's") : "the user's " + std::string(number) + ".pdf",
                  RawBytes(folder + "\\" + number + keptPdf));
        EXPECT_EQ("the user's notes.txt", RawBytes(folder + "\\notes.txt"));
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    }
}

// A file of the user's imported with Import File To Folder into the folder of its number
// ("My annotated copy" as EP3100070.pdf), then the number typed: the import's file is its
// record's, so the download neither renames nor writes over it and files its PDF beside it as
// "EP3100070 (downloaded).pdf". After a restart the import record still names the user's
// bytes, and the download's record the document.
TEST_F(LibraryProgramTest, AFileAnImportedRecordNamesStaysItsAndTheDownloadIsFiledBesideIt)
{
    const CString folder = m_save.File("EP3100070");
    const CString annotated = folder + "\\EP3100070.pdf";
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(annotated, "%PDF-1.4 the user's annotated copy"));
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    ASSERT_TRUE(ImportFileToFolder(pid, annotated, "My annotated copy"));
    ASSERT_TRUE(WaitUntil([&] { return Records() == 1; }, 10000));

    TypeNumber(m_hBox, "EP3100070");
    ASSERT_TRUE(WaitForRecord("EP3100070")) << m_folder.Log();
    FiledPdf("EP3100070", "EP3100070 (downloaded)");
    EXPECT_EQ(nullptr, ProgramMessageBox(pid)) << "nothing of the user's was renamed";
    EXPECT_EQ((std::vector<CString>{"ep3100070 (downloaded).pdf", "ep3100070.html", "ep3100070.pdf"}),
              FileNamesIn(folder));
    EXPECT_EQ("%PDF-1.4 the user's annotated copy", RawBytes(annotated));
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Shot("imported-file-and-download-beside-it.png", pid);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    IXMLDOMNodePtr imported = Project()->selectSingleNode(L"/Project/Documents/Document[@DocumentTitle='My annotated copy']");
    ASSERT_NE(nullptr, imported);
    CString path;
    GetXmlAttribute(imported->selectSingleNode(L"XMLCatalog/CatalogItem"), "FilePath", path);
    EXPECT_EQ(0, path.CompareNoCase(annotated)) << path.GetString();
    EXPECT_EQ("%PDF-1.4 the user's annotated copy", RawBytes(path));
    EXPECT_EQ(0u, RawBytes(FiledPdf("EP3100070", "EP3100070 (downloaded)")).find("%PDF-"));
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, again));
}
