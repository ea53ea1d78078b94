// Moving the library into another download folder: every file of a document record (a
// downloaded document's files in its own folder, the user's file of Import File To Folder), and
// the saved reports, go into the new folder with one level of folder kept (old\US1\US1.pdf
// becomes new\US1\US1.pdf, a user's d:\Papers\a.doc becomes new\Papers\a.doc), and each
// record's FilePath follows its files.
//
// Which folder and which file a path names is asked of the file system (FileIdentity): a
// folder typed another way (another drive letter, its short name, "\\?\", a second mount or a
// share's name of it) is the same folder, a record whose file lies in the new folder by another
// name is in it already, and a move into the folder the documents are in moves nothing. A file
// is removed only once its copy is shown to be another file, in the operation that removes it:
// the copy the move made itself, or one of the same bytes that the file system shows to be
// another file; where that cannot be shown, nothing is removed and the move stops and says so.
//
// A move may stop (a file of the same name already there, a full disk, a file held open,
// a file gone, Project.cfg that cannot be written, an error in the program) or be cut short
// (the program killed, the machine switched off); either way no record is left naming a place
// where its file is not:
// - before the first file moves, the library itself is marked with the move (its id, the new
//   folder, its start) and written, LibraryMove.xml in the program folder notes it, and its
//   journal (MoveJournal) notes before each file moves which file goes where;
// - a record's new paths go to the store as its files move (the store writes them at most
//   a few times a second, and at the end); a write that fails stops the move;
// - at the next start a record whose file is missing at its path names the file the journal
//   moved for it, when the journal is the one of the move the library shows under way, the
//   file still is the one moved and lies where such a move puts it; the saved reports a move
//   was cut short in are moved on (RepairInterruptedMove). A journal lost or damaged is kept
//   aside and told, with the records that point nowhere and where their files likely are;
//   records whose files the move left in the new folder are named whatever the journal holds,
//   and Move again takes those files up where nothing but the move can have put them there;
// - a move that moved no document puts the saved reports it took back where they lay, noting in
//   its journal which go back before the first goes; a start after the program's end in the
//   middle of that put-back finishes it, and the move leaves nothing of itself;
// - a file is renamed where it can be; across volumes it is copied under a temporary name,
//   checked complete (same size), named and only then removed at its old place, and a copy
//   whose old file cannot be removed is taken away again, so a file whose move fails leaves
//   nothing of itself in the new folder.
// A move to a folder moves whatever of the library does not lie there yet, so Move again
// goes on where the last one stopped; only a move that leaves every document and saved report
// in the new folder is complete, and once the records saying so are written the mark, the
// note and the journal go.
#pragma once

#include "DataFiles.h"
#include "FileIdentity.h"
#include "LibraryMoveNote.h"
#include "MadeFolders.h"
#include "MoveJournal.h"
#include "Msxml.h"
#include "String.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The file operations of a move, behind a seam: tests put their own in place to imitate a
// full disk, a move across volumes or a program killed half way.
class CLibraryFiles
{
public:
    virtual ~CLibraryFiles() = default;
    // Renames a file within its volume, never over another file: 0 or the system's error
    // code (ERROR_NOT_SAME_DEVICE when the new place is on another volume).
    virtual DWORD Rename(const CString& from, const CString& to);
    // Writes bytes of a copy, as WriteFile does.
    virtual BOOL Write(HANDLE hFile, const void* data, DWORD nBytes, DWORD* pWritten);
    // Removes a file, read-only or not, once its copy is shown to be another file
    // (RemoveWhereCopyIsOther): 0 or the system's error code.
    virtual DWORD Remove(const CString& path, const CString& copy, CopyCheck check);
};
// Puts the file operations every move uses in place (null: the system's own); answers the
// ones replaced.
CLibraryFiles* SetLibraryFiles(CLibraryFiles* pFiles);

// Copies what hFrom holds into hTo, the copy under its temporary name, through the files'
// Write, in pieces (afterPiece runs after each), then gives it the file's times and puts it on
// disk: 0 or the system's error code (ERROR_DISK_FULL for a piece written short). A test may end
// the program after the first piece (a copy cut short).
DWORD CopyFileBytes(HANDLE hFrom, HANDLE hTo, const CString& temporary, CLibraryFiles& files,
                    const std::function<void()>& afterPiece = {});

