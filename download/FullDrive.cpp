/*
 * Notes, for each writing thread, the first path whose write failed on a full drive, under one
 * mutex, so that the job reads it back on that same thread: TakeFullDrivePath forgets the note,
 * HasFullDriveNote keeps it. A write counts as full from its error code or from the room its drive
 * still reports. It also words the message naming the folder above the document folders, and lets
 * tests fail every write made in one folder as on a full drive.
 */
#include "FullDrive.h"

#include <map>
#include <mutex>

namespace {

// Fewer free bytes than this on a drive whose write failed: the drive is full.
constexpr ULONGLONG kAlmostNoRoom = 64 * 1024;

std::mutex g_lock;
// The path noted, per thread that writes.
std::map<DWORD, CString> g_fullDrivePaths;
CString g_strFullForTests;

CString FolderOf(const CString& path)
{
    // A path with no "\" gives an empty folder, since ReverseFind's -1 plus 1 is 0.
    return path.Left(path.ReverseFind('\\') + 1);
}

bool HasAlmostNoRoom(const CString& path)
{
    // Counts the bytes free to the caller; a failed query answers false.
    ULARGE_INTEGER available{}, total{}, free{};
    const CString folder = FolderOf(path);
    return !folder.IsEmpty() && ::GetDiskFreeSpaceExA(folder, &available, &total, &free) &&
           available.QuadPart < kAlmostNoRoom;
}

} // namespace

bool IsFullDriveError(DWORD error)
{
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

void NoteFailedWrite(const CString& path, DWORD error)
{
    if (path.IsEmpty() || !(IsFullDriveError(error) || HasAlmostNoRoom(path)))
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    // emplace leaves an existing note alone, so a later failure never replaces the first.
    g_fullDrivePaths.emplace(::GetCurrentThreadId(), path); // the first stays
}

CString TakeFullDrivePath()
{
    std::lock_guard<std::mutex> lock(g_lock);
    const auto found = g_fullDrivePaths.find(::GetCurrentThreadId());
    if (found == g_fullDrivePaths.end())
        return CString();
    const CString path = found->second;
    g_fullDrivePaths.erase(found);
    return path;
}

bool HasFullDriveNote()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_fullDrivePaths.count(::GetCurrentThreadId()) != 0;
}

CString FullDriveText(const CString& path)
{
    // The folder the documents' folders lie in: one cause for every document of the library.
    CString folder = FolderOf(path);
    // "D:\Lib\EP1\EP1.pdf" gives "D:\Lib\EP1", then "D:\Lib"; "D:\EP1\x.pdf" gives "D:\EP1", then
    // "D:", then "D:\".
    folder.TrimRight('\\');
    if (folder.Find('\\') > 0 && folder.GetLength() > 3)
        folder = FolderOf(folder);
    folder.TrimRight('\\');
    if (folder.GetLength() == 2 && folder[1] == ':')
        folder += '\\';
    return "The drive that holds " + folder + " is full" +
           "\n\nThe download could not write the document's files there, and what it had written of them "
           "was removed. It is not tried again while the drive is full: once there is room on it (or "
           "Document Path names another drive), choose Retry Download on the document's row.";
}

void SetFullDriveForTests(const CString& folder)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_strFullForTests = folder;
}

bool FailsAsFullDrive(const CString& path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // The added "\" stops a sibling such as "C:\T2" matching "C:\T"; case is ignored.
    if (g_strFullForTests.IsEmpty() || path.Left(g_strFullForTests.GetLength() + 1).CompareNoCase(g_strFullForTests + "\\") != 0)
        return false;
    ::SetLastError(ERROR_DISK_FULL);
    return true;
}
