// The real program, with the recipe it ships against the fixture server's imitation of OPS, as
// a user meets work on a document's folder while a download acts in it. The program holds the
// download at the moment the test asks for (services/TestHold.h: as a page image is written, or
// once the pages are merged and before the merged PDF has its name) until the test lets it go,
// so that the user's work comes exactly then:
// - the user saves EP3100140.pdf into the folder while the pages come and imports it: the
//   import is refused with a word, the user's file keeps its name and bytes, the download
//   writes its PDF beside it, and the import made once the download has ended names it;
// - the Add File To Folder dialog left open with the user's EP….pdf in it while the download of
//   that number sets the file aside and files its own PDF at its path: OK imports the user's
//   file where it lies now ("(kept)"), or, pressed while the download still holds the folder,
//   is refused with the keeper's word, which says where the file lies;
// - an import refused while the pages come, then a page fails and the download is tried again
//   (Retry Download, the automatic reattempt): the user's file keeps its name and bytes through
//   every attempt, the download files its PDF beside it;
// - Recover Database over the download folder while the download merges its pages passes over
//   that folder and says so: no record of a page, no folder of a page's name.
// After each a restart: every file of the user's under its name with its bytes, every record
// naming its own files, no document twice. The program shares its mutex and registry key with
// every other start of it, so CTest runs it alone.
#include "WorkspaceTest.h"

#include "FixtureServer.h"
#include "ProgramDownloadTest.h"
#include "TestHold.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

// The shipped store's NEW DOWNLOADS, and no record.
const char kNoRecords[] = "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders>"
                          "<Folder UID=\"1\" Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/>"
                          "</Folders><Shorts></Shorts><Documents></Documents></Project>";

const char kUsersBytes[] = "%PDF-1.4\n% the user's own EP3100140, annotated\n%%EOF\n";

CString Lower(CString text)
{
    return text.MakeLower();
}

class FolderKeeperProgramTest : public ShippedRecipeDownloadTest
{
protected:
    void SetUp() override
    {
        ShippedRecipeDownloadTest::SetUp();
        if (HasFatalFailure())
            return;
        m_folder.SetOption("RetryFailedDownloads", "0");
        WriteEnciphered(m_folder.File("Project.cfg"), kNoRecords);
    }
    void TearDown() override
    {
        LetGo(); // a download still held goes on
        ShippedRecipeDownloadTest::TearDown();
    }
    // Whether the download holds at its point now: it stays there until LetGo.
    bool WaitUntilHeld() const { return !WaitsHeld(120000).IsEmpty(); }

