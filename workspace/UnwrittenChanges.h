// CUnwrittenChanges: when the project pane tries again to write changes of the library that
// no write could put into Project.cfg. While another program (a backup or sync tool) holds
// the file, nothing is tried; once it lets go, the changes are written at the next look,
// without waiting for another change. A write that failed for another cause (a full disk)
// is tried again only now and then, so that the progress log is not filled with its failures.
#pragma once

#include <windows.h>

class CUnwrittenChanges
{
public:
    // How often the pane looks while changes are unwritten.
    static const UINT kLookMilliseconds = 1000;
    // Looks between two tries of a write that failed for another cause than a held file.
    static const int kLooksBetweenTries = 30;

    // A write left changes unwritten; bHeld: another program holds Project.cfg now.
    void Left(bool bHeld);
    // At a look, given whether another program holds Project.cfg now: whether to write now.
    bool WriteNow(bool bHeld);

private:
    bool m_bHeldSeen = false;
    int m_nLooks = 0;
};
