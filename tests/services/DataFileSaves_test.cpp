// The saves of data files as the user hears of them: the first failure of a file told once,
// with its path and what it holds, until a save of it succeeds; and the stamp that tells a
// file this program wrote from one another program put in its place.
#include "DataFileNotices.h"
#include "DataFiles.h"
#include "KilledSave.h"
#include "ProgressLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class DataFileSavesTest : public ::testing::Test
{
protected:
    bool SaveOnFullDisk(const CString& path, const char* bytes, const char* contents)
    {
        testsupport::FullDisk full;
        return SaveDataFile(path, bytes, contents);
    }
    static std::vector<CString> Unsaved()
    {
        std::vector<CString> paths;
        for (const UnsavedDataFile& file : UnsavedDataFiles())
            paths.push_back(file.path);
        return paths;
    }

    testsupport::DataFileNotices m_notices;
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(DataFileSavesTest, AFailedSaveIsToldOnceUntilASaveOfThatFileSucceeds)
{
    const CString sessions = m_dir.File("session.xml");
    const CString reports = m_dir.File("Reports.xml");
    ASSERT_TRUE(SaveDataFile(sessions, "first", "search sessions"));
    EXPECT_EQ(0u, m_notices.Count()) << "a save that succeeds says nothing";

    // The first failure is told at once: the file, what it holds, why, and what is kept.
    EXPECT_FALSE(SaveOnFullDisk(sessions, "second", "search sessions"));
    ASSERT_EQ(1u, m_notices.Count());
    EXPECT_EQ(sessions, m_notices.All()[0].path);
    EXPECT_EQ(CString(kNotSavedCaption), m_notices.All()[0].caption);
    EXPECT_EQ(0, m_notices.All()[0].text.Find("The search sessions could not be saved to\n" + sessions + "\n" +
                                        SystemErrorText(ERROR_DISK_FULL)))
        << m_notices.All()[0].text.GetString();
    EXPECT_NE(-1, m_notices.All()[0].text.Find("writes it with the next save that succeeds"));
    std::string bytes;
    ASSERT_TRUE(testsupport::ReadBytes(sessions, bytes));
    EXPECT_EQ("first", bytes) << "the file keeps what it held";

    // Further failures of that file are not told again; another file's are.
    EXPECT_FALSE(SaveOnFullDisk(sessions, "third", "search sessions"));
    EXPECT_EQ(1u, m_notices.Count());
    EXPECT_FALSE(SaveOnFullDisk(reports, "list", "list of saved reports"));
    ASSERT_EQ(2u, m_notices.Count());
    EXPECT_EQ(reports, m_notices.All()[1].path);
    EXPECT_EQ((std::vector<CString>{sessions, reports}), Unsaved());
    EXPECT_TRUE(IsDataFileUnsaved(sessions));

    // A save that succeeds writes the whole new text and ends the file's failure; the next
    // failure of it is told again.
    ASSERT_TRUE(SaveDataFile(sessions, "fourth and whole", "search sessions"));
    ASSERT_TRUE(testsupport::ReadBytes(sessions, bytes));
    EXPECT_EQ("fourth and whole", bytes);
    EXPECT_FALSE(IsDataFileUnsaved(sessions));
    EXPECT_EQ(std::vector<CString>{reports}, Unsaved());
    EXPECT_EQ(2u, m_notices.Count());
    EXPECT_FALSE(SaveOnFullDisk(sessions, "fifth", "search sessions"));
    EXPECT_EQ(3u, m_notices.Count());

    // Without a handler a notice reaches the progress log alone.
    SetDataFileNoticeHandler(nullptr);
    ::DeleteFileA(CProgressLog().GetPath());
    EXPECT_FALSE(SaveOnFullDisk(m_dir.File("basicquery.xml"), "q", "saved Basic Search queries"));
    EXPECT_EQ(3u, m_notices.Count());
    std::string log;
    ASSERT_TRUE(testsupport::ReadBytes(CProgressLog().GetPath(), log));
    EXPECT_NE(std::string::npos, log.find("The saved Basic Search queries could not be saved to"));
}

namespace {

// Stand-ins for WriteFile on a drive that fills during the write, as Wine writes there: the
// first call takes part of the bytes and succeeds; the next one fails with the drive's error,
// or (another file system) succeeds taking nothing.
template <bool bFailsThen>
BOOL WINAPI WriteUntilFull(HANDLE file, LPCVOID data, DWORD length, LPDWORD written, LPOVERLAPPED)
{
    static bool s_bFull = false;
    if (s_bFull || length < 2) {
        s_bFull = false;
        *written = 0;
        ::SetLastError(bFailsThen ? ERROR_DISK_FULL : ERROR_SUCCESS);
        return bFailsThen ? FALSE : TRUE;
    }
    s_bFull = true;
    return ::WriteFile(file, data, length / 2, written, nullptr);
}

} // namespace

// A save onto a drive that fills says the drive is full, whichever way the system tells it;
// on a real small file system too (ZENTROVA_SMALL_DISK, docs/testing.md) that another file
// filled.
TEST_F(DataFileSavesTest, ASaveOntoADriveThatFillsSaysTheDriveIsFull)
{
    const CString project = m_dir.File("Project.cfg");
    ASSERT_TRUE(SaveDataFile(project, "old", "library"));
    const std::string bytes(4096, 'x');
    const struct
    {
        const char* what;
        DataFileWriter writer;
    } cases[] = {
        {"a short write, then the drive's error", &WriteUntilFull<true>},
        {"a short write, then one that takes nothing", &WriteUntilFull<false>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetDataFileSaves();
        const DataFileWriter previous = SetDataFileWriter(c.writer);
        const bool bSaved = SaveDataFile(project, bytes.c_str(), "library");
        SetDataFileWriter(previous);
        EXPECT_FALSE(bSaved);
        ASSERT_FALSE(m_notices.All().empty());
        const CString told = m_notices.All().back().text;
        EXPECT_EQ(0, told.Find("The library could not be saved to\n" + project + "\n" +
                               SystemErrorText(ERROR_DISK_FULL) + "\n"))
            << told.GetString();
        EXPECT_EQ(-1, told.Find(SystemErrorText(ERROR_WRITE_FAULT))) << told.GetString();
        std::string kept;
        ASSERT_TRUE(testsupport::ReadBytes(project, kept));
        EXPECT_EQ("old", kept) << "the file keeps what it held";
        EXPECT_EQ(1u, testsupport::FileNamesIn(m_dir.Path()).size()) << "no temporary file is left";
    }

    const char* small = std::getenv("ZENTROVA_SMALL_DISK");
    if (!small || !*small)
        GTEST_SKIP() << "ZENTROVA_SMALL_DISK names no folder on a small file system";
    CString folder = CString("Z:") + small + "/DataFileSaves";
    folder.Replace('/', '\\');
    ::CreateDirectoryA(folder, nullptr);
    const CString onDisk = folder + "\\Project.cfg", filler = folder + "\\filler.bin";
    ForgetDataFileSaves();
    ASSERT_TRUE(SaveDataFile(onDisk, "old", "library"));
    // The drive filled to its last byte by a file of another program.
    HANDLE h = ::CreateFileA(filler, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const std::string block(64 << 10, 'f');
    DWORD written = 0;
    while (::WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written == block.size())
        ;
    ::CloseHandle(h);
    const std::string large(64 << 10, 'x');
    const bool bSaved = SaveDataFile(onDisk, large.c_str(), "library");
    ::DeleteFileA(filler);
    EXPECT_FALSE(bSaved);
    ASSERT_FALSE(m_notices.All().empty());
    const CString told = m_notices.All().back().text;
    EXPECT_NE(-1, told.Find("\n" + SystemErrorText(ERROR_DISK_FULL) + "\n")) << told.GetString();
    std::string kept;
    ASSERT_TRUE(testsupport::ReadBytes(onDisk, kept));
    EXPECT_EQ("old", kept) << "the file keeps what it held";
    ::DeleteFileA(onDisk);
    ::RemoveDirectoryA(folder);
}

TEST(DataFileStamp, TellsTheFileWrittenFromOneAnotherProgramPutInItsPlace)
{
    testsupport::TempDir dir;
    const CString path = dir.File("Project.cfg");
    const CString other = dir.File("other.cfg");
    // What became of the file, and whether it is still the one written: by its stamp alone,
    // and by its stamp or its bytes.
    const struct
    {
        const char* what;
        bool bSameStamp;
        bool bSameFile;
        void (*change)(const CString& path, const CString& other);
    } cases[] = {
        {"left alone", true, true, [](const CString&, const CString&) {}},
        {"made read-only", true, true,
         [](const CString& p, const CString&) { ::SetFileAttributesA(p, FILE_ATTRIBUTE_READONLY); }},
        {"its time of last write moved later, as some file systems do", false, true,
         [](const CString& p, const CString&) {
             HANDLE h = ::CreateFileA(p, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
             FILETIME written;
             ::GetSystemTimeAsFileTime(&written);
             written.dwHighDateTime += 1;
             ::SetFileTime(h, nullptr, nullptr, &written);
             ::CloseHandle(h);
         }},
        {"copied over from a file of the same size",
         false, false, [](const CString& p, const CString& o) { ::CopyFileA(o, p, FALSE); }},
        {"a file renamed into its place",
         false, false, [](const CString& p, const CString& o) { ::MoveFileExA(o, p, MOVEFILE_REPLACE_EXISTING); }},
        {"written over in place", false, false,
         [](const CString& p, const CString&) {
             ::Sleep(20);
             testsupport::WriteBytes(p, "BYTES OF ONE");
         }},
        {"deleted", false, false, [](const CString& p, const CString&) { ::DeleteFileA(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(testsupport::WriteBytes(other, "bytes of two"));
        DataFileStamp written;
        ASSERT_TRUE(WriteDataFile(path, "bytes of one", nullptr, &written));
        EXPECT_TRUE(written.bExists);
        EXPECT_EQ(written, StampOfDataFile(path)) << "the stamp of the file as written";
        c.change(path, other);
        EXPECT_EQ(c.bSameStamp, written == StampOfDataFile(path));
        EXPECT_EQ(c.bSameFile, IsDataFileAsStamped(path, written));
        if (c.bSameFile) {
            EXPECT_EQ(written, StampOfDataFile(path)) << "the stamp of the file as it is now";
        }
    }
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(StampOfDataFile(dir.File("missing.cfg")).bExists);
}

namespace {

// Closes as a file system that sets the time of the last write at the close.
BOOL WINAPI CloseSettingTheTime(HANDLE h)
{
    FILETIME written;
    ::GetFileTime(h, nullptr, nullptr, &written);
    written.dwHighDateTime += 1;
    ::SetFileTime(h, nullptr, nullptr, &written);
    return ::CloseHandle(h);
}

} // namespace

// On a file system that sets the time of the last write at the close, the stamp of a write
// is that of the file as it lies in its place.
TEST(DataFileStamp, IsTakenOfTheFileInItsPlace)
{
    testsupport::TempDir dir;
    const CString path = dir.File("Project.cfg");
    const DataFileCloser previous = SetDataFileCloser(&CloseSettingTheTime);
    DataFileStamp written;
    const bool bWritten = WriteDataFile(path, "bytes of one", nullptr, &written);
    SetDataFileCloser(previous);
    ASSERT_TRUE(bWritten);
    EXPECT_EQ(written, StampOfDataFile(path));
}
