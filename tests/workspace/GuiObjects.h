// Counting the GDI objects another process holds, to see whether an operation repeated leaves
// them behind: GetGuiResources where the system answers it; under Wine, which does not, the
// process's own table of GDI handles, read from its memory as its PEB names it.
#pragma once

#include <windows.h>

namespace workspacetest {

// The GDI objects of each kind a process holds (stock objects not counted); total -1 when they
// cannot be read.
struct GdiObjectCount
{
    int total = -1;
    int dcs = 0;
    int regions = 0;
    int bitmaps = 0;
    int brushes = 0;
    int fonts = 0;
    int pens = 0;
};

GdiObjectCount CountGdiObjects(HANDLE hProcess);

} // namespace workspacetest
