// The note of a move of the library under way, LibraryMove.xml in the program folder: the
// folder the library goes to, the download folders it leaves (whose Reports folders may still
// hold saved reports), and the id of the move's journal (MoveJournal). Written before the
// first file of a move moves, removed with the journal once the move is complete.
//
// The note is a file that may be damaged or come from elsewhere (a program folder copied or
// handed over): a folder it names is left by a move, its saved reports carried away, only
// when the library was there, as the records or the journal show, and never the Windows
// folder, anything in it, or its drive's root. A note that cannot be read is told as such to
// its reader, which keeps it aside as other data files are.
#pragma once

#include "DataFiles.h"
#include "FileIdentity.h"
#include "MoveJournal.h"
#include "Msxml.h"
#include "String.h"

#include <vector>

struct LibraryMoveNote
{
    CString strTarget;
    std::vector<CString> sources;
    CString strId;
};

// A line of a move in the progress log.
void LibraryMoveLog(const CString& what);

// LibraryMove.xml in the program folder.
CString LibraryMoveNotePath();

enum class LibraryMoveNoteState {
    None,    // no note: no move is under way
    Read,
    Damaged, // a note lies there that cannot be read as one (the fault says why)
};
// The note a move left.
LibraryMoveNoteState ReadLibraryMoveNote(LibraryMoveNote& note, DataFileFault* pFault = nullptr);

// A new move's id, which its note and its journal bear.
CString NewLibraryMoveId();
// Writes the note; false, with the system's error code, when it could not be written.
bool WriteLibraryMoveNote(const CString& target, const std::vector<CString>& sources, const CString& id,
                          DWORD& error);
// Removes the note and its journal: the move is complete.
void RemoveLibraryMoveNote();

// The folders a move into the target leaves, whose saved reports go with the library: the
// download folder as stored, and of those the note of an unfinished move names (the folders
// it left and the one it went to) those where the library was: the folder above a downloaded
// document's own folder that a record names, or that the journal's move took a document from
// or put one into, or above a Reports folder it moved saved reports from or into. Each once,
// made full; never the target.
std::vector<CString> LibraryMoveSources(const CString& storedFolder, const LibraryMoveNote* pNote,
                                        IXMLDOMDocument2Ptr pDoc, const CMoveJournal& journal,
                                        const CFolderPlace& target);
