// The real program's Recover Database over folders holding the names the program writes, as a
// user meets them, with the recipe it ships against the fixture server's imitation of OPS: an
// old library whose folders hold files of the user's a download set aside ("(kept)"), a
// download's file and recovered copies: no document and no folder bears a marked name, and
// each document is filed with its own files; the download folder itself, once its records
// are gone, where a download lay beside an imported file of the user's and recovered copies
// beside the user's files: each record names the program's own files where they lie, the
// user's stay theirs, and Download Entire Patent on such a record keeps the user's PDF. After
// each a restart: every file of the user's under its name with its bytes (or named in the box
// that told of it), every record naming its own bytes, nothing in the Recycle Bin. The program
// shares its mutex and registry key with every other start of it, so CTest runs it alone.
#include "WorkspaceTest.h"

#include "ProgramDownloadTest.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

// The shipped store's NEW DOWNLOADS, and no record: a library whose records are gone.
const char kNoRecords[] = "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders>"
                          "<Folder UID=\"1\" Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/>"
                          "</Folders><Shorts></Shorts><Documents></Documents></Project>";

std::string UsersBytes(const CString& what)
{
    return std::string("%PDF-1.4\n% the user's own ") + what.GetString() + ", annotated\n%%EOF\n";
}

// Files and their bytes, to be written and found again.
using Files = std::map<CString, std::string>;

void WriteFiles(const Files& files)
{
    for (const auto& file : files) {
        const CString folder = file.first.Left(file.first.ReverseFind('\\'));
        CreateDirectoryA(folder, nullptr);
        ASSERT_TRUE(WriteBytes(file.first, file.second)) << file.first.GetString();
    }
}

CString Lower(CString text)
{
    return text.MakeLower();
}

void ExpectFiles(const Files& files)
{
    for (const auto& file : files)
        EXPECT_EQ(file.second, RawBytes(file.first)) << file.first.GetString();
}

class RecoverNamesProgramTest : public ShippedRecipeDownloadTest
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

    // The rows of NEW DOWNLOADS, sorted: number and title.
    std::vector<CString> NewDownloadsRows()
    {
        std::vector<CString> rows = FolderRows("NEW DOWNLOADS");
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The names of the records, sorted.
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
    // The files the record of that name names, in its order.
    std::vector<CString> RecordFiles(const char* name) const
    {
        std::vector<CString> paths;
        IXMLDOMNodePtr record = Record(name);
        if (!record) {
            ADD_FAILURE() << "no record " << name;
            return paths;
        }
        for (IXMLDOMNodePtr item : SelectNodes(record, L"XMLCatalog/CatalogItem")) {
            CString path;
            GetXmlAttribute(item, "FilePath", path);
            paths.push_back(path);
        }
        return paths;
    }
    // Every record names files that are there, with the size it says, and none of them is one
    // of those given.
    void ExpectRecordsNameTheirOwnFiles(const std::vector<CString>& notNamed) const
    {
        for (IXMLDOMNodePtr item : SelectNodes(Project(), L"/Project/Documents/Document/XMLCatalog/CatalogItem")) {
            CString path, size;
            GetXmlAttribute(item, "FilePath", path);
            GetXmlAttribute(item, "FileSize", size);
            EXPECT_TRUE(FileExists(path)) << path.GetString();
            if (!size.IsEmpty() && size != "0") {
                EXPECT_EQ(std::string(size.GetString()), std::to_string(RawBytes(path).size())) << path.GetString();
            }
            for (const CString& other : notNamed)
                EXPECT_NE(0, path.CompareNoCase(other)) << "a record names the user's " << other.GetString();
        }
    }
};

} // namespace

