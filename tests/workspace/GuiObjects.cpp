#include "GuiObjects.h"

#include <winternl.h>

#include <vector>

namespace workspacetest {

namespace {

// One entry of a process's GDI handle table, as the PEB's GdiSharedHandleTable lays it out.
struct HandleEntry
{
    UINT64 object;
    ULONG owner;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    UINT64 userPointer;
};
static_assert(sizeof(HandleEntry) == 24, "GDI handle entry");

const size_t kHandles = 0x10000;
const UCHAR kStockFlag = 0x80; // in the low byte of unique

// The kinds of object, in the low bits of an entry's unique word (as in the high word of a
// handle, without its generation).
enum : UCHAR
{
    kDc = 0x01,
    kRegion = 0x04,
    kBitmap = 0x05,
    kPalette = 0x08,
    kFont = 0x0a,
    kBrush = 0x10,
    kPen = 0x30,
    kExtPen = 0x50,
};

} // namespace

GdiObjectCount CountGdiObjects(HANDLE hProcess)
{
    GdiObjectCount count;
    typedef LONG(WINAPI * QueryFn)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info = {};
    if (!query || query(hProcess, ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
        return count;
    // GdiSharedHandleTable of a 64-bit PEB.
    UINT64 table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(hProcess, static_cast<const BYTE*>(static_cast<const void*>(info.PebBaseAddress)) + 0xF8,
                           &table, sizeof table, &read) ||
        !table)
        return count;
    std::vector<HandleEntry> entries(kHandles);
    if (!ReadProcessMemory(hProcess, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(HandleEntry), &read))
        return count;
    count.total = 0;
    for (const HandleEntry& entry : entries) {
        if (!entry.type || (entry.unique & kStockFlag))
            continue;
        ++count.total;
        switch (entry.unique & 0x7f) {
        case kDc: ++count.dcs; break;
        case kRegion: ++count.regions; break;
        case kBitmap: ++count.bitmaps; break;
        case kFont: ++count.fonts; break;
        case kBrush: ++count.brushes; break;
        case kPen:
        case kExtPen: ++count.pens; break;
        default: break;
        }
    }
    return count;
}

} // namespace workspacetest
