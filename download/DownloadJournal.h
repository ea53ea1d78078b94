// The journal of one attempt of a download: what it wrote and what of the user's it set aside
// in its document's folder, written down the moment it happens, in a file of the attempt's
// own in the program's folder ("Download Journals\"). The attempt holds its journal open
// until the attempt is over; a journal no running download holds was left by a program that
// ended in the middle of an attempt (a crash, a power cut, Windows ending the session).
// What it says is then all that is known of that attempt's files, and all that is needed:
// RecoverLeftJournal removes exactly the files the attempt wrote, never a file of the user's
// whatever its name, and gives the files it set aside their names back.
//
// One line a happening, tab-separated (no file name holds a tab):
//   F <folder>                         the document's folder (the second line)
//   M                                  the attempt made that folder
//   W <time> <path>                    a file is about to be written (time: FILETIME, hex)
//   D <size> <time> <path>             it has been written whole, at that size and last write
//   K <path> <name>                    the file at path is about to be set aside as name
#pragma once

#include "String.h"

#include <windows.h>

#include <functional>
#include <vector>

// A file set aside: where it lay, and the name it has now in the same folder.
struct KeptFile
{
    CString strPath;
    CString strKeptName;
};

class CDownloadJournal
{
public:
    CDownloadJournal() = default;
    CDownloadJournal(const CDownloadJournal&) = delete;
    CDownloadJournal& operator=(const CDownloadJournal&) = delete;
    // Lets go of the journal as a program that ends does: it stays, as a left journal.
    ~CDownloadJournal();

    // Begins the journal of an attempt in the folder (no trailing "\"). False when it could
    // not be written; the attempt then goes on without one.
    bool Begin(const CString& folder);
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

    void FolderMade();
    void Writing(const CString& path);
    void Written(const CString& path);
    void SettingAside(const CString& path, const CString& keptName);

    // The attempt is over and its files are accounted for (filed, removed or told): the
    // journal goes.
    void End();
    // Lets go of the journal without ending it, as a program that ends in the middle of the
    // attempt does.
    void Abandon();

    // The folder journals lie in; a test may put another in its place (empty: the program's).
    static CString Folder();
    static void SetFolder(const CString& folder);

private:
    void WriteLine(const CString& line, bool bFlush);

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strPath;
};

// What became of an attempt that a left journal tells of.
struct LeftAttempt
{
    CString strFolder;                 // the document's folder
    std::vector<CString> removed;      // the files it wrote, removed now
    std::vector<CString> recordFiles;  // files it wrote that a record names: they stay
    std::vector<KeptFile> putBack;     // the user's files it set aside, under their names again
    std::vector<KeptFile> stillKept;   // those whose names are taken: they keep the kept name
    bool bFolderRemoved = false;       // the folder it made, empty again, is gone
};

// The left journals of the document's folder (all of them when folder is empty), oldest
// first. A journal a running download holds is no left journal.
std::vector<CString> LeftJournals(const CString& folder);

// The names of the files in a document's folder that records of the library name; false when
// they are not known for that folder (the library cannot be read, or it is another folder
// than the caller's).
using RecordFilesOf = std::function<bool(const CString& folder, std::vector<CString>& names)>;

// Acts on a left journal and removes it: the files the attempt wrote go, unless a record of
// the library names them (recordFiles; without it no record names a file) or what lies there
// now is not what the attempt wrote; the user's files it set aside get their names back where
// these are free; the folder it made goes when it is empty. False, with nothing done, when the
// journal is held by a running download, cannot be read (a line of the progress log says so)
// or is of a folder whose records' files are not known.
bool RecoverLeftJournal(const CString& journal, const RecordFilesOf& recordFiles, LeftAttempt& attempt);