// An old library folder: EP3100191 holds only a file of the user's that a download set aside;
// EP3100192 such a file beside the download's; EP3100193 a download's file written beside a
// file a record named, which is gone; EP3100194 the user's PDF with Recover Database's copies
// beside it. No document and no folder is named "EP3100191 (kept)" or the like: EP3100191 is
// passed over, and told; the others are filed with their own files, copied into the download
// folder under their documents' names; the old folder stays as it was.
TEST_F(RecoverNamesProgramTest, TheNamesTheProgramWritesAreNeverDocumentsOfTheirOwn)
{
    TempDir old;
    const CString o = old.Path() + "\\";
    const std::string downloaded = "%PDF-1.4\n% the download of EP3100193\n%%EOF\n";
    const std::string recoveredPdf = "%PDF-1.4\n% the recovered copy of EP3100194\n%%EOF\n";
    const std::string recoveredPage = "<html><body><font size=\"+1\">Recovered copy of EP3100194</font></body></html>";
    const std::string plainPdf = "%PDF-1.4\n% the download of EP3100192\n%%EOF\n";
    const std::string plainPage = "<html><body><font size=\"+1\">Download of EP3100192</font></body></html>";
    const Files oldFiles = {
        {o + "EP3100191\\EP3100191 (kept).pdf", UsersBytes("EP3100191 (kept)")},
        {o + "EP3100192\\EP3100192 (kept).pdf", UsersBytes("EP3100192 (kept)")},
        {o + "EP3100192\\EP3100192.pdf", plainPdf},
        {o + "EP3100192\\EP3100192.html", plainPage},
        {o + "EP3100193\\EP3100193 (downloaded).pdf", downloaded},
        {o + "EP3100193\\notes.txt", "the user's notes"},
        {o + "EP3100194\\EP3100194.pdf", UsersBytes("EP3100194")},
        {o + "EP3100194\\EP3100194 (recovered).pdf", recoveredPdf},
        {o + "EP3100194\\EP3100194 (recovered).html", recoveredPage},
    };
    WriteFiles(oldFiles);
    if (HasFatalFailure())
        return;
    TrashWatch trash(m_save.Path()), oldTrash(old.Path());
    const CString s = m_save.Path() + "\\";
    const Files recovered = {
        {s + "EP3100192\\EP3100192.pdf", plainPdf},
        {s + "EP3100192\\EP3100192.html", plainPage},
        {s + "EP3100193\\EP3100193.pdf", downloaded},
        {s + "EP3100194\\EP3100194.pdf", recoveredPdf},
        {s + "EP3100194\\EP3100194.html", recoveredPage},
    };
    auto check = [&] {
        ExpectFiles(oldFiles);
        ExpectFiles(recovered);
        EXPECT_EQ((std::vector<CString>{"ep3100192", "ep3100193", "ep3100194"}), FolderNamesIn(m_save.Path()))
            << "no folder of a marked name, none for EP3100191";
        EXPECT_EQ((std::vector<CString>{"ep3100192.html", "ep3100192.pdf"}), FileNamesIn(s + "EP3100192"));
        EXPECT_EQ(std::vector<CString>{"ep3100193.pdf"}, FileNamesIn(s + "EP3100193"));
        EXPECT_EQ((std::vector<CString>{"ep3100194.html", "ep3100194.pdf"}), FileNamesIn(s + "EP3100194"));
        EXPECT_EQ((std::vector<CString>{"EP3100192", "EP3100193", "EP3100194"}), RecordNames());
        EXPECT_EQ((std::vector<CString>{s + "EP3100192\\EP3100192.pdf", s + "EP3100192\\EP3100192.html"}),
                  RecordFiles("EP3100192"));
        EXPECT_EQ(std::vector<CString>{s + "EP3100193\\EP3100193.pdf"}, RecordFiles("EP3100193"));
        EXPECT_EQ((std::vector<CString>{s + "EP3100194\\EP3100194.pdf", s + "EP3100194\\EP3100194.html"}),
                  RecordFiles("EP3100194"));
        ExpectRecordsNameTheirOwnFiles({});
        EXPECT_EQ((std::vector<CString>{"EP3100192 Download of EP3100192", "EP3100193 N/A",
                                        "EP3100194 Recovered copy of EP3100194"}),
                  NewDownloadsRows());
    };

    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(CString("3 documents recovered, 0 already in the library; 1 folder holding no document, only files of "
                      "yours that a download set aside under a \"(kept)\" name, was passed over."),
              RecoverDatabase(run.pi.dwProcessId, old.Path(), "recover-names-old-library.png"));
    check();
    const std::string log = m_folder.Log();
    for (const char* file : {"EP3100191\\EP3100191 (kept).pdf", "EP3100192\\EP3100192 (kept).pdf"})
        EXPECT_NE(std::string::npos, log.find(std::string((o + file).GetString()) +
                                              " is a file of the user's that a download set aside"))
            << file;
    EXPECT_NE(std::string::npos,
              log.find(std::string((o + "EP3100194\\EP3100194.pdf").GetString()) + " stays the user's"));
    Shot("recover-names-old-library-list.png");
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

    Started again;
    StartProgram(again);
    if (HasFatalFailure())
        return;
    check();
    Shot("recover-names-old-library-after-restart.png");
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, again));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    EXPECT_EQ(std::vector<CString>{}, oldTrash.Added());
}

