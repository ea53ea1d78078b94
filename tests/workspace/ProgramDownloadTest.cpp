/*
 * Helpers and a gtest fixture that drive a separately running Windows program through its windows
 * and check the project file it writes. Child controls are located by id and class, and list and
 * tree contents are read by placing message structures in the program's own address space through
 * RemoteMemory. Polling helpers built on testsupport::WaitUntil wait for windows, balloons,
 * dialogs and records to appear or go. The fixture's SetUp prepares the program folder and COM,
 * one of the Start methods launches the program and caches its control handles, and the Record
 * queries re-read Project.cfg on every call.
 */
#include "ProgramDownloadTest.h"

#include "TestHold.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>

namespace workspacetest {

namespace {

// Search state passed to FindChild through the enumeration's LPARAM; found stays null when no
// control matches.
struct ChildSearch
{
    int id;
    const char* className;
    HWND found;
};

// Returning FALSE stops EnumChildWindows at the first match. For IDC_QUICK_DOWNLOAD_EDIT the edit
// must also have an IDC_DOWNLOAD_NOW sibling under the same parent, so another Edit that reuses
// the id elsewhere is passed over.
BOOL CALLBACK FindChild(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<ChildSearch*>(lParam);
    char name[64] = {};
    GetClassNameA(hWnd, name, sizeof name);
    if (GetDlgCtrlID(hWnd) == pSearch->id && lstrcmpiA(name, pSearch->className) == 0) {
        if (pSearch->id != IDC_QUICK_DOWNLOAD_EDIT || GetDlgItem(GetParent(hWnd), IDC_DOWNLOAD_NOW)) {
            pSearch->found = hWnd;
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

// With the variable unset and relative "tests/data/queue.cfg", the string handed to WindowsPath is
// "./tests/data/queue.cfg".
CString BuildFile(const char* relative)
{
    const char* build = std::getenv("ZENTROVA_BUILD");
    return WindowsPath(CString(build ? build : ".") + "/" + relative);
}

// EnumChildWindows visits every descendant, not just direct children, so controls nested in pages
// are found too; returns null when none matches.
HWND ProgramControl(HWND hMain, int id, const char* className)
{
    ChildSearch search{id, className, nullptr};
    EnumChildWindows(hMain, FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int RowCount(HWND hList)
{
    return static_cast<int>(SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
}

namespace {

// Memory in the process of a window, for the time of a message whose argument points to it.
class RemoteMemory
{
public:
    // If OpenProcess or VirtualAllocEx fails, m_remote stays null, IsThere is false, and Write and
    // Read return false without touching the process.
    RemoteMemory(HWND hWnd, SIZE_T size)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process)
            m_remote = static_cast<char*>(VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    }
    // Frees the block and closes the handle, so each instance owns both and copying is deleted to
    // prevent a double free.
    ~RemoteMemory()
    {
        if (m_remote)
            VirtualFreeEx(m_process, m_remote, 0, MEM_RELEASE);
        if (m_process)
            CloseHandle(m_process);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    bool IsThere() const { return m_remote != nullptr; }
    char* At(SIZE_T offset) const { return m_remote + offset; }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(m_remote); }
    // Succeeds only when every requested byte was written.
    bool Write(SIZE_T offset, const void* data, SIZE_T size) const
    {
        SIZE_T done = 0;
        return m_remote && WriteProcessMemory(m_process, m_remote + offset, data, size, &done) && done == size;
    }
    // Unlike Write, this does not compare the count read with size; success is whatever
    // ReadProcessMemory reports.
    bool Read(SIZE_T offset, void* data, SIZE_T size) const
    {
        SIZE_T done = 0;
        return m_remote && ReadProcessMemory(m_process, m_remote + offset, data, size, &done);
    }

private:
    HANDLE m_process = nullptr;
    char* m_remote = nullptr;
};

// Capacity of every remote text buffer; reads take one byte less so the zeroed local buffer keeps
// its final NUL.
const SIZE_T kTextSize = 1024;

// The text of a tree item of another process.
CString TreeItemText(HWND hTree, HTREEITEM hItem)
{
    // The TVITEMA sits at offset 0 and its text buffer right after it, so pszText points into the
    // tree's process and the control can write there.
    RemoteMemory remote(hTree, sizeof(TVITEMA) + kTextSize);
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = remote.At(sizeof(TVITEMA));
    item.cchTextMax = static_cast<int>(kTextSize);
    char buffer[kTextSize] = {};
    if (!remote.Write(0, &item, sizeof item) || !SendMessageA(hTree, TVM_GETITEMA, 0, remote.Address()) ||
        !remote.Read(sizeof(TVITEMA), buffer, kTextSize - 1))
        return CString();
    return CString(buffer);
}

// Depth-first search: each item is checked, then its whole subtree, then its next sibling; returns
// the first item whose text equals label exactly, or null. Every check is a cross-process round
// trip.
HTREEITEM FindTreeItem(HWND hTree, HTREEITEM hFirst, const char* label)
{
    for (HTREEITEM h = hFirst; h; h = TreeView_GetNextSibling(hTree, h)) {
        if (TreeItemText(hTree, h) == label)
            return h;
        if (HTREEITEM hFound = FindTreeItem(hTree, TreeView_GetChild(hTree, h), label))
            return hFound;
    }
    return nullptr;
}

} // namespace

CString ListItemText(HWND hList, int row, int column)
{
    // The item and its text buffer live in the list's process for the time of the call.
    RemoteMemory remote(hList, sizeof(LVITEMA) + kTextSize);
    // Layout as in TreeItemText: the LVITEMA at offset 0, the text buffer after it.
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = remote.At(sizeof(LVITEMA));
    item.cchTextMax = static_cast<int>(kTextSize);
    char buffer[kTextSize] = {};
    if (!remote.Write(0, &item, sizeof item) ||
        SendMessageA(hList, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), remote.Address()) < 0 ||
        !remote.Read(sizeof(LVITEMA), buffer, kTextSize - 1))
        return CString();
    return CString(buffer);
}

// Index -1 makes LVM_SETITEMSTATE apply to every item, so the first message clears selection and
// focus everywhere and the second sets both on row alone, leaving a single selected row.
void SelectListRow(HWND hList, int row)
{
    RemoteMemory remote(hList, sizeof(LVITEMA));
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    if (remote.Write(0, &item, sizeof item))
        SendMessageA(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), remote.Address());
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    if (remote.Write(0, &item, sizeof item))
        SendMessageA(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), remote.Address());
}

// Reads the cell's bounds in list client coordinates, then posts a double click at its vertical
// middle. With x below zero it clicks the horizontal middle: left 100 and right 200 give 150; x =
// 10 gives 110.
bool DoubleClickListCell(HWND hList, int row, int column, int x)
{
    RemoteMemory remote(hList, sizeof(RECT));
    RECT cell{LVIR_BOUNDS, column, 0, 0}; // the column in top, the part in left, as the message reads them
    if (!remote.Write(0, &cell, sizeof cell) ||
        !SendMessageA(hList, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), remote.Address()) ||
        !remote.Read(0, &cell, sizeof cell))
        return false;
    const int at = x >= 0 ? cell.left + x : (cell.left + cell.right) / 2;
    return PostMessageA(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at, (cell.top + cell.bottom) / 2)) != FALSE;
}

// False when no item has that label or the selection is refused.
bool SelectTreeFolder(HWND hTree, const char* label)
{
    HTREEITEM hItem = FindTreeItem(hTree, TreeView_GetRoot(hTree), label);
    return hItem && TreeView_SelectItem(hTree, hItem);
}

// Copies text with its NUL into the window's process and passes that address as lParam; returns 0
// without sending if the copy fails.
LRESULT SendWithText(HWND hWnd, UINT message, WPARAM wParam, const CString& text)
{
    RemoteMemory remote(hWnd, static_cast<SIZE_T>(text.GetLength()) + 1);
    if (!remote.Write(0, text.GetString(), static_cast<SIZE_T>(text.GetLength()) + 1))
        return 0;
    return SendMessageA(hWnd, message, wParam, remote.Address());
}

// Returns whether the folder was seen selected before timeoutMs. OK is pressed either way, so the
// picker always closes.
bool ChooseFolderInPicker(HWND hPicker, const CString& folder, DWORD timeoutMs)
{
    // The shell fills the picker's tree in its own time, and a selection asked for before it
    // is ready is dropped: ask again until the tree shows the folder selected.
    const CString name = folder.Mid(folder.ReverseFind('\\') + 1);
    const DWORD start = GetTickCount();
    bool bShown = false;
    while (!bShown && GetTickCount() - start < timeoutMs) {
        SendWithText(hPicker, BFFM_SETSELECTIONA, TRUE, folder);
        Sleep(100);
        HWND hTree = FindWindowExA(hPicker, nullptr, "SysTreeView32", nullptr);
        HTREEITEM hCaret = hTree ? TreeView_GetSelection(hTree) : nullptr;
        bShown = hCaret && TreeItemText(hTree, hCaret).CompareNoCase(name) == 0;
    }
    PressButton(hPicker, IDOK);
    return bShown;
}

// Compares exact text in column, re-reading the row count on every pass; -1 when no row matches.
int FindListRow(HWND hList, int column, const CString& text)
{
    for (int row = 0; row < RowCount(hList); ++row)
        if (ListItemText(hList, row, column) == text)
            return row;
    return -1;
}

// The parent of the found control, for example a property page inside a sheet; null when the
// control is absent.
HWND PageOf(HWND hMain, int id, const char* className)
{
    HWND hControl = ProgramControl(hMain, id, className);
    return hControl ? GetParent(hControl) : nullptr;
}

// Clicks across the sheet's tab strip at y = 12 every 15 pixels from x = 5 until the page becomes
// visible. A 300-pixel-wide sheet allows at most 20 tries, at x = 5, 20, ..., 290.
bool ClickTabOf(HWND hPage)
{
    HWND hSheet = GetParent(hPage);
    RECT client{};
    GetClientRect(hSheet, &client);
    for (int x = 5; x < client.right && !IsWindowVisible(hPage); x += 15) {
        SendMessageA(hSheet, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 12));
        SendMessageA(hSheet, WM_LBUTTONUP, 0, MAKELPARAM(x, 12));
    }
    return IsWindowVisible(hPage) != FALSE;
}

// Clears the box, then sends each character as WM_CHAR with a repeat count of 1 and ends with
// Enter, so the control's own key handling runs as if typed.
void TypeNumber(HWND hBox, const char* number)
{
    SendMessageA(hBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); // the cue text goes
    for (const char* p = number; *p; ++p)
        SendMessageA(hBox, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*p)), 1);
    SendMessageA(hBox, WM_CHAR, VK_RETURN, 1);
}

