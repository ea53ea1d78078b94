// The journal of a move of the library (LibraryMove.journal beside the move's note). Before a
// file moves, the move writes down whose file goes from where to where and what it knows of
// the file: its size and last-write time (a copy across volumes gets the times of the file
// it copies). It notes each temporary copy it made, each run of the move that began (and into
// which folder), and each run that ended with a stop the user was told of. A move that moved no
// document puts the saved reports it had moved back where they lay: it notes which go back, from
// where to where, before the first goes, so that a start after the program's end at any point of
// that put-back finishes it.
//
// The journal is the program's own file, but it is read as one that may be damaged, cut
// short, left from another move or handed over: a line counts only where it is one the move
// itself would have written. An entry vouches for a file only when it names the record (its
// UID and the path the record names) and a place the move into its run's folder gives that
// path (MovedPlace), and the file there still has the size and time the journal gives:
// never a file that lay there before, never the file of another record of the same name. A
// file that other records name too (by the same spelling or another) is noted with a line for
// each of them in the same write: such a line vouches only together with the line of the
// record the file moved for, of the same place, size and time. The caller checks the rest
// against the records and the disk (LibraryMove).
//
// One line an entry, fields separated by tabs, each line written and flushed on its own:
// the journal costs one small write per file moved. The last line cut short (the program
// killed while it wrote it) counts for nothing; any other line that does not read as one the
// move writes makes the journal damaged, and nothing in it is acted on.
#pragma once

#include "String.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct MoveJournalEntry
{
    bool bReport = false;   // a saved report; otherwise a file of a record
    // A saved report whose old file went because a file of its bytes lay at its new place before
    // the move (that file is none the move made).
    bool bDropped = false;
    CString strRecord;      // the record's UID
    ULONGLONG nSize = 0;    // of the file as it is to lie at strTo
    ULONGLONG nLastWrite = 0; // FILETIME
    CString strFrom;
    CString strTo;
    CString strRunTarget;   // the folder the run that wrote it moved into (empty: none named)
    // Another record naming the file that the line before it (of the record the file moved for)
    // moves, by this or another spelling: it follows the file to strTo. It counts only where a
    // line of that move, one a move writes, names strTo (bFollowsMove, found when read).
    bool bFollows = false;
    bool bFollowsMove = false;
};

// A saved report that a move which moved no document puts back where it lay.
struct PutBackEntry
{
    enum Kind {
        Moved,  // it lies at strFrom and goes back; nothing of it stays there
        Kept,   // it lies at strFrom, where a file of its bytes lay before the move: a copy goes
                // back, and that file stays
        Stayed, // it never left strTo: the copy the move made of it at strFrom goes
    };
    Kind kind = Moved;
    CString strFrom; // where the move put it, in the new folder's Reports
    CString strTo;   // where it lay
};

// Where a move into the target (ending in "\") puts the file at the path: into the target, in
// a folder of the name of the folder that holds it (old\US1\US1.pdf becomes target\US1\US1.pdf,
// d:\Papers\a.doc target\Papers\a.doc). Empty for a path that names no file in a folder. The
// move gives it the path as the file lies on disk (OnDiskPath), so that a record spelling its
// file by short names or in other letters' case moves with the long names its folder and file
// bear.
CString MovedPlace(CString path, const CString& target);
// Whether `to` is the place a move into the target gives the file the path `from` spells: the
// MovedPlace of it, where the folder's and the file's names may be the ones on disk of names
// `from` spells short or in other letters' case (MayBeNameOf).
bool IsMovedPlace(const CString& from, const CString& to, const CString& target);

// What reading the journal found.
enum class MoveJournalState {
    None,      // no journal
    Read,
    OtherMove, // a journal of another move
    Damaged,   // not a journal the program wrote, or one with a line it never writes
    Held,      // it cannot be opened (another program holds it)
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

    // Reads the journal of the move of that id (any id when empty); its entries are taken only
    // when the state is Read.
    MoveJournalState Read(const CString& strId);
    // Opens the journal to add to it: the one read when bContinue (a last line cut short is
    // dropped first), else a new one of the id. 0 or the system's error code.
    DWORD Open(const CString& strId, bool bContinue);
    void Close();
    // Closes the journal and forgets what was read of it.
    void Clear();

    // The id read or opened.
    const CString& Id() const { return m_strId; }
    const std::vector<MoveJournalEntry>& Entries() const { return m_entries; }
    // The temporary files of copies the move says it made.
    const std::vector<CString>& Temporaries() const { return m_temporaries; }
    // The folders the runs moved into, each once.
    const std::vector<CString>& RunTargets() const { return m_runTargets; }
    // Whether the last run began and did not end with a stop told to the user: ended while
    // it moved (a stop and what the user was told of it are told only once).
    bool LastRunCutShort() const { return m_bRunOpen; }
    // Whether the last run moved a saved report.
    bool LastRunMovedReports() const { return m_bRunMovedReports; }
    // How many runs of the move began (the start's own moving on of saved reports counts too).
    int RunCount() const { return m_nRuns; }
    // The saved reports the last run noted to put back, and whether that put-back began and was
    // not ended with a word to the user (a start after the program's end finishes it then).
    const std::vector<PutBackEntry>& PutBack() const { return m_putBack; }
    bool PutBackUnderWay() const { return m_bPutBackOpen; }

