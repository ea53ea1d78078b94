// The data files the program reads when it starts (Project.cfg, config2.cfg, session.xml,
// basicquery.xml, advancedquery.xml, Reports.xml) when one cannot be read: damaged between
// two runs (cut short, emptied, overwritten), far larger than the program writes, of another
// kind, or held open by another program; and the library and the options when they are not
// there at all at the start.
//
// A file that cannot be read is kept beside itself under a name of its own
// ("Project.cfg.unreadable", ".2", ".3" ... when taken), which nothing ever writes to, and the
// reader goes on with a fresh file of its kind that is saved as usual, so that nothing done in
// the run is lost. A file another program holds open is no damaged file: the first look at it
// waits a few seconds for it to be let go; one still held is told, and its reader writes
// nothing over it. The library or the options missing at the start are made anew as a file that
// cannot be read is, with nothing to keep; the lists of the search side that are missing are
// no fault (a first run: they are written with their first change).
//
// While the program starts, what the user is to hear of these files is collected and told in
// one notice at the end of the start, naming each file and where its bytes are kept; outside
// the start each is told at once (DataFileSaves' notice handler). The progress log has each.
#pragma once

#include "DataFiles.h"
#include "String.h"

#include <windows.h>

// The caption of the notice of files that could not be read.
extern const char kNotReadCaption[];

// Whether a data file can be read now.
enum class DataFileAccess {
    Missing,  // no file lies there
    Readable, // nobody keeps it from being read (what it holds is for the reader to judge)
    Held,     // another program holds it open
};
// The first look at a path in this run waits while another program holds the file open, for
// a few seconds (SetDataFileHeldWait); later looks answer at once.
DataFileAccess WaitForDataFile(const CString& path);
// How long the first look waits, in milliseconds; answers the previous wait.
DWORD SetDataFileHeldWait(DWORD ms);

// The file at the path, read by a reader at the start, cannot be read for the fault given: it
// is renamed beside itself (or, where it cannot be renamed, its bytes are copied there) and
// the user hears where it is kept and what the program goes on with (goesOn, a sentence such
// as "Zentrova starts with the options as installed."). Answers where it is kept; empty when
// it could be neither renamed nor copied: it then lies where it is, the user hears that
// nothing is written over it, and the reader must write nothing over it. A file whose bytes
// were copied and that still lies there as it was (another program holds it open, so that it
// could not be renamed, and every reader of the run meets it again) is copied and told once:
// a later call answers the copy made then.
CString KeepUnreadableDataFile(const CString& path, const char* contents, DataFileFault fault, const char* goesOn);

// The file at the path is still held by another program after the wait: the user hears so
// once in the run, and that nothing is written over it (goesOn, a sentence, says what the
// program does until it can read the file). whenLetGo, a sentence, says when the file is read;
// by default that the program must be started again once the file is free.
void TellDataFileHeld(const CString& path, const char* contents, const char* goesOn,
                      const char* whenLetGo = nullptr);

// The program's own file at the path, which the start reads and cannot go without (Project.cfg,
// config2.cfg), is not there at all (deleted, lost with a disk, left behind when the folder
// was copied): the user hears once in the run that it was not found and what the program goes
// on with (goesOn, a sentence), and the reader goes on with a fresh file of its kind, saved at
// once. Only the start makes such a file anew (IsDataFileStart).
void TellDataFileMissing(const CString& path, const char* contents, const char* goesOn);

// A reader of the program's own file at the path (Project.cfg, config2.cfg) found nothing of
// its kind in it: whether it goes on with the file as installed. So it does when the file is
// missing at the start (told as TellDataFileMissing tells it), and when it lies there and
// cannot be read and was kept beside itself (told as KeepUnreadableDataFile tells it).
// bAsAtStart: the reader reads now what the start could not (the file was held open then), and
// a missing file is made anew as at the start.
bool GoOnWithInstalledFile(const CString& path, DataFileAccess access, const char* contents, const char* goesOn,
                           bool bAsAtStart = false);

// The start of the program: from Begin on, the notices above are collected; End tells them
// in one notice (caption kNotReadCaption) and from then on each is told at once.
void BeginDataFileStart();
void EndDataFileStart();
// Whether the program is starting: between BeginDataFileStart and EndDataFileStart.
bool IsDataFileStart();

// Forgets which files were looked at and told (for tests that start afresh).
void ForgetUnreadableDataFiles();
