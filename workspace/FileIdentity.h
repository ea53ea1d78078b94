// Which file or folder a path names, as the file system finds it. One folder has many
// spellings: another drive letter mapped to it, a drive whose root it is, its short names, the
// "\\?\" form, a junction or link on the way, a share and the drive mapped to it, under Wine the
// drive Z: of the whole Linux file system. Two paths name the same file or folder only when the
// file system says so, never by their spelling.
//
// The answer is the final path the system gives for an open handle: one answer for every
// spelling above. (The volume serial and file index do not serve under Wine: it gives a file
// the serial of the drive letter it names it by, so files of two Linux file systems under Z:
// can share both.)
#pragma once

#include "String.h"

#include <string>

// A path as a key of a set or map of paths: "/" read as "\", without regard to case.
std::string PathKey(CString path);

// Whether a path is full: from a drive ("C:\") or a share ("\\server\", "\\?\"); any other
// names a file only by the current folder.
bool IsFullPath(CString path);

// The path as the file system finds it: made full ("." and ".." resolved, "/" made "\"), and
// the folder it lies in opened and asked for its final path (long names for short ones, links
// and junctions followed, names as they are on disk), without "\\?\" (a share as
// "\\server\share\..."). The last name is kept as given. Empty when the path is not full
// (from a drive or a share) or its folder cannot be opened.
CString ResolvedPath(const CString& path);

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

// Whether two folders are one: the same full path, or one folder as the file system resolves
// them.
bool IsSameFolder(const CString& a, const CString& b);

// Whether two paths name one file or folder: both are there and the file system resolves them
// (the last name and every link included) to one. False when either cannot be opened.
bool IsSameFile(const CString& a, const CString& b);

// A folder resolved once and asked of many paths whether they lie in it.
class CFolderPlace
{
public:
    explicit CFolderPlace(const CString& folder);

    // The folder made full, ending in "\".
    const CString& Full() const { return m_full; }
    // As the file system resolves it; empty when it cannot be opened.
    const CString& Resolved() const { return m_resolved; }
    // Whether the path lies in the folder, at any depth: by its full spelling, or as the file
    // system resolves the path and the folder.
    bool Holds(const CString& path) const;
    // Whether the folder is this one.
    bool IsSameAs(const CString& folder) const;

private:
    CString m_full;
    CString m_resolved;
};
