/*
 * Makes the calling thread wait, for up to kLongestHold, where the named environment variable
 * holds the given path.
 */
#include "TestHold.h"

#include "FileIdentity.h"

#include <windows.h>

const char kHoldCopyVariable[] = "ZENTROVA_TEST_HOLD_COPY";

namespace {

const DWORD kLongestHold = 10 * 60 * 1000;

} // namespace

void HoldWhereTestEndsProgram(const char* variable, const CString& path)
{
    char value[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableA(variable, value, sizeof value);
    // No wait when the variable is unset, too long for the buffer, or names another path.
    if (n == 0 || n >= sizeof value || PathKey(value) != PathKey(path))
        return;
    const DWORD began = ::GetTickCount();
    while (::GetTickCount() - began < kLongestHold)
        ::Sleep(50);
}