// The download folder as a user's library leaves it: the user's annotated EP3100088.pdf
// imported with Import File To Folder and the number typed, so that the download lies beside
// it as "EP3100088 (downloaded).pdf" with its EP3100088.html and the user's notes; the user's
// EP3100089.pdf and .html with Recover Database's copies of an old download beside them. Then
// the records are gone (Project.cfg of no record) and Recover Database is given the download
// folder itself: each record names the program's own files where they lie, and the user's
// files stay theirs, named by no record, copied nowhere. Download Entire Patent on EP3100088
// removes only the record's files: the user's PDF is set aside under a name that says so, and
// the box says where. Nothing goes to the Recycle Bin.
TEST_F(RecoverNamesProgramTest, TheDownloadFolderRecoveredIntoItselfKeepsTheUsersFilesTheirs)
{
    const CString s = m_save.Path() + "\\";
    const CString folder88 = s + "EP3100088", folder89 = s + "EP3100089";
    const CString annotated = folder88 + "\\EP3100088.pdf";
    const Files users = {
        {annotated, UsersBytes("EP3100088")},
        {folder88 + "\\notes.txt", "the user's notes on EP3100088"},
        {folder89 + "\\EP3100089.pdf", UsersBytes("EP3100089")},
        {folder89 + "\\EP3100089.html", "<html><body>the user's own page of EP3100089</body></html>"},
    };
    WriteFiles(users);
    TempDir old;
    const std::string oldPdf = "%PDF-1.4\n% the old copy of EP3100089\n%%EOF\n";
    const std::string oldPage = "<html><body><font size=\"+1\">Old copy of EP3100089</font></body></html>";
    WriteFiles({{old.File("EP3100089\\EP3100089.pdf"), oldPdf}, {old.File("EP3100089\\EP3100089.html"), oldPage}});
    if (HasFatalFailure())
        return;
    TrashWatch trash(m_save.Path());

    // The library as the user made it.
    Started first;
    StartProgram(first);
    if (HasFatalFailure())
        return;
    const DWORD firstPid = first.pi.dwProcessId;
    ASSERT_TRUE(ImportFileToFolder(firstPid, annotated, "My annotated copy"));
    ASSERT_TRUE(WaitUntil([&] { return Records() == 1; }, 10000));
    TypeNumber(m_hBox, "EP3100088");
    ASSERT_TRUE(WaitForRecord("EP3100088")) << m_folder.Log();
    const CString downloadedPdf = FiledPdf("EP3100088", "EP3100088 (downloaded)");
    const std::string downloadBytes = RawBytes(downloadedPdf), pageBytes = RawBytes(folder88 + "\\EP3100088.html");
    ASSERT_EQ(0u, downloadBytes.find("%PDF-"));
    ASSERT_FALSE(pageBytes.empty());
    EXPECT_NE(CString(), RecoverDatabase(firstPid, old.Path(), "recover-names-beside-users-first.png"));
    ASSERT_TRUE(WaitForRecord("EP3100089"));
    EXPECT_EQ((std::vector<CString>{folder89 + "\\EP3100089 (recovered).pdf", folder89 + "\\EP3100089 (recovered).html"}),
              RecordFiles("EP3100089"));
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, first));
    ExpectFiles(users);

    // The records are gone; Recover Database over the download folder itself.
    WriteEnciphered(m_folder.File("Project.cfg"), kNoRecords);
    const std::vector<CString> usersPaths = {annotated, folder89 + "\\EP3100089.pdf", folder89 + "\\EP3100089.html"};
    auto recoveredInPlace = [&] {
        ExpectFiles(users);
        EXPECT_EQ((std::vector<CString>{"ep3100088 (downloaded).pdf", "ep3100088.html", "ep3100088.pdf", "notes.txt"}),
                  FileNamesIn(folder88));
        EXPECT_EQ((std::vector<CString>{"ep3100089 (recovered).html", "ep3100089 (recovered).pdf", "ep3100089.html",
                                        "ep3100089.pdf"}),
                  FileNamesIn(folder89));
        EXPECT_EQ((std::vector<CString>{"ep3100088", "ep3100089"}), FolderNamesIn(m_save.Path()));
        EXPECT_EQ((std::vector<CString>{"EP3100088", "EP3100089"}), RecordNames());
        EXPECT_EQ((std::vector<CString>{downloadedPdf, folder88 + "\\EP3100088.html"}), RecordFiles("EP3100088"));
        EXPECT_EQ((std::vector<CString>{folder89 + "\\EP3100089 (recovered).pdf",
                                        folder89 + "\\EP3100089 (recovered).html"}),
                  RecordFiles("EP3100089"));
        EXPECT_EQ(downloadBytes, RawBytes(downloadedPdf));
        EXPECT_EQ(oldPdf, RawBytes(folder89 + "\\EP3100089 (recovered).pdf"));
        ExpectRecordsNameTheirOwnFiles(usersPaths);
    };
    Started second;
    StartProgram(second);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(CString("2 documents recovered, 0 already in the library."),
              RecoverDatabase(second.pi.dwProcessId, m_save.Path(), "recover-names-download-folder.png"));
    recoveredInPlace();
    const std::string log = m_folder.Log();
    for (const CString& file : {annotated, folder89 + "\\EP3100089.pdf", folder89 + "\\EP3100089.html"})
        EXPECT_NE(std::string::npos, log.find(std::string(file.GetString()) + " stays the user's")) << file.GetString();
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, second));

    Started third;
    StartProgram(third);
    if (HasFatalFailure())
        return;
    recoveredInPlace();
    Shot("recover-names-download-folder-after-restart.png");

    // Download Entire Patent on the recovered EP3100088: the record's own files go; the
    // user's PDF, in the way of the download's name, is set aside and told, never removed.
    const DWORD pid = third.pi.dwProcessId;
    ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
    Sleep(300);
    const int row = FindListRow(m_hList, 1, "EP3100088");
    ASSERT_GE(row, 0);
    SelectListRow(m_hList, row);
    PostMessageA(m_hMain, WM_COMMAND, ID_PATENTS_DOWNLOAD_ENTIRE, 0);
    HWND hKept = ShownWindow(pid, "Your Files Were Kept", 60000);
    ASSERT_NE(nullptr, hKept) << m_folder.Log();
    EXPECT_EQ("The download of EP3100088 did not write over a file of yours in " + folder88 +
                  "\\ that had the name of one of its files. Yours was renamed and lies in the same folder:\n\n"
                  "EP3100088.pdf is now \"EP3100088 (kept).pdf\"\n",
              MessageBoxText(hKept));
    Shot("recover-names-download-entire-kept.png");
    PressButton(hKept, IDOK);
    const CString keptPath = folder88 + "\\EP3100088 (kept).pdf";
    auto afterDownload = [&] {
        EXPECT_EQ(UsersBytes("EP3100088"), RawBytes(keptPath));
        EXPECT_EQ("the user's notes on EP3100088", RawBytes(folder88 + "\\notes.txt"));
        EXPECT_EQ((std::vector<CString>{"ep3100088 (kept).pdf", "ep3100088.html", "ep3100088.pdf", "notes.txt"}),
                  FileNamesIn(folder88));
        // The download names its files in its folder as it spells it (in lower case).
        std::vector<CString> named;
        for (const CString& path : RecordFiles("EP3100088"))
            named.push_back(Lower(path));
        std::sort(named.begin(), named.end());
        EXPECT_EQ((std::vector<CString>{Lower(folder88 + "\\EP3100088.html"), Lower(folder88 + "\\EP3100088.pdf")}),
                  named);
        EXPECT_EQ(0u, RawBytes(folder88 + "\\EP3100088.pdf").find("%PDF-"));
        EXPECT_GT(RawBytes(folder88 + "\\EP3100088.pdf").size(), 1000u);
        ExpectFiles({{folder89 + "\\EP3100089.pdf", UsersBytes("EP3100089")},
                     {folder89 + "\\EP3100089.html", users.at(folder89 + "\\EP3100089.html")}});
        ExpectRecordsNameTheirOwnFiles({keptPath, folder89 + "\\EP3100089.pdf", folder89 + "\\EP3100089.html"});
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<CString> files = Record("EP3100088") ? RecordFiles("EP3100088") : std::vector<CString>();
            return std::any_of(files.begin(), files.end(), [&](const CString& path) {
                return path.CompareNoCase(folder88 + "\\EP3100088.pdf") == 0;
            });
        },
        60000, 200))
        << m_folder.Log();
    afterDownload();
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, third));

    Started fourth;
    StartProgram(fourth);
    if (HasFatalFailure())
        return;
    afterDownload();
    Shot("recover-names-after-download-entire-restart.png");
    EXPECT_TRUE(ProgramFolder::Close(m_hMain, fourth));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}