// Why a move stopped.
enum class LibraryMoveStop {
    None,
    NotNoted,     // the note or the journal of the move could not be written
    AlreadyThere, // another file of the same name lies where the file was to go
    DiskFull,     // the new folder's disk is full
    Held,         // another program holds the file open
    Missing,      // the record's file is not at its path
    Incomplete,   // its copy on the new folder's volume came out shorter than the file
    NotShownOther, // a file of its bytes lies at its place, not shown to be another file
    NotJudged,    // its document's folder cannot be told apart from the download folder
    NotSaved,     // Project.cfg could not be written
    Failed,       // another reason the system gives
    Error,        // an error in the program (strError says which)
    InUse,        // a download or other work acts in a document's folder (strError says which): nothing moved
};

// What a move did.
struct LibraryMoveOutcome
{
    bool bComplete = false; // every document and saved report lies in the new folder
    int nDocuments = 0;     // records that name files (-1: not counted)
    int nInFolder = 0;      // of them, those whose every file lies in the new folder
    int nMoved = 0;         // records this move put into the new folder
    CString strTarget;      // the new folder, ending in "\"
    LibraryMoveStop stop = LibraryMoveStop::None;
    CString strWhat;        // the record's Name, or the saved report's file name, it stopped at
    bool bReport = false;   // strWhat is a saved report
    CString strFile;        // the file it stopped at, and where that was to go
    CString strDestination;
    DWORD dwError = 0;      // the system's error code
    CString strError;       // the program's error, for LibraryMoveStop::Error
    // Nothing was to be moved: the new folder is the download folder in use, or every
    // document lies in it already.
    bool bAlreadyThere = false;
    bool bIntoInUse = false; // the new folder is the download folder in use, named another way
    // The move stopped before any document went into the new folder, in this run or an earlier
    // one of it, whatever stopped it: the saved reports it had taken went back, the library lies
    // where it was, and no mark, note or journal of the move is left (unless Project.cfg could
    // not be written, or a copy could not be taken away).
    bool bMovedNothing = false;
    // The saved reports such a move had taken and put back where they lay; the folder they went
    // back to (empty when they went back to more than one).
    int nReportsBack = 0;
    CString strReportsBackTo;
    // The saved reports it could not put back (their old place cannot be written): where each
    // lies now, in the new folder, where it was to go back to, and why not. The move then
    // counts as one that moved part of the library.
    std::vector<CString> reportsNotBack;
    CString strNotBackTo;
    DWORD dwNotBackError = 0;
    CString strNotBackUnwritten; // the journal, when it could not note the put-back (none began)
    CString strInUse;       // the download folder in use, as stored
    // Files downloaded documents' records name outside the folders named for their documents,
    // which no move takes away (as the records name them); not the files a stop left behind.
    std::vector<CString> leftInPlace;
    // Records whose files lay in the new folder, not vouched for by a journal that was lost,
    // and taken up because only the move could have put them there.
    std::vector<CString> takenUp;
};

// What the user reads of a move that stopped, after the balloon's first sentence: the
// document and why, how many documents lie in the new folder and how many stay.
CString LibraryMoveStopText(const LibraryMoveOutcome& outcome);
// The outcome of a move that an error in the program stopped before it could count anything.
// Given the library (pDoc), the error came before the move began: it moved nothing unless the
// library shows a move under way from an earlier run. Without it, that is not known.
LibraryMoveOutcome LibraryMoveErrorOutcome(const CString& target, const _com_error& e,
                                           IXMLDOMDocument2Ptr pDoc = nullptr);
LibraryMoveOutcome LibraryMoveErrorOutcome(const CString& target, const std::exception& e,
                                           IXMLDOMDocument2Ptr pDoc = nullptr);
// What the user reads of a complete move: moved, or nothing moved because the documents are
// in that folder already.
CString LibraryMoveDoneText(const LibraryMoveOutcome& outcome);
// Why Move waits while downloads are not finished (queued, running, waiting for another
// attempt or for their look-up) or a search report is being made: they write into the
// download folder in use when they end. Empty when neither is so.
CString LibraryBusyText(int nUnfinishedDownloads, bool bReportBeingMade);

