#include "TestSupport.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace testsupport {

namespace {

void RemoveTree(const CString& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "\\*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            CString name(fd.cFileName);
            if (name == "." || name == "..")
                continue;
            CString full = folder + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesA(full, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full);
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(folder);
}

} // namespace

CString DataPath(const char* relative)
{
    const char* root = std::getenv("ZENTROVA_TEST_DATA");
    CString path(root ? root : "data");
    return path + "/" + relative;
}

TempDir::TempDir()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static LONG counter = 0;
    for (;;) {
        CString candidate;
        candidate.Format("%szt%lu_%ld", base, GetCurrentProcessId(), InterlockedIncrement(&counter));
        if (CreateDirectoryA(candidate, nullptr)) {
            m_path = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    RemoveTree(m_path);
}

bool WaitUntil(const std::function<bool()>& pred, unsigned long ms, unsigned long stepMs)
{
    const DWORD begin = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - begin > ms)
            return pred();
        Sleep(stepMs);
    }
    return true;
}

bool WriteBytes(const CString& path, const std::string& bytes)
{
    std::ofstream out(path.GetString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ReadBytes(const CString& path, std::string& bytes)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool FileExists(const CString& path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

std::string GrownText(const std::string& head, const std::string& record, const std::string& tail, size_t minSize)
{
    std::string text = head;
    text.reserve(minSize + record.size() + tail.size() + 1);
    while (text.size() <= minSize)
        text += record;
    return text + tail;
}

std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

int FilesIn(const CString& folder, const char* pattern)
{
    int count = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "\\" + pattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return count;
}

std::vector<FolderEntry> EntriesIn(const CString& folder)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const CString name(fd.cFileName);
        if (name != "." && name != "..")
            entries.push_back({name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return entries;
}

std::vector<CString> FileNamesIn(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CString name(fd.cFileName);
            names.push_back(name.MakeLower());
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

LockedFile::LockedFile(const CString& path)
    : m_h(::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{
}

LockedFile::~LockedFile()
{
    if (IsHeld())
        ::CloseHandle(m_h);
}

bool LockedFile::IsHeld() const
{
    return m_h != INVALID_HANDLE_VALUE;
}

int ThreadCount(unsigned long processId)
{
    const DWORD owner = processId ? processId : GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == owner ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

namespace {

// The Trash's info folder as a Windows path: $XDG_DATA_HOME/Trash/info, or the home folder's
// .local/share/Trash/info; empty outside Wine.
CString TrashInfoFolder()
{
    char value[MAX_PATH] = "";
    CString share;
    if (GetEnvironmentVariableA("XDG_DATA_HOME", value, MAX_PATH) && value[0] == '/') {
        share = CString("Z:") + value;
    } else if (GetEnvironmentVariableA("WINEHOMEDIR", value, MAX_PATH)) {
        share = value;
        if (share.Left(4) == "\\??\\")
            share = share.Mid(4);
        share += "/.local/share";
    } else {
        return CString();
    }
    share.Replace('/', '\\');
    return share + "\\Trash\\info";
}

// A Trash info file's path: "%XX" escapes undone.
std::string UnescapeTrashPath(const std::string& text)
{
    std::string path;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            path += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += text[i];
        }
    }
    return path;
}

} // namespace

TrashWatch::TrashWatch(const CString& folder)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, folder, -1, wide, MAX_PATH);
    if (char* name = unixName ? unixName(wide) : nullptr) {
        m_unixFolder = name;
        HeapFree(GetProcessHeap(), 0, name);
    }
    while (!m_unixFolder.empty() && m_unixFolder.back() == '/')
        m_unixFolder.pop_back();
    m_before = Entries();
}

std::vector<CString> TrashWatch::Entries() const
{
    std::vector<CString> paths;
    const CString info = TrashInfoFolder();
    if (info.IsEmpty() || m_unixFolder.empty())
        return paths;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(info + "\\*.trashinfo", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return paths;
    do {
        std::string text;
        if (!ReadBytes(info + "\\" + fd.cFileName, text))
            continue;
        const size_t at = text.find("\nPath=");
        if (at == std::string::npos)
            continue;
        const size_t end = text.find('\n', at + 1);
        const std::string path = UnescapeTrashPath(text.substr(at + 6, end == std::string::npos ? end : end - at - 6));
        if (path == m_unixFolder || path.compare(0, m_unixFolder.size() + 1, m_unixFolder + "/") == 0)
            paths.push_back(CString(path.c_str()) + " (" + fd.cFileName + ")");
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return paths;
}

std::vector<CString> TrashWatch::Added() const
{
    std::vector<CString> added;
    for (const CString& entry : Entries()) {
        if (std::find(m_before.begin(), m_before.end(), entry) == m_before.end())
            added.push_back(entry);
    }
    return added;
}

} // namespace testsupport
