// Where Recover Database puts a recovered document's files: in the document's folder under
// the names a download gives them, or beside the user's files of those names, which keep
// their bytes; what the record names; and what the summary says of the copies put beside.
#include "RecoveredFiles.h"

#include "MarkedNames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

const char kOldPdf[] = "%PDF-1.4\n% the old copy of EP3100180\n";
const char kOldPage[] = "<html><font size=\"+1\">Old page of EP3100180</font></html>";

std::string UsersBytes(const CString& name)
{
    return std::string("the user's own ") + name.GetString();
}

std::string Bytes(const CString& path)
{
    std::string bytes;
    return ReadBytes(path, bytes) ? bytes : std::string("(cannot be read)");
}

CString Lower(CString text)
{
    return text.MakeLower();
}

} // namespace

TEST(RecoveredFiles, TheUsersFilesStayAndTheRecordNamesTheCopiesBesideThem)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> users; // in the document's folder before
        bool bPdf, bHtml;               // the old files found
        const char* pdfNamed;           // the names the record gives its files; "" for none
        const char* htmlNamed;
        std::vector<const char*> beside; // the copies told as lying beside a file of the user's
    };
    const Case cases[] = {
        {"nothing in the way", {}, true, true, "EP3100180.pdf", "EP3100180.html", {}},
        {"the user's PDF", {"EP3100180.pdf"}, true, true, "EP3100180 (recovered).pdf", "EP3100180.html",
         {"EP3100180 (recovered).pdf"}},
        {"the user's HTML page", {"EP3100180.html", "notes.txt"}, true, true, "EP3100180.pdf",
         "EP3100180 (recovered).html", {"EP3100180 (recovered).html"}},
        {"both of the user's", {"EP3100180.pdf", "EP3100180.html"}, true, true, "EP3100180 (recovered).pdf",
         "EP3100180 (recovered).html", {"EP3100180 (recovered).pdf", "EP3100180 (recovered).html"}},
        {"a recovered copy's name taken too", {"EP3100180.pdf", "EP3100180 (recovered).pdf"}, true, false,
         "EP3100180 (recovered 2).pdf", "", {"EP3100180 (recovered 2).pdf"}},
        {"the user's file of the name in other letters", {"ep3100180.PDF"}, true, false,
         "EP3100180 (recovered).pdf", "", {"EP3100180 (recovered).pdf"}},
        {"an old page alone, the user's PDF and page there", {"EP3100180.pdf", "EP3100180.html"}, false, true, "",
         "EP3100180 (recovered).html", {"EP3100180 (recovered).html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir old, downloads;
        ASSERT_TRUE(CreateDirectoryA(old.File("EP3100180"), nullptr));
        const CString oldPdf = old.File("EP3100180\\EP3100180.pdf"), oldPage = old.File("EP3100180\\EP3100180.html");
        ASSERT_TRUE(WriteBytes(oldPdf, kOldPdf) && WriteBytes(oldPage, kOldPage));
        const CString folder = downloads.File("EP3100180\\");
        if (!c.users.empty()) {
            ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
        }
        for (const char* name : c.users)
            ASSERT_TRUE(WriteBytes(folder + name, UsersBytes(name)));

        const RecoveredDocumentFiles files =
            CopyRecoveredDocument("EP3100180", c.bPdf ? oldPdf : CString(), c.bHtml ? oldPage : CString(),
                                  downloads.Path() + "\\");

        for (const char* name : c.users)
            EXPECT_EQ(UsersBytes(name), Bytes(folder + name)) << name;
        const struct
        {
            const RecoveredFile& file;
            const char* named;
            std::string bytes;
        } named[] = {{files.pdf, c.pdfNamed, kOldPdf}, {files.html, c.htmlNamed, kOldPage}};
        std::vector<CString> expectedNames;
        for (const char* name : c.users)
            expectedNames.push_back(Lower(name));
        for (const auto& n : named) {
            if (!*n.named) {
                EXPECT_TRUE(n.file.path.IsEmpty()) << n.file.path;
                continue;
            }
            EXPECT_EQ(folder + n.named, n.file.path);
            EXPECT_EQ(static_cast<int>(n.bytes.size()), n.file.size) << n.named;
            EXPECT_EQ(n.bytes, Bytes(n.file.path)) << n.named;
            expectedNames.push_back(Lower(n.named));
        }
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(expectedNames, FileNamesIn(folder)) << "nothing else was written";

        std::vector<CString> beside, expectedBeside;
        for (const RecoveredCopy& copy : files.copies) {
            if (copy.bBeside)
                beside.push_back(copy.strPath);
        }
        for (const char* name : c.beside)
            expectedBeside.push_back(folder + name);
        EXPECT_EQ(expectedBeside, beside);
        EXPECT_EQ((c.bPdf ? 1u : 0u) + (c.bHtml ? 1u : 0u), files.copies.size());
    }
}

// Where no copy is made: the download folder recovered into itself (the old file is the file
// at its place, or lies in the document's folder under another name), and a document's
// folder that cannot be made because a file has its name. The record names the old file
// where it lies, and nothing is written.
TEST(RecoveredFiles, WithoutACopyTheRecordNamesTheOldFileWhereItLies)
{
    TempDir downloads;
    const CString folder = downloads.File("EP3100180\\");
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(folder + "EP3100180.pdf", kOldPdf));
    RecoveredDocumentFiles files =
        CopyRecoveredDocument("EP3100180", folder + "EP3100180.pdf", CString(), downloads.Path() + "\\");
    EXPECT_EQ(folder + "EP3100180.pdf", files.pdf.path);
    ASSERT_EQ(1u, files.copies.size());
    EXPECT_FALSE(files.copies[0].bBeside);
    EXPECT_EQ(std::vector<CString>{"ep3100180.pdf"}, FileNamesIn(folder));

    // The download folder recovered into itself where a download was written beside the
    // user's file of its name: the download's file is named where it lies, under its marked
    // name, and the user's stays as it is, copied nowhere.
    const CString beside = downloads.File("EP3100188\\");
    ASSERT_TRUE(CreateDirectoryA(beside, nullptr));
    ASSERT_TRUE(WriteBytes(beside + "EP3100188.pdf", UsersBytes("EP3100188.pdf")));
    ASSERT_TRUE(WriteBytes(beside + "EP3100188 (downloaded).pdf", kOldPdf));
    ASSERT_TRUE(WriteBytes(beside + "EP3100188.html", kOldPage));
    files = CopyRecoveredDocument("EP3100188", beside + "EP3100188 (downloaded).pdf", beside + "EP3100188.html",
                                  downloads.Path() + "\\");
    EXPECT_EQ(beside + "EP3100188 (downloaded).pdf", files.pdf.path);
    EXPECT_EQ(static_cast<int>(sizeof kOldPdf - 1), files.pdf.size);
    EXPECT_EQ(beside + "EP3100188.html", files.html.path);
    ASSERT_EQ(2u, files.copies.size());
    EXPECT_FALSE(files.copies[0].bBeside || files.copies[1].bBeside);
    EXPECT_EQ(UsersBytes("EP3100188.pdf"), Bytes(beside + "EP3100188.pdf"));
    EXPECT_EQ((std::vector<CString>{"ep3100188 (downloaded).pdf", "ep3100188.html", "ep3100188.pdf"}),
              FileNamesIn(beside));

    TempDir old, blocked;
    const CString oldPdf = old.File("EP3100180.pdf");
    ASSERT_TRUE(WriteBytes(oldPdf, kOldPdf));
    ASSERT_TRUE(WriteBytes(blocked.File("EP3100180"), "a file of the user's named like the folder"));
    files = CopyRecoveredDocument("EP3100180", oldPdf, CString(), blocked.Path() + "\\");
    EXPECT_EQ(oldPdf, files.pdf.path);
    EXPECT_EQ(static_cast<int>(sizeof kOldPdf - 1), files.pdf.size);
    EXPECT_EQ("a file of the user's named like the folder", Bytes(blocked.File("EP3100180")));
    EXPECT_EQ(std::vector<CString>{"ep3100180"}, FileNamesIn(blocked.Path()));
}

