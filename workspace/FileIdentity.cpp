/*
 * Tells whether paths name one file or folder: a path is first made full by GetFullPathNameA,
 * then, where spelling alone does not settle it, opened and asked for its final path, with the
 * "\\?\" forms taken off so answers compare as text without regard to case. The spelling test
 * comes first, since it touches no disk. CFolderPlace makes both forms of a folder once, so each
 * later question resolves only the path asked about.
 */
#include "FileIdentity.h"

#include <windows.h>

#include <cctype>

namespace {

// The path made full by the system's rules ("." and "..", "/", the trailing dots and blanks
// of its last name).
CString FullPath(CString path)
{
    path.Replace('/', '\\');
    char full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    // 0 means failure, and a count at or above the buffer's size means the full path did not fit;
    // both give empty.
    return n > 0 && n < sizeof full ? CString(full) : CString();
}

// The final path of the file or folder at a full path, opened: "\\?\C:\..." becomes
// "C:\...", "\\?\UNC\server\..." becomes "\\server\..."; without "\" at its end but for a
// drive's root. bFolder: only a folder answers.
CString FinalPathOf(CString path, bool bFolder)
{
    if (path.GetLength() == 2 && path[1] == ':')
        path += "\\"; // a drive's root is opened as "C:\"
    // Access 0 asks for no reading; FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened,
    // and every share mode lets a file another program holds open still be opened.
    HANDLE h = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return CString();
    char buffer[MAX_PATH * 4];
    const DWORD n = ::GetFinalPathNameByHandleA(h, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool bIsFolder =
        ::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(h);
    if (n == 0 || n >= sizeof buffer || (bFolder && !bIsFolder))
        return CString();
    CString final(buffer);
    // The UNC form is tested first, since it also begins with "\\?\": "\\?\UNC\srv\share\a"
    // becomes "\\srv\share\a", and "\\?\C:\a" becomes "C:\a".
    if (final.Left(8).CompareNoCase("\\\\?\\UNC\\") == 0)
        final = "\\\\" + final.Mid(8);
    else if (final.Left(4) == "\\\\?\\")
        final = final.Mid(4);
    while (final.GetLength() > 3 && final.Right(1) == "\\")
        final.Delete(final.GetLength() - 1);
    return final;
}

// Whether a path (made full) lies in a folder ending in "\", by spelling.
bool IsBelow(const CString& path, const CString& folder)
{
    // Strictly longer, so the folder is not below itself; with the folder ending in "\",
    // "C:\DocsOld" is not below "C:\Docs\".
    return path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

} // namespace

std::string PathKey(CString path)
{
    path.Replace('/', '\\');
    // Spelling only, no disk access: a short name or a link to the same file gives another key.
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

CString ResolvedFolder(const CString& folder)
{
    if (!IsFullPath(folder))
        return CString();
    const CString full = FullPath(folder);
    return full.IsEmpty() ? CString() : FinalPathOf(full, true);
}

CString ResolvedPath(const CString& path)
{
    if (!IsFullPath(path))
        return CString();
    const CString full = FullPath(path);
    const int slash = full.ReverseFind('\\');
    if (full.IsEmpty() || slash < 0)
        return CString();
    const CString folder = full.Left(slash);
    const CString name = full.Mid(slash + 1);
    // "C:\Docs\" leaves an empty name, so the whole path is resolved as a folder.
    if (name.IsEmpty())
        return FinalPathOf(folder, true); // the path names a folder
    // Only the folder has to exist: the last name is appended as given, so a file not yet created
    // still gets a resolved path.
    const CString resolved = FinalPathOf(folder, true);
    if (resolved.IsEmpty())
        return CString();
    return (resolved.Right(1) == "\\" ? resolved : resolved + "\\") + name;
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
    const CString full = FullPath(FolderWithBackslash(folder));
    return full.IsEmpty() ? FolderWithBackslash(folder) : FolderWithBackslash(full);
}

bool IsSameFolder(const CString& a, const CString& b)
{
    // The spelling compare needs no disk; only a mismatch opens the folders, and an empty
    // resolvedA keeps two unopenable folders from matching as two empty strings.
    if (FullFolderPath(a).CompareNoCase(FullFolderPath(b)) == 0)
        return true;
    const CString resolvedA = ResolvedFolder(a);
    return !resolvedA.IsEmpty() && resolvedA.CompareNoCase(ResolvedFolder(b)) == 0;
}

bool IsSameFile(const CString& a, const CString& b)
{
    if (!IsFullPath(a) || !IsFullPath(b))
        return false;
    const CString finalA = FinalPathOf(FullPath(a), false);
    return !finalA.IsEmpty() && finalA.CompareNoCase(FinalPathOf(FullPath(b), false)) == 0;
}

CFolderPlace::CFolderPlace(const CString& folder) : m_full(FullFolderPath(folder)), m_resolved(ResolvedFolder(folder))
{
}

bool CFolderPlace::Holds(const CString& path) const
{
    if (IsBelow(FullPath(path), m_full))
        return true;
    if (m_resolved.IsEmpty())
        return false;
    const CString resolved = ResolvedPath(path);
    // A path resolving to the folder itself is left out, as the spelling test leaves it out.
    return !resolved.IsEmpty() && resolved.CompareNoCase(m_resolved) != 0 && IsWithinResolved(resolved, m_resolved);
}

bool CFolderPlace::IsSameAs(const CString& folder) const
{
    if (FullFolderPath(folder).CompareNoCase(m_full) == 0)
        return true;
    return !m_resolved.IsEmpty() && ResolvedFolder(folder).CompareNoCase(m_resolved) == 0;
}