bool BalloonShows(DWORD pid, const char* title)
{
    return !ProgramBalloons(pid, title).empty();
}

// Searches both balloon classes by exact caption and keeps only visible windows owned by pid.
std::vector<HWND> ProgramBalloons(DWORD pid, const char* title)
{
    std::vector<HWND> shown;
    for (const char* cls : {"BalloonHelpClassDS", "BalloonHelpClass"}) {
        for (HWND h = FindWindowExA(nullptr, nullptr, cls, title); h; h = FindWindowExA(nullptr, h, cls, title)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == pid && IsWindowVisible(h))
                shown.push_back(h);
        }
    }
    return shown;
}

// A pid of 0 accepts a window of any process; otherwise the owner must match, and the window must
// be visible with exactly this caption. Returns null if none turns up before timeoutMs.
HWND ShownWindow(DWORD pid, const char* caption, DWORD timeoutMs)
{
    struct Search
    {
        DWORD pid;
        const char* caption;
        HWND found;
    } search{pid, caption, nullptr};
    testsupport::WaitUntil(
        [&] {
            EnumWindows(
                [](HWND hWnd, LPARAM lParam) -> BOOL {
                    auto* pSearch = reinterpret_cast<Search*>(lParam);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(hWnd, &owner);
                    if ((pSearch->pid && owner != pSearch->pid) || !IsWindowVisible(hWnd) ||
                        WindowText(hWnd) != pSearch->caption)
                        return TRUE;
                    pSearch->found = hWnd;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs, 20);
    return search.found;
}

CString WindowText(HWND hWnd)
{
    // Captions longer than the buffer come back truncated.
    char text[2048] = {};
    GetWindowTextA(hWnd, text, sizeof text);
    return CString(text);
}

CString ControlText(HWND hDlg, int id)
{
    return WindowText(GetDlgItem(hDlg, id));
}

// SendMessageTimeout gives up after 5000 ms so a hung program cannot block the test; the text then
// stays empty.
CString EditText(HWND hDlg, int id)
{
    char text[1024] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutA(GetDlgItem(hDlg, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        5000, &got);
    return CString(text);
}

// Also bounded to 5000 ms; a missing control or button does nothing.
void PressButton(HWND hDlg, int id)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
}

// Reads the text before dismissing, and the optional screenshot is taken while the box is still
// up; returns empty if no such window appears.
CString TakeMessageBox(DWORD pid, const char* caption, DWORD timeoutMs, const char* screenshot)
{
    HWND hBox = ShownWindow(pid, caption, timeoutMs);
    if (!hBox)
        return CString();
    const CString text = ControlText(hBox, kProgramMessageText);
    if (screenshot)
        SaveShot(screenshot);
    PressButton(hBox, IDOK);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000));
    return text;
}

namespace {

// A visible dialog of the process without a menu; with bMessageBox only one with a message
// text.
HWND FindProgramDialog(DWORD pid, bool bMessageBox)
{
    // Search state passed to the enumeration callback; box stays null when nothing matches.
    struct Find
    {
        DWORD pid;
        bool bMessageBox;
        HWND box;
    } find{pid, bMessageBox, nullptr};
    EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* f = reinterpret_cast<Find*>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(hWnd, &owner);
            char cls[16] = {};
            GetClassNameA(hWnd, cls, sizeof cls);
            // The class buffer of 16 chars holds the dialog class name; windows with a menu are
            // skipped, and with bMessageBox a child with id 0xFFFF is required.
            if (owner != f->pid || !IsWindowVisible(hWnd) || lstrcmpA(cls, "#32770") != 0 || GetMenu(hWnd) ||
                (f->bMessageBox && !GetDlgItem(hWnd, 0xFFFF)))
                return TRUE;
            f->box = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.box;
}

} // namespace

HWND ProgramMessageBox(DWORD pid)
{
    return FindProgramDialog(pid, true);
}

HWND ProgramDialog(DWORD pid)
{
    return FindProgramDialog(pid, false);
}

// Unlike ShownWindow this looks only at top-level windows of the dialog class whose caption is
// exactly caption.
HWND SystemBox(DWORD pid, const char* caption, DWORD timeoutMs)
{
    HWND found = nullptr;
    testsupport::WaitUntil(
        [&] {
            for (HWND h = FindWindowExA(nullptr, nullptr, "#32770", caption); h && !found;
                 h = FindWindowExA(nullptr, h, "#32770", caption)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(h, &owner);
                if (owner == pid && IsWindowVisible(h))
                    found = h;
            }
            return found != nullptr;
        },
        timeoutMs, 20);
    return found;
}

// Same steps as TakeMessageBox, but reads the text through testsupport::MessageBoxText rather than
// a fixed control id.
CString TakeSystemBox(DWORD pid, const char* caption, DWORD timeoutMs, const char* screenshot)
{
    HWND hBox = ShownWindow(pid, caption, timeoutMs);
    if (!hBox)
        return CString();
    const CString text = testsupport::MessageBoxText(hBox);
    if (screenshot)
        SaveShot(screenshot);
    PressButton(hBox, IDOK);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000));
    return text;
}

