#include "PathForms.h"

#include "WizardTestSupport.h"

#include <windows.h>

namespace workspacetest {

CString ShortPathOf(const CString& path)
{
    char buffer[MAX_PATH];
    const DWORD n = ::GetShortPathNameA(path, buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? CString(buffer) : CString();
}

CString OnDriveZ(const CString& path)
{
    CString unix = testsupport::UnixPathOf(path);
    if (unix.IsEmpty())
        return CString();
    unix.Replace('/', '\\');
    return "Z:" + unix;
}

} // namespace workspacetest
