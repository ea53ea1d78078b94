#include "DataFiles.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

const char* const kVirtualStoreFolders[] = {
    "\\VirtualStore\\Program Files (x86)\\Morvath Software\\Zentrova3\\",
    "\\VirtualStore\\Program Files\\Morvath Software\\Zentrova3\\",
    "\\VirtualStore\\Program Files (x86)\\Quendal, LLC\\Zentrova3\\",
    "\\VirtualStore\\Program Files\\Quendal, LLC\\Zentrova3\\",
};

// The file's last-modification time in whole seconds; false when it cannot be opened or read.
bool ModifiedSeconds(const CString& path, ULONGLONG& seconds)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FILETIME written;
    bool ok = GetFileTime(h, nullptr, nullptr, &written) != 0;
    CloseHandle(h);
    if (ok) {
        ULARGE_INTEGER v;
        v.LowPart = written.dwLowDateTime;
        v.HighPart = written.dwHighDateTime;
        seconds = v.QuadPart / 10000000ULL;
    }
    return ok;
}

// Where the file name of a path begins (after its last slash or drive colon).
int NameStart(const CString& path)
{
    int slash = path.ReverseFind('\\');
    const int fwd = path.ReverseFind('/');
    if (fwd > slash)
        slash = fwd;
    if (slash < 0 && path.GetLength() >= 2 && path.GetAt(1) == ':')
        slash = 1;
    return slash + 1;
}

// The temporary files of a target are named after it: "Project.cfg.~1a2b3c4d.tmp" beside
// "Project.cfg", so that the next save of the target can tell its own stale ones (left by a
// program killed in the middle of a save) from anybody else's files.
const char kTempMark[] = ".~";
const char kTempEnd[] = ".tmp";
const int kTempDigits = 8;
const int kTempEndLength = sizeof kTempEnd - 1;

