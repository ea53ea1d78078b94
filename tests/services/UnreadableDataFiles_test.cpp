// The data files that cannot be read at the start: kept beside themselves and told in one
// notice at the end of the start, and the wait for a file another program holds open.
#include "DataFileNotices.h"
#include "TestSupport.h"
#include "UnreadableDataFiles.h"

#include <gtest/gtest.h>

#include <windows.h>


namespace {

using testsupport::DataFileNotices;
using testsupport::TempDir;

TEST(UnreadableDataFiles, TheStartTellsEveryFileInOneNoticeAndLaterOnesAtOnce)
{
    TempDir dir;
    DataFileNotices notices;
    const CString damaged = dir.File("Reports.xml"), gone = dir.File("session.xml"), held = dir.File("config2.cfg");
    const CString missing = dir.File("Project.cfg");
    ASSERT_TRUE(testsupport::WriteBytes(damaged, "<saved><report"));

    EXPECT_FALSE(IsDataFileStart());
    BeginDataFileStart();
    EXPECT_TRUE(IsDataFileStart());
    EXPECT_EQ(KeepUnreadableDataFile(damaged, "list of saved reports", DataFileFault::Unreadable, nullptr),
              damaged + ".unreadable");
    // A file that can be neither moved nor copied is left as it is, and said so.
    EXPECT_TRUE(KeepUnreadableDataFile(gone, "search sessions", DataFileFault::Unreadable, nullptr).IsEmpty());
    TellDataFileHeld(held, "options", "Zentrova starts with the options as installed.");
    TellDataFileHeld(held, "options", "Zentrova starts with the options as installed.");
    TellDataFileMissing(missing, "project", "Zentrova starts with a new project.");
    TellDataFileMissing(missing, "project", "Zentrova starts with a new project.");
    EXPECT_EQ(notices.Count(), 0u) << "nothing is told before the start ends";
    EndDataFileStart();
    EXPECT_FALSE(IsDataFileStart());

    ASSERT_EQ(notices.Count(), 1u);
    const CString& text = notices.All()[0].text;
    EXPECT_EQ(notices.All()[0].caption, kNotReadCaption);
    EXPECT_EQ(text.Find("Zentrova could not read these files when it started:\n\n"), 0);
    EXPECT_NE(text.Find("\n\nThe list of saved reports in\n" + damaged + "\ncould not be read: the file is damaged"), -1);
    const int kept = text.Find("kept as\n" + damaged + ".unreadable\n");
    const int left = text.Find("The search sessions in\n" + gone + "\ncould not be read");
    const int told = text.Find("The options in\n" + held + "\ncould not be read: another program holds the file");
    const int notFound = text.Find("The project in\n" + missing +
                                   "\ncould not be read: the file was not found.\nZentrova starts with a new project.");
    // Named in the order of the program's files: the project, the options, the sessions, the
    // reports.
    EXPECT_LT(0, notFound);
    EXPECT_LT(notFound, told);
    EXPECT_LT(told, left);
    EXPECT_LT(left, kept);
    EXPECT_NE(text.Find("left as it is and Zentrova writes nothing over it"), -1);
    EXPECT_EQ(text.Find("The options", told + 1), -1) << "a file held is told once";
    EXPECT_EQ(text.Find("The project", notFound + 1), -1) << "a file missing is told once";

    // After the start each is told at once, on its own.
    ASSERT_TRUE(testsupport::WriteBytes(damaged, "again"));
    EXPECT_EQ(KeepUnreadableDataFile(damaged, "list of saved reports", DataFileFault::OtherKind, "It goes on."),
              damaged + ".other-kind");
    ASSERT_EQ(notices.Count(), 2u);
    EXPECT_NE(notices.All()[1].text.Find("kept as\n" + damaged + ".other-kind\nIt goes on."), -1);
}

// The first look at a file another program holds open waits for it to be let go; a file still
// held answers Held, and a later look does not wait again.
TEST(UnreadableDataFiles, TheFirstLookWaitsForAFileHeldOpen)
{
    TempDir dir;
    DataFileNotices notices;
    const CString path = dir.File("Project.cfg");
    ASSERT_TRUE(testsupport::WriteBytes(path, "project"));
    EXPECT_EQ(WaitForDataFile(dir.File("missing.cfg")), DataFileAccess::Missing);

    HANDLE holder = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    {
        testsupport::HeldWait wait(60000);
        // Let go of after a moment: the wait ends then and the file reads.
        testsupport::JoiningThread release([holder] {
            Sleep(300);
            CloseHandle(holder);
        });
        EXPECT_EQ(WaitForDataFile(path), DataFileAccess::Readable);
        release.Join();
    }
    ForgetUnreadableDataFiles();
    testsupport::HeldWait wait(200);
    holder = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForDataFile(path), DataFileAccess::Held);
    EXPECT_EQ(WaitForDataFile(path), DataFileAccess::Held);
    CloseHandle(holder);
    EXPECT_EQ(WaitForDataFile(path), DataFileAccess::Readable);
}

} // namespace
