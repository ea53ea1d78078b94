// The real program ended while a Move that moved no document puts back the saved reports it had
// moved, as a user meets it: three documents, three saved reports, File > Preferences, a folder
// on another drive typed, Move and Yes. The reports go to the new folder, the move stops at its
// first document (a disk too small for it, or its file open in another program) and begins to
// put the reports back; the program is ended (TerminateProcess) in the middle of the copy of the
// last of them back into the download folder's Reports (a report larger than a piece of a copy),
// where the program holds that copy at the test's asking (ZENTROVA_TEST_HOLD_COPY names its
// temporary file). Or ended before that put-back began: in the middle of the copy of the first
// document into the new folder, the reports there already. At the next
// start the reports lie whole in the download folder, no copy of the move is left, a box says
// what became of the move, the move's mark, note and journal are gone, and Saved Reports lists
// the three reports; the start after that says nothing. The full-disk case runs where
// ZENTROVA_SMALL_DISK names a folder on a small file system (docs/testing.md).
#include "WorkspaceTest.h"

#include "MoveProgramSupport.h"
#include "ProgramDownloadTest.h"
#include "ReportFiles.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

// The program's copy of a move across volumes writes this much at a time.
const size_t kCopyPiece = 1 << 20;

// A saved report of the library: its name in Reports.xml and its file's bytes.
struct Report
{
    const char* name;
    std::string bytes;
};

class MovePutBackProgramTest : public ProgramDownloadTest
{
protected:
    void TearDown() override
    {
        SetEnvironmentVariableA("ZENTROVA_TEST_HOLD_COPY", nullptr);
        ProgramDownloadTest::TearDown();
    }

    static CString Name(int i)
    {
        CString name;
        name.Format("US%07d", 3100001 + i);
        return name;
    }
    CString Save() const { return m_save.Path() + "\\"; }

    // Three documents in the download folder, each a PDF of its name's bytes filled up to
    // docSize, and the three saved reports, the last to go back larger than a piece of a copy.
    void MakeLibrary(size_t docSize)
    {
        WriteLibrary(m_folder, Save(), 3, Name, docSize);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(CreateDirectoryA(Save() + "Reports", nullptr));
        m_reports = {{"Report One", "%PDF saved report One"},
                     {"Report Two", "%PDF saved report Two"},
                     {"Report Three", "%PDF saved report Three"}};
        std::vector<SavedReportEntry> entries;
        for (const Report& report : m_reports) {
            entries.push_back({report.name, "Drive train", "Acme", "Sunday, December 13, 2026"});
            ASSERT_TRUE(WriteBytes(ReportFile(Save(), report.name), report.bytes));
        }
        ASSERT_TRUE(WriteBytes(m_folder.File("Reports.xml"), FormatReportsXml(entries).GetString()));
        // The move takes the reports in the order the system lists them and puts them back the
        // last first: the one listed first goes back last, after the others, and is made larger
        // than a piece of a copy, so that the copy the program holds is one cut short.
        const std::vector<FolderEntry> listed = EntriesIn(Save() + "Reports");
        ASSERT_EQ(3u, listed.size());
        for (Report& report : m_reports) {
            if (listed[0].name.CompareNoCase(CString(report.name) + ".pdf") != 0)
                continue;
            report.bytes += std::string(kCopyPiece + (256 << 10), 'L');
            ASSERT_TRUE(WriteBytes(ReportFile(Save(), report.name), report.bytes));
            m_pHeld = &report;
        }
        ASSERT_NE(nullptr, m_pHeld);
    }
    static CString ReportFile(const CString& folder, const char* name)
    {
        return folder + "Reports\\" + name + ".pdf";
    }
    // The size of a file; 0 when there is none.
    static ULONGLONG SizeOf(const CString& path)
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
            return 0;
        return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    // The names of the files in a folder that end in the suffix of a move's copies.
    static std::vector<CString> CopiesIn(const CString& folder)
    {
        std::vector<CString> copies;
        for (const FolderEntry& entry : EntriesIn(folder))
            if (!entry.bFolder && entry.name.Right(8) == ".~moving")
                copies.push_back(entry.name);
        return copies;
    }