void SaveShot(const char* name)
{
    Sleep(400); // the windows finish painting
    CString why;
    if (!testsupport::SaveScreenshot(ScreenshotPath(name), &why))
        std::printf("no screenshot %s: %s\n", name, why.GetString());
}

// Empty when the variable is unset or empty. CreateDirectoryA's result is ignored, so an existing
// folder is fine.
CString PdfCheckFolder()
{
    const char* folder = std::getenv("ZENTROVA_PDF_CHECK");
    if (!folder || !*folder)
        return CString();
    CreateDirectoryA(folder, nullptr);
    return CString(folder);
}

// Does nothing without a check folder. Otherwise it copies the PDF under copyName, overwriting,
// and appends a line "copyName|pages" to outputs.txt there.
void ListForPdfCheck(const CString& pdf, const CString& copyName, const CString& pages)
{
    const CString check = PdfCheckFolder();
    if (check.IsEmpty())
        return;
    EXPECT_TRUE(CopyFileA(pdf, check + "\\" + copyName, FALSE)) << pdf.GetString();
    std::ofstream list((check + "\\outputs.txt").GetString(), std::ios::app);
    list << copyName.GetString() << "|" << pages.GetString() << "\n";
}

// Stops if the base fixture already failed fatally, before COM is initialized or options are
// written.
void ProgramDownloadTest::SetUp()
{
    FixtureTest::SetUp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); // the records are read with the XML DOM
    // These built files are copied into the program folder before the first start.
    for (const char* name : {"Vostrel.dll", "Wrapper.dll", "replace.tif"})
        m_folder.CopyBuilt(name);
    m_folder.SetOption("SetDefaults", "0"); // else the first start puts the shipped save folder back
    m_folder.SetOption("SavePath", m_save.Path() + "\\");
    m_folder.SetOption("Showsearchsessiondialog", "0"); // no modal chooser when a test clicks Search
    m_folder.SetOption("NotifyOfFinishedDownloadWhen", "1");
    m_folder.SetOption("PlaySoundAfterDownload", "0");
    m_folder.SetOption("PlaySoundAfterAllDownloads", "0");
    m_folder.SetOption("PlaySoundAfterError", "0");
}