    std::vector<CString> RecordNames() const
    {
        std::vector<CString> names;
        for (IXMLDOMNodePtr record : SelectNodes(Project(), L"/Project/Documents/Document")) {
            CString name;
            GetXmlAttribute(record, "Name", name);
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The files the records name, lower case, sorted.
    std::vector<CString> NamedFiles() const
    {
        std::vector<CString> paths;
        for (IXMLDOMNodePtr item : SelectNodes(Project(), L"/Project/Documents/Document/XMLCatalog/CatalogItem")) {
            CString path;
            GetXmlAttribute(item, "FilePath", path);
            paths.push_back(path.MakeLower());
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // The names of the folders in the save folder, lower case, sorted.
    std::vector<CString> SavedFolders() const { return FolderNamesIn(m_save.Path()); }

    // Whether the program asks the fixture server for the page and waits for its answer now.
    static bool PageWaits(const CString& page)
    {
        for (const LoggedRequest& request : FixtureLog(page.Mid(1)))
            if (request.status == 0)
                return true;
        return false;
    }

    // File > Import File To Folder with the path and title typed into its dialog, which is left
    // open: the dialog (null when it never shows).
    HWND OpenImport(DWORD pid, const CString& path, const char* title)
    {
        PostMessageA(m_hMain, WM_COMMAND, ID_FILE_IMPORT_FILE_TO_FOLDER, 0);
        HWND hAdd = ShownWindow(pid, "Add File To Folder", 10000);
        if (!hAdd)
            return nullptr;
        SendMessageA(GetDlgItem(hAdd, IDC_ADD_FILE_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.GetString()));
        SendMessageA(GetDlgItem(hAdd, IDC_ADD_FILE_TITLE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
        return hAdd;
    }

    // What the library and the folder hold once the user's file was imported beside the
    // download of its number: the user's bytes at `users` (its path now), the download's PDF at
    // `downloaded`, two records, the import's naming `users`, no file named twice, every named
    // file there.
    void ExpectImportBesideDownload(const CString& users, const CString& downloaded)
    {
        EXPECT_EQ(kUsersBytes, RawBytes(users)) << users.GetString();
        EXPECT_EQ(0u, RawBytes(downloaded).find("%PDF-")) << downloaded.GetString();
        EXPECT_NE(kUsersBytes, RawBytes(downloaded));
        EXPECT_EQ(2, Records());
        const std::vector<CString> named = NamedFiles();
        EXPECT_EQ(1, std::count(named.begin(), named.end(), Lower(users))) << "the import names the user's file";
        EXPECT_EQ(1, std::count(named.begin(), named.end(), Lower(downloaded))) << "the download's PDF once";
        EXPECT_EQ(named.end(), std::adjacent_find(named.begin(), named.end())) << "no file named twice";
        for (const CString& path : named)
            EXPECT_TRUE(FileExists(path)) << path.GetString();
    }
};

} // namespace

// The user's EP….pdf lies in its folder; the user picks it in Add File To Folder ("My annotated
// copy") and leaves the dialog open while the download of the number sets it aside as
// "EP… (kept).pdf" and writes its own PDF at its path. OK:
// - once the download has filed its document: the import names the user's file where it lies
//   now, "(kept)", never the download's PDF;
// - at the moment the file has been set aside (the download holds there): the keeper's word,
//   not "No File", saying where the user's file lies; imported from there once the download
//   has ended.
TEST_F(FolderKeeperProgramTest, TheDialogLeftOpenWhileTheDownloadSetsTheFileAsideImportsTheUsersFile)
{
    struct Case
    {
        const char* what;
        const char* number;
        bool bOkWhileSetAside;  // OK while the download holds, the file just set aside
        const char* shot;
    };
    const Case cases[] = {
        {"OK once the download has filed", "EP3100142", false, "import-dialog-open-kept-box.png"},
        {"OK the moment the file is set aside", "EP3100143", true, "import-refused-file-set-aside.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number;
        const CString folder = m_save.Path() + "\\" + number;
        const CString users = folder + "\\" + number + ".pdf";
        const CString kept = folder + "\\" + number + " (kept).pdf";
        ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
        ASSERT_TRUE(WriteBytes(users, kUsersBytes));
        WriteEnciphered(m_folder.File("Project.cfg"), kNoRecords);
        // The dialog is opened while the download waits for the second page (the fixture server
        // holds it), before anything is set aside.
        const CString page = "/ops/3.2/rest-services/published-data/images/EP/" + number.Mid(2) + "/B1/fullimage.tiff";
        const CString word = "keeper-test-let-go-" + number;
        FixturePlan(page, "", 1);
        FixtureHold(page, word);
        TrashWatch trash(m_save.Path());
        Started run;
        if (c.bOkWhileSetAside)
            StartHeldUntilLetGo(run, kHoldSetAsideVariable, "*");
        else
            StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        TypeNumber(m_hBox, c.number);
        ASSERT_TRUE(WaitUntil([&] { return PageWaits(page); }, 60000)) << m_folder.Log();
        HWND hAdd = OpenImport(pid, users, "My annotated copy");
        ASSERT_NE(nullptr, hAdd);
        FixtureLetGo(word);

        if (c.bOkWhileSetAside) {
            ASSERT_TRUE(WaitUntilHeld()) << m_folder.Log();
            EXPECT_FALSE(FileExists(users)) << "the download holds with the file set aside";
            PressButton(hAdd, IDOK);
            const CString refusal = TakeSystemBox(pid, "Import File To Folder", 30000, c.shot);
            EXPECT_EQ(nullptr, SystemBox(pid, "ERROR : No File!", 500));
            EXPECT_NE(-1, refusal.Find("\"" + number + ".pdf\" was not imported yet. " + number +
                                       " is being downloaded into"))
                << refusal.GetString();
            EXPECT_NE(-1, refusal.Find("The download set your file aside: it lies in " + folder + " as \"" + number +
                                       " (kept).pdf\" now, with what it holds."))
                << refusal.GetString();
            EXPECT_EQ(0, Records());
            LetGo();
        }
        ASSERT_TRUE(WaitForRecord(c.number)) << m_folder.Log();
        const CString told = TakeSystemBox(pid, "Your Files Were Kept", 60000, c.bOkWhileSetAside ? nullptr : c.shot);
        EXPECT_NE(-1, told.Find(number + ".pdf is now \"" + number + " (kept).pdf\"")) << told.GetString();
        if (c.bOkWhileSetAside) {
            // The user imports the file where the word said it lies.
            ASSERT_TRUE(ImportFileToFolder(pid, kept, "My annotated copy"));
        } else {
            PressButton(hAdd, IDOK);
        }
        ASSERT_TRUE(WaitUntil([&] { return Records() == 2; }, 10000)) << m_folder.Log();
        const CString downloaded = FiledPdf(c.number);
        EXPECT_EQ(Lower(users), Lower(downloaded)) << "the download's PDF took the name";
        EXPECT_EQ(nullptr, SystemBox(pid, "Import File To Folder", 1000)) << "nothing refused";
        ExpectImportBesideDownload(kept, downloaded);
        if (!c.bOkWhileSetAside)
            Shot("import-kept-file-imported.png", pid);
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

        Started again;
        StartProgram(again);
        if (HasFatalFailure())
            return;
        ExpectImportBesideDownload(kept, downloaded);
        EXPECT_TRUE(ProgramFolder::Close(m_hMain, again));
        EXPECT_EQ(std::vector<CString>{}, trash.Added());
    }
}

// EP3100144 downloads; while its second page is on its way the user saves EP3100144.pdf into
// its folder and imports it: refused, "Your file keeps its name and what it holds meanwhile.".
// That page then fails (its answer broken off, every time the attempt asks), and the download
// is tried again: by Retry Download, or by the queue's own reattempt. Through every attempt the
// user's file keeps its name and bytes: the download files its PDF beside it, "(downloaded)",
// and tells of nothing set aside; imported once the download has ended, the file is its
// record's.
TEST_F(FolderKeeperProgramTest, ARefusedImportsFileKeepsItsNameThroughEveryAttemptOfTheDownload)
{
    struct Case
    {
        const char* what;
        const char* number;
        bool bRetryByHand;  // Retry Download; otherwise the queue's own reattempt
        const char* shot;
    };
    const Case cases[] = {
        {"Retry Download", "EP3100144", true, "import-refused-then-retried.png"},
        {"the automatic reattempt", "EP3100145", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number;
        const CString folder = m_save.Path() + "\\" + number;
        const CString users = folder + "\\" + number + ".pdf";
        WriteEnciphered(m_folder.File("Project.cfg"), kNoRecords);
        m_folder.SetOption("RetryFailedDownloads", c.bRetryByHand ? "0" : "1");
        m_folder.SetOption("WaitTimeBetweenAttempts", "1");
        m_folder.SetOption("NumberOfAttemptsBeforeFailure", "2");
        // The second page is held until the user's import is refused; then it breaks off every
        // time the attempt asks for it (22 times), and answers again afterwards.
        const CString page = "/ops/3.2/rest-services/published-data/images/EP/" + number.Mid(2) + "/B1/fullimage.tiff";
        const CString word = "keeper-test-let-go-" + number;
        FixturePlan(page, "", 1);
        FixturePlan(page, "after=" + word + "&fault=reset", 1);
        FixturePlan(page, "fault=reset", 21);
        TrashWatch trash(m_save.Path());
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        TypeNumber(m_hBox, c.number);
        ASSERT_TRUE(WaitUntil([&] { return PageWaits(page); }, 60000)) << m_folder.Log();

        ASSERT_TRUE(WriteBytes(users, kUsersBytes));
        ASSERT_TRUE(ImportFileToFolder(pid, users, "My annotated copy"));
        const CString refusal = TakeSystemBox(pid, "Import File To Folder", 30000);
        EXPECT_NE(-1, refusal.Find("Your file keeps its name and what it holds meanwhile.")) << refusal.GetString();
        FixtureLetGo(word);

        if (c.bRetryByHand) {
            ASSERT_TRUE(WaitUntil(
                [&] {
                    const int row = FindListRow(m_hQueue, 0, " " + number);
                    return row >= 0 && ListItemText(m_hQueue, row, 1).Find("Download Failed") == 0 &&
                           ListItemText(m_hQueue, row, 1).Find("Reattempting") < 0;
                },
                120000))
                << m_folder.Log();
            EXPECT_EQ(kUsersBytes, RawBytes(users)) << "after the failed attempt";
            SelectListRow(m_hQueue, FindListRow(m_hQueue, 0, " " + number));
            SendMessageA(GetParent(m_hQueue), WM_COMMAND, ID_DOWNLOAD_RETRY, 0);
        }
        ASSERT_TRUE(WaitForRecord(c.number, 120000)) << m_folder.Log();
        const CString downloaded = FiledPdf(c.number, (number + " (downloaded)").GetString());
        const size_t asked = FixtureLog(page.Mid(1)).size();
        std::printf("FIGURE %s: the page was asked for %u times\n", c.what, static_cast<unsigned>(asked));
        EXPECT_LE(24u, asked) << "a second attempt asked for the pages again";
        EXPECT_EQ(nullptr, SystemBox(pid, "Your Files Were Kept", 2000)) << "nothing of the user's was set aside";
        EXPECT_EQ(kUsersBytes, RawBytes(users));
        ASSERT_TRUE(ImportFileToFolder(pid, users, "My annotated copy"));
        ASSERT_TRUE(WaitUntil([&] { return Records() == 2; }, 10000)) << m_folder.Log();
        if (c.shot)
            Shot(c.shot, pid);
        auto check = [&] {
            ExpectImportBesideDownload(users, downloaded);
            const std::vector<CString> files = FileNamesIn(folder);
            EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const CString& name) { return name.Find("(kept") >= 0; }))
                << "nothing set aside";
        };
        check();
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

        Started again;
        StartProgram(again);
        if (HasFatalFailure())
            return;
        check();
        EXPECT_TRUE(ProgramFolder::Close(m_hMain, again));
        EXPECT_EQ(std::vector<CString>{}, trash.Added());
    }
}

// EP3100140 downloads; while its pages come the user saves EP3100140.pdf into its folder and
// imports it ("My annotated copy"). The import is refused with a word, and the file stays as
// it is: the download writes its PDF beside it, sets nothing aside and tells of nothing kept.
// Imported again once the download has ended, the file is its record's.
TEST_F(FolderKeeperProgramTest, AFileImportedWhileItsNumberDownloadsKeepsItsNameAndBytes)
{
    const CString folder = m_save.Path() + "\\EP3100140";
    const CString users = folder + "\\EP3100140.pdf";
    TrashWatch trash(m_save.Path());
    Started run;
    StartHeldUntilLetGo(run, kHoldPageImageVariable, "*");
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    TypeNumber(m_hBox, "EP3100140");
    ASSERT_TRUE(WaitUntilHeld()) << m_folder.Log();

    ASSERT_TRUE(WriteBytes(users, kUsersBytes));
    ASSERT_TRUE(ImportFileToFolder(pid, users, "My annotated copy"));
    const CString refusal = TakeSystemBox(pid, "Import File To Folder", 30000, "keeper-import-while-downloading.png");
    EXPECT_NE(-1, refusal.Find("\"EP3100140.pdf\" was not imported yet.")) << refusal.GetString();
    EXPECT_NE(-1, refusal.Find("EP3100140 is being downloaded into")) << refusal.GetString();
    EXPECT_NE(-1, refusal.Find("try again once its download has ended.")) << refusal.GetString();
    EXPECT_EQ(0, Records());

    LetGo();
    ASSERT_TRUE(WaitForRecord("EP3100140")) << m_folder.Log();
    const CString downloaded = FiledPdf("EP3100140", "EP3100140 (downloaded)");
    EXPECT_EQ(nullptr, SystemBox(pid, "Your Files Were Kept", 2000)) << "nothing of the user's was set aside";

    // Imported once the download has ended: the record names the user's file.
    ASSERT_TRUE(ImportFileToFolder(pid, users, "My annotated copy"));
    ASSERT_TRUE(WaitUntil([&] { return Records() == 2; }, 10000)) << m_folder.Log();
    auto check = [&] {
        EXPECT_EQ(kUsersBytes, RawBytes(users));
        const std::vector<CString> files = FileNamesIn(folder);
        EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const CString& name) { return name.Find("(kept") >= 0; }))
            << "nothing set aside";
        EXPECT_EQ(0u, RawBytes(downloaded).find("%PDF-"));
        EXPECT_EQ(2, Records());
        const std::vector<CString> named = NamedFiles();
        EXPECT_EQ(1, std::count(named.begin(), named.end(), Lower(users))) << "the import names the user's file";
        EXPECT_EQ(1, std::count(named.begin(), named.end(), Lower(downloaded)));
        for (const CString& path : named)
            EXPECT_TRUE(FileExists(path)) << path.GetString();
    };
    check();
    Shot("keeper-import-after-download.png", pid);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    check();
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// EP3100141 downloads; once its pages are converted, and before they are merged, Recover
// Database is given the download folder: the folder is passed over and the summary says so, no
// record is made of a page and no folder of a page's name appears. The download then files the
// document once; Recover Database afterwards finds it in the library.
TEST_F(FolderKeeperProgramTest, RecoverDatabaseWhileADownloadMergesPassesItsFolderOver)
{
    Started run;
    StartHeldUntilLetGo(run, kHoldMergeVariable, "*");
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    TypeNumber(m_hBox, "EP3100141");
    ASSERT_TRUE(WaitUntilHeld()) << m_folder.Log();
    const std::vector<CString> during = FileNamesIn(m_save.Path() + "\\EP3100141");
    EXPECT_TRUE(std::any_of(during.begin(), during.end(), [](const CString& name) { return name.Find("_") > 0; }))
        << "the page PDFs lie in the folder";

    EXPECT_EQ(CString("0 documents recovered, 0 already in the library; 1 folder that a download or other work of "
                      "Zentrova was using was passed over: recover again once that work has ended (the progress log "
                      "names it)."),
              RecoverDatabase(pid, m_save.Path(), "keeper-recover-while-merging.png"));
    EXPECT_EQ(0, Records());
    EXPECT_EQ(std::vector<CString>{"ep3100141"}, SavedFolders());
    EXPECT_NE(std::string::npos, m_folder.Log().find("EP3100141 is being downloaded into"));

    LetGo();
    ASSERT_TRUE(WaitForRecord("EP3100141")) << m_folder.Log();
    FiledPdf("EP3100141");
    EXPECT_EQ(CString("0 documents recovered, 1 already in the library."),
              RecoverDatabase(pid, m_save.Path(), "keeper-recover-after-download.png"));
    auto check = [&] {
        EXPECT_EQ(std::vector<CString>{"EP3100141"}, RecordNames());
        EXPECT_EQ(std::vector<CString>{"ep3100141"}, SavedFolders());
        for (const CString& path : NamedFiles())
            EXPECT_TRUE(FileExists(path)) << path.GetString();
    };
    check();
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    check();
    Shot("keeper-recover-after-restart.png");
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, again));
}