    // File > Preferences, the folder typed, Move and Yes to the question; the program is ended
    // once it holds the copy of the large report back into the download folder cut short (the
    // first piece written); hold runs while the program runs, undo once it has ended.
    void KillWhileItPutsTheReportsBack(const CString& target, const std::function<void()>& hold = nullptr,
                                       const std::function<void()>& undo = nullptr)
    {
        KillWhileItCopies(target, ReportFile(Save(), m_pHeld->name) + ".~moving", m_pHeld->bytes.size(), hold, undo);
    }
    // The same, ended once it holds the copy whose temporary file is `copy` (of a file of `size`
    // bytes) cut short.
    void KillWhileItCopies(const CString& target, const CString& copy, size_t size,
                           const std::function<void()>& hold = nullptr, const std::function<void()>& undo = nullptr)
    {
        const CString copied = copy.Mid(copy.ReverseFind('\\') + 1);
        ASSERT_TRUE(SetEnvironmentVariableA("ZENTROVA_TEST_HOLD_COPY", copy));
        Started run;
        StartProgram(run);
        SetEnvironmentVariableA("ZENTROVA_TEST_HOLD_COPY", nullptr); // for the program only
        if (HasFatalFailure())
            return;
        if (hold)
            hold();
        HWND hPreferences = ShowPreferences(m_hMain, run.pi.dwProcessId);
        ASSERT_NE(nullptr, hPreferences);
        HWND hQuestion = AskToMove(hPreferences, run.pi.dwProcessId, target);
        ASSERT_NE(nullptr, hQuestion);
        PressButton(hQuestion, IDYES);
        const bool bHeld = WaitUntil([&] { return SizeOf(copy) >= kCopyPiece; }, 120000, 5);
        TerminateProcess(run.pi.hProcess, 1);
        WaitForSingleObject(run.pi.hProcess, 10000);
        if (undo)
            undo();
        ASSERT_TRUE(bHeld) << "the copy " << copy.GetString() << " never began\n" << m_folder.Log();

        // What the ended program left: the copy cut short, the reports where it had got to, the
        // library marked with the move and its journal.
        const ULONGLONG bytes = SizeOf(copy);
        EXPECT_LT(bytes, size) << "ended in the middle of the copy";
        std::printf("FIGURE ended while a move copied: %s holds %llu of %u bytes;", copied.GetString(), bytes,
                    static_cast<unsigned>(size));
        for (const Report& report : m_reports)
            std::printf(" %s in the %s folder;", report.name,
                        FileExists(ReportFile(Save(), report.name)) ? "download" : "new");
        std::printf("\n");
        EXPECT_NE(-1, ReadDeciphered(m_folder.File("Project.cfg")).Find("MoveUnderWay"));
        EXPECT_TRUE(FileExists(m_folder.File("LibraryMove.journal")));
    }

    // The next start: the box says what became of the move (its screenshot), every report lies
    // whole in the download folder, nothing of the move is left, Saved Reports lists the three
    // (its screenshot); the start after that says nothing.
    // bBegun: the put-back had begun when the program was ended; else the move was still under way.
    void RestartAndFindTheReportsBack(const CString& target, const char* noticeShot, const char* savedShot,
                                      bool bBegun = true)
    {
        Started again;
        StartProgram(again);
        if (HasFatalFailure())
            return;
        const CString text = TakeMessageBox(again.pi.dwProcessId, kMoveCaption, 30000, noticeShot);
        const CString began = bBegun ? "Zentrova was ended while it put back the saved reports of a move of your "
                                       "documents into\r\n" + target + "\\\r\nthat had moved no document."
                                     : "Zentrova was ended while it moved your documents into\r\n" + target +
                                           "\\\r\nbefore it had moved any document.";
        EXPECT_EQ(began + " The move is ended, and your documents stay where "
                      "they were.\r\n\r\nThe 3 saved reports it had moved are back in\r\n" + Save() +
                      "Reports\\\r\n\r\nDocument Path in Preferences shows the download folder in use:\r\n" + Save(),
                  text);
        EXPECT_EQ(-1, text.Find("Move in Preferences moves the rest")) << text.GetString();

        std::vector<CString> listed;
        ListSavedReports(listed);
        if (HasFatalFailure())
            return;
        SaveShot(savedShot);
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
        EXPECT_EQ((std::vector<CString>{"Report One", "Report Two", "Report Three"}), listed);

        for (const Report& report : m_reports) {
            EXPECT_TRUE(RawBytes(ReportFile(Save(), report.name)) == report.bytes) << report.name << " whole at home";
            EXPECT_FALSE(FileExists(ReportFile(target + "\\", report.name))) << report.name;
        }
        EXPECT_EQ(std::vector<CString>(), CopiesIn(Save() + "Reports"));
        EXPECT_EQ(std::vector<CString>(), CopiesIn(target + "\\Reports"));
        EXPECT_EQ(std::vector<CString>(), CopiesIn(target + "\\" + Name(0)));
        for (int i = 0; i < 3; ++i) {
            const CString path = Save() + Name(i) + "\\" + Name(i) + ".pdf";
            EXPECT_EQ(0u, RawBytes(path).find(std::string(Name(i).GetString()) + "|PDF")) << path.GetString();
        }
        EXPECT_EQ(-1, ReadDeciphered(m_folder.File("Project.cfg")).Find("MoveUnderWay"));
        EXPECT_NE(-1, ReadDeciphered(m_folder.File("Project.cfg")).Find(Save() + Name(0) + "\\" + Name(0) + ".pdf"));
        EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.xml")));
        EXPECT_FALSE(FileExists(m_folder.File("LibraryMove.journal")));
        EXPECT_EQ(Save(), m_folder.Option("SavePath"));

        Started third;
        StartProgram(third);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(nullptr, ShownWindow(third.pi.dwProcessId, kMoveCaption, 3000)) << "told once";
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, third));
    }

    std::vector<Report> m_reports;
    const Report* m_pHeld = nullptr; // the report whose copy back the program is ended in
};

} // namespace