class CLibraryMove
{
public:
    // The move of the document's records and of the saved reports of the download folder
    // as stored (strStoredFolder, whose Reports folder holds them) into strTarget, an
    // existing folder.
    CLibraryMove(IXMLDOMDocument2Ptr pDoc, CString strTarget, CString strStoredFolder);

    // Called with the records whose FilePath changed since the last call, for the store to
    // write them: a few times a second while files move, and once at the end; with the
    // document's root element when the library's mark of the move changed (the whole store is
    // written). Answers whether Project.cfg was written.
    std::function<bool(const std::vector<IXMLDOMNodePtr>&)> m_fnSave;
    // Called after each document and during long copies: documents moved so far of those
    // this move has to move. The window pumps its messages here.
    std::function<void(int nDone, int nTotal)> m_fnProgress;

    LibraryMoveOutcome Run();

    // At the start, after a move was cut short while it moved the saved reports: the rest of
    // the saved reports of the folders the library leaves go into the new folder; answers
    // how many went, and where it stopped.
    LibraryMoveOutcome FinishReports(const std::vector<ReportSource>& sources, const CString& strId, int& nMoved);
    // At the start, after the program was ended while a move that moved no document (marked so
    // in the library) put back the saved reports it had moved: every one of the plan goes back
    // where it lay, its copy in the new folder taken away once the one there is shown to hold its
    // bytes. bMovedNothing when all are back (the caller then takes the mark away); otherwise the
    // outcome names those that stay where they are, and the put-back is noted as told. Not
    // bWholePlan: lines of the plan were passed over, and the move is not taken for one that
    // moved nothing.
    // bNote: the plan is not in the journal yet (the program was ended before the put-back
    // began): it is noted there before the first report goes, and where it cannot be, none goes.
    LibraryMoveOutcome FinishPutBack(const LibraryMoveMark& mark, const std::vector<PutBackEntry>& plan,
                                     bool bWholePlan, bool bNote = false);

private:
    struct Item;
    // Another record's catalog item that names the file a record is about to move.
    struct Follower
    {
        IXMLDOMNodePtr record;
        IXMLDOMNodePtr item;
        CString strUid;
        CString strPath;
    };
    void RunMove(LibraryMoveOutcome& outcome);
    // The note and journal of the move the library shows under way, read; false when the move
    // cannot begin (the outcome says why).
    bool ReadUnderWay(LibraryMoveOutcome& outcome);
    // Marks the library with the move and writes it; false when it could not be written.
    bool Mark(const CString& strId);
    // A move that stopped before any document moved, in this run or an earlier one, leaves
    // nothing of itself: the saved reports it took go back (PutReportsBack), then the library's
    // mark, the note and the journal go. A saved report that cannot go back keeps all of them:
    // the move then moved part of the library.
    void ForgetMoveOfNothing(LibraryMoveOutcome& outcome);
    // Puts the saved reports this run took back where they lay, noted in the journal before the
    // first goes; false when one could not go back (it stays in the new folder, and the outcome
    // says where).
    bool PutReportsBack(LibraryMoveOutcome& outcome);
    // Puts each saved report of the plan back, from what the disk shows of it (a run the
    // program's end cut short may have done part); false when one could not go back.
    bool PutBack(const std::vector<PutBackEntry>& plan, LibraryMoveOutcome& outcome);
    // Whether a record's file that no journal vouches for may be taken where it lies at its
    // place in the new folder: the move the library shows under way goes there, its journal
    // was lost (or lacks lines), and nothing but that move could have put the file there.
    bool MayTakeUp(IXMLDOMNodePtr pRecord, const CString& strFrom, const CString& strTo) const;
    // An error in the program stopped the move: every record names where its files lie, and
    // no temporary copy is left.
    void StoppedByError(LibraryMoveOutcome& outcome, const CString& strError);
    // The saved reports of the folders the library leaves, then the records to move and
    // those filed meanwhile; stops at the first that cannot be moved.
    void MoveAll(const std::vector<ReportSource>& sources, std::vector<IXMLDOMNodePtr> pending,
                 LibraryMoveOutcome& outcome);
    // Moves the saved reports of one folder the library leaves; false when it stopped.
    bool MoveReports(const ReportSource& source, LibraryMoveOutcome& outcome);
    // Moves the files of one record that do not lie in the target yet; false when it stopped.
    bool MoveRecord(IXMLDOMNodePtr pRecord, LibraryMoveOutcome& outcome);
    // Whether the file a record names at strFrom, gone from there, is one this run moved for
    // another record that names it another way; where it went in strTo.
    bool FollowsMovedFile(const CString& strFrom, CString& strTo) const;
    // Moves one file once the journal has it; 0 or the system's error code, with nothing of
    // it left at strTo.
    DWORD MoveFile(const CString& strFrom, const CString& strTo, CopyCheck check = CopyCheck::SameSize);
    // Copies across volumes and, unless bKeepFrom, removes the file at its old place once the
    // copy is shown to be another file (and to pass the check).
    DWORD CopyAcross(const CString& strFrom, const CString& strTo, bool bKeepFrom = false,
                     CopyCheck check = CopyCheck::SameSize);
    // Takes away the temporary copy of strFrom that a run of this move cut short left, where
    // it is shown to hold nothing but the first bytes of strFrom; false, and nothing taken
    // away, for any other file of its name.
    bool LeftByThisMove(const CString& strFrom, const CString& strTemporary);
    // Notes in the journal that a file moves from strFrom to strTo, where it is to have the
    // size and time of strAs now; 0 or the system's error code.
    // bDropped: a saved report whose old file goes because a file of its bytes lies at strTo.
    // followers: the other records naming that file, noted in the same write (they follow it).
    DWORD NoteMove(bool bReport, const CString& strRecord, const CString& strFrom, const CString& strTo,
                   const CString& strAs, bool bDropped = false, const std::vector<Follower>& followers = {});
    // The path of a record's file that is there as it lies on disk (OnDiskPath), and as the file
    // system resolves it; kept, so that a path spelled by short names is known once its folder
    // went. Empty when the file is not there and was not seen before.
    CString OnDisk(const CString& path);
    // Asks the disk, before any file moves, of every record's path spelled by short names.
    void LookAtNames();
    // Finds, before any file moves, the files that more than one catalog item names (by one
    // spelling or by several: another drive letter, short names, other letters' case), as the
    // file system shows them to be one file (FileIdentity).
    void FindSharedFiles();
    // The catalog items, other than the record's own of that path, that name the file at strFrom
    // (FindSharedFiles).
    std::vector<Follower> FollowersOf(const CString& strUid, const CString& strFrom) const;
    // Whether this run of the move may end having moved no document: the first run of the move,
    // and no record changed. Its stop is noted in the journal only with its put-back, so that a
    // program ended in between leaves a run cut short, whose reports the next start puts back.
    bool MayHaveMovedNothing() const { return m_bMarkRead && !m_bMarkedBefore && !m_bMovedAny; }
    void Stop(LibraryMoveOutcome& outcome, LibraryMoveStop stop, const CString& what, bool bReport,
              const CString& from, const CString& to, DWORD error);
    // Notes a changed record, and hands the changed records to m_fnSave when it is time;
    // false once a write of them failed.
    bool Changed(IXMLDOMNodePtr pRecord, bool bNow);
    void Progress();

