/*
 * Helpers for the tests. They cover data file paths, temporary folders removed with their
 * contents, polling a condition, starting processes with retries, reading and writing whole files,
 * building and listing files, filling a drive and holding a file open. Under Wine they also find
 * the Linux user's Trash and watch it for entries of one folder. Most are stateless functions over
 * the Win32 API. TempDir, DriveFiller and LockedFile create their resource in the constructor and
 * release it in the destructor. TrashWatch snapshots the Trash entries when it is built and
 * compares later snapshots with that one.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace testsupport {

namespace {

// Removes depth first and clears attributes such as read-only before each delete. Failures are
// ignored. The folder itself is removed last, which succeeds only once it is empty.
void RemoveTree(const CString& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "\\*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            CString name(fd.cFileName);
            // Skipping "." and ".." keeps the recursion from climbing into the folder itself or
            // its parent.
            if (name == "." || name == "..")
                continue;
            CString full = folder + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesA(full, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full);
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(folder);
}

} // namespace

CString DataPath(const char* relative)
{
    // With the variable unset, the root is "data", relative to the working directory.
    const char* root = std::getenv("ZENTROVA_TEST_DATA");
    CString path(root ? root : "data");
    return path + "/" + relative;
}

TempDir::TempDir()
{
    char base[MAX_PATH];
    // GetTempPathA returns a path ending in a backslash, so the name is appended directly.
    GetTempPathA(MAX_PATH, base);
    static LONG counter = 0;
    for (;;) {
        CString candidate;
        // The name is "zt", the process id, "_" and a counter. The counter is static and
        // incremented atomically, so threads of one process get distinct names, and a name already
        // taken moves on to the next number.
        candidate.Format("%szt%lu_%ld", base, GetCurrentProcessId(), InterlockedIncrement(&counter));
        if (CreateDirectoryA(candidate, nullptr)) {
            m_path = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    // The folder and everything in it are removed, with failures ignored.
    RemoveTree(m_path);
}

bool WaitUntil(const std::function<bool()>& pred, unsigned long ms, unsigned long stepMs)
{
    // Unsigned subtraction keeps the elapsed time right across a tick-count wrap. After the
    // timeout the predicate is asked once more, so a condition met during the last sleep still
    // counts.
    const DWORD begin = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - begin > ms)
            return pred();
        Sleep(stepMs);
    }
    return true;
}

bool StartProgram(const CString& commandLine, const CString& folder, PROCESS_INFORMATION& pi, CString& seen)
{
    const DWORD begin = GetTickCount();
    // Up to six attempts. Only the four listed errors lead to a retry; any other error returns
    // false at once. Each failure is appended to seen as "code after N ms", separated by commas.
    for (int attempt = 0; attempt < 6; ++attempt) {
        // CreateProcessA takes a writable command-line buffer, so each attempt gets a fresh copy.
        CString line = commandLine;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (CreateProcessA(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder.IsEmpty() ? nullptr : static_cast<const char*>(folder), &si, &pi))
            return true;
        const DWORD error = GetLastError();
        CString one;
        one.Format("%s%lu after %lu ms", seen.IsEmpty() ? "" : ", ", error, GetTickCount() - begin);
        seen += one;
        if (error != ERROR_INTERNAL_ERROR && error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
            error != ERROR_LOCK_VIOLATION)
            return false;
        // The wait grows by 500 ms per attempt: 500 ms after the first failure, and 3000 ms after
        // the sixth before false is returned.
        Sleep(500u * (attempt + 1));
    }
    return false;
}

bool WriteBytes(const CString& path, const std::string& bytes)
{
    // The file is truncated first. The result is the stream state after the write, so it is false
    // if the open or the write failed.
    std::ofstream out(path.GetString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ReadBytes(const CString& path, std::string& bytes)
{
    // The whole file is read as bytes. The result is false only when the file cannot be opened.
    std::ifstream in(path.GetString(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool FileExists(const CString& path)
{
    // Also true for folders.
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Whole records are appended until the text is longer than minSize, then the tail is added. For
// example, a 1-byte head, 4-byte records and minSize 8 grow 1 to 5 to 9, then the tail follows.
std::string GrownText(const std::string& head, const std::string& record, const std::string& tail, size_t minSize)
{
    std::string text = head;
    text.reserve(minSize + record.size() + tail.size() + 1);
    while (text.size() <= minSize)
        text += record;
    return text + tail;
}

// The same seed always gives the same bytes; each byte is the low 8 bits of one 32-bit draw.
std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Writes a file until only room bytes stay free. Nothing is written when the free space cannot be
// read or is already at most room. The file is opened without sharing.
DriveFiller::DriveFiller(const CString& folder, unsigned long long room) : m_path(folder + "\\filler.bin")
{
    ULARGE_INTEGER free{};
    if (!::GetDiskFreeSpaceExA(folder + "\\", &free, nullptr, nullptr) || free.QuadPart <= room)
        return;
    HANDLE h = ::CreateFileA(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    const std::string block(64 << 10, 'f');
    // Writes 64 KiB blocks and shortens the last one. For example, 200 KiB free and 72 KiB room
    // leave 128 KiB to write, which is two blocks. A failed or zero-byte write stops the loop.
    for (unsigned long long left = free.QuadPart - room; left > 0;) {
        const DWORD n = static_cast<DWORD>(left < block.size() ? left : block.size());
        DWORD written = 0;
        if (!::WriteFile(h, block.data(), n, &written, nullptr) || written == 0)
            break;
        left -= written;
    }
    ::CloseHandle(h);
}

// The file is deleted even when the constructor never made it; a failing delete is ignored.
DriveFiller::~DriveFiller()
{
    ::DeleteFileA(m_path);
}

// Returns empty when the variable is unset or empty. Slashes become backslashes. An existing
// folder is accepted, because the result of CreateDirectoryA is ignored.
CString SmallDiskFolder(const char* name)
{
    const char* small = std::getenv("ZENTROVA_SMALL_DISK");
    if (!small || !*small)
        return CString();
    CString folder = CString("Z:") + small + "/" + name;
    folder.Replace('/', '\\');
    ::CreateDirectoryA(folder, nullptr);
    return folder;
}

// Counts only files, not folders, matching the pattern. A missing folder or no match gives 0.
int FilesIn(const CString& folder, const char* pattern)
{
    int count = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "\\" + pattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return count;
}

// Lists both files and folders, without "." and "..", in the order the file system returns them.
std::vector<FolderEntry> EntriesIn(const CString& folder)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const CString name(fd.cFileName);
        if (name != "." && name != "..")
            entries.push_back({name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return entries;
}

std::vector<CString> FileNamesIn(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CString name(fd.cFileName);
            // Lowercased and sorted, so comparisons ignore case and listing order.
            names.push_back(name.MakeLower());
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<CString> FolderNamesIn(const CString& folder)
{
    std::vector<CString> names;
    for (const FolderEntry& entry : EntriesIn(folder)) {
        if (entry.bFolder)
            names.push_back(CString(entry.name).MakeLower());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Share mode 0 means that, while this handle lives, other opens of the file fail. A missing file
// leaves an invalid handle, and IsHeld returns false.
LockedFile::LockedFile(const CString& path)
    : m_h(::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{
}

LockedFile::~LockedFile()
{
    if (IsHeld())
        ::CloseHandle(m_h);
}

bool LockedFile::IsHeld() const
{
    return m_h != INVALID_HANDLE_VALUE;
}

int ThreadCount(unsigned long processId)
{
    // A processId of 0 means this process. The snapshot holds every thread in the system, filtered
    // here by owner. The result is -1 when the snapshot fails.
    const DWORD owner = processId ? processId : GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == owner ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

namespace {

// A Linux path as a Windows path (through the drive Wine names it by; Z: is the whole file
// system).
CString DosPathOfUnix(const std::string& unixPath)
{
    using DosName = wchar_t*(CDECL*)(const char*);
    // Wine's export is looked up at run time. The wide name it returns is freed with HeapFree on
    // the process heap.
    const auto dosName = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    if (wchar_t* wide = dosName ? dosName(unixPath.c_str()) : nullptr) {
        char narrow[MAX_PATH * 2] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
        HeapFree(GetProcessHeap(), 0, wide);
        return narrow;
    }
    // Without the export, "Z:" is put in front and slashes are turned, so "/root/x" becomes
    // "Z:\root\x".
    CString path = CString("Z:") + unixPath.c_str();
    path.Replace('/', '\\');
    return path;
}

// A folder named by the environment as a Windows path: a Linux path ("/root"), an NT path as
// Wine writes WINEHOMEDIR ("\??\Z:\root", "\??\unix/root") or a Windows path.
CString FolderOfEnvironment(CString value)
{
    if (value.Left(4) == "\\??\\")
        value = value.Mid(4);
    if (value.Left(5).CompareNoCase("unix/") == 0 || value.Left(5).CompareNoCase("unix\\") == 0)
        value = value.Mid(4);
    if (value.Left(1) == "/" || value.Left(1) == "\\") {
        value.Replace('\\', '/');
        return DosPathOfUnix(value.GetString());
    }
    value.Replace('/', '\\');
    return value;
}

CString Environment(const char* name)
{
    char value[MAX_PATH * 2] = "";
    // When the value does not fit, the call returns the size it needs, which is at least the
    // buffer size. That case, like an unset variable (0), gives empty.
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? CString(value) : CString();
}

} // namespace

CString TrashFolder(CString& why)
{
    // As Wine's shell finds the Linux user's Trash: $XDG_DATA_HOME/Trash, else
    // .local/share/Trash in the home folder, which Wine hands its programs as WINEHOMEDIR (it
    // keeps $HOME itself from them, but a run may set it).
    CString folder, from, below;
    const CString dataHome = Environment("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts. Otherwise the first of WINEHOMEDIR and HOME that is
    // set is used, and only then is "\.local\share" added below it.
    if (dataHome.Left(1) == "/") {
        folder = FolderOfEnvironment(dataHome);
        from = "XDG_DATA_HOME=" + dataHome;
    } else {
        for (const char* name : {"WINEHOMEDIR", "HOME"}) {
            const CString home = Environment(name);
            if (home.IsEmpty())
                continue;
            folder = FolderOfEnvironment(home);
            from = CString(name) + "=" + home;
            below = "\\.local\\share";
            break;
        }
    }
    if (folder.IsEmpty()) {
        why = "none of XDG_DATA_HOME, WINEHOMEDIR and HOME is set, and the Recycle Bin (the Linux user's Trash) "
              "lies in the folder they name";
        return CString();
    }
    // That folder is there; the Trash in it is made by the first deletion that goes there.
    const DWORD attributes = GetFileAttributesA(folder);
    // Only the base folder is checked; the Trash under it may not exist yet. On every empty
    // result, why says the reason.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        why = "the folder " + folder + " (" + from + "), under which the Recycle Bin lies, is not there";
        return CString();
    }
    return folder + below + "\\Trash";
}

namespace {

// A Trash info file's path: "%XX" escapes undone.
std::string UnescapeTrashPath(const std::string& text)
{
    std::string path;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' counts as an escape only when two hex digits follow, so "a%20b" becomes "a b" and
        // a lone '%' stays as it is.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            path += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += text[i];
        }
    }
    return path;
}

} // namespace

TrashWatch::TrashWatch(const CString& folder)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, folder, -1, wide, MAX_PATH);
    // Wine's Linux name for the folder is taken and freed with HeapFree. Trailing slashes are
    // trimmed so the prefix tests in Entries match.
    if (char* name = unixName ? unixName(wide) : nullptr) {
        m_unixFolder = name;
        HeapFree(GetProcessHeap(), 0, name);
    }
    while (!m_unixFolder.empty() && m_unixFolder.back() == '/')
        m_unixFolder.pop_back();
    CString why;
    const CString trash = TrashFolder(why);
    if (!trash.IsEmpty())
        m_info = trash + "\\info";
    // A watch that cannot see the Bin would find nothing sent there: it fails instead.
    if (m_info.IsEmpty())
        ADD_FAILURE() << "The Recycle Bin cannot be watched: " << why.GetString();
    else if (m_unixFolder.empty())
        ADD_FAILURE() << "The Recycle Bin cannot be watched for " << folder.GetString()
                      << ": Wine gives no Linux path for it";
    // The entries already there are what Added later leaves out. When either path is missing, the
    // failure above is not fatal, and every snapshot comes out empty.
    m_before = Entries();
}

std::vector<CString> TrashWatch::Entries() const
{
    std::vector<CString> paths;
    if (m_info.IsEmpty() || m_unixFolder.empty())
        return paths;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(m_info + "\\*.trashinfo", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return paths;
    do {
        std::string text;
        if (!ReadBytes(m_info + "\\" + fd.cFileName, text))
            continue;
        // Searching for "\nPath=" skips a Path key on the first line; at + 6 steps past the
        // newline and "Path=".
        const size_t at = text.find("\nPath=");
        if (at == std::string::npos)
            continue;
        const size_t end = text.find('\n', at + 1);
        const std::string path = UnescapeTrashPath(text.substr(at + 6, end == std::string::npos ? end : end - at - 6));
        // Keeps the folder itself and anything under it. The added "/" keeps "/a/bc" from counting
        // for "/a/b". The info file name in parentheses keeps two trashings of the same path
        // apart.
        if (path == m_unixFolder || path.compare(0, m_unixFolder.size() + 1, m_unixFolder + "/") == 0)
            paths.push_back(CString(path.c_str()) + " (" + fd.cFileName + ")");
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return paths;
}

std::vector<CString> TrashWatch::Added() const
{
    std::vector<CString> added;
    // Only new entries are reported; entries that have left the Trash since construction do not
    // show.
    for (const CString& entry : Entries()) {
        if (std::find(m_before.begin(), m_before.end(), entry) == m_before.end())
            added.push_back(entry);
    }
    return added;
}

} // namespace testsupport