void ProgramDownloadTest::InstallQueueRecipe()
{
    // The recipe names a placeholder server; the assertion requires at least one occurrence to be
    // replaced with the fixture's base URL.
    CString recipe = ReadDeciphered(BuildFile("tests/data/queue.cfg"));
    ASSERT_GT(recipe.Replace("http://fixture-server", testsupport::FixtureBase()), 0);
    WriteEnciphered(m_folder.File("Download.cfg"), recipe);
    m_folder.SetOption("RetryFailedDownloads", "0");
}

void ProgramDownloadTest::StartProgram(Started& run)
{
    // All four cached handles must be found, or the test stops here with the program's log.
    m_folder.Start(run, "");
    m_hMain = ProgramFolder::MainWindow(run);
    ASSERT_NE(nullptr, m_hMain) << m_folder.Log();
    m_hBox = ProgramControl(m_hMain, IDC_QUICK_DOWNLOAD_EDIT, "Edit");
    m_hList = ProgramControl(m_hMain, IDC_DOCUMENT_LIST, "SysListView32");
    m_hTree = ProgramControl(m_hMain, IDC_FOLDER_TREE, "SysTreeView32");
    m_hQueue = ProgramControl(m_hMain, IDC_DOWNLOAD_LIST, "SysListView32");
    ASSERT_TRUE(m_hBox && m_hList && m_hTree && m_hQueue);
}