bool IsTempNameOf(const CString& fileName, const CString& targetName)
{
    const int head = targetName.GetLength() + static_cast<int>(sizeof kTempMark - 1);
    if (fileName.GetLength() != head + kTempDigits + kTempEndLength ||
        fileName.Left(head).CompareNoCase(targetName + kTempMark) != 0 ||
        fileName.Right(kTempEndLength).CompareNoCase(kTempEnd) != 0)
        return false;
    for (int i = head; i < head + kTempDigits; ++i) {
        const char c = fileName.GetAt(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Creates a new temporary file for the target, open for writing and shared with nobody.
HANDLE CreateTempFor(const CString& path, CString& temp)
{
    static std::atomic<unsigned> next{::GetTickCount() ^ (::GetCurrentProcessId() << 16)};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.Format("%s%s%08x%s", static_cast<const char*>(path), kTempMark, next++, kTempEnd);
        HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    return INVALID_HANDLE_VALUE;
}

// Deletes the target's stale temporary files. One still open for writing (another program
// in the middle of a save) cannot be deleted and stays.
void RemoveStaleTemps(const CString& path)
{
    const int start = NameStart(path);
    const CString folder = path.Left(start);
    const CString name = path.Mid(start);
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA(path + kTempMark + "*" + kTempEnd, &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsTempNameOf(found.cFileName, name))
            DeleteFileA(folder + found.cFileName);
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

// Puts the written file in the target's place. A reader that has the target open at that
// moment (a backup, a virus scanner, a second look at the file) makes the rename fail for as
// long as it holds the file: the rename is tried again for about a second.
bool ReplaceWith(const CString& source, const CString& path)
{
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExA(source, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt == 20 ||
            (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION))
            return false;
        Sleep(50);
    }
}

// One save at a time in this program: a save never takes another one's temporary file for
// a stale one.
std::mutex g_saveLock;

DataFileWriter g_pfnWrite = WriteFile;
DataFileCloser g_pfnClose = CloseHandle;
DataFileStepHook g_pfnStep = nullptr;

void Step(DataFileStep step, HANDLE h)
{
    if (g_pfnStep)
        g_pfnStep(step, h);
}

DataFileStamp StampOfHandle(HANDLE h)
{
    DataFileStamp stamp;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return stamp;
    stamp.bExists = true;
    stamp.dwVolume = info.dwVolumeSerialNumber;
    stamp.dwIndexHigh = info.nFileIndexHigh;
    stamp.dwIndexLow = info.nFileIndexLow;
    stamp.nSize = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.nWritten = (static_cast<ULONGLONG>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                     info.ftLastWriteTime.dwLowDateTime;
    return stamp;
}

const char* AsideSuffix(DataFileFault fault)
{
    switch (fault) {
    case DataFileFault::TooLarge:
        return ".too-large";
    case DataFileFault::Unreadable:
        return ".unreadable";
    default:
        return ".other-kind";
    }
}

} // namespace

CString GetAppDirectory()
{
    char path[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString folder(path, static_cast<int>(n));
    int slash = folder.ReverseFind('\\');
    return slash >= 0 ? folder.Left(slash) : folder;
}

CString ResolveDataFilePath(CString fileName)
{
    const CString home = GetAppDirectory() + "\\" + fileName;
    char localAppData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT,
                                localAppData)))
        return home;
    for (const char* suffix : kVirtualStoreFolders) {
        const CString candidate = CString(localAppData) + suffix + fileName;
        ULONGLONG candidateTime = 0, homeTime = 0;
        if (!ModifiedSeconds(candidate, candidateTime) || !ModifiedSeconds(home, homeTime))
            continue;
        if (candidateTime > homeTime)
            return candidate;
    }
    return home;
}

// ---------------------------------------------------------------------- writing a data file

DataFileWriter SetDataFileWriter(DataFileWriter writer)
{
    DataFileWriter previous = g_pfnWrite;
    g_pfnWrite = writer;
    return previous;
}

DataFileCloser SetDataFileCloser(DataFileCloser closer)
{
    DataFileCloser previous = g_pfnClose;
    g_pfnClose = closer;
    return previous;
}

DataFileStepHook SetDataFileStepHook(DataFileStepHook hook)
{
    DataFileStepHook previous = g_pfnStep;
    g_pfnStep = hook;
    return previous;
}

bool WriteDataFile(const CString& path, const CString& bytes, DWORD* pError, DataFileStamp* pWritten)
{
    return WriteDataFile(path, bytes.GetString(), static_cast<size_t>(bytes.GetLength()), pError, pWritten);
}

bool WriteDataFile(const CString& path, const char* data, size_t length, DWORD* pError, DataFileStamp* pWritten)
{
    std::lock_guard<std::mutex> hold(g_saveLock);
    CString temp;
    HANDLE h = CreateTempFor(path, temp);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError)
            *pError = GetLastError();
        return false;
    }
    auto fail = [&](DWORD error) {
        DeleteFileA(temp);
        if (pError)
            *pError = error;
        return false;
    };
    Step(DataFileTemporaryCreated, h);
    if (length > MAXDWORD) {
        CloseHandle(h);
        return fail(ERROR_FILE_TOO_LARGE);
    }
    // A write that takes fewer bytes than it was given met a full drive: the rest is written
    // again, so that the system says why (ERROR_DISK_FULL); one that takes none says so too.
    DWORD done = 0;
    const DWORD size = static_cast<DWORD>(length);
    while (done < size) {
        DWORD written = 0;
        const BOOL bWritten = g_pfnWrite(h, data + done, size - done, &written, nullptr);
        if (!bWritten || written == 0) {
            const DWORD error = bWritten ? ERROR_DISK_FULL : GetLastError();
            CloseHandle(h);
            return fail(error);
        }
        done += written;
    }
    Step(DataFileBytesWritten, h);
    if (!FlushFileBuffers(h)) {
        const DWORD error = GetLastError();
        CloseHandle(h);
        return fail(error);
    }
    // The stamp of the written file is taken from its own handle, so that no file put in
    // place meanwhile can pass for it; the hash of its bytes goes with it, for a caller that
    // keeps the stamp.
    DataFileStamp stamp = StampOfHandle(h);
    if (pWritten) {
        stamp.bHashed = true;
        stamp.nHash = DataFileHash(data, length);
    }
    if (!g_pfnClose(h))
        return fail(GetLastError());
    Step(DataFileTemporaryClosed, h);
    if (!ReplaceWith(temp, path))
        return fail(GetLastError());
    Step(DataFileReplaced, h);
    // A file system may set the time of the last write at the close: once the file lies in
    // its place, that time is taken, from the file of the same identity only.
    if (pWritten) {
        const DataFileStamp placed = StampOfDataFile(path);
        if (placed.bExists && placed.dwVolume == stamp.dwVolume && placed.dwIndexHigh == stamp.dwIndexHigh &&
            placed.dwIndexLow == stamp.dwIndexLow && placed.nSize == stamp.nSize)
            stamp.nWritten = placed.nWritten;
    }
    RemoveStaleTemps(path);
    if (pWritten)
        *pWritten = stamp;
    return true;
}

bool CopyDataFile(const CString& source, const CString& path, DWORD* pError)
{
    HANDLE h = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError)
            *pError = GetLastError();
        return false;
    }
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    BOOL ok = TRUE;
    while ((ok = ReadFile(h, buffer, sizeof buffer, &got, nullptr)) && got > 0)
        bytes.append(buffer, got);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (!ok) {
        if (pError)
            *pError = error;
        return false;
    }
    return WriteDataFile(path, bytes.data(), bytes.size(), pError);
}

bool ReplaceDataFile(const CString& source, const CString& path, DWORD* pError)
{
    std::lock_guard<std::mutex> hold(g_saveLock);
    if (ReplaceWith(source, path))
        return true;
    if (pError)
        *pError = GetLastError();
    return false;
}

// ---------------------------------------------------------------------- which file lies there