TEST(RecoveredFiles, NamesOfCopiesBesideAndWhatTheSummarySaysOfThem)
{
    EXPECT_EQ(CString("EP3100180 (recovered).pdf"), RecoveredFileName("EP3100180.pdf", 1));
    EXPECT_EQ(CString("EP3100180 (recovered 2).html"), RecoveredFileName("EP3100180.html", 2));
    EXPECT_EQ(CString("EP3100180 (recovered 12)"), RecoveredFileName("EP3100180", 12));
    // Read back as what they are.
    for (int n : {1, 2, 12}) {
        const MarkedName read = ReadMarkedFileName(RecoveredFileName("EP3100180.pdf", n));
        EXPECT_EQ(FileMark::Recovered, read.mark);
        EXPECT_EQ(n, read.n);
        EXPECT_EQ(CString("EP3100180.pdf"), read.strName);
    }

    EXPECT_EQ(CString(), RecoveredBesideText({}));
    auto document = [](const CString& name) {
        RecoveredBeside beside;
        beside.strDocument = name;
        for (const char* extension : {".pdf", ".html"}) {
            RecoveredCopy copy;
            copy.strName = name + extension;
            copy.strPath = "C:\\Patent Downloads\\" + name + "\\" + RecoveredFileName(name + extension, 1);
            copy.bBeside = true;
            beside.copies.push_back(copy);
        }
        return beside;
    };
    EXPECT_EQ(CString("Nothing was written over. Where a document's folder held a file of the name a recovered file "
                      "gets, that file stays as it was, and the recovered copy lies beside it under a name of its "
                      "own; the record names the copy.\n\n"
                      "EP3100180, in C:\\Patent Downloads\\EP3100180\n"
                      "    EP3100180.pdf stays; the recovered copy is \"EP3100180 (recovered).pdf\"\n"
                      "    EP3100180.html stays; the recovered copy is \"EP3100180 (recovered).html\"\n"),
              RecoveredBesideText({document("EP3100180")}));

    // Many: the first ten are named, the rest counted.
    std::vector<RecoveredBeside> many;
    for (int i = 0; i < 12; ++i) {
        CString name;
        name.Format("EP31002%02d", i);
        many.push_back(document(name));
    }
    const CString text = RecoveredBesideText(many);
    EXPECT_GE(text.Find("EP3100209, in "), 0);
    EXPECT_LT(text.Find("EP3100210"), 0);
    EXPECT_EQ(CString("\n... and 2 more documents whose copies lie beside files that were there (the progress log "
                      "names them all).\n"),
              text.Mid(text.Find("\n... and")));
}