void ProgramDownloadTest::StartHeldProgram(Started& run, const char* variable, const CString& path)
{
    // A stale held.txt is deleted first so WaitsHeld cannot pick up the file from an earlier run.
    const CString held = m_held.File("held.txt");
    DeleteFileA(held);
    // The program inherits these variables when it starts, so they must be set before StartProgram
    // and can be cleared afterwards.
    ASSERT_TRUE(SetEnvironmentVariableA(variable, path));
    ASSERT_TRUE(SetEnvironmentVariableA(kHeldVariable, held));
    StartProgram(run);
    // For this program only.
    SetEnvironmentVariableA(variable, nullptr);
    SetEnvironmentVariableA(kHeldVariable, nullptr);
}

void ProgramDownloadTest::StartHeldUntilLetGo(Started& run, const char* variable, const CString& path)
{
    // The gate file has to exist, and its variable be set, before the start; the program waits
    // while the file is there until LetGo deletes it.
    const CString gate = m_held.File("gate.txt");
    ASSERT_TRUE(testsupport::WriteBytes(gate, "the program waits while this file is here"));
    ASSERT_TRUE(SetEnvironmentVariableA(kHoldGateVariable, gate));
    StartHeldProgram(run, variable, path);
    SetEnvironmentVariableA(kHoldGateVariable, nullptr);
}

