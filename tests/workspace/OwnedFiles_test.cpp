// Which files a record of the library may remove: the folder names that stand for a
// document, the paths of every form that do or do not lead into the record's own folder
// (resolved by the file system, under Wine: short names, "..", "/", trailing dots, another
// drive letter, "\\?\", a link made on the Linux side), the removal of a record's files with
// the files left in place, and the message that names them.
#include "OwnedFiles.h"

#include "PathForms.h"
#include "TestSupport.h"
#include "TextHelpers.h"
#include "WizardTestSupport.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

using namespace testsupport;
using namespace workspacetest;

TEST(OwnedFiles, AFolderIsNamedForItsDocumentAsTheDownloadNamesIt)
{
    struct Case { const char* folder; const char* record; bool named; };
    const Case cases[] = {
        {"EP2400812A1", "EP2400812A1", true},
        {"ep2400812a1", "EP2400812A1", true},
        {"EP2400812A1", "EP2400812", true},    // a recovered record, named after its PDF
        {"EP2400812", "EP2400812A1", true},    // a folder without the kind code
        {"US1234567", "US1234567", true},
        {"FWUS1234567", "1234567", true},      // a file wrapper's folder
        {"FW1234567", "1234567", true},
        {"PCTUS99123456", "PCT/US99/123456", true},
        {"WO03123456A1", "WO03123456A1", true},
        {"EP2400812B1", "EP2400812A1", false}, // another publication of the number
        {"XEP2400812A1", "EP2400812A1", false},
        {"EP2400812A1X", "EP2400812A1", false},
        {"EP24008", "EP2400812A1", false},
        {"canary", "EP2400812A1", false},
        {"windows", "WINDOWS", false},         // a name without a digit names no document
        {"Papers", "Papers", false},
        {"EP2400812A1", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.named, IsNamedForDocument(c.folder, c.record)) << c.folder << " / " << c.record;
}

namespace {

// A download folder holding the record EP1234567's own folder, a folder the user keeps
// beside it, and a link on the Linux side named for another document that leads into the
// user's folder.
class OwnedFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        m_downloads = m_base.Path() + "\\Patent Downloads";
        m_own = m_downloads + "\\EP1234567";
        m_user = m_base.Path() + "\\canary";
        for (const CString& folder : {m_downloads, m_own, m_user})
            ASSERT_TRUE(::CreateDirectoryA(folder, nullptr)) << folder.GetString();
        for (const CString& file : {Own(), Canary(), m_downloads + "\\loose.txt"})
            ASSERT_TRUE(WriteBytes(file, "bytes")) << file.GetString();
        m_link.reset(new UnixLink(m_downloads + "\\EP7654321", m_user));
    }
    void TearDown() override
    {
        m_link.reset(); // before the folders, whose removal would follow it
        ::CoUninitialize();
    }

    CString Own() const { return m_own + "\\EP1234567.pdf"; }
    CString Canary() const { return m_user + "\\keep.txt"; }

    TempDir m_base;
    CString m_downloads, m_own, m_user;
    std::unique_ptr<UnixLink> m_link;
};

} // namespace

