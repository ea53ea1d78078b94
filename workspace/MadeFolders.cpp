#include "MadeFolders.h"

#include "FileIdentity.h"

#include <windows.h>

namespace {

bool IsFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool CMadeFolders::Make(const CString& folder)
{
    if (!IsFullPath(folder))
        return false;
    // Made full ("." and "..", "/"), ending in "\": a level is the path up to one of its "\".
    const CString full = FullFolderPath(folder);
    if (IsFolder(full))
        return true;
    // The missing levels, from the folder up to the first level that is there.
    std::vector<CString> missing;
    for (CString level = full.Left(full.GetLength() - 1);;) {
        if (::GetFileAttributesA(level + "\\") != INVALID_FILE_ATTRIBUTES) {
            if (!IsFolder(level + "\\"))
                return false; // a file of that name is in the way
            break;
        }
        missing.push_back(level);
        const int slash = level.ReverseFind('\\');
        if (slash <= 0)
            return false; // no level of it is there: no drive or share of that name
        level = level.Left(slash);
    }
    CMadeFolders now; // the levels this call makes
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (::CreateDirectoryA(*level, nullptr)) {
            now.m_made.push_back(*level);
        } else if (!IsFolder(*level + "\\")) {
            const DWORD error = ::GetLastError();
            now.RemoveEmpty(); // a folder that cannot be made leaves none of its levels
            ::SetLastError(error);
            return false;
        }
        // else made meanwhile by another program: not ours to take away
    }
    m_made.insert(m_made.end(), now.m_made.begin(), now.m_made.end());
    return true;
}

void CMadeFolders::RemoveEmpty()
{
    for (auto folder = m_made.rbegin(); folder != m_made.rend(); ++folder)
        if (!::RemoveDirectoryA(*folder) && IsFolder(*folder + "\\"))
            break; // it holds something, and so do the levels above it
    m_made.clear();
}
