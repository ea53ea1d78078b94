// Which files of a document's folder records of the library name, each record spelling the
// folder its own way: as the library spells it, in other letters' case with "/", through "..",
// through a drive letter linked to the library folder (the prefix's p:, linked by CTest with
// tools/wine-drive.sh) and through Z:, in short names; a folder of the same name elsewhere,
// a file that is not there. The lines starting "BENCHMARK" give the time of one look through
// a library of 5,000 records, and of the items that name one file.
#include "RecordFiles.h"

#include "PathForms.h"
#include "TestSupport.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

// A project of records, each naming its files by these paths.
struct Record
{
    CString uid;
    std::vector<CString> paths;
};

IXMLDOMDocument2Ptr ProjectOf(const std::vector<Record>& records)
{
    std::string xml = "<Project><Documents>";
    for (const Record& record : records) {
        xml += "<Document UID=\"" + std::string(record.uid.GetString()) + "\"><XMLCatalog>";
        for (const CString& path : record.paths)
            xml += "<CatalogItem FilePath=\"" + std::string(EscapeXml(path).GetString()) + "\"/>";
        xml += "</XMLCatalog></Document>";
    }
    xml += "</Documents></Project>";
    IXMLDOMDocument2Ptr project = CreateDomDocument();
    EXPECT_EQ(VARIANT_TRUE, project->loadXML(_bstr_t(xml.c_str())));
    return project;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The library on a folder of C: that the drive p: leads to: the document EP3100150's folder
// with its files and the user's, a folder of the same name elsewhere, and one whose name
// begins with it.
class RecordFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(m_drive.Ready()) << "the test's drive p: is not linked (tools/wine-drive.sh)";
        m_folder = Library() + "EP3100150";
        for (const CString& folder : {m_folder, Library() + "Elsewhere", Library() + "Elsewhere\\EP3100150",
                                      Library() + "EP31001501", m_folder + "\\sub"})
            ASSERT_TRUE(CreateDirectoryA(folder, nullptr)) << folder.GetString();
        for (const char* name : {"EP3100150.pdf", "EP3100150.html", "My annotated copy of the patent.pdf", "notes.txt",
                                 "sub\\EP3100151.pdf"})
            ASSERT_TRUE(WriteBytes(m_folder + "\\" + name, name));
        ASSERT_TRUE(WriteBytes(Library() + "Elsewhere\\EP3100150\\other.pdf", "other"));
        ASSERT_TRUE(WriteBytes(Library() + "EP31001501\\EP31001501.pdf", "another document"));
    }
    void TearDown() override
    {
        // The drive's folder stays for the next test, empty.
        for (const FolderEntry& entry : EntriesIn(m_drive.Folder())) {
            const CString from = m_drive.Folder() + "\\" + entry.name + CString('\0');
            SHFILEOPSTRUCTA op{};
            op.wFunc = FO_DELETE;
            op.pFrom = from.GetString();
            op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
            SHFileOperationA(&op);
        }
        CoUninitialize();
    }

    CString Library() const { return m_drive.Folder() + "\\"; }
    CString File(const char* name) const { return m_folder + "\\" + name; }

    LinkedDrive m_drive{'p', "C:\\zentrova-spell-p"};
    CString m_folder; // the document's folder, as the library spells it
};

} // namespace

