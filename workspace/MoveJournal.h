// The journal of a move of the library (LibraryMove.journal beside the move's note). Before a
// file moves, the move writes down whose file goes from where to where and what it knows of
// the file: its size and last-write time (a copy across volumes gets the times of the file
// it copies). It notes each temporary copy it made, each run of the move that began, and each
// run that ended with a stop the user was told of.
//
// A file at a record's new place counts as the record's file only when the journal names the
// move of that file to that place and the file still has the size and time the journal gives:
// never a file that lay there before, never the file of another record of the same name.
// The start's repair of a move cut short and a later run of the move ask the journal so.
//
// One line an entry, fields separated by tabs, each line written and flushed on its own:
// the journal costs one small write per file moved. A line cut short, or one that does not
// read as an entry, counts for nothing.
#pragma once

#include "String.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

struct MoveJournalEntry
{
    bool bReport = false;   // a saved report; otherwise a file of a record
    CString strRecord;      // the record's UID
    ULONGLONG nSize = 0;    // of the file as it is to lie at strTo
    ULONGLONG nLastWrite = 0; // FILETIME
    CString strFrom;
    CString strTo;
};

class CMoveJournal
{
public:
    CMoveJournal() = default;
    ~CMoveJournal();
    CMoveJournal(const CMoveJournal&) = delete;
    CMoveJournal& operator=(const CMoveJournal&) = delete;

    // LibraryMove.journal in the program folder.
    static CString Path();
    // Removes the journal from disk.
    static void Remove();

    // Reads the journal of the move of that id (any id when empty); false when there is none
    // of it (no file, another move's, or no journal at all).
    bool Read(const CString& strId);
    // Opens the journal to add to it: the one read when bContinue, else a new one of the id.
    // 0 or the system's error code.
    DWORD Open(const CString& strId, bool bContinue);
    void Close();

    // The id read or opened.
    const CString& Id() const { return m_strId; }
    const std::vector<MoveJournalEntry>& Entries() const { return m_entries; }
    // The temporary files of copies the move made.
    const std::vector<CString>& Temporaries() const { return m_temporaries; }
    // Whether the last run began and did not end with a stop told to the user: ended while
    // it moved (a stop and what the user was told of it are told only once).
    bool LastRunCutShort() const { return m_bRunOpen; }
    // Whether the last run moved a saved report.
    bool LastRunMovedReports() const { return m_bRunMovedReports; }

    // A run begins, and ends with a stop the user is told of.
    void RunBegins();
    void RunStopped();
    // Before a file moves from strFrom to strTo; the file at strTo is to have nSize and
    // nLastWrite. 0 or the system's error code (the file must not move then).
    DWORD Moving(const MoveJournalEntry& entry);
    // The temporary file of a copy was made.
    void TemporaryMade(const CString& strPath);

    // Where the file that lay at strFrom went by this move, when the file there now is the
    // one the journal names (followed over further moves of it); empty when it is not.
    CString MovedTo(const CString& strFrom) const;
    // Whether the file at strTo is the one the journal moved there from strFrom.
    bool Vouches(const CString& strFrom, const CString& strTo) const;

private:
    DWORD Append(const CString& line);
    void Take(const MoveJournalEntry& entry);

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strId;
    std::vector<MoveJournalEntry> m_entries;
    std::multimap<std::string, size_t> m_byFrom; // upper-case path: entries in order
    std::vector<CString> m_temporaries;
    bool m_bRunOpen = false;
    bool m_bRunMovedReports = false;
};

// What the file system says of a file now: its size and last-write time; false when it is no
// file.
bool FileSizeAndTime(const CString& path, ULONGLONG& nSize, ULONGLONG& nLastWrite);
