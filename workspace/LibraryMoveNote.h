// What a move of the library under way leaves for the next run of the program.
//
// - The mark in the library itself: Project.cfg's root names the move's id, the folder it goes
//   to and when it began, written before the first file moves and taken away only when the
//   records name every file where the move put it. The library is the record the program
//   trusts: a note or journal counts only for the move the library shows under way.
// - The note, LibraryMove.xml in the program folder: the folder the library goes to, the
//   download folders it leaves and the id of the move's journal (MoveJournal). Written before
//   the first file moves, removed with the journal once the records naming the new places are
//   written.
//
// The note is a file that may be damaged or come from elsewhere (a program folder copied,
// handed over or restored): it is read only to see that it is the note of the move the
// library shows under way; no folder it names is acted on. A note that cannot be read is told
// as such to its reader, which keeps it aside as other data files are.
//
// The saved reports a move takes along lie in the Reports folder of the download folder as
// stored, and of the folders where the library's documents lie or a move the library shows
// under way put them (LibraryMoveSources).
#pragma once

#include "DataFiles.h"
#include "FileIdentity.h"
#include "MoveJournal.h"
#include "Msxml.h"
#include "String.h"

#include <set>
#include <string>
#include <vector>

struct LibraryMoveNote
{
    CString strTarget;
    std::vector<CString> sources;
    CString strId;
};

// The move under way as the library shows it.
struct LibraryMoveMark
{
    CString strId;
    CString strTarget;         // ending in "\"
    ULONGLONG nBegan = 0;      // FILETIME (UTC) of its start
    bool bJournalLost = false; // its journal was found damaged or missing: what it moved is not known
};
// Reads the mark of the library (the project's document); false when none is there.
bool ReadLibraryMoveMark(IXMLDOMDocument2Ptr pDoc, LibraryMoveMark& mark);
void WriteLibraryMoveMark(IXMLDOMDocument2Ptr pDoc, const LibraryMoveMark& mark);
void ClearLibraryMoveMark(IXMLDOMDocument2Ptr pDoc);

// A line of a move in the progress log.
void LibraryMoveLog(const CString& what);

// LibraryMove.xml in the program folder.
CString LibraryMoveNotePath();

enum class LibraryMoveNoteState {
    None,    // no note: no move is under way
    Read,
    Damaged, // a note lies there that cannot be read as one (the fault says why)
    Held,    // another program holds it open
};
// The note a move left.
LibraryMoveNoteState ReadLibraryMoveNote(LibraryMoveNote& note, DataFileFault* pFault = nullptr);

// A new move's id, which its note, its journal and the library's mark bear.
CString NewLibraryMoveId();
// Writes the note; false, with the system's error code, when it could not be written.
bool WriteLibraryMoveNote(const CString& target, const std::vector<CString>& sources, const CString& id,
                          DWORD& error);
// Removes the note and its journal (once the library is written without the move's mark).
void RemoveLibraryMoveNote();

// A folder whose Reports folder holds saved reports a move into the target takes along: the
// download folder as stored gives every file of its Reports folder; any other only the
// library's saved reports (those Reports.xml lists, by their file names) and the files the
// journal of the move under way put there.
struct ReportSource
{
    CString strFolder; // made full, ending in "\"
    bool bEveryFile = false;
};
// The file names (upper case) of the saved reports Reports.xml lists.
std::set<std::string> SavedReportFileKeys();
// The folders a move into the target leaves, whose saved reports go with the library: the
// download folder as stored; the folder above a downloaded document's own folder where a
// record's file lies; and the folders the bound journal's runs moved into (journal: that of
// the move the library shows under way, or none). Each once, a drive's root as any other
// folder; never the target, the Windows folder or anything in it.
std::vector<ReportSource> LibraryMoveSources(const CString& storedFolder, IXMLDOMDocument2Ptr pDoc,
                                             const CMoveJournal& journal, const CFolderPlace& target);
// Whether a file of a source's Reports folder is one a move takes along.
bool IsReportOfSource(const ReportSource& source, const CString& name, const std::set<std::string>& savedReports,
                      const CMoveJournal& journal);
