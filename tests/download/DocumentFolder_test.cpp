// The folder of a document's download: which names only a download gives, the names files are
// set aside under, and a folder that holds the user's files beside the library's, made,
// cleared of leftovers, written into and given up by the rules of CDocumentFolder; the files
// of the project's records there.
#include "DocumentFolder.h"

#include "TestSupport.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testsupport;

namespace {

TEST(DocumentFolderNames, OnlyTheNamesADownloadGivesAreWorkFiles)
{
    const struct
    {
        const char* name;
        bool work;
    } cases[] = {
        {"1234_1_0.TIFF", true},      // a page as fetched, named by its OutputType
        {"1234_12_7.pdf", true},      // its page PDF
        {"1234_1_0TT.pdf", true},     // its first-pages copy
        {"88_Document0.HTML", true},  // a WriteDocument file
        {"zpm1A.tmp", true},          // the merge's temporary file
        {"ZPMFFFF.TMP", true},
        {"0_1_0.pdf", true},
        {"notes.txt", false},
        {"annotated.pdf", false},
        {"EP3100150.pdf", false},
        {"2020_01_15.pdf", false},    // "%d" writes no leading zero
        {"01234_1_0.pdf", false},
        {"1234_1.pdf", false},
        {"1234_1_0", false},
        {"1234_1_0.", false},
        {"1234_1_0.pdf.bak", false},
        {"1234_1_0 (kept).pdf", false},
        {"a1234_1_0.pdf", false},
        {"1234_Document.html", false},
        {"zpm.tmp", false},
        {"zpm12345.tmp", false},
        {"zpmXYZ.tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.work, IsDownloadWorkFileName(c.name)) << c.name;
}

TEST(DocumentFolderNames, KeptNamesSayWhatTheFileIs)
{
    EXPECT_EQ(CString("EP3100150 (kept).pdf"), KeptFileName("EP3100150.pdf", 1));
    EXPECT_EQ(CString("EP3100150 (kept 2).pdf"), KeptFileName("EP3100150.pdf", 2));
    EXPECT_EQ(CString("notes (kept)"), KeptFileName("notes", 1));
    EXPECT_EQ(CString(".profile (kept)"), KeptFileName(".profile", 1));
    EXPECT_EQ(CString("a.b (kept).c"), KeptFileName("a.b.c", 1));

    EXPECT_EQ(CString("The download of EP3100150 did not write over 2 files of yours in C:\\Patent Downloads\\EP3100150\\ "
                      "that had the names of its files. They were renamed and lie in the same folder:\n\n"
                      "EP3100150.pdf is now \"EP3100150 (kept).pdf\"\n"
                      "EP3100150.html is now \"EP3100150 (kept 2).html\"\n"),
              KeptFilesText("EP3100150", {{"C:\\Patent Downloads\\EP3100150\\EP3100150.pdf", "EP3100150 (kept).pdf"},
                                          {"C:\\Patent Downloads\\EP3100150\\EP3100150.html", "EP3100150 (kept 2).html"}}));
    EXPECT_EQ(CString("The download of EP3100150 did not write over a file of yours in C:\\Patent Downloads\\EP3100150\\ "
                      "that had the name of one of its files. Yours was renamed and lies in the same folder:\n\n"
                      "EP3100150.pdf is now \"EP3100150 (kept).pdf\"\n"),
              KeptFilesText("EP3100150", {{"C:\\Patent Downloads\\EP3100150\\EP3100150.pdf", "EP3100150 (kept).pdf"}}));
    EXPECT_EQ(CString(), KeptFilesText("EP3100150", {}));
}

class DocumentFolderTest : public testing::Test
{
protected:
    CString File(const char* name) const { return m_folder + "\\" + name; }
    std::string Bytes(const char* name) const
    {
        std::string bytes;
        return ReadBytes(File(name), bytes) ? bytes : std::string("<missing>");
    }

    TempDir m_dir;
    const CString m_folder = m_dir.File("EP3100150");
    CDocumentFolder m_documentFolder;
};

// A folder the download makes goes again when the download files nothing, unless something
// was put into it meanwhile; a folder that was there before stays, empty or not.
TEST_F(DocumentFolderTest, OnlyAFolderTheDownloadMadeGoesAndOnlyWhenEmpty)
{
    m_documentFolder.Prepare(m_folder, true);
    EXPECT_TRUE(m_documentFolder.MadeFolder());
    ASSERT_TRUE(WriteBytes(File("later.txt"), "put in while it waited"));
    m_documentFolder.RemoveIfMade();
    EXPECT_EQ("put in while it waited", Bytes("later.txt"));

    // The next attempt finds the folder the download made, and still may remove it.
    m_documentFolder.Prepare(m_folder, true);
    EXPECT_TRUE(m_documentFolder.MadeFolder());
    ASSERT_TRUE(DeleteFileA(File("later.txt")));
    m_documentFolder.RemoveIfMade();
    EXPECT_FALSE(FileExists(m_folder));

    // The user's own empty folder of the number.
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    CDocumentFolder other;
    other.Prepare(m_folder, true);
    EXPECT_FALSE(other.MadeFolder());
    other.RemoveIfMade();
    EXPECT_TRUE(FileExists(m_folder));
}

TEST_F(DocumentFolderTest, LeftoversOfEarlierDownloadsGoAndEverythingElseStays)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(CreateDirectoryA(File("drafts"), nullptr));
    const char* users[] = {"notes.txt", "annotated.pdf", "EP3100150.pdf", "2020_01_15.pdf", "drafts\\1234_1_0.pdf"};
    for (const char* name : users)
        ASSERT_TRUE(WriteBytes(File(name), std::string("the user's ") + name));
    for (const char* name : {"1234_1_0.tiff", "1234_2_1TT.pdf", "1234_Document0.html", "zpm3F.tmp", "77_1_0.pdf"})
        ASSERT_TRUE(WriteBytes(File(name), "left by a download"));

    // A record names one of them: it is the library's and stays.
    m_documentFolder.SetRecordFiles({"77_1_0.PDF"});
    m_documentFolder.Prepare(m_folder, true);
    EXPECT_FALSE(m_documentFolder.MadeFolder());
    EXPECT_EQ((std::vector<CString>{"2020_01_15.pdf", "77_1_0.pdf", "annotated.pdf", "ep3100150.pdf", "notes.txt"}),
              FileNamesIn(m_folder));
    for (const char* name : users)
        EXPECT_EQ(std::string("the user's ") + name, Bytes(name));

    // Without clearing (the report thread's folders), nothing goes.
    ASSERT_TRUE(WriteBytes(File("1234_1_0.tiff"), "left by a download"));
    CDocumentFolder report;
    report.Prepare(m_folder, false);
    EXPECT_TRUE(FileExists(File("1234_1_0.tiff")));
}

// A file in the way of one the download writes: set aside under a free kept name, and put
// back when the download files nothing; one a record names is the library's, written over.
TEST_F(DocumentFolderTest, AFileInTheWayIsSetAsideAndPutBackAfterAFailure)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's own PDF"));
    ASSERT_TRUE(WriteBytes(File("EP3100150 (kept).pdf"), "kept by an earlier download"));
    ASSERT_TRUE(WriteBytes(File("EP3100150.html"), "the library's"));
    m_documentFolder.SetRecordFiles({"EP3100150.html"});
    m_documentFolder.Prepare(m_folder, true);

    EXPECT_TRUE(m_documentFolder.MakeRoom(File("EP3100150.pdf")));
    EXPECT_TRUE(m_documentFolder.MakeRoom(File("EP3100150.html")));
    EXPECT_TRUE(m_documentFolder.MakeRoom(File("absent.txt")));
    ASSERT_EQ(1u, m_documentFolder.Kept().size());
    EXPECT_EQ(File("EP3100150.pdf"), m_documentFolder.Kept()[0].strPath);
    EXPECT_EQ(CString("EP3100150 (kept 2).pdf"), m_documentFolder.Kept()[0].strKeptName);
    EXPECT_EQ("the user's own PDF", Bytes("EP3100150 (kept 2).pdf"));
    EXPECT_EQ("kept by an earlier download", Bytes("EP3100150 (kept).pdf"));
    EXPECT_EQ("the library's", Bytes("EP3100150.html"));
    EXPECT_FALSE(FileExists(File("EP3100150.pdf")));

    // The download's own file still lies there: the user's keeps its new name.
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "downloaded"));
    m_documentFolder.PutBackKept();
    EXPECT_EQ(1u, m_documentFolder.Kept().size());
    ASSERT_TRUE(DeleteFileA(File("EP3100150.pdf")));
    m_documentFolder.PutBackKept();
    EXPECT_TRUE(m_documentFolder.Kept().empty());
    EXPECT_EQ("the user's own PDF", Bytes("EP3100150.pdf"));
    EXPECT_FALSE(FileExists(File("EP3100150 (kept 2).pdf")));

    // The next attempt begins with nothing set aside.
    EXPECT_TRUE(m_documentFolder.MakeRoom(File("EP3100150.pdf")));
    m_documentFolder.Prepare(m_folder, true);
    EXPECT_TRUE(m_documentFolder.Kept().empty());
}

