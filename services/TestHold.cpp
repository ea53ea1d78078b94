/*
 * Lets a test stop the program at a named point: when a hold variable names the given path, or
 * "*", the call writes that path to the marker file and blocks for up to ten minutes, ending early
 * once a named gate file is gone.
 */
#include "TestHold.h"

#include "FileIdentity.h"

#include <windows.h>

const char kHoldCopyVariable[] = "ZENTROVA_TEST_HOLD_COPY";
const char kHoldPageImageVariable[] = "ZENTROVA_TEST_HOLD_PAGE_IMAGE";
const char kHoldPagePdfVariable[] = "ZENTROVA_TEST_HOLD_PAGE_PDF";
const char kHoldMergingVariable[] = "ZENTROVA_TEST_HOLD_MERGING";
const char kHoldMergeVariable[] = "ZENTROVA_TEST_HOLD_MERGE";
const char kHoldSetAsideVariable[] = "ZENTROVA_TEST_HOLD_SET_ASIDE";
const char kHoldPlacedVariable[] = "ZENTROVA_TEST_HOLD_PLACED";
const char kHeldVariable[] = "ZENTROVA_TEST_HELD";
const char kHoldGateVariable[] = "ZENTROVA_TEST_HOLD_GATE";

namespace {

const DWORD kLongestHold = 10 * 60 * 1000;

bool Variable(const char* name, CString& value)
{
    char text[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableA(name, text, sizeof text);
    // 0 means unset, and a result at least the buffer size means the value did not fit; either
    // reads as absent.
    if (n == 0 || n >= sizeof text)
        return false;
    value = text;
    return true;
}

// Writes the held path into the file the test named, whole before the file has its name.
void TellHeld(const CString& path)
{
    CString marker;
    if (!Variable(kHeldVariable, marker))
        return;
    const CString part = marker + ".part";
    // Written under a .part name and then renamed over the marker, so a test polling for the
    // marker never reads half a path.
    HANDLE h = ::CreateFileA(part, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(h, path.GetString(), static_cast<DWORD>(path.GetLength()), &written, nullptr);
    ::CloseHandle(h);
    ::MoveFileExA(part, marker, MOVEFILE_REPLACE_EXISTING);
}

} // namespace

void HoldWhereTestEndsProgram(const char* variable, const CString& path)
{
    CString value;
    if (!Variable(variable, value) || (value != "*" && PathKey(value) != PathKey(path)))
        return;
    CString gate;
    const bool bGated = Variable(kHoldGateVariable, gate);
    const auto open = [&] { return !bGated || ::GetFileAttributesA(gate) != INVALID_FILE_ATTRIBUTES; };
    if (!open())
        return;
    TellHeld(path);
    const DWORD began = ::GetTickCount();
    // Unsigned tick subtraction keeps the ten-minute bound right across the tick counter's
    // wraparound.
    while (::GetTickCount() - began < kLongestHold && open())
        ::Sleep(50);
}
