// The real program, with the recipe it ships against the fixture server's imitation of OPS, as
// a user meets work on a document's folder while a download acts in it. The program holds the
// download at the moment the test asks for (services/TestHold.h: as a page image is written, or
// once the pages are merged and before the merged PDF has its name) until the test lets it go,
// so that the user's work comes exactly then:
// - the user saves EP3100140.pdf into the folder while the pages come and imports it: the
//   import is refused with a word, the user's file keeps its name and bytes, the download
//   writes its PDF beside it, and the import made once the download has ended names it;
// - Recover Database over the download folder while the download merges its pages passes over
//   that folder and says so: no record of a page, no folder of a page's name.
// After each a restart: every file of the user's under its name with its bytes, every record
// naming its own files, no document twice. The program shares its mutex and registry key with
// every other start of it, so CTest runs it alone.
#include "WorkspaceTest.h"

#include "ProgramDownloadTest.h"
#include "TestHold.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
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
};

CString Lower(CString text)
{
    return text.MakeLower();
}

} // namespace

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
