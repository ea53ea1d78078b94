/*
 * Builds other spellings of one path: its short-name form, its form on drive Z:, and a drive
 * letter linked to a folder. LinkedDrive removes only a link it made itself.
 */
#include "PathForms.h"

#include "WizardTestSupport.h"

#include <windows.h>

#include <cctype>

namespace workspacetest {

CString ShortPathOf(const CString& path)
{
    char buffer[MAX_PATH];
    const DWORD n = ::GetShortPathNameA(path, buffer, sizeof buffer);
    // GetShortPathNameA returns 0 on failure, and the required size when the buffer is too small,
    // so both cases give an empty string.
    return n > 0 && n < sizeof buffer ? CString(buffer) : CString();
}

CString OnDriveZ(const CString& path)
{
    CString unix = testsupport::UnixPathOf(path);
    if (unix.IsEmpty())
        return CString();
    // For example, "/tmp/a/keep.txt" becomes "Z:\tmp\a\keep.txt".
    unix.Replace('/', '\\');
    return "Z:" + unix;
}

LinkedDrive::LinkedDrive(char letter, const CString& folder) : m_folder(folder)
{
    m_device.Format("%c:", std::toupper(static_cast<unsigned char>(letter)));
    // The letter's bit in the GetLogicalDrives mask: 'G' gives bit 6.
    const DWORD bit = 1u << (m_device[0] - 'A');
    // A letter that is already listed is left alone, and m_bDefined stays false, so the destructor
    // removes nothing.
    if (!(::GetLogicalDrives() & bit))
        m_bDefined = ::DefineDosDeviceA(0, m_device, m_folder) != FALSE;
}

LinkedDrive::~LinkedDrive()
{
    if (m_bDefined)
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, m_device, m_folder);
}

bool LinkedDrive::Ready() const
{
    CString probe;
    probe.Format("probe-%lu.txt", ::GetCurrentProcessId());
    HANDLE h = ::CreateFileA(m_folder + "\\" + probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(h);
    // The probe is written through the folder and then looked for through the drive letter.
    const bool bSeen = ::GetFileAttributesA(Root() + probe) != INVALID_FILE_ATTRIBUTES;
    ::DeleteFileA(m_folder + "\\" + probe);
    return bSeen;
}

CString LinkedDrive::Root() const
{
    return m_device + "\\";
}

} // namespace workspacetest
