// Which file or folder a path names, as the file system shows it, and the one way a file of
// the library is removed because a copy of it lies elsewhere.
//
// One folder has many spellings: another drive letter mapped to it, a drive whose root it is,
// its short names, the "\\?\" form, a junction or link on the way, under Wine the drive Z: of
// the whole Linux file system; and names the final path of an open handle does not join: a
// share's name and the drive it lies on, a server's other name or address, a second mount of
// one folder. Two paths name one file only when the file system shows it; they name two
// files only when the file system shows that too. When it shows neither, the answer is
// Unknown, and nothing is removed on it.
//
// - One: the same full path; one final path of an open handle; for a folder, a file made in
//   one of them for the purpose (held open, gone when closed) seen through the other; for a
//   file, one volume serial and file index while the file held with no sharing cannot be
//   opened through the other path.
// - Two: the final paths, volume serials and file indexes all differ; for a file, while one
//   is held with no sharing the other can still be opened for reading; for a folder, the file
//   made in one is not there in the other.
// (Under Wine a file's volume serial is that of the drive letter it is named by, so files of
// two Linux file systems under one letter can share serial and index: neither counts alone.)
#pragma once

#include "String.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

// An open file's handle, closed when it goes.
struct HandleCloser
{
    void operator()(void* h) const
    {
        if (h && h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

// A path as a key of a set or map of paths: "/" read as "\", without regard to case. It
// compares spellings only: which file a path names is asked of CompareFiles/CompareFolders.
std::string PathKey(CString path);

// Whether a path is full: from a drive ("C:\") or a share ("\\server\", "\\?\"); any other
// names a file only by the current folder.
bool IsFullPath(CString path);

// The path made full by the system's rules, from its text alone: "/" read as "\", "." and ".."
// resolved, the trailing dots and blanks of its last name dropped. Empty when it cannot.
CString MadeFullPath(CString path);

// The path as the file system finds it: made full ("." and ".." resolved, "/" made "\"), and
// the folder it lies in opened and asked for its final path (long names for short ones, links
// and junctions followed, names as they are on disk), without "\\?\" (a share as
// "\\server\share\..."). The last name is kept as given. Empty when the path is not full
// (from a drive or a share) or its folder cannot be opened.
CString ResolvedPath(const CString& path);

// The path of a file that is there with the name of its folder and its own name as they lie on
// disk: long names for short ones ("EP40~3HC" is "EP4000000"), the letters' case as on disk.
// The folders above are kept as given (made full), and a file in a drive's root stays there.
// Empty when the path names no file that is there.
CString OnDiskPath(const CString& path);

// Whether a file or folder name as a path spells it may name the one that lies on disk under
// onDisk: the same name in other letters' case, or a short name of it (its first letters, "~"
// and an extension of the first letters of its extension, as the file system makes them).
bool MayBeNameOf(const CString& spelled, const CString& onDisk);

// A folder as the file system finds it, without "\" at its end (but "C:\"); empty when it
// cannot be opened.
CString ResolvedFolder(const CString& folder);

// Whether a resolved folder is, or lies in, another resolved folder.
bool IsWithinResolved(const CString& folder, const CString& outer);

// A folder as given, "/" read as "\", ending in "\" (empty stays empty).
CString FolderWithBackslash(CString folder);

// A folder made full by the system's rules ("." and "..", "/"), ending in "\"; as given when
// it cannot be made full.
CString FullFolderPath(const CString& folder);

// What the file system shows of two paths.
enum class FileRelation {
    One,     // they name one file (or folder)
    Two,     // they name two
    Unknown, // it shows neither (one is missing, cannot be opened, or the proofs fail)
};

// Two paths of files.
FileRelation CompareFiles(const CString& a, const CString& b);
// Two paths of folders.
FileRelation CompareFolders(const CString& a, const CString& b);

// The error CopyIsOther-removals answer when the copy could not be shown to be another file
// (it may be the file itself, reached by another name): nothing was removed.
constexpr DWORD kErrorNotShownOther = 0x20000001;

// What a removal checks of the copy that keeps the file's bytes, besides that it is another
// file.
enum class CopyCheck {
    None,      // nothing more (the file itself is the part copy, the copy the whole)
    SameSize,  // the copy has the file's size
    SameBytes, // the copy holds the file's bytes
    Prefix,    // the file holds the first bytes of the copy, or all of them (a copy cut short)
};
// Whether two files hold the same bytes (false when either cannot be read). It says nothing
// of whether they are two files.
bool FilesHoldSameBytes(const CString& a, const CString& b);

// Removes the file at `path` because `copy` keeps its bytes: only once `copy` is shown, in
// this one operation, to be another file. The file is held with no sharing while `copy` is
// opened through its own path and compared, and is removed through that handle (a read-only
// file too), so that no other program can swap either in between. 0, or the system's error
// code: ERROR_SHARING_VIOLATION when another program holds the file, kErrorNotShownOther
// when `copy` is not shown to be another file (or is gone), ERROR_FILE_EXISTS when it holds
// other bytes (SameBytes, Prefix), ERROR_WRITE_FAULT when it is shorter or longer (SameSize).
DWORD RemoveWhereCopyIsOther(const CString& path, const CString& copy, CopyCheck check);

// A file this program made afresh (CREATE_NEW) and holds open: its identity as made, so that
// it can be taken away again later only while the path still names that very file.
class CMadeFile
{
public:
    CMadeFile() = default;
    // Takes the identity of the file the handle holds.
    explicit CMadeFile(HANDLE hFile);
    // Removes the file at `path` (where it may have been renamed to) when it is still the
    // file made; false, and nothing removed, when it is another one or cannot be opened.
    bool RemoveAt(const CString& path) const;

private:
    bool m_bKnown = false;
    DWORD m_dwSerial = 0;
    ULONGLONG m_nIndex = 0;
};

// A folder, and which folders are it: asked for many paths (every record of the library)
// with what it found kept. The file it makes in itself to be seen through other names lies
// there while the object lives, and goes with it (also when the program is killed).
class CFolderPlace
{
public:
    explicit CFolderPlace(const CString& folder);
    ~CFolderPlace();
    CFolderPlace(const CFolderPlace&) = delete;
    CFolderPlace& operator=(const CFolderPlace&) = delete;

    // The folder made full, ending in "\".
    const CString& Full() const { return m_full; }
    // Whether another folder is this one.
    FileRelation Compare(const CString& folder) const;
    bool IsSameAs(const CString& folder) const { return Compare(folder) == FileRelation::One; }
    // Whether the path lies in the folder, at any depth: by its full spelling, as the file
    // system resolves the path and the folder, or because a folder on its way is this one.
    bool Holds(const CString& path) const;

private:
    // The name of the file made in the folder to be seen elsewhere; empty when none could be
    // made.
    const CString& Marker() const;

    CString m_full;
    mutable bool m_bMarkerTried = false;
    mutable CString m_strMarker;
    mutable HANDLE m_hMarker = INVALID_HANDLE_VALUE;
    mutable std::map<std::string, FileRelation> m_known;
};

// Whether a file name is of the kind CFolderPlace gives the file it makes in a folder
// ("~Zentrova-<process>-<tick>-<n>.tmp"): such a file is the program's own for a moment, never
// a user's file or a saved report.
bool IsFolderMarkerName(const CString& name);

// For tests: a function that, answering true for a full path, makes the file system's own
// answers about that path's identity (final path, volume serial and file index) unavailable,
// as on a share whose server gives none. Null: none. Answers the one replaced.
using IdentityBlind = std::function<bool(const CString& fullPath)>;
IdentityBlind SetIdentityBlind(IdentityBlind blind);
