/*
 * Pauses the calling download at a named point while a test's gate file exists, and shows the
 * pause through a marker file beside the gate. One atomic flag per point makes each point pause at
 * most once per process.
 */
#include "DownloadHold.h"

#include "String.h"

#include <windows.h>

#include <atomic>
#include <cstring>

const char kDownloadHoldVariable[] = "ZENTROVA_TEST_HOLD_DOWNLOAD";
const char kDownloadHoldGateVariable[] = "ZENTROVA_TEST_HOLD_DOWNLOAD_GATE";

namespace {

const DWORD kLongestHold = 10 * 60 * 1000;

CString Variable(const char* name)
{
    char value[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
    // Empty when the variable is unset or its value does not fit, since the call then answers the
    // size it needs.
    return n == 0 || n >= sizeof value ? CString() : CString(value);
}

std::atomic<bool> g_bHeldPage{false};
std::atomic<bool> g_bHeldMerge{false};

} // namespace

void HoldDownloadForTest(const char* point)
{
    if (Variable(kDownloadHoldVariable) != point)
        return;
    const CString gate = Variable(kDownloadHoldGateVariable);
    if (gate.IsEmpty() || ::GetFileAttributesA(gate) == INVALID_FILE_ATTRIBUTES)
        return;
    // Any point other than "merge" shares the page flag.
    std::atomic<bool>& held = std::strcmp(point, "merge") == 0 ? g_bHeldMerge : g_bHeldPage;
    // Set before waiting, so a second download reaching the point goes straight on.
    if (held.exchange(true))
        return;
    const CString mark = gate + ".held";
    HANDLE h = ::CreateFileA(mark, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    const DWORD began = ::GetTickCount();
    while (::GetFileAttributesA(gate) != INVALID_FILE_ATTRIBUTES && ::GetTickCount() - began < kLongestHold)
        ::Sleep(50);
    ::DeleteFileA(mark);
}
