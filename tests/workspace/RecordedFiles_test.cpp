// Which files of a folder Recover Database reads are named by records of the library already,
// however a record spells their path: those are taken out of the names it chooses a document's
// files from, each with the record that names it; the others stay.
#include "RecordedFiles.h"

#include "PathForms.h"
#include "TestSupport.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

void TakeOutRecordedFilesOfAFolder()
{
    TempDir library;
    const CString folder = library.File("EP3100146");
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    for (const char* name : {"EP3100146.pdf", "EP3100146.html", "notes.txt", "drawing.tif"})
        ASSERT_TRUE(WriteBytes(folder + "\\" + name, "bytes"));
    CString lower = folder + "\\EP3100146.PDF";
    lower.MakeLower();
    CString slashes = folder + "\\drawing.tif";
    slashes.Replace('\\', '/');
    const CString shortHtml = ShortPathOf(folder + "\\EP3100146.html");
    auto record = [](const char* name, const char* title, const CString& path) {
        return CString("<Document Name=\"") + name + "\" DocumentTitle=\"" + title +
               "\" UID=\"U\"><XMLCatalog><CatalogItem FilePath=\"" + EscapeXml(path) + "\"/></XMLCatalog></Document>";
    };
    IXMLDOMDocument2Ptr doc = CreateDomDocument();
    ASSERT_TRUE(doc->loadXML(_bstr_t("<Project><Documents>" + record("EP3100146.pdf", "My annotated copy", lower) +
                                     record("drawing.tif", "", slashes) +
                                     (shortHtml.IsEmpty() ? CString() : record("EP3100146", "", shortHtml)) +
                                     record("EP3100147", "Elsewhere", library.File("EP3100147") + "\\notes.txt") +
                                     "</Documents></Project>")));
    const CNamedFiles named(doc);
    std::vector<CString> names = {"EP3100146.pdf", "EP3100146.html", "notes.txt", "drawing.tif"};
    const std::vector<CString> recorded = TakeOutRecordedFiles(named, folder + "\\", names);

    std::vector<CString> expected = {"EP3100146.pdf (named by \"My annotated copy\")"};
    std::vector<CString> left = {"notes.txt"};
    if (shortHtml.IsEmpty())
        left.insert(left.begin(), "EP3100146.html");
    else
        expected.push_back("EP3100146.html (named by EP3100146)");
    expected.push_back("drawing.tif (named by drawing.tif)");
    EXPECT_EQ(expected, recorded);
    EXPECT_EQ(left, names) << "a file of that name in another folder is another file";
}

} // namespace

TEST(RecordedFiles, AFileARecordNamesByAnySpellingIsTakenOutWithItsRecord)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr))); // the records are read with the XML DOM
    TakeOutRecordedFilesOfAFolder();
    ::CoUninitialize();
}