TEST_F(RecordFilesTest, ARecordsFileIsKnownUnderEverySpellingOfItsFolder)
{
    CString lower = File("EP3100150.html");
    lower.MakeLower();
    lower.Replace('\\', '/');
    const CString shortPath = ShortPathOf(File("My annotated copy of the patent.pdf"));
    ASSERT_NE(-1, shortPath.Find('~')) << shortPath.GetString();
    const struct
    {
        const char* what;
        CString path;       // as the record names it
        const char* named;  // the name the folder's files are known by; null: none of them
    } cases[] = {
        {"as recorded", File("EP3100150.pdf"), "EP3100150.pdf"},
        {"in lower case with slashes", lower, "EP3100150.html"},
        {"through the drive linked to the library", m_drive.Root() + "EP3100150\\notes.txt", "notes.txt"},
        {"through the drive in other letters' case", "p:/ep3100150/NOTES.TXT", "notes.txt"},
        {"through drive Z:", OnDriveZ(File("EP3100150.pdf")), "EP3100150.pdf"},
        {"in short names", shortPath, "My annotated copy of the patent.pdf"},
        {"the short name of the file alone", m_folder + shortPath.Mid(shortPath.ReverseFind('\\')),
         "My annotated copy of the patent.pdf"},
        {"there and back", Library() + "Elsewhere\\..\\EP3100150\\.\\EP3100150.pdf", "EP3100150.pdf"},
        {"a trailing dot on the folder", m_folder + ".\\notes.txt", "notes.txt"},
        {"missing, as recorded", File("gone.pdf"), "gone.pdf"},
        {"missing, through the drive", m_drive.Root() + "EP3100150\\gone.pdf", "gone.pdf"},
        {"a folder of the same name elsewhere", Library() + "Elsewhere\\EP3100150\\other.pdf", nullptr},
        {"the same name elsewhere through the drive", m_drive.Root() + "Elsewhere\\EP3100150\\other.pdf", nullptr},
        {"a folder whose name begins with it", Library() + "EP31001501\\EP31001501.pdf", nullptr},
        {"a folder in it", File("sub\\EP3100151.pdf"), nullptr},
        {"a drive that is not there", "Q:\\EP3100150\\EP3100150.pdf", nullptr},
        {"no full path", "EP3100150\\EP3100150.pdf", nullptr},
        {"a pattern, no file's name", File("*.pdf"), nullptr},
    };
    // The folder asked for as the download names it, through the drive, and in short names.
    const CString asked[] = {m_folder, m_drive.Root() + "EP3100150", ShortPathOf(m_folder)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.path.IsEmpty());
        IXMLDOMDocument2Ptr project = ProjectOf({{"DOCUID1", {c.path}}});
        const std::vector<CString> expected = c.named ? std::vector<CString>{c.named} : std::vector<CString>{};
        for (const CString& folder : asked) {
            ASSERT_FALSE(folder.IsEmpty());
            EXPECT_EQ(expected, RecordFilesIn(project, folder)) << c.path.GetString() << " in " << folder.GetString();
        }
    }
}

TEST_F(RecordFilesTest, EachFileIsNamedOnceAndItsRecordsAreFoundByAnySpelling)
{
    const CString pdf = File("EP3100150.pdf");
    IXMLDOMDocument2Ptr project =
        ProjectOf({{"DOCUIDEP3100150", {pdf, File("EP3100150.html")}},
                   {"AOF1", {m_drive.Root() + "EP3100150\\EP3100150.pdf"}},
                   {"AOF2", {ShortPathOf(File("My annotated copy of the patent.pdf"))}},
                   {"DOCUIDEP3100151", {Library() + "Elsewhere\\EP3100150\\EP3100150.pdf"}}});
    EXPECT_EQ((std::vector<CString>{"EP3100150.pdf", "EP3100150.html", "My annotated copy of the patent.pdf"}),
              RecordFilesIn(project, m_folder));

    // The items that name the PDF: the download's and the import's through the drive, not the
    // one of a file of that name in another folder; asked by any spelling of the file.
    for (const CString& path : {pdf, OnDriveZ(pdf), ShortPathOf(pdf)}) {
        SCOPED_TRACE(path.GetString());
        const std::vector<IXMLDOMNodePtr> items = ItemsNamingFile(project, path);
        ASSERT_EQ(2u, items.size());
        CString uid;
        GetXmlAttribute(items[1]->GetparentNode()->GetparentNode(), "UID", uid);
        EXPECT_EQ(CString("AOF1"), uid);
    }
    IXMLDOMNodePtr download = SelectNodes(project, L"//Document[@UID='DOCUIDEP3100150']").front();
    EXPECT_EQ(1u, ItemsNamingFile(download, pdf).size()) << "asked of one record";
    EXPECT_TRUE(ItemsNamingFile(project, File("notes.txt")).empty());
    EXPECT_TRUE(ItemsNamingFile(project, "notes.txt").empty()) << "no full path";

    // The same of the library looked through once, as a Delete of many records asks: an item
    // or a record taken out since is no longer counted.
    const CNamedFiles named(project);
    EXPECT_EQ(2u, named.ItemsNaming(ShortPathOf(pdf)).size());
    EXPECT_EQ(1u, named.ItemsNaming(File("My annotated copy of the patent.pdf")).size());
    IXMLDOMNodePtr import = SelectNodes(project, L"//Document[@UID='AOF1']").front();
    import->GetparentNode()->removeChild(import);
    EXPECT_EQ(1u, named.ItemsNaming(pdf).size());
    IXMLDOMNodePtr item = SelectNodes(download, L"XMLCatalog/CatalogItem").front();
    item->GetparentNode()->removeChild(item);
    EXPECT_TRUE(named.ItemsNaming(pdf).empty());
    EXPECT_TRUE(named.ItemsNaming("notes.txt").empty()) << "no full path";
}

