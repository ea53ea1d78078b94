/*
 * Maps report and session names to file stems, checks that deletions stay inside the Reports
 * folder, and reaches long-named report files through extended "\\?\" paths. It also gives each
 * report a temporary folder, made in the constructor and emptied in the destructor, and writes and
 * reads Reports.xml. ReadReportsXml first hands the file to the XML parser, then rereads its bytes
 * in the system code page; both routes end in ParseEntries.
 */
#include "ReportFiles.h"

#include "DataFiles.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Taken by value, so MakeUpper leaves the caller's text alone. "com3" becomes "COM3" and matches;
// "COM0" and "COM10" do not.
bool IsDeviceName(CString base)
{
    base.MakeUpper();
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* n : kNames)
        if (base == n)
            return true;
    if (base.GetLength() == 4 && (base.Left(3) == "COM" || base.Left(3) == "LPT") && base[3] >= '1' &&
        base[3] <= '9')
        return true;
    return false;
}

CString FullPath(const CString& path)
{
    char buffer[2048] = "";
    char* file = nullptr;
    // When the buffer is too small, the return is the size needed, so n >= sizeof buffer means a
    // cut-off path; an empty CString answers both that and failure.
    const DWORD n = ::GetFullPathNameA(path, sizeof buffer, buffer, &file);
    if (n == 0 || n >= sizeof buffer)
        return CString();
    CString full(buffer);
    // Trailing separators go, so "C:\Reports\" compares as "C:\Reports". A length of three keeps a
    // drive root such as "C:\" whole.
    while (full.GetLength() > 3 && (full.Right(1) == "\\" || full.Right(1) == "/"))
        full = full.Left(full.GetLength() - 1);
    return full;
}

bool ParseEntries(IXMLDOMDocument2Ptr doc, std::vector<SavedReportEntry>& entries, DataFileFault& fault)
{
    // OtherKind is the only fault set here; the other false answer leaves the caller's
    // DataFileFault::None.
    if (!IsDocumentOfKind(doc, L"saved", L"report")) {
        fault = DataFileFault::OtherKind;
        return false;
    }
    IXMLDOMNodeListPtr reports = doc->selectNodes(L"saved/report");
    if (!reports)
        return false;
    for (long i = 0; i < reports->Getlength(); ++i) {
        IXMLDOMNodePtr report = reports->Getitem(i);
        IXMLDOMNamedNodeMapPtr attributes = report->Getattributes();
        IXMLDOMNodeListPtr children = report->GetchildNodes();
        // A report element without its name or its three values is no entry.
        if (!attributes || attributes->Getlength() < 1 || !children || children->Getlength() < 3)
            continue;
        SavedReportEntry entry;
        // The name is the first attribute whatever it is called, and the three values are taken by
        // position: mark, client, date and time.
        entry.strName = ToAnsi(attributes->Getitem(0)->Gettext());
        entry.strMark = ToAnsi(children->Getitem(0)->Gettext());
        entry.strClient = ToAnsi(children->Getitem(1)->Gettext());
        entry.strDateTime = ToAnsi(children->Getitem(2)->Gettext());
        entries.push_back(entry);
    }
    return true;
}

// The names of a report's page files.
const char* const kPageFileNames[] = {"patbmp.bmp", "pattif.tif"};

// Deletes every file directly in the folder (ending in a backslash).
void DeleteFilesIn(const CString& folder)
{
    WIN32_FIND_DATAA found;
    // The folder must end in a backslash, since "*" and each file name are appended directly.
    HANDLE h = ::FindFirstFileA(folder + "*", &found);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::DeleteFileA(folder + found.cFileName);
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
}

// The path in the system code page as a wide text.
std::wstring Wide(const CString& text)
{
    // The first call only measures. Empty text or a failed conversion gives n of 0 and an empty
    // result.
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), &wide[0], n);
    return wide;
}