void ProgramDownloadTest::LetGo() const
{
    DeleteFileA(m_held.File("gate.txt"));
}

CString ProgramDownloadTest::WaitsHeld(DWORD ms) const
{
    // The program writes the file once it waits, and waits until it is ended.
    const CString held = m_held.File("held.txt");
    // Returns the held file's contents, or an empty string if it never appears within ms.
    std::string at;
    if (!testsupport::WaitUntil([&] { return testsupport::ReadBytes(held, at); }, ms))
        return CString();
    return at.c_str();
}

// Runs the base SetUp first, then replaces the copied recipe with the shipped Download.cfg and
// sets the consumer key and secret options it reads.
void ShippedRecipeDownloadTest::SetUp()
{
    ProgramDownloadTest::SetUp();
    if (HasFatalFailure())
        return;
    m_folder.CopyBuilt("Download.cfg");
    m_folder.SetOption("OpsConsumerKey", "zentrova-e2e-key");
    m_folder.SetOption("OpsConsumerSecret", "zentrova-e2e-secret");
}

void ProgramDownloadTest::TearDown()
{
    // Balances the CoInitialize in SetUp.
    CoUninitialize();
}

// Parses Project.cfg afresh on each call, so every query sees what is on disk right now.
IXMLDOMDocument2Ptr ProgramDownloadTest::Project() const
{
    IXMLDOMDocument2Ptr doc = CreateDomDocument();
    doc->loadXML(_bstr_t(ReadDeciphered(m_folder.File("Project.cfg"))));
    return doc;
}

// Only records whose ParentUID is '1' match; AnyRecord drops that condition. Null when none
// matches.
IXMLDOMNodePtr ProgramDownloadTest::Record(const char* name) const
{
    return Project()->selectSingleNode(
        _bstr_t(CString("/Project/Documents/Document[@Name='") + name + "' and @ParentUID='1']"));
}

long ProgramDownloadTest::Records() const
{
    return Project()->selectNodes(L"/Project/Documents/Document")->Getlength();
}

bool ProgramDownloadTest::WaitForRecord(const char* name, DWORD ms) const
{
    // The project file is read a few times a second: the program's saves wait for a reader.
    return testsupport::WaitUntil([&] { return Record(name) != nullptr; }, ms, 200);
}

IXMLDOMNodePtr ProgramDownloadTest::AnyRecord(const char* name) const
{
    return Project()->selectSingleNode(_bstr_t(CString("/Project/Documents/Document[@Name='") + name + "']"));
}

// Waits up to 60 seconds for a record of that name, at any level, whose FirstPage attribute reads
// "0".
bool ProgramDownloadTest::WaitForWhole(const char* name) const
{
    return testsupport::WaitUntil(
        [&] {
            IXMLDOMNodePtr record = AnyRecord(name);
            CString firstPage;
            return record && GetXmlAttribute(record, "FirstPage", firstPage) && firstPage == "0";
        },
        60000, 200);
}

CString ProgramDownloadTest::RecordAttribute(const char* name, const char* attribute) const
{
    // Stays "<missing>" when no matching record exists.
    CString value = "<missing>";
    IXMLDOMNodePtr record = Record(name);
    if (record)
        GetXmlAttribute(record, attribute, value);
    return value;
}

// Reports a failure and returns empty when there is no PDF catalog item or the file is absent.
// With name "Doc" and no pdfName the file must be called "Doc.pdf", and its path must begin with
// the save folder, compared case-insensitively.
CString ProgramDownloadTest::FiledPdf(const char* name, const char* pdfName) const
{
    IXMLDOMNodePtr record = Record(name);
    IXMLDOMNodePtr pdf = record ? record->selectSingleNode(L"XMLCatalog/CatalogItem[@FileType='PDF']") : nullptr;
    if (!pdf) {
        ADD_FAILURE() << name << ": no record with a PDF";
        return CString();
    }
    CString path;
    GetXmlAttribute(pdf, "FilePath", path);
    CString lowerPath = path, lowerSave = m_save.Path();
    lowerPath.MakeLower();
    lowerSave.MakeLower();
    EXPECT_EQ(0, lowerPath.Find(lowerSave)) << path.GetString(); // in the save folder
    EXPECT_EQ(CString(pdfName ? pdfName : name) + ".pdf", path.Mid(path.ReverseFind('\\') + 1));
    if (!testsupport::FileExists(path)) {
        ADD_FAILURE() << path.GetString() << " does not exist";
        return CString();
    }
    return path;
}