TEST(RecordFiles, TheFilesOfTheProjectsRecordsInTheFolder)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        IXMLDOMDocument2Ptr project = ProjectOf(
            {{"DOCUIDEP3100150",
              {"c:\\patent downloads\\ep3100150\\EP3100150.pdf", "C:/Patent Downloads/EP3100150/EP3100150.html"}},
             {"DOCUIDEP31001501", {"C:\\Patent Downloads\\EP31001501\\EP31001501.pdf"}},
             {"DOCUIDEP3100151",
              {"C:\\Patent Downloads\\EP3100150\\sub\\EP3100151.pdf", "D:\\Elsewhere\\EP3100150\\other.pdf"}},
             {"AOF12", {"C:\\Patent Downloads\\EP3100150\\imported.pdf"}},
             {"AOF13", {"C:\\Patent Downloads\\EP3100150\\IMPORTED.PDF"}}});
        EXPECT_EQ((std::vector<CString>{"EP3100150.pdf", "EP3100150.html", "imported.pdf"}),
                  RecordFilesIn(project, "C:\\Patent Downloads\\EP3100150"));
        EXPECT_TRUE(RecordFilesIn(project, "C:\\").empty()) << "a drive's root is no document's folder";
        EXPECT_TRUE(HoldsRecords(project));
        EXPECT_FALSE(HoldsRecords(CreateDomDocument())) << "the stand-in while Project.cfg is held";
        EXPECT_TRUE(RecordFilesIn(nullptr, "C:\\Patent Downloads\\EP3100150").empty());
    }
    CoUninitialize();
}

// One look through a library of 5,000 records, each in a folder of its own: spelled as the
// library spells them; through the drive linked to it; and with 500 of them spelled in short
// names, whose folders the file system is asked of.
TEST_F(RecordFilesTest, BenchmarkFiveThousandRecords)
{
    const int kRecords = 5000, kShort = 500;
    std::vector<CString> folders;
    for (int i = 0; i < kShort; ++i) {
        CString folder;
        folder.Format("%sEP%07d", Library().GetString(), 4000000 + i);
        ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
        folders.push_back(folder);
    }
    const struct
    {
        const char* what;
        CString library;
        int nShort;
    } libraries[] = {
        {"spelled as the library", Library(), 0},
        {"through the drive linked to the library", m_drive.Root(), 0},
        {"500 in short names", Library(), kShort},
    };
    for (const auto& library : libraries) {
        std::vector<Record> records;
        for (int i = 0; i < kRecords; ++i) {
            CString name;
            name.Format("EP%07d", 4000000 + i);
            const CString folder = i < library.nShort ? ShortPathOf(folders[static_cast<size_t>(i)]) : library.library + name;
            records.push_back({"DOCUID" + name, {folder + "\\" + name + ".pdf", folder + "\\" + name + ".html"}});
        }
        records.push_back({"DOCUIDEP3100150", {library.library + "EP3100150\\EP3100150.pdf"}});
        IXMLDOMDocument2Ptr project = ProjectOf(records);
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        const std::vector<CString> names = RecordFilesIn(project, m_folder);
        QueryPerformanceCounter(&to);
        EXPECT_EQ(std::vector<CString>{"EP3100150.pdf"}, names) << library.what;
        std::printf("BENCHMARK record files of one folder among %d records %s: %.1f ms\n", kRecords + 1, library.what,
                    Milliseconds(from, to));
        // What a Delete of many records asks of each file it would delete.
        const CNamedFiles named(project);
        LARGE_INTEGER looked;
        QueryPerformanceCounter(&from);
        EXPECT_EQ(1u, named.ItemsNaming(File("EP3100150.pdf")).size());
        QueryPerformanceCounter(&looked);
        EXPECT_TRUE(named.ItemsNaming(File("EP3100150.html")).empty());
        QueryPerformanceCounter(&to);
        std::printf("BENCHMARK items naming one file among %d records %s: %.1f ms the first (the library looked "
                    "through), %.1f ms the next\n",
                    kRecords + 1, library.what, Milliseconds(from, looked), Milliseconds(looked, to));
    }
}
