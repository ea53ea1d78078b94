// Moving the library into another download folder: every file of a document record (a
// downloaded document's files in its own folder, the user's file of Import File To Folder), and
// the saved reports, go into the new folder with one level of folder kept (old\US1\US1.pdf
// becomes new\US1\US1.pdf, a user's d:\Papers\a.doc becomes new\Papers\a.doc), and each
// record's FilePath follows its files.
//
// A move may stop (a file of the same name already there, a full disk, a file held open,
// a file gone) or be cut short (the program killed, the machine switched off); either way no
// record is left naming a place where its file is not:
// - a record's new paths go to the store as its files move (the store writes them at most
//   a few times a second, and at the end);
// - before the first file moves, LibraryMove.xml in the program folder notes where the
//   library goes and which download folders it leaves; at the next start a record whose
//   file is missing at its path but lies in that folder under the same folder and file name
//   is put right (RepairInterruptedMove);
// - a file is renamed where it can be; across volumes it is copied under a temporary name,
//   checked complete (same size), named and only then removed at its old place, and a copy
//   whose old file cannot be removed is taken away again, so a file whose move fails leaves
//   nothing of itself in the new folder.
// A move to a folder moves whatever of the library does not lie there yet, so Move again
// goes on where the last one stopped; only a move that leaves every document and saved report
// in the new folder is complete, and the note is then removed.
#pragma once

#include "Msxml.h"
#include "String.h"

#include <windows.h>

#include <functional>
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
    // Deletes a file, read-only or not: 0 or the system's error code.
    virtual DWORD Remove(const CString& path);
};
// Puts the file operations every move uses in place (null: the system's own); answers the
// ones replaced.
CLibraryFiles* SetLibraryFiles(CLibraryFiles* pFiles);

// Why a move stopped.
enum class LibraryMoveStop {
    None,
    NotNoted,     // the note of the move could not be written: nothing moved
    AlreadyThere, // another file of the same name lies where the file was to go
    DiskFull,     // the new folder's disk is full
    Held,         // another program holds the file open
    Missing,      // the record's file is not at its path
    Incomplete,   // its copy on the new folder's volume came out shorter than the file
    Failed,       // another reason the system gives
};

// What a move did.
struct LibraryMoveOutcome
{
    bool bComplete = false; // every document and saved report lies in the new folder
    int nDocuments = 0;     // records that name files
    int nInFolder = 0;      // of them, those whose every file lies in the new folder
    int nMoved = 0;         // records this move put into the new folder
    CString strTarget;      // the new folder, ending in "\"
    LibraryMoveStop stop = LibraryMoveStop::None;
    CString strWhat;        // the record's Name, or the saved report's file name, it stopped at
    bool bReport = false;   // strWhat is a saved report
    CString strFile;        // the file it stopped at, and where that was to go
    CString strDestination;
    DWORD dwError = 0;      // the system's error code
    // Files downloaded documents' records name outside the documents' own folders, which no
    // move takes away (as the records name them).
    std::vector<CString> leftInPlace;
};

// What the user reads of a move that stopped, after the balloon's first sentence: the
// document and why, how many documents lie in the new folder and how many stay.
CString LibraryMoveStopText(const LibraryMoveOutcome& outcome);

class CLibraryMove
{
public:
    // The move of the document's records and of the saved reports of the download folder
    // as stored (strStoredFolder, whose Reports folder holds them) into strTarget, an
    // existing folder.
    CLibraryMove(IXMLDOMDocument2Ptr pDoc, CString strTarget, CString strStoredFolder);

    // Called with the records whose FilePath changed since the last call, for the store to
    // write them: a few times a second while files move, and once at the end.
    std::function<void(const std::vector<IXMLDOMNodePtr>&)> m_fnSave;
    // Called after each document and during long copies: documents moved so far of those
    // this move has to move. The window pumps its messages here.
    std::function<void(int nDone, int nTotal)> m_fnProgress;

    LibraryMoveOutcome Run();

private:
    struct Item;
    // The saved reports of the folders the library leaves, then the records to move and
    // those filed meanwhile; stops at the first that cannot be moved.
    void MoveAll(const std::vector<CString>& sources, std::vector<IXMLDOMNodePtr> pending,
                 LibraryMoveOutcome& outcome);
    // Moves the saved reports of one folder the library leaves; false when it stopped.
    bool MoveReports(const CString& strSource, LibraryMoveOutcome& outcome);
    // Moves the files of one record that do not lie in the target yet; false when it stopped.
    bool MoveRecord(IXMLDOMNodePtr pRecord, LibraryMoveOutcome& outcome);
    // Moves one file; 0 or the system's error code, with nothing of it left at strTo.
    DWORD MoveFile(const CString& strFrom, const CString& strTo);
    DWORD CopyAcross(const CString& strFrom, const CString& strTo);
    // Notes a changed record, and hands the changed records to m_fnSave when it is time.
    void Changed(IXMLDOMNodePtr pRecord, bool bNow);
    void Progress();

    IXMLDOMDocument2Ptr m_pDoc;
    CString m_strTarget;
    CString m_strStoredFolder;
    CLibraryFiles& m_files;
    std::vector<IXMLDOMNodePtr> m_changed;
    DWORD m_dwLastSave = 0;
    int m_nDone = 0;
    int m_nTotal = 0;
};

// ------------------------------------------------------------------ a move cut short
// The note of a move under way: the folder the library goes to and the download folders it
// leaves (whose Reports folders may still hold saved reports).
struct LibraryMoveNote
{
    CString strTarget;
    std::vector<CString> sources;
};
// LibraryMove.xml in the program folder.
CString LibraryMoveNotePath();
// The note a move left; false when there is none or it cannot be read.
bool ReadLibraryMoveNote(LibraryMoveNote& note);

// What the start found of a move that was cut short.
struct LibraryMoveRepair
{
    CString strTarget;                 // empty when no move was under way
    std::vector<IXMLDOMNodePtr> records; // records put right
    std::vector<CString> names;        // their Names
    int nDocuments = 0;
    int nInFolder = 0;
    bool bComplete = false;            // the library lies in the target: the note is removed
};
// At the start, after the project is loaded: when a move was under way, every record whose
// file is missing at its path and lies at the place the move gives it in the target names
// that place (the store is not written: the caller writes it), and temporary files of cut
// short copies go.
LibraryMoveRepair RepairInterruptedMove(IXMLDOMDocument2Ptr pDoc);
// What the user is told once of the records put right.
CString InterruptedMoveText(const LibraryMoveRepair& repair);
