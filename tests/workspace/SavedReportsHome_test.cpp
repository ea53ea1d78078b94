// The saved reports that lie apart from the download folder in use go back to its Reports
// folder (SavedReportsHome): from the folder a move went to, renamed or copied across drives,
// never over a file of the user's, and whole wherever the put-back is cut short. A seam imitates
// a second drive, a full disk, a file held open and a program killed in the middle of a copy.
#include "SavedReportsHome.h"

#include "LibraryMoveNote.h"
#include "ReportFiles.h"
#include "TextHelpers.h"
#include "WorkspaceTest.h"
#include "XmlHelpers.h"

#include <functional>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

struct Killed
{
};

class CHomeFiles : public CLibraryFiles
{
public:
    bool bAcrossVolumes = false; // a rename of a report answers ERROR_NOT_SAME_DEVICE
    bool bKillInWrite = false;   // killed in the middle of the first write, half of it written
    bool bDiskFull = false;      // nothing fits
    DWORD dwRemoveError = 0;     // the file where the report lay cannot be removed

    DWORD Rename(const CString& from, const CString& to) override
    {
        if (bAcrossVolumes && from.Right(8) != ".~moving")
            return ERROR_NOT_SAME_DEVICE;
        return CLibraryFiles::Rename(from, to);
    }
    BOOL Write(HANDLE hFile, const void* data, DWORD nBytes, DWORD* pWritten) override
    {
        if (bKillInWrite) {
            CLibraryFiles::Write(hFile, data, nBytes / 2, pWritten);
            throw Killed();
        }
        if (bDiskFull) {
            *pWritten = 0;
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        return CLibraryFiles::Write(hFile, data, nBytes, pWritten);
    }
    DWORD Remove(const CString& path, const CString& copy, CopyCheck check) override
    {
        return dwRemoveError ? dwRemoveError : CLibraryFiles::Remove(path, copy, check);
    }
};

const std::string kReport = "%PDF saved report Gears " + std::string(3000, 'g');

std::string Listing(const CString& folder)
{
    std::string names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(folder + "\\*", &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names += std::string(found.cFileName) + ";";
    while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

class SavedReportsHomeTest : public ComTest
{
public:
    CString Home() const { return m_home.Path() + "\\"; }
    CString Away() const { return m_away.Path() + "\\"; }
    static void Put(const CString& path, const std::string& bytes)
    {
        CreateDirectoryA(path.Left(path.ReverseFind('\\')), nullptr);
        ASSERT_TRUE(WriteBytes(path, bytes)) << path.GetString();
    }
    SavedReportsHome PutHome(CHomeFiles& files)
    {
        return PutSavedReportsHome(Home(), {"Gears.pdf"}, {Other(), Away()}, files);
    }
    CString Other() const { return m_other.Path() + "\\"; }

    TempDir m_home, m_away, m_other;
};

} // namespace

// Each way a report lies apart, and what the put-back leaves: the report's bytes at home or
// still whole where it lay, never a file of the user's written over.
TEST_F(SavedReportsHomeTest, AReportApartGoesHomeWholeOrStaysWholeWhereItLies)
{
    struct Case
    {
        const char* what;
        std::function<void(SavedReportsHomeTest&, CHomeFiles&)> given;
        bool bBack;          // told as put back
        bool bNotBack;       // told as not put back
        std::string home;    // Home()\Reports\Gears.pdf afterwards ("" none)
        std::string away;    // Away()\Reports\Gears.pdf afterwards ("" none)
        std::string temporary; // Home()\Reports\Gears.pdf.~moving afterwards
    };
    const std::string theirs = "the user's own file";
    const Case cases[] = {
        {"renamed on one drive", [](auto&, auto&) {}, true, false, kReport, "", ""},
        {"copied across drives", [](auto&, CHomeFiles& f) { f.bAcrossVolumes = true; }, true, false, kReport, "", ""},
        {"at home already: a copy where the move went stays",
         [](SavedReportsHomeTest& t, auto&) { Put(t.Home() + "Reports\\Gears.pdf", kReport); }, false, false, kReport,
         kReport, ""},
        {"a copy a put-back cut short left at home is taken away",
         [](SavedReportsHomeTest& t, CHomeFiles& f) {
             f.bAcrossVolumes = true;
             Put(t.Home() + "Reports\\Gears.pdf.~moving", kReport.substr(0, 1000));
         },
         true, false, kReport, "", ""},
        {"a file of the user's under the temporary name stays",
         [&](SavedReportsHomeTest& t, CHomeFiles& f) {
             f.bAcrossVolumes = true;
             Put(t.Home() + "Reports\\Gears.pdf.~moving", theirs);
         },
         false, true, "", kReport, theirs},
        {"the disk at home is full",
         [](auto&, CHomeFiles& f) {
             f.bAcrossVolumes = true;
             f.bDiskFull = true;
         },
         false, true, "", kReport, ""},
        {"held open where it lay: the copy at home stays",
         [](auto&, CHomeFiles& f) {
             f.bAcrossVolumes = true;
             f.dwRemoveError = ERROR_SHARING_VIOLATION;
         },
         true, false, kReport, kReport, ""},
        {"in no folder of the library", [](SavedReportsHomeTest& t, auto&) { DeleteFileA(t.Away() + "Reports\\Gears.pdf"); },
         false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(Home() + "Reports\\Gears.pdf");
        DeleteFileA(Home() + "Reports\\Gears.pdf.~moving");
        RemoveDirectoryA(Home() + "Reports");
        Put(Away() + "Reports\\Gears.pdf", kReport);
        CHomeFiles files;
        c.given(*this, files);
        const SavedReportsHome home = PutHome(files);
        EXPECT_EQ(c.bBack ? 1u : 0u, home.back.size());
        EXPECT_EQ(c.bNotBack ? 1u : 0u, home.notBack.size());
        if (c.bBack) {
            EXPECT_EQ(Away() + "Reports\\", home.strBackFrom);
        }
        EXPECT_EQ(c.home, RawBytes(Home() + "Reports\\Gears.pdf"));
        EXPECT_EQ(c.away, RawBytes(Away() + "Reports\\Gears.pdf"));
        EXPECT_EQ(c.temporary, RawBytes(Home() + "Reports\\Gears.pdf.~moving"));
        EXPECT_EQ("", Listing(Other() + "Reports"));
        if (c.home.empty() && c.temporary.empty()) {
            EXPECT_FALSE(FileExists(Home() + "Reports")) << "the Reports folder made for it goes again";
        }
    }
}

// Killed in the middle of the copy home: the report stays whole where it lay, and the next
// put-back (the next start) finishes it over the copy cut short.
TEST_F(SavedReportsHomeTest, APutBackKilledInTheMiddleOfItsCopyIsFinishedByTheNext)
{
    Put(Away() + "Reports\\Gears.pdf", kReport);
    CHomeFiles killed;
    killed.bAcrossVolumes = killed.bKillInWrite = true;
    EXPECT_THROW(PutHome(killed), Killed);
    EXPECT_EQ(kReport, RawBytes(Away() + "Reports\\Gears.pdf"));
    EXPECT_FALSE(FileExists(Home() + "Reports\\Gears.pdf"));
    ASSERT_TRUE(FileExists(Home() + "Reports\\Gears.pdf.~moving"));

    CHomeFiles again;
    again.bAcrossVolumes = true;
    const SavedReportsHome home = PutHome(again);
    EXPECT_EQ(1u, home.back.size());
    EXPECT_EQ(kReport, RawBytes(Home() + "Reports\\Gears.pdf"));
    EXPECT_EQ("Gears.pdf;", Listing(Home() + "Reports"));
    EXPECT_FALSE(FileExists(Away() + "Reports\\Gears.pdf"));
}

// The folders looked in: where the move the library shows goes, where the dialog moved, where
// the documents lie; never the download folder in use, however it is spelled, and each once.
TEST_F(SavedReportsHomeTest, TheFoldersLookedInAreThoseOfTheLibraryApartFromTheDownloadFolder)
{
    IXMLDOMDocument2Ptr doc = CreateDomDocument();
    const CString text = "<?xml version=\"1.0\"?><Project><Documents>"
                         "<Document Name=\"US1000001\" UID=\"D1\"><XMLCatalog><CatalogItem FilePath=\"" +
                         Away() + "US1000001\\US1000001.pdf\" FileType=\"PDF\"/></XMLCatalog></Document>"
                                  "<Document Name=\"US1000002\" UID=\"D2\"><XMLCatalog><CatalogItem FilePath=\"" +
                         Home() + "US1000002\\US1000002.pdf\" FileType=\"PDF\"/></XMLCatalog></Document>"
                                  "</Documents></Project>";
    ASSERT_EQ(VARIANT_TRUE, doc->loadXML(_bstr_t(text)));
    Put(Away() + "US1000001\\US1000001.pdf", "US1000001|PDF");
    Put(Home() + "US1000002\\US1000002.pdf", "US1000002|PDF");
    LibraryMoveMark mark;
    mark.strId = "1-2";
    mark.strTarget = Other();
    WriteLibraryMoveMark(doc, mark);
    DeleteFileA(LibraryMoveNotePath());
    for (const CString& movedTo : {Away(), Home() + "Reports\\..\\", CString()}) {
        SCOPED_TRACE(movedTo.GetString());
        const std::vector<CString> folders = SavedReportsAwayFolders(doc, Home(), movedTo);
        ASSERT_EQ(2u, folders.size());
        EXPECT_EQ(0, folders[0].CompareNoCase(Other()));
        EXPECT_EQ(0, folders[1].CompareNoCase(Away()));
    }
}

// What the user reads: where the reports lay, where they are now and that they open there; a
// report that could not go back, where it lies.
TEST_F(SavedReportsHomeTest, TheUserIsToldWhereTheReportsAre)
{
    SavedReportsHome home;
    home.strHome = "C:\\Patent Downloads\\Reports\\";
    home.back = {"Gears.pdf", "Bearings.pdf", "Shafts.pdf"};
    home.strBackFrom = "F:\\Moved\\Reports\\";
    EXPECT_EQ("The 3 saved reports that lay in\r\nF:\\Moved\\Reports\\\r\nare back with the download folder in use, "
              "in\r\nC:\\Patent Downloads\\Reports\\\r\nwhere Saved Reports opens them.",
              SavedReportsHomeText(home));
    home.back = {"Gears.pdf"};
    home.notBack = {{"F:\\Moved\\Reports\\Shafts.pdf", ERROR_ACCESS_DENIED}};
    EXPECT_EQ("The saved report Gears.pdf that lay in\r\nF:\\Moved\\Reports\\\r\nis back with the download folder in "
              "use, in\r\nC:\\Patent Downloads\\Reports\\\r\nwhere Saved Reports opens it.\r\n\r\nA saved report could "
              "not be put back into\r\nC:\\Patent Downloads\\Reports\\\r\n(" +
                  SystemErrorText(ERROR_ACCESS_DENIED) +
                  ") It lies in\r\nF:\\Moved\\Reports\\Shafts.pdf\r\nand Saved Reports opens it once it is back there.",
              SavedReportsHomeText(home));
    EXPECT_EQ("", SavedReportsHomeText(SavedReportsHome()));
}
