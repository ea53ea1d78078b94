// Other ways of writing a path to the same file, as a record may name it: the short names
// and the drive letter Wine gives the whole Linux file system.
#pragma once

#include "String.h"

namespace workspacetest {

// The path in short names ("C:\PATE~1\..."); empty when the system has none.
CString ShortPathOf(const CString& path);

// The same file through drive Z: ("Z:\tmp\...\keep.txt"); empty when Wine cannot tell.
CString OnDriveZ(const CString& path);

} // namespace workspacetest
