// Writes of a download that fail because the drive is full. Another attempt a little later
// meets the same full drive, so such a download is not tried again by itself; the user is told
// once, in a box and in the progress log, and Retry Download tries again. The writers of a
// download's files (its pages, the page PDFs, the merge, the files it makes and places in the
// document's folder) note a failed write here, on the thread that writes; the job reads the
// note at its end.
#pragma once

#include "String.h"

#include <windows.h>

// The error says the drive is full (ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL).
bool IsFullDriveError(DWORD error);

// After a write to path failed with error (GetLastError() of the failed call): the first such
// path of this thread is noted when the error says the drive is full, or when the drive that
// holds the path has almost no room left (a library that reports no error of its own).
void NoteFailedWrite(const CString& path, DWORD error);

// The path of the first write of this thread that failed on a full drive since the last call,
// and the note is forgotten; empty when none did.
CString TakeFullDrivePath();
// Whether a write of this thread failed on a full drive since the last TakeFullDrivePath; the
// note stays.
bool HasFullDriveNote();

// What the user is told of a download that could not write to path (a file in a document's
// folder) on a full drive: it names the folder the documents' folders lie in, so that it is
// one cause for every download into it. Its first line stands on the download's row.
CString FullDriveText(const CString& path);

// For tests: while set, files made new in this folder (a full path, no trailing "\") fail as on
// a full drive. Empty: none does.
void SetFullDriveForTests(const CString& folder);
// Whether a file made at path is to fail as on a full drive (SetFullDriveForTests); the last
// error is then ERROR_DISK_FULL.
bool FailsAsFullDrive(const CString& path);