TEST(RecordFiles, TheFilesOfTheProjectsRecordsInTheFolder)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        IXMLDOMDocument2Ptr project = CreateDomDocument();
        auto record = [](const char* uid, std::vector<const char*> paths) {
            CString items;
            for (const char* path : paths)
                items += CString("<CatalogItem FilePath=\"") + path + "\"/>";
            return CString("<Document UID=\"") + uid + "\"><XMLCatalog>" + items + "</XMLCatalog></Document>";
        };
        const CString xml = "<Project><Documents>" +
                            record("DOCUIDEP3100150", {"c:\\patent downloads\\ep3100150\\EP3100150.pdf",
                                                       "C:/Patent Downloads/EP3100150/EP3100150.html"}) +
                            record("DOCUIDEP31001501", {"C:\\Patent Downloads\\EP31001501\\EP31001501.pdf"}) +
                            record("DOCUIDEP3100151", {"C:\\Patent Downloads\\EP3100150\\sub\\EP3100151.pdf",
                                                       "D:\\Elsewhere\\EP3100150\\other.pdf"}) +
                            record("AOF12", {"C:\\Patent Downloads\\EP3100150\\imported.pdf"}) +
                            "</Documents></Project>";
        ASSERT_EQ(VARIANT_TRUE, project->loadXML(_bstr_t(xml)));
        EXPECT_EQ((std::vector<CString>{"EP3100150.pdf", "EP3100150.html"}),
                  RecordFilesIn(project, "C:\\Patent Downloads\\EP3100150"));
        EXPECT_TRUE(RecordFilesIn(nullptr, "C:\\Patent Downloads\\EP3100150").empty());
    }
    CoUninitialize();
}

} // namespace
