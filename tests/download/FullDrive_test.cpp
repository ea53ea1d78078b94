// The note of a download's write that failed on a full drive: which errors say so, that each
// thread has its own note and that its first stays, the words the user is told, and that the
// merge of a document's pages onto a drive that fills notes it.
#include "FullDrive.h"

#include "PdfFixtures.h"
#include "PdfMerge.h"
#include "TestSupport.h"
#include "TiffToPdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace testsupport;

namespace {

TEST(FullDrive, OnlyAWriteThatFailedOnAFullDriveIsNotedAndItsFirstStays)
{
    TempDir dir;  // a drive with room: only the error tells
    const CString page = dir.File("EP3100160\\ep3100160_1.tif");
    const struct
    {
        DWORD error;
        bool bNoted;
    } cases[] = {
        {ERROR_DISK_FULL, true},          {ERROR_HANDLE_DISK_FULL, true},   {ERROR_ACCESS_DENIED, false},
        {ERROR_SHARING_VIOLATION, false}, {ERROR_PATH_NOT_FOUND, false},    {0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(c.bNoted, IsFullDriveError(c.error));
        NoteFailedWrite(page, c.error);
        EXPECT_EQ(c.bNoted ? page : CString(), TakeFullDrivePath());
        EXPECT_EQ(CString(), TakeFullDrivePath()) << "taken once";
    }
    NoteFailedWrite(page, ERROR_DISK_FULL);
    NoteFailedWrite(dir.File("EP3100160\\ep3100160_2.tif"), ERROR_DISK_FULL);
    // Another thread's downloads know nothing of it, nor this one of theirs.
    CString other = "not asked";
    std::thread([&] {
        other = TakeFullDrivePath();
        NoteFailedWrite(dir.File("EP3100161\\ep3100161_1.tif"), ERROR_DISK_FULL);
    }).join();
    EXPECT_EQ(CString(), other);
    EXPECT_EQ(page, TakeFullDrivePath()) << "the first write that failed";
}

TEST(FullDrive, TheWordsNameTheFolderOfTheLibraryWhateverDocumentMetTheFullDrive)
{
    const CString told = FullDriveText("D:\\Patent Downloads\\EP3100160\\ep3100160_1.tif");
    EXPECT_EQ(CString("The drive that holds D:\\Patent Downloads is full\n\nThe download could not write the "
                      "document's files there, and what it had written of them was removed. It is not tried again "
                      "while the drive is full: once there is room on it (or Document Path names another drive), "
                      "choose Retry Download on the document's row."),
              told);
    EXPECT_EQ(told, FullDriveText("D:\\Patent Downloads\\WO03123456\\WO03123456.pdf")) << "one cause, told once";
    EXPECT_EQ(0, FullDriveText("D:\\EP3100160\\EP3100160.pdf").Find("The drive that holds D:\\ is full\n"));
}

TEST(FullDrive, ATestCanMakeTheFilesOfAFolderFailAsOnAFullDrive)
{
    SetFullDriveForTests("C:\\Small");
    ::SetLastError(0);
    EXPECT_TRUE(FailsAsFullDrive("C:\\Small\\EP3100160\\x.tmp"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), ::GetLastError());
    EXPECT_TRUE(FailsAsFullDrive("c:\\small\\a.pdf"));
    EXPECT_FALSE(FailsAsFullDrive("C:\\Smaller\\a.pdf"));
    SetFullDriveForTests(CString());
    EXPECT_FALSE(FailsAsFullDrive("C:\\Small\\EP3100160\\x.tmp"));
}

// The merge of a document's pages onto a drive that fills while it writes (room for none of
// it, for half, or for all but its last few bytes, which the C library writes only at the
// close; and a document of one page):
// the merge fails, leaves no file, and notes the drive full, so that the download is told once
// and not tried again by itself. Runs where ZENTROVA_SMALL_DISK names a folder on a small file
// system (docs/testing.md).
TEST(FullDrive, AMergeOntoADriveThatFillsFailsWithoutAFileAndNotesTheDriveFull)
{
    const CString folder = SmallDiskFolder("FullDriveMerge");
    if (folder.IsEmpty())
        GTEST_SKIP() << "ZENTROVA_SMALL_DISK names no folder on a small file system";

    // Eighteen pages of a patent's size, made on a drive with room.
    TempDir pagesDir;
    std::vector<CString> pages;
    for (int i = 1; i <= 18; ++i) {
        pdffixtures::PageSpec a4Page;
        a4Page.width = 2592;
        a4Page.height = 3508;
        const CString tiff = pagesDir.File("page.tif");
        ASSERT_TRUE(pdffixtures::WriteTiff(tiff, {a4Page}));
        CString pdf;
        pdf.Format("%s\\ep3100160_%d.pdf", pagesDir.Path().GetString(), i);
        CTiffToPdf writer;
        ASSERT_EQ(TIFFPDF_DONE, writer.convertTiffToPdf(tiff, pdf, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr));
        pages.push_back(pdf);
    }
    const CString reference = pagesDir.File("EP3100160.pdf");
    ASSERT_TRUE(CPdfMerge().MergeFiles(pages, reference));
    const ULONGLONG size = pdffixtures::ReadAll(reference).size();
    ASSERT_GT(size, 8192u);
    std::printf("FIGURE merged document of 18 pages: %lu bytes\n", static_cast<unsigned long>(size));

    const CString output = folder + "\\EP3100160.pdf";
    const struct
    {
        const char* what;
        ULONGLONG room;
    } cases[] = {
        {"no room", 0},
        {"room for half", (size / 2) & ~4095ull},
        {"room for all but its last bytes", size & ~4095ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TakeFullDrivePath();
        bool bMerged = false;
        {
            DriveFiller filler(folder, c.room);
            bMerged = CPdfMerge().MergeFiles(pages, output);
        }
        const CString full = TakeFullDrivePath();
        std::string written = pdffixtures::ReadAll(output);
        if (bMerged) {
            EXPECT_EQ(size, written.size()) << "a merge that says it wrote the document wrote all of it";
        } else {
            EXPECT_TRUE(written.empty()) << "no part of a merged file is left";
            EXPECT_FALSE(full.IsEmpty()) << "the drive is noted full";
        }
        EXPECT_TRUE(c.room >= size || !bMerged) << "the document could not fit";
        EXPECT_EQ(0, FilesIn(folder) - (bMerged ? 1 : 0)) << "no temporary file is left";
        ::DeleteFileA(output);
    }
    // A document of one page is copied as it stands: the same holds.
    {
        TakeFullDrivePath();
        DriveFiller filler(folder, 0);
        EXPECT_FALSE(CPdfMerge().MergeFiles({pages[0]}, output));
        EXPECT_FALSE(TakeFullDrivePath().IsEmpty()) << "the drive is noted full";
        EXPECT_FALSE(FileExists(output));
    }
    EXPECT_EQ(0, FilesIn(folder)) << "no temporary file is left";
    ::RemoveDirectoryA(folder);
}

} // namespace
