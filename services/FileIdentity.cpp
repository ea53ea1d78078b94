#include "FileIdentity.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

IdentityBlind g_blind;

// The name of the file a folder's place makes in it: the prefix, three numbers joined by "-",
// the suffix.
const char kMarkerPrefix[] = "~Zentrova-";
const char kMarkerSuffix[] = ".tmp";

bool IsBlind(const CString& fullPath)
{
    return g_blind && g_blind(fullPath);
}

FileHandle Open(const CString& path, DWORD access, DWORD share, DWORD flags = 0)
{
    HANDLE h = ::CreateFileA(path, access, share, nullptr, OPEN_EXISTING, flags, nullptr);
    return FileHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What the file system says of an open file: its final path ("\\?\C:\..." as "C:\...",
// "\\?\UNC\server\..." as "\\server\..."; without "\" at its end but for a drive's root), its
// volume serial and file index.
struct Identity
{
    bool bOpen = false;
    bool bMissing = false; // nothing lies at the path
    bool bFolder = false;
    CString final; // empty when the system gives none
    bool bIndex = false;
    DWORD dwSerial = 0;
    ULONGLONG nIndex = 0;
};

// The file index of what a handle holds.
ULONGLONG IndexOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

Identity IdentityOfHandle(HANDLE h, const CString& fullPath)
{
    Identity identity;
    identity.bOpen = true;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool bInfo = ::GetFileInformationByHandle(h, &info) != 0;
    identity.bFolder = bInfo && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (IsBlind(fullPath))
        return identity;
    if (bInfo) {
        identity.bIndex = true;
        identity.dwSerial = info.dwVolumeSerialNumber;
        identity.nIndex = IndexOf(info);
    }
    char buffer[MAX_PATH * 4];
    const DWORD n = ::GetFinalPathNameByHandleA(h, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= sizeof buffer)
        return identity;
    CString final(buffer);
    if (final.Left(8).CompareNoCase("\\\\?\\UNC\\") == 0)
        final = "\\\\" + final.Mid(8);
    else if (final.Left(4) == "\\\\?\\")
        final = final.Mid(4);
    while (final.GetLength() > 3 && final.Right(1) == "\\")
        final.Delete(final.GetLength() - 1);
    identity.final = final;
    return identity;
}

// The identity of the file or folder at a full path, opened without any access to its bytes.
Identity IdentityOf(CString fullPath)
{
    if (fullPath.GetLength() == 2 && fullPath[1] == ':')
        fullPath += "\\"; // a drive's root is opened as "C:\"
    FileHandle h = Open(fullPath, 0, kShareAll, FILE_FLAG_BACKUP_SEMANTICS);
    if (h)
        return IdentityOfHandle(h.get(), fullPath);
    const DWORD error = ::GetLastError();
    Identity none;
    none.bMissing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return none;
}

CString FinalPathOf(const CString& fullPath, bool bFolder)
{
    const Identity identity = IdentityOf(fullPath);
    return identity.bOpen && (!bFolder || identity.bFolder) ? identity.final : CString();
}

bool SameFinal(const Identity& a, const Identity& b)
{
    return !a.final.IsEmpty() && a.final.CompareNoCase(b.final) == 0;
}

bool SameIndex(const Identity& a, const Identity& b)
{
    return a.bIndex && b.bIndex && a.dwSerial == b.dwSerial && a.nIndex == b.nIndex;
}

// Final paths, volume serials and file indexes all known and all different.
bool AllDiffer(const Identity& a, const Identity& b)
{
    return !a.final.IsEmpty() && !b.final.IsEmpty() && !SameFinal(a, b) && a.bIndex && b.bIndex &&
           a.dwSerial != b.dwSerial && a.nIndex != b.nIndex;
}

// Whether a path (made full) lies in a folder ending in "\", by spelling.
bool IsBelow(const CString& path, const CString& folder)
{
    return path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

// While `held` is held with no sharing, whether `other` can be opened for reading: then they
// are two files. A sharing violation says one file (or another program holding `other`).
FileRelation HeldAndOpened(const CString& held, const CString& other, bool& bHeldOpened)
{
    FileHandle hHeld = Open(held, GENERIC_READ, 0);
    bHeldOpened = hHeld != nullptr;
    if (!hHeld)
        return FileRelation::Unknown;
    FileHandle hOther = Open(other, GENERIC_READ, kShareAll);
    return hOther ? FileRelation::Two : FileRelation::Unknown;
}

// Whether the bytes of a are the first bytes of b (all of them when bWhole).
bool BytesThrough(HANDLE a, HANDLE b, bool bWhole)
{
    const DWORD kChunk = 1 << 20;
    std::vector<char> bufferA(kChunk), bufferB(kChunk);
    for (;;) {
        DWORD gotA = 0, gotB = 0;
        if (!::ReadFile(a, bufferA.data(), kChunk, &gotA, nullptr) ||
            !::ReadFile(b, bufferB.data(), kChunk, &gotB, nullptr))
            return false;
        if (gotA == 0)
            return !bWhole || gotB == 0;
        if (gotB < gotA || memcmp(bufferA.data(), bufferB.data(), gotA) != 0)
            return false;
        if (gotB != gotA)
            return !bWhole && gotA < kChunk; // a ended within this chunk
    }
}

bool SizeThrough(HANDLE h, ULONGLONG& size)
{
    LARGE_INTEGER n;
    if (!::GetFileSizeEx(h, &n))
        return false;
    size = static_cast<ULONGLONG>(n.QuadPart);
    return true;
}

// Removes the file a handle (opened with DELETE and FILE_WRITE_ATTRIBUTES) holds, read-only
// or not: 0 or the system's error code.
DWORD RemoveThrough(HANDLE h)
{
    FILE_BASIC_INFO basic{};
    const bool bBasic = ::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) != 0;
    const bool bReadOnly = bBasic && (basic.FileAttributes & FILE_ATTRIBUTE_READONLY);
    if (bReadOnly) {
        FILE_BASIC_INFO writable = basic;
        writable.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
        if (!writable.FileAttributes)
            writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(h, FileBasicInfo, &writable, sizeof writable);
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (::SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition))
        return 0;
    const DWORD error = ::GetLastError();
    if (bReadOnly)
        ::SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
    return error ? error : ERROR_ACCESS_DENIED;
}

} // namespace

std::string PathKey(CString path)
{
    path.Replace('/', '\\');
    path.MakeUpper();
    return path.GetString();
}

bool IsFullPath(CString path)
{
    path.Replace('/', '\\');
    if (path.Left(2) == "\\\\")
        return path.GetLength() > 2;
    return path.GetLength() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           path[2] == '\\';
}

CString MadeFullPath(CString path)
{
    path.Replace('/', '\\');
    char full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? CString(full) : CString();
}

CString ResolvedFolder(const CString& folder)
{
    if (!IsFullPath(folder))
        return CString();
    const CString full = MadeFullPath(folder);
    return full.IsEmpty() ? CString() : FinalPathOf(full, true);
}

CString ResolvedPath(const CString& path)
{
    if (!IsFullPath(path))
        return CString();
    const CString full = MadeFullPath(path);
    const int slash = full.ReverseFind('\\');
    if (full.IsEmpty() || slash < 0)
        return CString();
    const CString folder = full.Left(slash);
    const CString name = full.Mid(slash + 1);
    if (name.IsEmpty())
        return FinalPathOf(folder, true); // the path names a folder
    const CString resolved = FinalPathOf(folder, true);
    if (resolved.IsEmpty())
        return CString();
    return (resolved.Right(1) == "\\" ? resolved : resolved + "\\") + name;
}

namespace {

// The name of the file or folder at the path as it lies on disk; empty when none is there.
CString NameOnDisk(const CString& path, bool& bFolder)
{
    const CString name = path.Mid(path.ReverseFind('\\') + 1);
    if (name.IsEmpty() || name.FindOneOf("*?") >= 0)
        return CString();
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(path, &found);
    if (h == INVALID_HANDLE_VALUE)
        return CString();
    ::FindClose(h);
    bFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return found.cFileName;
}

// A name without the characters a short name leaves out, upper case.
CString ShortNameLetters(CString name)
{
    name.Remove(' ');
    name.Remove('.');
    name.MakeUpper();
    return name;
}

} // namespace

CString OnDiskPath(const CString& path)
{
    const CString full = MadeFullPath(path);
    const int slash = full.ReverseFind('\\');
    if (full.IsEmpty() || slash < 0)
        return CString();
    bool bFolder = false;
    const CString name = NameOnDisk(full, bFolder);
    if (name.IsEmpty() || bFolder)
        return CString();
    const CString folder = full.Left(slash);
    const int up = folder.ReverseFind('\\');
    // A drive's root ("C:") or a share's has no name of its own to look up.
    if (up < 0 || folder.Right(1) == ":" || (folder.Left(2) == "\\\\" && folder.Find('\\', 2) == up))
        return folder + "\\" + name;
    bool bIsFolder = false;
    const CString folderName = NameOnDisk(folder, bIsFolder);
    return (folderName.IsEmpty() || !bIsFolder ? folder : folder.Left(up + 1) + folderName) + "\\" + name;
}

bool MayBeNameOf(const CString& spelled, const CString& onDisk)
{
    if (spelled.CompareNoCase(onDisk) == 0)
        return true;
    // A short name: at most eight letters, "~" among them, and at most three of an extension.
    const int dot = spelled.ReverseFind('.');
    const CString base = dot >= 0 ? spelled.Left(dot) : spelled;
    const CString extension = dot >= 0 ? spelled.Mid(dot + 1) : CString();
    const int tilde = base.Find('~');
    if (tilde < 1 || base.GetLength() > 8 || extension.GetLength() > 3 || onDisk.IsEmpty())
        return false;
    const int diskDot = onDisk.ReverseFind('.');
    const CString diskBase = diskDot > 0 ? onDisk.Left(diskDot) : onDisk;
    const CString diskExtension = diskDot > 0 ? onDisk.Mid(diskDot + 1) : CString();
    if (extension.CompareNoCase(ShortNameLetters(diskExtension).Left(3)) != 0)
        return false;
    // The first letters are the long name's (one system keeps two of them before a hash of the
    // rest, another four or six).
    const CString letters = ShortNameLetters(diskBase);
    const int kept = std::min(tilde, 2);
    return base.Left(kept).CompareNoCase(letters.Left(kept)) == 0;
}

CString FolderWithBackslash(CString folder)
{
    folder.Replace('/', '\\');
    if (!folder.IsEmpty() && folder.Right(1) != "\\")
        folder += "\\";
    return folder;
}

bool IsWithinResolved(const CString& folder, const CString& outer)
{
    if (outer.IsEmpty())
        return false;
    if (folder.CompareNoCase(outer) == 0)
        return true;
    const CString prefix = outer.Right(1) == "\\" ? outer : outer + "\\";
    return IsBelow(folder, prefix);
}

CString FullFolderPath(const CString& folder)
{
    const CString full = MadeFullPath(FolderWithBackslash(folder));
    return full.IsEmpty() ? FolderWithBackslash(folder) : FolderWithBackslash(full);
}

FileRelation CompareFiles(const CString& a, const CString& b)
{
    if (!IsFullPath(a) || !IsFullPath(b))
        return FileRelation::Unknown;
    const CString fullA = MadeFullPath(a), fullB = MadeFullPath(b);
    if (fullA.IsEmpty() || fullB.IsEmpty())
        return FileRelation::Unknown;
    if (fullA.CompareNoCase(fullB) == 0)
        return FileRelation::One;
    const Identity idA = IdentityOf(fullA), idB = IdentityOf(fullB);
    if (!idA.bOpen || !idB.bOpen || idA.bFolder || idB.bFolder)
        return FileRelation::Unknown;
    if (SameFinal(idA, idB))
        return FileRelation::One;
    if (AllDiffer(idA, idB))
        return FileRelation::Two;
    bool bHeld = false;
    FileRelation relation = HeldAndOpened(fullA, fullB, bHeld);
    if (!bHeld)
        relation = HeldAndOpened(fullB, fullA, bHeld);
    if (relation == FileRelation::Unknown && bHeld && SameIndex(idA, idB))
        return FileRelation::One; // one index, and the file held cannot be opened by the other name
    return relation;
}

FileRelation CompareFolders(const CString& a, const CString& b)
{
    if (!IsFullPath(a) || !IsFullPath(b))
        return FileRelation::Unknown;
    const CFolderPlace place(a);
    return place.Compare(b);
}

bool FilesHoldSameBytes(const CString& a, const CString& b)
{
    FileHandle hA = Open(a, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    FileHandle hB = hA ? Open(b, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN) : nullptr;
    ULONGLONG sizeA = 0, sizeB = 0;
    return hB && SizeThrough(hA.get(), sizeA) && SizeThrough(hB.get(), sizeB) && sizeA == sizeB &&
           BytesThrough(hA.get(), hB.get(), true);
}

DWORD RemoveWhereCopyIsOther(const CString& path, const CString& copy, CopyCheck check)
{
    const CString full = MadeFullPath(path), fullCopy = MadeFullPath(copy);
    if (full.IsEmpty() || fullCopy.IsEmpty())
        return ERROR_INVALID_NAME;
    if (full.CompareNoCase(fullCopy) == 0)
        return kErrorNotShownOther;
    // Held with no sharing from here to its removal: no other program can open it, replace it
    // or take its name meanwhile.
    FileHandle hFile = Open(full, GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES, 0, FILE_FLAG_SEQUENTIAL_SCAN);
    if (!hFile)
        return ::GetLastError();
    FileHandle hCopy = Open(fullCopy, GENERIC_READ, kShareAll, FILE_FLAG_SEQUENTIAL_SCAN);
    if (!hCopy) {
        const DWORD error = ::GetLastError();
        // The file held cannot be opened by the copy's name: it may be the copy.
        return error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? kErrorNotShownOther
                   : error;
    }
    if (SameFinal(IdentityOfHandle(hFile.get(), full), IdentityOfHandle(hCopy.get(), fullCopy)))
        return kErrorNotShownOther;
    if (check != CopyCheck::None) {
        ULONGLONG size = 0, sizeCopy = 0;
        if (!SizeThrough(hFile.get(), size) || !SizeThrough(hCopy.get(), sizeCopy))
            return ::GetLastError();
        if (check == CopyCheck::Prefix ? size > sizeCopy : size != sizeCopy)
            return check == CopyCheck::SameSize ? ERROR_WRITE_FAULT : ERROR_FILE_EXISTS;
        if (check != CopyCheck::SameSize && !BytesThrough(hFile.get(), hCopy.get(), check == CopyCheck::SameBytes))
            return ERROR_FILE_EXISTS;
    }
    hCopy.reset();
    return RemoveThrough(hFile.get());
}

// ------------------------------------------------------------------ a file made afresh

CMadeFile::CMadeFile(HANDLE hFile)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (hFile && hFile != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(hFile, &info)) {
        m_bKnown = true;
        m_dwSerial = info.dwVolumeSerialNumber;
        m_nIndex = IndexOf(info);
    }
}

bool CMadeFile::RemoveAt(const CString& path) const
{
    if (!m_bKnown)
        return false;
    FileHandle h = Open(path, GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES, 0);
    if (!h)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h.get(), &info) || info.dwVolumeSerialNumber != m_dwSerial ||
        IndexOf(info) != m_nIndex)
        return false;
    return RemoveThrough(h.get()) == 0;
}