bool operator==(const DataFileStamp& a, const DataFileStamp& b)
{
    if (!a.bExists || !b.bExists)
        return a.bExists == b.bExists;
    return a.dwVolume == b.dwVolume && a.dwIndexHigh == b.dwIndexHigh && a.dwIndexLow == b.dwIndexLow &&
           a.nSize == b.nSize && a.nWritten == b.nWritten;
}

DataFileStamp StampOfDataFile(const CString& path)
{
    // Opened for its attributes only, beside any reader or writer.
    HANDLE h = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return DataFileStamp();
    const DataFileStamp stamp = StampOfHandle(h);
    CloseHandle(h);
    return stamp;
}

bool IsHeldFileError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

ULONGLONG DataFileHash(const char* data, size_t length)
{
    // FNV-1a, 64 bits.
    ULONGLONG hash = 14695981039346656037ULL;
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool IsDataFileAsStamped(const CString& path, DataFileStamp& stamp)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Held without read sharing: only the stamp can tell.
        const DataFileStamp now = StampOfDataFile(path);
        return now.bExists && now == stamp;
    }
    const DataFileStamp now = StampOfHandle(h);
    bool bSame = now.bExists && now == stamp;
    if (!bSame && now.bExists && stamp.bExists && stamp.bHashed && now.nSize == stamp.nSize &&
        now.nSize <= 0x7FFFFFFF) {
        // The stamp and the bytes are read through one handle: they are of one file.
        std::string bytes(static_cast<size_t>(now.nSize), '\0');
        DWORD read = 0;
        bSame = (bytes.empty() || ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) &&
                read == bytes.size() && DataFileHash(bytes.data(), bytes.size()) == stamp.nHash;
        if (bSame) {
            const ULONGLONG hash = stamp.nHash;
            stamp = now;
            stamp.bHashed = true;
            stamp.nHash = hash;
        }
    }
    CloseHandle(h);
    return bSame;
}

// ---------------------------------------------------------------------- setting a data file aside

bool IsOversizedDataFile(const CString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const long long size = (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return size > kDataFileSizeLimit;
}

CString SetDataFileAside(const CString& path, DataFileFault fault, bool* pCopied)
{
    if (pCopied)
        *pCopied = false;
    const CString stem = path + AsideSuffix(fault);
    auto nameAt = [&](int n) {
        CString aside = stem;
        if (n > 1)
            aside.AppendFormat(".%d", n);
        return aside;
    };
    const int kNames = 100;
    DWORD error = ERROR_SUCCESS;
    for (int n = 1; n <= kNames; ++n) {
        const CString aside = nameAt(n);
        if (MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH))
            return aside;
        error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
    }
    if (!pCopied || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return CString();
    // The file stays, its bytes are kept under the first free name.
    for (int n = 1; n <= kNames; ++n) {
        const CString aside = nameAt(n);
        if (GetFileAttributesA(aside) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (!CopyDataFile(path, aside))
            break;
        *pCopied = true;
        return aside;
    }
    return CString();
}

CString DataFileFaultText(const char* contents, DataFileFault fault)
{
    CString why;
    if (fault == DataFileFault::TooLarge)
        why.Format("the file is larger than %lld MB, far more than the program ever writes",
                   kDataFileSizeLimit / (1024 * 1024));
    else if (fault == DataFileFault::Unreadable)
        why = "the file is damaged (empty, cut short or overwritten)";
    else
        why.Format("the file holds no %s but data of another kind", contents);
    return why;
}

CString DataFileSetAsideText(const char* contents, const CString& path, const CString& aside, DataFileFault fault,
                             const char* goesOn)
{
    return DataFileNotReadLead(contents, path) + DataFileFaultText(contents, fault) + ".\nThe file is kept as\n" + aside + "\n" +
           (goesOn ? CString(goesOn) : CString("Zentrova starts with an empty list."));
}

CString DataFileNotReadLead(const char* contents, const CString& path)
{
    return CString("The ") + contents + " in\n" + path + "\ncould not be read: ";
}

bool RunShellFileOperation(HWND hOwner, UINT nFunction, const CString& from, const CString& to, bool bToRecycleBin)
{
    // The shell's file operation takes no path of MAX_PATH characters or more (it reads each
    // into a buffer of that size): such a path fails here instead of in the shell.
    if (from.GetLength() >= MAX_PATH || to.GetLength() >= MAX_PATH)
        return false;
    // Each list of paths is closed by two zero characters.
    const std::string fromList = std::string(from.GetString()) + '\0';
    const std::string toList = std::string(to.GetString()) + '\0';
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = hOwner;
    operation.wFunc = nFunction;
    operation.pFrom = fromList.c_str();
    operation.pTo = to.IsEmpty() ? nullptr : toList.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    if (bToRecycleBin)
        operation.fFlags |= FOF_ALLOWUNDO;
    return ::SHFileOperationA(&operation) == 0;
}