std::vector<CString> ProgramDownloadTest::FolderRows(const char* folder)
{
    std::vector<CString> rows;
    EXPECT_TRUE(SelectTreeFolder(m_hTree, folder)) << folder;
    // Gives the list time to refill for the newly selected folder before its rows are read.
    Sleep(300);
    for (int row = 0; row < RowCount(m_hList); ++row)
        rows.push_back(ListItemText(m_hList, row, 1) + " " + ListItemText(m_hList, row, 2));
    return rows;
}

void ProgramDownloadTest::Shot(const char* name, DWORD pid)
{
    // With a pid, waits up to 8 seconds for the "Download Complete" balloon to go so it stays out
    // of the picture.
    if (pid)
        testsupport::WaitUntil([&] { return !BalloonShows(pid, "Download Complete"); }, 8000);
    SaveShot(name);
}

bool ProgramDownloadTest::ImportFileToFolder(DWORD pid, const CString& path, const char* title)
{
    // Posted rather than sent, since the command opens a modal dialog and a send would block the
    // test until it closed.
    PostMessageA(m_hMain, WM_COMMAND, ID_FILE_IMPORT_FILE_TO_FOLDER, 0);
    HWND hAdd = ShownWindow(pid, "Add File To Folder", 10000);
    if (!hAdd)
        return false;
    SendMessageA(GetDlgItem(hAdd, IDC_ADD_FILE_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.GetString()));
    SendMessageA(GetDlgItem(hAdd, IDC_ADD_FILE_TITLE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
    PressButton(hAdd, IDOK);
    // True only means the dialog was filled and OK pressed, not that the import succeeded.
    return true;
}

CString ProgramDownloadTest::RecoverDatabase(DWORD pid, const CString& folder, const char* screenshot)
{
    PostMessageA(m_hMain, WM_COMMAND, ID_FILE_RECOVER_DATABASE, 0);
    // The shell's folder picker is slow to come up while many programs run under Wine.
    HWND hPicker = ShownWindow(pid, "Browse for Folder", 30000);
    // When the picker never appears, the failure message names whatever dialog the program shows
    // instead.
    if (!hPicker) {
        HWND hOther = ProgramDialog(pid);
        const CString other = hOther ? "instead shows \"" + WindowText(hOther) + "\": " +
                                           testsupport::MessageBoxText(hOther)
                                     : CString("no dialog shows");
        ADD_FAILURE() << "no folder picker; " << other.GetString() << "\n" << m_folder.Log();
        return CString();
    }
    EXPECT_TRUE(ChooseFolderInPicker(hPicker, folder)) << folder.GetString() << " never showed selected";
    HWND hSummary = ShownWindow(pid, "Recover Database", 20000);
    if (!hSummary) {
        ADD_FAILURE() << "no summary";
        return CString();
    }
    const CString text = ControlText(hSummary, kProgramMessageText);
    Shot(screenshot);
    PressButton(hSummary, IDOK);
    testsupport::WaitUntil([&] { return !IsWindow(hSummary) || !IsWindowVisible(hSummary); }, 5000);
    return text;
}

void ProgramDownloadTest::ListSavedReports(std::vector<CString>& listed)
{
    // Sent synchronously, so the Search command has run before the saved page is looked up.
    SendMessageA(m_hMain, WM_COMMAND, IDC_SEARCH_BUTTON, 0);
    HWND hSaved = PageOf(m_hMain, IDC_SAVED_STATUS, "Static");
    ASSERT_NE(nullptr, hSaved);
    // The ASSERTs return from this function early, leaving listed as it was.
    ASSERT_TRUE(ClickTabOf(hSaved));
    HWND hSavedList = GetDlgItem(hSaved, IDC_SAVED_LIST);
    // Column 1 of each row of the saved list is appended to what listed already holds.
    for (int i = 0; i < RowCount(hSavedList); ++i)
        listed.push_back(ListItemText(hSavedList, i, 1));
}

} // namespace workspacetest