    IXMLDOMDocument2Ptr m_pDoc;
    CFolderPlace m_target;
    CString m_strTarget; // m_target made full, ending in "\"
    CString m_strStoredFolder;
    CFolderPlace m_stored;
    CLibraryFiles& m_files;
    CMoveJournal m_journal;
    bool m_bJournal = false;      // m_journal is the journal of the move the library shows under way
    bool m_bMarked = false;       // the library shows a move under way (m_mark)
    bool m_bMarkRead = false;     // the library's mark was read: m_bMarkedBefore is known
    bool m_bMarkedBefore = false; // it did before this run: an earlier run moved into its folder
    bool m_bMovedAny = false;     // this run changed a record
    // The saved reports this run takes, noted before each goes: from, to, and whether a file of
    // its bytes lay at its new place already (only the old file went).
    struct TakenReport
    {
        CString strFrom;
        CString strTo;
        bool bDropped;
    };
    std::vector<TakenReport> m_reportsTaken;
    LibraryMoveMark m_mark;
    std::set<std::string> m_savedReports;
    bool m_bSaveFailed = false;
    CString m_strTaken;           // a temporary copy's name already taken, where a copy stopped
    CMadeFolders m_made;          // the Reports folder made for the saved reports, gone again when empty
    bool m_bJournalFailed = false; // the journal could not be written, where a move stopped
    int m_nReportsMoved = 0;
    // The files this run moved, by their old path as the file system resolved it, and where
    // each went: a record that names one of them by another spelling follows it there.
    std::map<std::string, CString> m_movedFiles;
    // Records' paths as their files lie on disk and as the file system resolves them, by the path.
    struct OnDiskName
    {
        CString strOnDisk;
        CString strResolved;
    };
    std::map<std::string, OnDiskName> m_onDisk;
    // The files more than one catalog item names, found before the first file moved: each
    // spelling (PathKey) of one of them, and the spellings of each such file.
    std::map<std::string, size_t> m_sharedFileOf;
    std::vector<std::set<std::string>> m_sharedFiles;
    std::vector<IXMLDOMNodePtr> m_changed;
    DWORD m_dwLastSave = 0;
    int m_nDone = 0;
    int m_nTotal = 0;
};