    // A run into the target begins, and ends with a stop the user is told of (which ends a
    // put-back too).
    void RunBegins(const CString& strTarget);
    void RunStopped();
    // Before a file moves from strFrom to strTo; the file at strTo is to have nSize and
    // nLastWrite. The other records that name the same file (followers: bFollows, the same
    // strTo, size and time) are noted in the same write. 0 or the system's error code (the file
    // must not move then).
    DWORD Moving(const MoveJournalEntry& entry, const std::vector<MoveJournalEntry>& followers = {});
    // The temporary file of a copy is to be made: noted before it is, so that a program ended
    // at any moment leaves none the journal does not name (where the journal can be written).
    void MakingTemporary(const CString& strPath);
    // The temporary file noted could not be made (a file of its name lies there, none of the
    // move's): this run does not count it as its own.
    void TemporaryNotMade(const CString& strPath);
    // Before the first saved report goes back: which go back, from where to where, and that the
    // put-back begins, in one write. 0 or the system's error code (nothing may go back then).
    DWORD PutBackBegins(const std::vector<PutBackEntry>& plan);

    // Whether the entry is one a move would write: its place is the one its run's folder
    // gives its old path.
    static bool IsMovePlace(const MoveJournalEntry& entry);
    // Where the file of the record (its UID) that lay at strFrom went by this move, when the
    // file there now is the one the journal names (followed over further moves of it); empty
    // when it is not. pbFollowed: the last line of it is one of a record that followed a file
    // moved for another record.
    CString MovedTo(const CString& strRecord, const CString& strFrom, bool* pbFollowed = nullptr) const;
    // Whether the file at strTo is the one the journal moved there for the record from strFrom.
    bool Vouches(const CString& strRecord, const CString& strFrom, const CString& strTo) const;
    // Whether this program moved the file at strFrom to strTo since it opened the journal, and
    // the file there still is the one it moved.
    bool MovedInThisRun(const CString& strFrom, const CString& strTo) const;
    // The entry whose copy a temporary file is (its place followed by the copy's suffix);
    // null when none is.
    const MoveJournalEntry* EntryOfTemporary(const CString& strTemporary) const;
    // Whether a run of the move put a saved report at the path (by a line a move writes).
    bool PutReportAt(const CString& strPath) const;
    // The saved report of the last run's put-back whose copy a temporary file is (its old place
    // followed by the copy's suffix); null when none is.
    const PutBackEntry* PutBackOfTemporary(const CString& strTemporary) const;

private:
    DWORD Append(const CString& line);
    void Take(const MoveJournalEntry& entry);
    void Forget();

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strId;
    std::vector<MoveJournalEntry> m_entries;
    std::multimap<std::string, size_t> m_byFrom; // upper-case path: entries in order
    std::multimap<std::string, size_t> m_byTo;
    std::multimap<std::string, size_t> m_byTemporary; // the temporary name of a copy to its place: entry
    std::vector<CString> m_temporaries;
    std::vector<CString> m_runTargets;
    CString m_strRunTarget; // of the run under way (read or written)
    bool m_bRunOpen = false;
    bool m_bRunMovedReports = false;
    int m_nRuns = 0;
    std::vector<PutBackEntry> m_putBack; // of the last run
    bool m_bPutBackOpen = false;
    LONGLONG m_nWhole = 0; // bytes of the file read up to the end of its last whole line
    size_t m_nRead = 0;    // entries read from the file; those after them this program wrote
};

// For tests: a function asked before each write of the journal with the lines to be written,
// answering the system's error code that write fails with (0: it is written), as on a disk that
// is full. Null: none. Answers the one replaced.
using JournalWriteFault = std::function<DWORD(const CString& lines)>;
JournalWriteFault SetJournalWriteFault(JournalWriteFault fault);

// The suffix of the temporary name a copy across volumes is written under.
extern const char kMoveTemporarySuffix[];
// The temporary name a copy to the path is written under: the path with kMoveTemporarySuffix,
// or where that would be longer than a path may be while the path itself is not, a shorter name
// in the same folder (the file's name cut short before the suffix; for a very short name, "~"
// and letters made from it). The same path always gets the same name, so that the next start
// knows the copy by the line of its file.
CString MoveTemporaryPath(const CString& path);

// What the file system says of a file now: its size and last-write time; false when it is no
// file.
bool FileSizeAndTime(const CString& path, ULONGLONG& nSize, ULONGLONG& nLastWrite);