// The extended form of a path ("\\?\C:\...", "\\?\UNC\server\share\..."), which the wide
// file functions take at any length.
std::wstring ExtendedPath(const CString& path)
{
    const std::wstring wide = Wide(path);
    // A path already in extended form is returned unchanged.
    if (wide.compare(0, 4, L"\\\\?\\") == 0)
        return wide;
    // On a zero-sized buffer the answer counts the terminator; the second call returns the length
    // without it, so the resize drops it.
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    full.resize(::GetFullPathNameW(wide.c_str(), size, &full[0], nullptr));
    // A UNC path "\\server\share\x" becomes "\\?\UNC\server\share\x"; "C:\R\a.pdf" becomes
    // "\\?\C:\R\a.pdf".
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace

bool ReportFileExists(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesW(ExtendedPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MoveReportFile(const CString& from, const CString& to, DWORD* pError)
{
    // With flags 0 the move fails when the target exists and does not copy across volumes.
    if (::MoveFileExW(ExtendedPath(from).c_str(), ExtendedPath(to).c_str(), 0))
        return true;
    if (pError)
        *pError = ::GetLastError();
    return false;
}

bool DeleteReportFile(const CString& path)
{
    return ::DeleteFileW(ExtendedPath(path).c_str()) != FALSE;
}

CString ReportFileShellPath(const CString& path)
{
    // A path the ANSI functions take is handed on unchanged.
    if (path.GetLength() < MAX_PATH)
        return path;
    const std::wstring extended = ExtendedPath(path);
    const DWORD size = ::GetShortPathNameW(extended.c_str(), nullptr, 0);
    if (size == 0)
        return path;
    std::wstring shortPath(size, L'\0');
    shortPath.resize(::GetShortPathNameW(extended.c_str(), &shortPath[0], size));
    // The extended prefix is taken off so that the short form is an ordinary path again.
    if (shortPath.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        shortPath = L"\\\\" + shortPath.substr(8);
    else if (shortPath.compare(0, 4, L"\\\\?\\") == 0)
        shortPath = shortPath.substr(4);
    const int n = ::WideCharToMultiByte(CP_ACP, 0, shortPath.c_str(), static_cast<int>(shortPath.size()), nullptr, 0,
                                        nullptr, nullptr);
    // The length is passed explicitly, so n counts no terminator; a short form of MAX_PATH
    // characters or more is no better than the original.
    if (n <= 0 || n >= MAX_PATH)
        return path;
    CString text;
    ::WideCharToMultiByte(CP_ACP, 0, shortPath.c_str(), static_cast<int>(shortPath.size()), text.GetBuffer(n), n,
                          nullptr, nullptr);
    // The converted text carries no terminator, so its length is set explicitly.
    text.ReleaseBuffer(n);
    return text;
}

CString SystemTempFolder()
{
    char buffer[2048] = "";
    const DWORD n = ::GetTempPathA(sizeof buffer, buffer);
    // When GetTempPathA fails or would cut the path, ".\" falls back to the current folder.
    CString folder = n > 0 && n < sizeof buffer ? CString(buffer) : CString(".\\");
    if (folder.Right(1) != "\\")
        folder += "\\";
    return folder;
}

CReportTempFolder::CReportTempFolder()
{
    const CString temp = SystemTempFolder();
    // A name no other report has: the process and a count, tried until the folder is new.
    static LONG s_nCount = 0;
    // Up to 100 names are tried. Any error other than "already exists" ends the search at once.
    for (int attempt = 0; attempt < 100 && !m_bOwnFolder; ++attempt) {
        CString name;
        // The count is static and incremented atomically, so objects made in one process on
        // several threads get distinct names, e.g. process 1a4 and count 3 give "zrep1a4-3".
        name.Format("zrep%lx-%lx", ::GetCurrentProcessId(),
                    static_cast<unsigned long>(::InterlockedIncrement(&s_nCount)));
        if (::CreateDirectoryA(temp + name, nullptr)) {
            m_strPath = temp + name + "\\";
            m_bOwnFolder = true;
        } else if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    // Without a folder of its own, the files lie directly in the temporary folder.
    if (!m_bOwnFolder)
        m_strPath = temp;
}

CReportTempFolder::~CReportTempFolder()
{
    // The page files are deleted from the temporary folder itself on every destruction, whether or
    // not the object had a folder of its own.
    const CString temp = SystemTempFolder();
    for (const char* name : kPageFileNames)
        ::DeleteFileA(temp + name);
    if (m_bOwnFolder) {
        // RemoveDirectoryA removes only an empty folder, so its files are deleted first.
        DeleteFilesIn(m_strPath);
        ::RemoveDirectoryA(m_strPath);
    }
}

CString ReportFileStem(const CString& name)
{
    CString stem = name;
    for (int i = 0; i < stem.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stem[i]);
        // A zero byte is caught by c < 0x20 before strchr, which would otherwise match the set's
        // terminator.
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c))
            stem.SetAt(i, '_');
    }
    if (stem.IsEmpty())
        return "_";
    const char last = stem[stem.GetLength() - 1];
    // "report." becomes "report_".
    if (last == ' ' || last == '.')
        stem.SetAt(stem.GetLength() - 1, '_');
    // Only the part before the first dot is checked, so "nul.txt" becomes "_nul.txt" and "con"
    // becomes "_con".
    const int dot = stem.Find('.');
    if (IsDeviceName(dot >= 0 ? stem.Left(dot) : stem))
        stem.Insert(0, '_');
    return stem;
}

CString ReportRunFolder(const CString& reportsFolder)
{
    return reportsFolder + "\\~run";
}

bool ReportRunPathsFit(const CString& runFolder, const std::vector<CString>& numbers, CString* pWhy)
{
    // A document's folder is its number cleaned (at most two letters longer), and its files
    // are named after the number with a page number and an ending of their own.
    const int kFileTail = 16;
    int longest = 0;
    for (const CString& number : numbers)
        longest = std::max(longest, number.GetLength() + 2);
    const int longestPath = runFolder.GetLength() + 1 + longest + 1 + longest + kFileTail;
    if (longestPath < MAX_PATH)
        return true;
    if (pWhy) {
        pWhy->Format("The search report cannot be made: its documents' files would lie in\n%s\nwhere their "
                     "paths would be longer than Windows allows (%d characters). Choose a download folder with "
                     "a shorter path in File > Preferences, and generate the report again.",
                     runFolder.GetString(), MAX_PATH - 1);
    }
    return false;
}

bool IsPathStrictlyBelow(const CString& path, const CString& folder)
{
    const CString full = FullPath(path);
    const CString root = FullPath(folder);
    // At least one character must follow the folder and a separator.
    if (full.IsEmpty() || root.IsEmpty() || full.GetLength() <= root.GetLength() + 1)
        return false;
    // With root "C:\Reports", "C:\Reports\~run" passes, while "C:\ReportsOld\x" fails on the
    // character after the root.
    return full.Left(root.GetLength()).CompareNoCase(root) == 0 && full[root.GetLength()] == '\\';
}

bool DeleteFolderBelow(const CString& folder, const CString& reportsFolder, HWND hOwner)
{
    if (!IsPathStrictlyBelow(folder, reportsFolder))
        return false;
    // The path deleted is the same resolved full path that was checked.
    return RunShellFileOperation(hOwner, FO_DELETE, FullPath(folder));
}

CString FormatReportsXml(const std::vector<SavedReportEntry>& entries)
{
    CString text = "<?xml version=\"1.0\" ?>\r\n<saved>\r\n";
    for (const SavedReportEntry& entry : entries) {
        CString item = "<report name=\"[REPORTNAME]\">\r\n<mark>[MARK]</mark>\r\n<client>[CLIENT]</client>\r\n"
                       "<datetime>[DATETIME]</datetime>\r\n</report>\r\n";
        // Each value is escaped before it replaces its placeholder, so markup characters in a name
        // cannot break the element.
        item.Replace("[REPORTNAME]", EscapeXml(entry.strName));
        item.Replace("[MARK]", EscapeXml(entry.strMark));
        item.Replace("[CLIENT]", EscapeXml(entry.strClient));
        item.Replace("[DATETIME]", EscapeXml(entry.strDateTime));
        text += item;
    }
    return text + "</saved>\r\n";
}

bool ReadReportsXml(const CString& path, std::vector<SavedReportEntry>& entries, DataFileFault* pFault)
{
    // Cleared here and again on a COM error, so an exception never leaves a partial list.
    entries.clear();
    DataFileFault unused;
    // The local stands in when no pointer is given, so the code below writes fault
    // unconditionally.
    DataFileFault& fault = pFault ? *pFault : unused;
    fault = DataFileFault::None;
    if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return true;
    if (IsOversizedDataFile(path)) {
        fault = DataFileFault::TooLarge;
        return false;
    }
    try {
        IXMLDOMDocument2Ptr doc = CreateDomDocument();
        doc->Putasync(VARIANT_FALSE);
        if (doc->load(_variant_t(path.GetString())) == VARIANT_TRUE)
            return ParseEntries(doc, entries, fault);

        // The file is written in the system code page without saying so: a letter beyond
        // ASCII is then no UTF-8, and the parser refuses the file. Read it as such text.
        HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const DWORD size = ::GetFileSize(h, nullptr);
        // An unknown size gives an empty vector, and ok below is then false.
        std::vector<char> bytes(size == INVALID_FILE_SIZE ? 0 : size);
        DWORD read = 0;
        // A file of 0x10000000 bytes or more is refused. An empty file skips ReadFile and ends as
        // false at bytes.empty().
        const bool ok = size != INVALID_FILE_SIZE && size < 0x10000000 &&
                        (size == 0 || ::ReadFile(h, bytes.data(), size, &read, nullptr)) && read == size;
        ::CloseHandle(h);
        if (!ok || bytes.empty())
            return false;
        const int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        // One extra element holds the terminator that _bstr_t needs to find the end.
        std::vector<wchar_t> wide(static_cast<size_t>(n) + 1, L'\0');
        ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
        if (doc->loadXML(_bstr_t(wide.data())) != VARIANT_TRUE)
            return false;
        return ParseEntries(doc, entries, fault);
    } catch (_com_error&) {
        entries.clear();
        return false;
    }
}

CString FormatReportDate(const SYSTEMTIME& time)
{
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    CString text;
    // wMonth runs from 1 to 12, so (wMonth + 11) % 12 gives index 0 for January and 11 for
    // December. Both indices wrap, so an out-of-range field cannot reach past the arrays.
    text.Format("%s, %s %d, %d", kDays[time.wDayOfWeek % 7], kMonths[(time.wMonth + 11) % 12], time.wDay,
                time.wYear);
    return text;
}

const char kScratchReportName[] = "General";

bool IsSameReportFile(const CString& name, const CString& other)
{
    // "a:b" and "a_b" both give stem "a_b", so they name one file.
    return ReportFileStem(name).CompareNoCase(ReportFileStem(other)) == 0;
}

CString MissingFirstPagesText(const std::vector<CString>& numbers)
{
    CString list;
    // With 23 numbers, the first 20 are listed, followed by " and 3 more".
    const size_t named = numbers.size() > static_cast<size_t>(kMissingNamedAtMost)
                             ? static_cast<size_t>(kMissingNamedAtMost)
                             : numbers.size();
    for (size_t i = 0; i < named; ++i) {
        if (i > 0)
            list += ", ";
        list += numbers[i];
    }
    if (named < numbers.size()) {
        CString more;
        more.Format(" and %u more", static_cast<unsigned>(numbers.size() - named));
        list += more;
    }
    return "The first pages of these documents could not be fetched: " + list +
           ". The report lists them without their first pages.";
}