// ------------------------------------------------------------------ a move cut short
// What the start found of a move that was not finished.
struct LibraryMoveRepair
{
    CString strTarget;                 // empty when the library shows no move under way
    bool bCutShort = false;            // the program was ended while it moved; otherwise it stopped
    std::vector<IXMLDOMNodePtr> records; // records put right
    std::vector<CString> names;        // their Names
    int nDocuments = 0;
    int nInFolder = 0;
    bool bComplete = false;            // the library lies in the target: its mark was taken away
    bool bMarkChanged = false;         // the library's mark changed: the store is to be written
    // The saved reports a move was cut short in, moved on at the start.
    bool bReportsFinished = false;     // the start moved them on
    int nReportsMoved = 0;
    LibraryMoveOutcome reports;        // where that stopped, when it did
    // The journal of the move could not be used: MoveJournalState::Damaged or OtherMove (kept
    // aside, where strJournalAside says; empty when it could not be), None (not there) or
    // Held. Nothing of it was acted on.
    MoveJournalState journal = MoveJournalState::Read;
    CString strJournalAside;
    // Records that still name a file that is not there.
    std::vector<CString> pointingNowhere;
    // Of the records outside the target, those whose files the move left there while the
    // records still name where they were (whatever the journal holds); Move again takes them up.
    std::vector<CString> leftInTarget;
    // Lines of the journal no move of the library would write (kept as they were, not acted on).
    int nLinesPassedOver = 0;
    // The note was not the one of this move (damaged, or another move's): it was kept aside, and
    // what the start did was told with it.
    bool bNoteTold = false;
    // The move had moved no document, and the program was ended while it put back the saved
    // reports it had moved: the start finished that (putBack says what went back, and what could
    // not). bUndone: every one is back, the library's mark was taken away, and the caller removes
    // the note and journal once the library is written.
    bool bPutBack = false;
    bool bUndone = false;
    // The program was ended before that put-back began: at the move's stop at its first document,
    // or while that document was copied, the saved reports moved already. The start put them back.
    bool bBeforePutBack = false;
    LibraryMoveOutcome putBack;
};
// At the start, after the project is loaded (storedFolder: the download folder as stored):
// when the library shows a move under way and its journal is the one of that move, every
// record whose file is missing at its path and which the journal moved names the file the
// journal moved for it, when that file is still the one moved (the store is not written:
// the caller writes it, and once written removes the note and journal of a complete move);
// the temporary files of the move's cut short copies go; the saved reports a move was cut
// short in are moved on; the put-back of the saved reports of a move that moved no document is
// finished. A note or journal of no move the library shows under way does nothing and goes.
LibraryMoveRepair RepairInterruptedMove(IXMLDOMDocument2Ptr pDoc, const CString& storedFolder);
// What the user is told once of a move that was not finished; empty when there is nothing
// to tell.
CString InterruptedMoveText(const LibraryMoveRepair& repair);