TEST_F(OwnedFilesTest, OnlyAFileInTheRecordsOwnFolderIsItsWhateverFormItsPathTakes)
{
    CString lower = Own();
    lower.MakeLower();
    CString slashes = Own();
    slashes.Replace('\\', '/');
    struct Case { const char* what; CString record; CString path; bool owned; };
    const Case cases[] = {
        {"as filed", "EP1234567", Own(), true},
        {"lower case", "EP1234567", lower, true},
        {"forward slashes", "EP1234567", slashes, true},
        {"short names", "EP1234567", ShortPathOf(Own()), true},
        {"a trailing dot", "EP1234567", Own() + ".", true},
        {"trailing blanks and dots", "EP1234567", Own() + " . ", true},
        {"a trailing dot on the folder", "EP1234567", m_own + ".\\EP1234567.pdf", true},
        {"there and back", "EP1234567", m_own + "\\..\\EP1234567\\EP1234567.pdf", true},
        {"\\\\?\\", "EP1234567", "\\\\?\\" + Own(), true},
        {"drive Z:", "EP1234567", OnDriveZ(Own()), true},
        {"another folder", "EP1234567", Canary(), false},
        {"out by ..", "EP1234567", m_own + "\\..\\..\\canary\\keep.txt", false},
        {"out by .. with slashes", "EP1234567", m_own + "/../../canary/keep.txt", false},
        {"out by .. in short names", "EP1234567", ShortPathOf(m_own) + "\\..\\..\\canary\\keep.txt", false},
        {"another folder on drive Z:", "EP1234567", OnDriveZ(Canary()), false},
        {"another folder by \\\\?\\", "EP1234567", "\\\\?\\" + Canary(), false},
        {"the download folder itself", "EP1234567", m_downloads + "\\loose.txt", false},
        {"a folder, not a file", "EP1234567", m_own + "\\", false},
        {"another document's folder", "EP7777777", Own(), false},
        {"no full path", "EP1234567", "EP1234567.pdf", false},
        {"a share nobody serves", "EP1234567", "\\\\nosuchserver\\share\\EP1234567\\EP1234567.pdf", false},
        {"a drive that is not there", "EP1234567", "Q:\\EP1234567\\EP1234567.pdf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.path.IsEmpty());
        EXPECT_EQ(c.owned, !OwnedFilePath(c.path, c.record, m_downloads + "\\").IsEmpty()) << c.path.GetString();
    }
    // A folder named for a document that leads elsewhere: a link, as a junction is.
    if (!m_link->Made())
        GTEST_SKIP() << "no link could be made on the Linux side";
    EXPECT_TRUE(OwnedFilePath(m_downloads + "\\EP7654321\\keep.txt", "EP7654321", m_downloads).IsEmpty());
}

TEST_F(OwnedFilesTest, NothingInTheSystemsFolderIsARecordsWhateverItsName)
{
    char system[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryA(system, sizeof system), 0u);
    const CString canary = CString(system) + "\\owned-files-canary.txt";
    ASSERT_TRUE(WriteBytes(canary, "bytes"));
    const CString folderName = CString(system).Mid(CString(system).ReverseFind('\\') + 1);
    EXPECT_TRUE(IsNamedForDocument(folderName, "SYSTEM32")) << folderName.GetString();
    EXPECT_TRUE(OwnedFilePath(canary, "SYSTEM32", m_downloads).IsEmpty());
    ::DeleteFileA(canary);
}

TEST_F(OwnedFilesTest, RemovingARecordsFilesDeletesItsOwnAndNamesTheRest)
{
    const CString html = m_own + "\\EP1234567.html";
    ASSERT_TRUE(WriteBytes(html, "bytes"));
    const CString outByDots = m_own + "\\..\\..\\canary\\keep.txt";
    const CString onDriveZ = OnDriveZ(Canary());
    const CString missing = m_user + "\\gone.txt";
    IXMLDOMDocument2Ptr doc = CreateDomDocument();
    const CString record = "<Document Name=\"EP1234567\" UID=\"DOCUIDEP1234567\"><XMLCatalog>"
                           "<CatalogItem FilePath=\"" + EscapeXml(Own()) + "\"/>"
                           "<CatalogItem FilePath=\"" + EscapeXml(Canary()) + "\"/>"
                           "<CatalogItem FilePath=\"" + EscapeXml(outByDots) + "\"/>"
                           "<CatalogItem FilePath=\"" + EscapeXml(onDriveZ) + "\"/>"
                           "<CatalogItem FilePath=\"" + EscapeXml(missing) + "\"/>"
                           "<CatalogItem FilePath=\"" + EscapeXml(ShortPathOf(html)) + "\"/>"
                           "</XMLCatalog></Document>";
    ASSERT_TRUE(doc->loadXML(_bstr_t(record)));
    CRecordFiles files(doc->GetdocumentElement(), m_downloads);
    EXPECT_EQ(CRecordFiles::Outcome::AllGone, files.RemoveFiles(false));
    EXPECT_EQ(0, doc->selectNodes(L"//CatalogItem")->Getlength()) << "the record goes as before";
    EXPECT_FALSE(FileExists(Own()));
    EXPECT_FALSE(FileExists(html));
    EXPECT_TRUE(FileExists(Canary()));
    // Named as the record named them; a file that is not there is not named.
    EXPECT_EQ((std::vector<CString>{Canary(), outByDots, onDriveZ}), files.LeftInPlace());
    files.RemoveOwnFolders();
    EXPECT_FALSE(FileExists(m_own)) << "the emptied own folder goes";
    EXPECT_TRUE(FileExists(m_downloads));

    // The user's own file that Import File To Folder linked stays without a word.
    const CString imported = "<Document Name=\"keep.txt\" UID=\"AOF1\"><XMLCatalog><CatalogItem FilePath=\"" +
                             EscapeXml(Canary()) + "\"/></XMLCatalog></Document>";
    ASSERT_TRUE(doc->loadXML(_bstr_t(imported)));
    CRecordFiles linked(doc->GetdocumentElement(), m_downloads);
    EXPECT_EQ(CRecordFiles::Outcome::AllGone, linked.RemoveFiles(false));
    EXPECT_TRUE(FileExists(Canary()));
    EXPECT_TRUE(linked.LeftInPlace().empty());
}

// The record EP1234567's PDF named by another record too, by one spelling or another: the
// record goes, its PDF stays for the other record and is named with it; a file of the same
// name in another folder is no other record's, and goes.
TEST_F(OwnedFilesTest, AFileAnotherRecordNamesStaysWithItHoweverItIsSpelled)
{
    const CString elsewhere = m_user + "\\EP1234567.pdf";
    ASSERT_TRUE(WriteBytes(elsewhere, "the user's"));
    CString slashes = Own();
    slashes.MakeLower();
    slashes.Replace('\\', '/');
    const struct
    {
        const char* what;
        CString other; // the path the other record names
        bool bStays;
    } cases[] = {
        {"as recorded", Own(), true},
        {"in lower case with slashes", slashes, true},
        {"in short names", ShortPathOf(Own()), true},
        {"through drive Z:", OnDriveZ(Own()), true},
        {"there and back", m_own + "\\..\\EP1234567\\EP1234567.pdf", true},
        {"a file of the same name in another folder", elsewhere, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.other.IsEmpty());
        ASSERT_TRUE(WriteBytes(Own(), "the download's PDF"));
        IXMLDOMDocument2Ptr doc = CreateDomDocument();
        const CString xml = "<Project><Documents><Document Name=\"EP1234567\" UID=\"DOCUIDEP1234567\" "
                            "DocumentTitle=\"Gear\"><XMLCatalog><CatalogItem FilePath=\"" + EscapeXml(Own()) +
                            "\"/></XMLCatalog></Document><Document Name=\"EP1234567.pdf\" UID=\"AOF7\" "
                            "DocumentTitle=\"My copy for client\"><XMLCatalog><CatalogItem FilePath=\"" +
                            EscapeXml(c.other) + "\"/></XMLCatalog></Document></Documents></Project>";
        ASSERT_EQ(VARIANT_TRUE, doc->loadXML(_bstr_t(xml)));
        IXMLDOMNodePtr download = doc->selectSingleNode(L"//Document[@UID='DOCUIDEP1234567']");
        CRecordFiles files(download, m_downloads);
        EXPECT_EQ(CRecordFiles::Outcome::AllGone, files.RemoveFiles(false));
        EXPECT_EQ(0, download->selectNodes(L"XMLCatalog/CatalogItem")->Getlength()) << "the record goes as before";
        EXPECT_EQ(c.bStays, FileExists(Own()));
        EXPECT_TRUE(files.LeftInPlace().empty());
        if (c.bStays) {
            ASSERT_EQ(1u, files.Shared().size());
            EXPECT_EQ(Own(), files.Shared()[0].strPath);
            EXPECT_EQ(CString("\"My copy for client\""), files.Shared()[0].strOther);
        } else {
            EXPECT_TRUE(files.Shared().empty());
        }
        std::string bytes;
        EXPECT_TRUE(ReadBytes(elsewhere, bytes) && bytes == "the user's");
        files.RemoveOwnFolders();
        EXPECT_EQ(c.bStays, FileExists(m_own)) << "a folder that holds the file stays";

        // The other record deleted in the same go: the file is no record's any more, and goes.
        IXMLDOMNodePtr imported = doc->selectSingleNode(L"//Document[@UID='AOF7']");
        CRecordFiles importedFiles(imported, m_downloads);
        EXPECT_EQ(CRecordFiles::Outcome::AllGone, importedFiles.RemoveFiles(false));
        EXPECT_EQ(c.bStays, FileExists(Own())) << "the imported record keeps the user's file";
        imported->GetparentNode()->removeChild(imported);
        EXPECT_TRUE(RemoveNoLongerShared(CNamedFiles(doc), files.Shared()).empty());
        EXPECT_FALSE(FileExists(Own()));
        ASSERT_TRUE(CreateDirectoryA(m_own, nullptr) || FileExists(m_own));
    }
}

TEST(OwnedFiles, TheMessageNamesTheFilesLeftAndCountsThoseBeyondIt)
{
    EXPECT_EQ(CString("These files lie outside the folders of their documents and were left where they are:\n\n"
                      "C:\\canary\\keep1.txt\nC:\\windows\\win.ini\n"),
              LeftInPlaceText({"C:\\canary\\keep1.txt", "C:\\windows\\win.ini"}));
    std::vector<CString> many;
    for (int i = 0; i < kMaxNamedFiles + 3; ++i)
        many.push_back("C:\\f" + CString(std::to_string(i).c_str()));
    const CString text = LeftInPlaceText(many);
    EXPECT_NE(-1, text.Find("C:\\f11\n"));
    EXPECT_EQ(-1, text.Find("C:\\f12"));
    EXPECT_NE(-1, text.Find("and 3 more, named in ProgressLog.txt.\n"));

    // The files other documents name too, with one of those documents.
    const std::vector<SharedFile> shared = {
        {"C:\\Patent Downloads\\EP3100166\\EP3100166.pdf", "", "\"My copy for client\""},
        {"C:\\Patent Downloads\\EP3100167\\EP3100167.pdf", "", "EP3100167"}};
    EXPECT_EQ(CString("These files were left where they are, as other documents in the library name them too:\n\n"
                      "C:\\Patent Downloads\\EP3100166\\EP3100166.pdf (named by \"My copy for client\")\n"
                      "C:\\Patent Downloads\\EP3100167\\EP3100167.pdf (named by EP3100167)\n"),
              LeftInPlaceText({}, shared));
    EXPECT_EQ(CString("These files lie outside the folders of their documents and were left where they are:\n\n"
                      "C:\\canary\\keep1.txt\n\n"
                      "These files were left where they are, as other documents in the library name them too:\n\n"
                      "C:\\Patent Downloads\\EP3100166\\EP3100166.pdf (named by \"My copy for client\")\n"),
              LeftInPlaceText({"C:\\canary\\keep1.txt"}, {shared[0]}));
}
