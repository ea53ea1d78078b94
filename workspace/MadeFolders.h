// The folders a piece of work made for itself, so that it can take them away again when it
// leaves nothing in them: only the levels it made, the deepest first, each only while it holds
// nothing. A folder that was there before, or that another program made meanwhile, is never
// among them.
#pragma once

#include "String.h"

#include <vector>

class CMadeFolders
{
public:
    // Makes the folder with every level of it that is missing (the path must be full: from a
    // drive or a share) and notes the levels this call made. Whether the folder is there now;
    // when it is not, none of the levels made on the way is left, and GetLastError says why
    // where the system said it.
    bool Make(const CString& folder);
    // Removes the folders made, the deepest first, while each holds nothing; one that holds
    // anything stays, and so do the levels above it. None is noted afterwards.
    void RemoveEmpty();

private:
    std::vector<CString> m_made; // the outermost first
};