// ------------------------------------------------------------------ a folder and its names

CFolderPlace::CFolderPlace(const CString& folder) : m_full(FullFolderPath(folder))
{
}

CFolderPlace::~CFolderPlace()
{
    if (m_hMarker != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hMarker); // and the file goes
}

const CString& CFolderPlace::Marker() const
{
    if (m_bMarkerTried)
        return m_strMarker;
    m_bMarkerTried = true;
    if (IsBlind(m_full))
        return m_strMarker; // nothing can be made there either
    static LONG s_nMarkers = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        CString name;
        name.Format("%s%lu-%lu-%ld%s", kMarkerPrefix, ::GetCurrentProcessId(), ::GetTickCount(),
                    ::InterlockedIncrement(&s_nMarkers), kMarkerSuffix);
        HANDLE h = ::CreateFileA(m_full + name, GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            m_hMarker = h;
            m_strMarker = name;
            break;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    return m_strMarker;
}

FileRelation CFolderPlace::Compare(const CString& folder) const
{
    const CString full = FullFolderPath(folder);
    if (full.CompareNoCase(m_full) == 0)
        return FileRelation::One;
    const std::string key = PathKey(full);
    const auto known = m_known.find(key);
    if (known != m_known.end())
        return known->second;
    FileRelation relation = FileRelation::Unknown;
    const Identity mine = IdentityOf(m_full.GetLength() > 3 ? m_full.Left(m_full.GetLength() - 1) : m_full);
    const Identity other = IdentityOf(full.GetLength() > 3 ? full.Left(full.GetLength() - 1) : full);
    if ((mine.bOpen && mine.bFolder && other.bMissing) || (other.bOpen && other.bFolder && mine.bMissing)) {
        relation = FileRelation::Two; // a folder that is there and one that is not
    } else if (!mine.bOpen || !other.bOpen || !mine.bFolder || !other.bFolder) {
        relation = FileRelation::Unknown;
    } else if (SameFinal(mine, other)) {
        relation = FileRelation::One;
    } else {
        // A file made in one of the two, seen through the other or not.
        std::unique_ptr<CFolderPlace> other;
        CString seen;
        if (!Marker().IsEmpty()) {
            seen = full + m_strMarker;
        } else {
            other = std::make_unique<CFolderPlace>(full);
            if (!other->Marker().IsEmpty())
                seen = m_full + other->Marker();
        }
        const DWORD attributes = seen.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(seen);
        const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : 0;
        if (attributes != INVALID_FILE_ATTRIBUTES)
            relation = FileRelation::One;
        else if (!seen.IsEmpty() && error == ERROR_FILE_NOT_FOUND)
            relation = FileRelation::Two;
    }
    if (relation == FileRelation::Unknown && AllDiffer(mine, other))
        relation = FileRelation::Two;
    m_known[key] = relation;
    return relation;
}

bool CFolderPlace::Holds(const CString& path) const
{
    const CString full = MadeFullPath(path);
    if (full.IsEmpty())
        return false;
    if (IsBelow(full, m_full))
        return true;
    // A folder on its way is this one.
    CString folder = full;
    for (int slash = folder.ReverseFind('\\'); slash > 2; slash = folder.ReverseFind('\\')) {
        folder = folder.Left(slash);
        if (Compare(folder) == FileRelation::One)
            return true;
    }
    return false;
}

bool IsFolderMarkerName(const CString& name)
{
    const int nPrefix = static_cast<int>(strlen(kMarkerPrefix)), nSuffix = static_cast<int>(strlen(kMarkerSuffix));
    if (name.GetLength() <= nPrefix + nSuffix || name.Left(nPrefix).CompareNoCase(kMarkerPrefix) != 0 ||
        name.Right(nSuffix).CompareNoCase(kMarkerSuffix) != 0)
        return false;
    const CString numbers = name.Mid(nPrefix, name.GetLength() - nPrefix - nSuffix);
    int nNumbers = 1;
    for (int i = 0; i < numbers.GetLength(); ++i) {
        const char c = numbers[i];
        const bool bDash = c == '-';
        if (bDash && (i == 0 || numbers[i - 1] == '-' || i + 1 == numbers.GetLength()))
            return false;
        if (!bDash && !std::isdigit(static_cast<unsigned char>(c)))
            return false;
        nNumbers += bDash ? 1 : 0;
    }
    return nNumbers == 3;
}

IdentityBlind SetIdentityBlind(IdentityBlind blind)
{
    IdentityBlind previous = std::move(g_blind);
    g_blind = std::move(blind);
    return previous;
}
