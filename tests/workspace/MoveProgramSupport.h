// What the tests of the real program that move its library share: the caption of a move's
// balloon and boxes, File > Preferences up to the move's question, a folder on a file system
// of its own, and a library of documents written for a move to take.
#pragma once

#include "ProgramFolder.h"

#include <cstddef>
#include <vector>

namespace workspacetest {

// The caption of a move's balloon and of the boxes that tell of a move.
const char kMoveCaption[] = "Move Documents...";

// File > Preferences of the program, once its dialog shows; null after the time-out.
HWND ShowPreferences(HWND hMain, DWORD pid);
// The folder typed into the Preferences dialog and Move pressed: the question whether to move,
// once it shows; null after the time-out.
HWND AskToMove(HWND hPreferences, DWORD pid, const CString& folder);
// Whether the balloon of a move shows that is none of those given (shown before the move
// began): the balloon of an earlier move, which a new one replaces, does not count.
bool NewMoveBalloonShows(DWORD pid, const std::vector<HWND>& earlier);

// A folder of its own on /dev/shm, a file system of its own under Wine's drive Z:: a move into
// it goes across volumes. Removed with what it holds; empty when there is none.
class ShmFolder
{
public:
    explicit ShmFolder(const char* name);
    ~ShmFolder();
    ShmFolder(const ShmFolder&) = delete;
    ShmFolder& operator=(const ShmFolder&) = delete;
    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

// A library of n documents in the download folder save (ending in "\"), written as the program
// folder's Project.cfg: each filed in NEW DOWNLOADS, in a folder of its name (name(i)), with
// one PDF whose bytes are its name and "|PDF", filled up with "." to fileSize.
void WriteLibrary(const ProgramFolder& folder, const CString& save, int n, CString (*name)(int),
                  size_t fileSize);

} // namespace workspacetest