// A disk too small for the first document, the saved reports on it already.
TEST_F(MovePutBackProgramTest, EndedWhileAMoveStoppedByAFullDiskPutsTheReportsBackItIsFinishedAtTheNextStart)
{
    const char* small = std::getenv("ZENTROVA_SMALL_DISK");
    if (!small || !*small)
        GTEST_SKIP() << "ZENTROVA_SMALL_DISK names no folder on a small file system";
    const CString disk = WindowsPath(small);
    const CString target = disk + "\\PutBack\\Library";
    ULARGE_INTEGER room{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(disk + "\\", &room, nullptr, nullptr));
    // Other tests run on the same small disk may have filled it.
    if (room.QuadPart < kCopyPiece * 3 / 2 + (64 << 10))
        GTEST_SKIP() << "ZENTROVA_SMALL_DISK has " << room.QuadPart
                     << " bytes free, too few for the saved reports: run this test on a small disk of its own";
    // Each document is larger than the disk has room for.
    MakeLibrary(static_cast<size_t>(room.QuadPart) + (1 << 20));
    if (HasFatalFailure())
        return;
    KillWhileItPutsTheReportsBack(target);
    if (HasFatalFailure())
        return;
    RestartAndFindTheReportsBack(target, "move-put-back-killed-disk-full-restart-notice.png",
                                 "move-put-back-killed-disk-full-saved-reports.png");
}

// The first document's file open in another program, the new folder on another drive.
TEST_F(MovePutBackProgramTest, EndedWhileAMoveStoppedByAnOpenDocumentPutsTheReportsBackItIsFinishedAtTheNextStart)
{
    ShmFolder shm("putback");
    if (shm.Path().IsEmpty())
        GTEST_SKIP() << "no file system of its own at /dev/shm for a move across volumes";
    const CString target = shm.Path() + "\\Library";
    MakeLibrary(64 << 10);
    if (HasFatalFailure())
        return;
    std::unique_ptr<LockedFile> held;
    KillWhileItPutsTheReportsBack(
        target,
        [&] {
            held.reset(new LockedFile(Save() + Name(0) + "\\" + Name(0) + ".pdf"));
            ASSERT_TRUE(held->IsHeld());
        },
        [&] { held.reset(); });
    if (HasFatalFailure())
        return;
    RestartAndFindTheReportsBack(target, "move-put-back-killed-restart-notice.png",
                                 "move-put-back-killed-saved-reports.png");
}

// Ended in the middle of the copy of the first document into the new folder on another drive,
// the saved reports there already: before any put-back began.
TEST_F(MovePutBackProgramTest, EndedWhileTheFirstDocumentIsCopiedPutsTheReportsBackAtTheNextStart)
{
    ShmFolder shm("firstdoc");
    if (shm.Path().IsEmpty())
        GTEST_SKIP() << "no file system of its own at /dev/shm for a move across volumes";
    const CString target = shm.Path() + "\\Library";
    // Each document larger than a piece of a copy, so that the held copy is one cut short.
    const size_t docSize = kCopyPiece + (256 << 10);
    MakeLibrary(docSize);
    if (HasFatalFailure())
        return;
    KillWhileItCopies(target, target + "\\" + Name(0) + "\\" + Name(0) + ".pdf.~moving", docSize);
    if (HasFatalFailure())
        return;
    for (const Report& report : m_reports)
        EXPECT_TRUE(RawBytes(ReportFile(target + "\\", report.name)) == report.bytes) << report.name << " moved";
    RestartAndFindTheReportsBack(target, "move-killed-first-document-restart-notice.png",
                                 "move-killed-first-document-saved-reports.png", false);
}
