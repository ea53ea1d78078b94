/*
 * Records the file a user picked and later finds it again, then decides whether and from where it
 * may be imported. Pick stores the path, the name the folder gives it, and its file-system
 * identity: volume serial, file index, size and last write time. WhereNow first checks the picked
 * path against that identity. Failing that, it searches the same folder for an identical file.
 * DecidePickedImport needs a prior Pick: it tries to hold the folder for import, and either
 * returns the path and name to import or a caption and text explaining why not.
 */
#include "PickedFile.h"

#include "FileIdentity.h"
#include "MarkedNames.h"
#include "ProgressLog.h"

#include <algorithm>

namespace {

// The part after the last backslash or slash; with neither, both finds give -1 and the whole path
// is returned, so "C:\a/b.pdf" gives "b.pdf".
CString NameOf(const CString& path)
{
    return path.Mid(std::max(path.ReverseFind('\\'), path.ReverseFind('/')) + 1);
}

} // namespace

// Fills the identity only when it returns true; a missing path, a directory, or a file that cannot
// be opened or queried gives false.
bool CPickedFile::ReadIdentity(const CString& path, Identity& identity)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Opened for its attributes only, sharing everything: a download renaming or writing the
    // file meanwhile is not stopped.
    FileHandle h(::CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (h.get() == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(h.get(), &info))
        return false;
    identity.dwSerial = info.dwVolumeSerialNumber;
    identity.dwIndexHigh = info.nFileIndexHigh;
    identity.dwIndexLow = info.nFileIndexLow;
    // The two 32-bit halves joined: high 1 and low 5 give 4294967301 bytes.
    identity.nSize = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity.written = info.ftLastWriteTime;
    return true;
}

// Every field is reset first, so a failed pick leaves m_bPicked and m_bKnown false while the path
// and names hold the input. True for any existing non-directory file, even when its identity
// cannot be read.
bool CPickedFile::Pick(const CString& path)
{
    m_strPath = path;
    m_strName = NameOf(path);
    m_strLongName = m_strName;
    m_bPicked = false;
    m_bKnown = false;
    const DWORD attributes = ::GetFileAttributesA(path);
    if (path.IsEmpty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    m_bPicked = true;
    // By the name it bears in the folder, however the path was typed.
    char longPath[MAX_PATH * 2] = "";
    // n is the length copied, the size needed when the buffer is too small, or 0 on failure; only
    // a complete copy replaces the long name.
    const DWORD n = ::GetLongPathNameA(path, longPath, sizeof longPath);
    if (n > 0 && n < sizeof longPath)
        m_strLongName = NameOf(longPath);
    m_bKnown = ReadIdentity(path, m_identity);
    return true;
}

CString CPickedFile::Folder() const
{
    CString folder = m_strPath;
    folder.Replace('/', '\\');
    // Taking the maximum with 0 turns a path without a backslash into an empty folder instead of
    // passing -1 to Left.
    return folder.Left(std::max(0, folder.ReverseFind('\\')));
}

// A file rewritten in place with a new size or write time no longer counts as the picked one.
bool CPickedFile::IsPickedFile(const CString& path) const
{
    Identity now;
    if (!ReadIdentity(path, now))
        return false;
    return now.dwSerial == m_identity.dwSerial && now.dwIndexHigh == m_identity.dwIndexHigh &&
           now.dwIndexLow == m_identity.dwIndexLow && now.nSize == m_identity.nSize &&
           ::CompareFileTime(&now.written, &m_identity.written) == 0;
}

CString CPickedFile::WhereNow() const
{
    if (!m_bPicked)
        return CString();
    // Without the file system's word on what the file was, its path is all there is to go by.
    if (!m_bKnown) {
        const DWORD attributes = ::GetFileAttributesA(m_strPath);
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? m_strPath
                                                                                                 : CString();
    }
    if (IsPickedFile(m_strPath))
        return m_strPath;
    // Not there as picked: the file of its folder that it is, a name a download set it aside
    // under ("EP3100165 (kept).pdf") before any other.
    const CString folder = Folder();
    CString found;
    WIN32_FIND_DATAA data;
    HANDLE h = ::FindFirstFileA(folder + "\\*", &data);
    if (h == INVALID_HANDLE_VALUE)
        return CString();
    // A Kept-marked file whose name matches the long name ends the search at once; otherwise the
    // first identical file the enumeration meets is returned.
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const CString path = folder + "\\" + data.cFileName;
        if (!IsPickedFile(path))
            continue;
        const MarkedName marked = ReadMarkedFileName(data.cFileName);
        if (marked.mark == FileMark::Kept && marked.strName.CompareNoCase(m_strLongName) == 0) {
            found = path;
            break;
        }
        if (found.IsEmpty())
            found = path;
    } while (::FindNextFileA(h, &data));
    ::FindClose(h);
    return found;
}

PickedImport DecidePickedImport(const CPickedFile& picked)
{
    PickedImport decided;
    const CString folder = picked.Folder();
    const CString quoted = "\"" + picked.LongName() + "\"";
    FolderHolder holder;
    // With an empty folder nothing is held and the refusal branch is skipped, so the import goes
    // on from WhereNow.
    if (!folder.IsEmpty())
        decided.hold = CFolderKeeper::Library().TryTake(folder, FolderWork::Import, CString(), &holder);
    if (!folder.IsEmpty() && !decided.hold.IsHeld()) {
        // The file stays as it is: the work that holds the folder neither renames nor writes
        // over it meanwhile.
        const CString where = picked.WhereNow();
        CString text = quoted + " was not imported yet. " + CFolderKeeper::RefusalText(folder, holder);
        if (!where.IsEmpty()) {
            // The claim names the file as it lies now, so a file set aside under another name is
            // claimed by that name.
            CFolderKeeper::Library().Claim(folder, where == picked.Path() ? picked.LongName() : NameOf(where));
            if (where == picked.Path())
                text += "\n\nYour file keeps its name and what it holds meanwhile.";
            else
                text += "\n\nThe download set your file aside: it lies in " + folder + " as \"" + NameOf(where) +
                        "\" now, with what it holds.";
        } else if (picked.IsPicked()) {
            text += "\n\nYour file is no longer at " + picked.Path() + ", and Zentrova did not find it in that folder.";
        }
        decided.strCaption = "Import File To Folder";
        decided.strText = text;
        return decided;
    }
    const CString where = picked.WhereNow();
    if (where.IsEmpty()) {
        // Nothing will be imported, so any hold taken above is given back before returning the
        // error.
        decided.hold.Release();
        if (!picked.IsPicked()) {
            decided.strCaption = "ERROR : No File!";
            decided.strText = "Please select a file.";
        } else {
            decided.strCaption = "Import File To Folder";
            decided.strText = quoted + " was not imported: the file at " + picked.Path() +
                              " is no longer the one you picked (it was changed, moved or removed since), and "
                              "Zentrova did not find yours in " + folder + ". Please pick it again.";
        }
        return decided;
    }
    decided.strPath = where;
    // The picked name is kept when the file has not moved; otherwise the name it bears now is
    // used.
    decided.strName = where == picked.Path() ? picked.Name() : NameOf(where);
    if (where != picked.Path())
        CProgressLog().Write("DecidePickedImport-" + picked.Path() + " is no longer the file the user picked; that "
                             "file lies at " + where + " now, and the import names it there");
    return decided;
}
