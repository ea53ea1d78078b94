// Other ways of writing a path to the same file, as a record may name it or a user may type
// it: the short names, the drive letter Wine gives the whole Linux file system, and a drive
// letter linked in the prefix to a folder of C:.
#pragma once

#include "String.h"

namespace workspacetest {

// The path in short names ("C:\PATE~1\..."); empty when the system has none.
CString ShortPathOf(const CString& path);

// The same file through drive Z: ("Z:\tmp\...\keep.txt"); empty when Wine cannot tell.
CString OnDriveZ(const CString& path);

// A drive letter that the test's CTest fixture links in the Wine prefix to a folder of C:
// (tools/wine-drive.sh), as a drive mapped to a share or a subst drive is on Windows. A Wine
// server that started before the link does not list the letter: it is told of it here, and
// forgets it again at the end.
class LinkedDrive
{
public:
    // letter: 'g'; folder: the folder of C: it leads to ("C:\zentrova-move-g").
    LinkedDrive(char letter, const CString& folder);
    ~LinkedDrive();
    LinkedDrive(const LinkedDrive&) = delete;
    LinkedDrive& operator=(const LinkedDrive&) = delete;

    // Whether the letter leads into the folder: a file made in the folder is seen there.
    bool Ready() const;
    // "G:\".
    CString Root() const;
    const CString& Folder() const { return m_folder; }

private:
    CString m_device; // "G:"
    CString m_folder;
    bool m_bDefined = false;
};

} // namespace workspacetest
