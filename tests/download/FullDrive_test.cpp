// The note of a download's write that failed on a full drive: which errors say so, that each
// thread has its own note and that its first stays, and the words the user is told.
#include "FullDrive.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
