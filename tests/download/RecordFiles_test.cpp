// Which files of a document's folder records of the library name.
#include "RecordFiles.h"

#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
        EXPECT_EQ((std::vector<CString>{"EP3100150.pdf", "EP3100150.html", "imported.pdf"}),
                  RecordFilesIn(project, "C:\\Patent Downloads\\EP3100150"));
        EXPECT_TRUE(HoldsRecords(project));
        EXPECT_FALSE(HoldsRecords(CreateDomDocument())) << "the stand-in while Project.cfg is held";
        EXPECT_TRUE(RecordFilesIn(nullptr, "C:\\Patent Downloads\\EP3100150").empty());
    }
    CoUninitialize();
}

} // namespace
