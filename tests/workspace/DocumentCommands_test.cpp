// The commands of the document list over a small library whose files lie in temporary
// folders: the context menu's greying per selection and the main window's Patents menu, the
// relocation of moved files, open and print through the shell (a recording stand-in for
// ShellExecute) with their error balloons, double-clicks, read marks, deleting and
// unlinking with their files, the clipboard text, Download Entire Patent against the fixture
// server with the download queue's test recipe, and moving the library to a new folder.
#include "PaneFixture.h"

#include "BalloonHelp.h"
#include "FixtureServer.h"
#include "FolderKeeper.h"
#include "LibraryMove.h"
#include "PageImageLock.h"
#include "PathForms.h"
#include "WizardTestSupport.h"

#include <shellapi.h>

#include <functional>
#include <set>

using namespace workspacetest;
using namespace testsupport;

namespace {

// ---------------------------------------------------------------- the shell and the balloons

struct ShellCall
{
    // Records one call that went through the shell hook, so a test can check which window, verb
    // and file were handed over and whether anything else was passed with them.
    HWND hWnd;
    std::string verb;
    std::string file;
    bool plain; // no parameters, no folder, shown normally
};
// Lives at namespace scope and so outlasts a single test: SetUp clears it, and the tests clear it
// again before each command whose calls they count.
std::vector<ShellCall> g_shellCalls;
int g_shellAnswer = 0; // 0: 42 for a file that is there, else "file not found"

// Has ShellExecuteA's signature so SetUp can put it into CPatentManager::s_pfnShellExecute.
// Nothing is launched: the call is recorded, and a result is made up from g_shellAnswer or from
// whether the file is on disk.
HINSTANCE WINAPI RecordShellExecute(HWND hWnd, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT show)
{
    // Null verb or file pointers become empty strings, because a std::string cannot be built from
    // a null pointer; plain is true only for a call with no parameters, no folder and
    // SW_SHOWNORMAL.
    g_shellCalls.push_back(ShellCall{hWnd, verb ? verb : "", file ? file : "",
                                     !params && !dir && show == SW_SHOWNORMAL});
    // A non-zero g_shellAnswer is returned as it stands, whatever the file. For example,
    // SE_ERR_NOASSOC makes a print of an existing file fail with that code's text.
    INT_PTR answer = g_shellAnswer;
    if (!answer)
        answer = ::GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES ? 42 : SE_ERR_FNF;
    // ShellExecute returns its result code in an HINSTANCE, so the integer is cast back into that
    // type.
    return reinterpret_cast<HINSTANCE>(answer);
}

// Keeps every argument of one balloon request. Title, text and link are copied into std::string so
// the record does not depend on the caller's buffers after the call; icon stays a pointer and is
// compared by value with IDI_APPLICATION.
struct BalloonCall
{
    std::string title;
    std::string text;
    CPoint anchor;
    const char* icon;
    unsigned options;
    CWnd* parent;
    std::string link;
    unsigned timeout;
};
// Cleared in SetUp and before each case that counts balloons, since it is shared by all tests in
// the program.
std::vector<BalloonCall> g_balloons;

// Has the balloon launcher's signature so SetUp can put it into
// CPatentManager::s_pfnLaunchBalloon; TearDown puts CBalloonHelp::LaunchBalloon back.
void RecordBalloon(const char* title, const char* text, const CPoint& anchor, const char* icon, unsigned options,
                   CWnd* parent, const CString& link, unsigned timeout)
{
    g_balloons.push_back(BalloonCall{title, text, anchor, icon, options, parent, link.GetString(), timeout});
}

// ---------------------------------------------------------------- files

bool MakeFolders(CString path)
{
    // Forward slashes are turned into backslashes first, so the search below finds every level of
    // the path.
    path.Replace('/', '\\');
    // The search starts at index 3 to pass over a drive root such as "c:\". For "c:\a\b" it
    // creates "c:\a" here and leaves "c:\a\b" to the last call; failures for folders that already
    // exist are ignored.
    for (int at = path.Find('\\', 3); at > 0; at = path.Find('\\', at + 1))
        ::CreateDirectoryA(path.Left(at), nullptr);
    // Succeeds when the last folder was made now or was already there.
    return ::CreateDirectoryA(path, nullptr) || ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Makes the parent folder, then writes the bytes. The default "content" is 7 bytes long, which
// matches the FileSize="7" that ProjectText writes. A failed write is a fatal failure that the
// caller can detect with HasFatalFailure.
void MakeFile(const CString& path, const char* bytes = "content")
{
    MakeFolders(path.Left(path.ReverseFind('\\')));
    ASSERT_TRUE(WriteBytes(path, bytes)) << path.GetString();
}

bool Exists(const CString& path)
{
    // True for folders as well as files, which the tests use to check that emptied document
    // folders are gone.
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The lines of a text, in order of their text.
std::multiset<std::string> Lines(const std::string& text)
{
    // A multiset keeps duplicate lines but ignores their order, so two texts compare equal when
    // they hold the same lines in any order.
    std::multiset<std::string> lines;
    // The loop stops once at reaches the end, so a trailing "\n" adds no empty line: "a\nb\n"
    // gives {"a", "b"}, while "a\n\nb" also gives an empty line.
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.insert(text.substr(at, end - at));
    }
    return lines;
}

// The last name of a folder's path, with or without "\" at its end.
CString LastName(CString folder)
{
    // Trailing backslashes are removed first, so "c:\x\y\" and "c:\x\y" both give "y"; a path
    // without any backslash is returned whole, because ReverseFind gives -1 and Mid(0) keeps
    // everything.
    while (folder.Right(1) == "\\")
        folder.Delete(folder.GetLength() - 1);
    return folder.Mid(folder.ReverseFind('\\') + 1);
}

CString ClipboardText()
{
    CString text;
    // A clipboard that cannot be opened gives a text no test expects, so the comparison fails
    // instead of matching an empty text.
    if (!::OpenClipboard(nullptr))
        return "(no clipboard)";
    // Only CF_TEXT is read; with no text on the clipboard, the result is empty.
    if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(::GlobalLock(h))) {
            text = p;
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return text;
}

void SetClipboardText(const char* text)
{
    // The clipboard is opened without an owner window; EmptyClipboard must come before
    // SetClipboardData so that the old contents are dropped.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // One byte more than the length, for the terminating zero; after SetClipboardData the system
    // owns the block, so it is not freed here.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(::GlobalLock(h), text, std::strlen(text) + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

// ---------------------------------------------------------------- the library

// One record of the test library: its files are made under the download folder (D\) or
// under a folder of the user's (U\), unless the path is absolute.
struct Record
{
    // Shown in the list's column 1, which Row and Names read.
    const char* name;
    // Used as the record's UID and as the ShortUID that the shortcuts in ProjectText name.
    const char* uid;
    // Written as the record's ParentUID: "1" is NEW DOWNLOADS and "50" is Clients in ProjectText's
    // folder list.
    const char* folder;
    const char* title;
    const char* inventor;
    const char* assignee;
    // Written as DownloadDate; the values fall from one record to the next, in the order the
    // library is listed.
    int date;
    const char* firstPage; // null: no attribute
    const char* read;      // null: no attribute
    // Each pair gives the catalog item's FileType and its path; Real expands the "D\" and "U\"
    // prefixes.
    std::vector<std::pair<const char*, const char*>> items; // type, path
};

// NEW DOWNLOADS shows, newest first: a complete unread document with a PDF and an HTML
// file; a read first-pages record; a record without a PDF; a file linked by Import File To
// Folder (outside the download folder, no FirstPage); a document whose folder was moved into
// the download folder; and a shortcut to a document with a PDF and a linked file. "Clients"
// holds that document, two shortcuts of the first one and two first-pages records; "Empty"
// is empty.
const std::vector<Record>& Library()
{
    // Built once and shared by every test. US1000005's absolute "c:\Old Library" path is never
    // created, so its file can be found only where SetUp puts it under the download folder.
    // US1000006 lives in Clients and appears in NEW DOWNLOADS only through shortcut 700.
    static const std::vector<Record> records = {
        {"US1000001", "DOCUID1", "1", "Folding ladder", "Ann Smith", "Acme Corp", 90000500, "0", nullptr,
         {{"PDF", "D\\US1000001\\US1000001.pdf"}, {"HTML", "D\\US1000001\\US1000001.html"}}},
        {"US1000002", "DOCUID2", "1", "Hinge", "Bob Jones", "", 90000400, "1", "Yes",
         {{"HTML", "D\\US1000002\\US1000002.html"}, {"PDF", "D\\US1000002\\US1000002.pdf"}}},
        {"US1000003", "DOCUID3", "1", "", "", "", 90000300, "0", "No", {{"HTML", "D\\US1000003\\US1000003.html"}}},
        {"notes.doc", "AOF1", "1", "My notes", "", "", 90000200, nullptr, nullptr,
         {{"OTHER", "U\\Papers\\notes.doc"}}},
        {"US1000005", "DOCUID5", "1", "Moved pump", "Cy Doe", "Pumps Ltd", 90000100, "0", nullptr,
         {{"PDF", "c:\\Old Library\\US1000005\\US1000005.pdf"}}},
        {"US1000006", "DOCUID6", "50", "Linked lamp", "Di Roe", "Lamps", 90000050, "0", nullptr,
         {{"PDF", "D\\US1000006\\US1000006.pdf"}, {"OTHER", "D\\US1000006\\drawing.dwg"}}},
        {"US1111111", "DOCUID7", "50", "First pages", "", "", 90000040, "1", nullptr,
         {{"PDF", "D\\US1111111\\US1111111.pdf"}}},
        {"US1000008", "DOCUID8", "50", "Locked first pages", "", "", 90000030, "1", nullptr,
         {{"HTML", "D\\US1000008\\US1000008.html"}, {"PDF", "D\\US1000008\\US1000008.pdf"}}},
    };
    return records;
}

// The library is built in temporary folders, SavePath points at the download folder, and the shell
// and balloon hooks are swapped for recorders for the length of each test.
class DocumentCommandsTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp calls ProjectText, which both returns the project text and creates the
        // library's files on disk; this works because the TempDir members already exist once the
        // fixture has been constructed.
        PaneFixture::SetUp();
        // A fatal failure in the base leaves no pane to configure, so the rest is skipped.
        if (HasFatalFailure())
            return;
        // The option is saved and handed to the list's manager, so that moved files are looked for
        // under the temporary download folder.
        m_pOptions->SetOptionValue("SavePath", Downloads());
        m_pOptions->Save();
        Manager().m_pOptions = m_pOptions;
        // This is the only place US1000005's file exists; ResolveMovedFilePath finds it here by
        // its last folder and file name.
        MakeFile(Downloads() + "US1000005\\US1000005.pdf"); // where the moved folder lies now
        // The hooks are static members and shared by every CPatentManager, so TearDown has to put
        // the real functions back.
        CPatentManager::s_pfnShellExecute = &RecordShellExecute;
        CPatentManager::s_pfnLaunchBalloon = &RecordBalloon;
        // The recorders' globals are reset so that no calls are left over from an earlier test.
        g_shellCalls.clear();
        g_balloons.clear();
        g_shellAnswer = 0;
        // Every test starts with NEW DOWNLOADS shown.
        Show("1");
    }

    void TearDown() override
    {
        // The real functions are put back before the base TearDown closes the pane.
        CPatentManager::s_pfnShellExecute = &::ShellExecuteA;
        CPatentManager::s_pfnLaunchBalloon = &CBalloonHelp::LaunchBalloon;
        PaneFixture::TearDown();
    }

    // Ends in a backslash, so record names can be appended directly.
    CString Downloads() const { return m_downloads.Path() + "\\"; }
    CString UserFolder() const { return m_user.Path() + "\\"; }
    // A record's path with its folder put in.
    CString Real(const char* path) const
    {
        CString p = path;
        if (p.Left(2) == "D\\")
            return Downloads() + p.Mid(2);
        if (p.Left(2) == "U\\")
            return UserFolder() + p.Mid(2);
        return p;
    }
    // Returns the first item of the given type in the named record, or an empty string when there
    // is none; the Un-Link test uses the empty result to skip types a record lacks.
    CString FileOf(const char* name, const char* type)
    {
        for (const Record& r : Library()) {
            for (const auto& item : r.items) {
                if (CString(r.name) == name && CString(item.first) == type)
                    return Real(item.second);
            }
        }
        return CString();
    }

    // Three folders, three shortcuts and one document per library record. Shortcut 700 puts
    // US1000006 into NEW DOWNLOADS, and 701 and 702 put US1000001 into Clients twice. Attribute
    // values are pasted in without escaping, so record fields must hold no quotes, angle brackets
    // or ampersands.
    CString ProjectText() override
    {
        std::string xml = "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders>"
                          "<Folder UID=\"1\" Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/>"
                          "<Folder UID=\"50\" Name=\"Clients\" ParentUID=\"ROOT\"/>"
                          "<Folder UID=\"51\" Name=\"Empty\" ParentUID=\"ROOT\"/></Folders><Shorts>"
                          "<Short ShortUID=\"DOCUID6\" UID=\"700\" ParentUID=\"1\"/>"
                          "<Short ShortUID=\"DOCUID1\" UID=\"701\" ParentUID=\"50\"/>"
                          "<Short ShortUID=\"DOCUID1\" UID=\"702\" ParentUID=\"50\"/></Shorts><Documents>";
        for (const Record& r : Library()) {
            // FirstPage and DocumentRead are left out entirely when the record's field is null,
            // which is what the greying cases for notes.doc and unmarked records depend on.
            xml += std::string("<Document Name=\"") + r.name + "\" ParentUID=\"" + r.folder + "\" DocumentTitle=\"" +
                   r.title + "\" DocumentInventor=\"" + r.inventor + "\" DocumentAssignee=\"" + r.assignee +
                   "\" DownloadDate=\"" + std::to_string(r.date) + "\" TotalSize=\"\" UID=\"" + r.uid + "\"" +
                   (r.firstPage ? std::string(" FirstPage=\"") + r.firstPage + "\"" : "") + " Wrapper=\"0\"" +
                   (r.read ? std::string(" DocumentRead=\"") + r.read + "\"" : "") + "><XMLCatalog>";
            for (const auto& item : r.items) {
                const CString path = Real(item.second);
                // Paths starting with "c:" are listed in the catalog but not created; only
                // US1000005's old location uses that form.
                if (CString(item.second).Left(2) != "c:")
                    MakeFile(path);
                xml += std::string("<CatalogItem Title=\"\" FilePath=\"") + path.GetString() +
                       "\" DownloadSourceName=\"OPS\" FileSize=\"7\" FileType=\"" + item.first + "\"/>";
            }
            xml += "</XMLCatalog></Document>";
        }
        xml += "</Documents></Project>";
        return CString(xml.c_str());
    }

    CPatentManager& Manager() { return m_pPane->GetPatentManager(); }
    // The document list inside the manager; rows are looked up by the text of column 1.
    CMyListCtrl& List() { return Manager().GetList(); }

    void Show(const char* folder)
    {
        // Selecting the tree item makes the manager show that folder; the assertion checks the
        // folder UID it took over.
        Select(Tree().FindItemByUid(folder, Control(), Control().GetRootItem()));
        ASSERT_EQ(CString(folder), Manager().m_strFolderUID);
    }
    int Row(const char* name)
    {
        // A linear search that returns the first row whose column 1 matches, or -1 when none does,
        // as for "Missing" after Un-Link.
        for (int row = 0; row < List().GetItemCount(); ++row) {
            if (List().GetItemText(row, 1) == name)
                return row;
        }
        return -1;
    }
    void SelectRows(std::initializer_list<const char*> names)
    {
        // Item -1 applies the state to every row, so all rows are deselected before the named ones
        // are selected.
        List().SetItemState(-1, 0, LVIS_SELECTED);
        for (const char* name : names) {
            // A missing name is a fatal failure, so the helper stops before it selects row -1,
            // which would mean every row.
            ASSERT_GE(Row(name), 0) << name;
            List().SetItemState(Row(name), LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    std::vector<CString> Names()
    {
        std::vector<CString> names;
        // Column 1 of each row, in the list's current order.
        for (int row = 0; row < List().GetItemCount(); ++row)
            names.push_back(List().GetItemText(row, 1));
        return names;
    }
    void ListCommand(UINT nID)
    {
        // The command goes to the manager as it would from its context menu; the pump lets any
        // messages the command posts run before the test checks anything.
        Manager().SendMessage(WM_COMMAND, nID, 0);
        PumpMessages();
    }
    IXMLDOMNodePtr StoredDocument(const char* name, IXMLDOMDocument2Ptr doc = nullptr)
    {
        // Without a document passed in, Project.cfg is read again; loops pass the one they already
        // read so the file is parsed once.
        if (!doc)
            doc = StoredProject();
        // XPathLiteral quotes the name, so a name such as "notes.doc" can be placed into the
        // predicate.
        return doc->selectSingleNode(_bstr_t("/Project/Documents/Document[@Name=" + XPathLiteral(name) + "]"));
    }
    // The UIDs of the Short elements in the written Project.cfg, not in the pane's live document.
    std::set<std::string> StoredShortcuts()
    {
        std::set<std::string> uids;
        IXMLDOMNodeListPtr shorts = StoredProject()->selectNodes(L"/Project/Shorts/Short");
        for (long i = 0; i < shorts->Getlength(); ++i)
            uids.insert(Attribute(shorts->Getitem(i), "UID").GetString());
        return uids;
    }
    // A double-click as the list reports it.
    void DoubleClick(int row, int column, int x)
    {
        // Filled in the way the list reports a double-click to its parent: the list's window and
        // ID, NM_DBLCLK, and the row and column under the click.
        NMITEMACTIVATE activate{};
        activate.hdr.hwndFrom = List().m_hWnd;
        activate.hdr.idFrom = IDC_DOCUMENT_LIST;
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = row;
        activate.iSubItem = column;
        // The click's y is fixed at 5; x decides which icon of column 0 was hit. The cases show x
        // 16 opening HTML and x 17 opening PDF.
        activate.ptAction = CPoint(x, 5);
        // SendMessage is synchronous, so the structure on the stack stays valid for the whole
        // handling.
        Manager().SendMessage(WM_NOTIFY, IDC_DOCUMENT_LIST, reinterpret_cast<LPARAM>(&activate));
    }

    // The download folder and a user folder outside it, both available before SetUp runs.
    TempDir m_downloads;
    TempDir m_user;
};

// The commands of the "PatentList" popup.
const UINT kListCommands[] = {ID_FILE_EMAIL_DOCUMENTS, ID_LIST_DOWNLOAD_ENTIRE, ID_FILE_SAVE_FILES_TO,
                              ID_LIST_COPY_TO_CLIPBOARD, ID_LIST_COPY_SHORTCUT, ID_LIST_PRINT_HTML,
                              ID_LIST_PRINT_PDF, ID_LIST_PRINT_FILE, ID_LIST_OPEN_HTML, ID_LIST_OPEN_PDF,
                              ID_LIST_OPEN_FILE, ID_LIST_MARK_UNREAD, ID_LIST_MARK_READ, ID_LIST_DELETE,
                              ID_LIST_UNLINK};

std::set<UINT> GreyedItems(HMENU hMenu, const UINT* ids, size_t count)
{
    std::set<UINT> greyed;
    for (size_t i = 0; i < count; ++i) {
        const UINT state = ::GetMenuState(hMenu, ids[i], MF_BYCOMMAND);
        if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)))
            greyed.insert(ids[i]);
    }
    return greyed;
}

} // namespace

// ---------------------------------------------------------------- greying

TEST_F(DocumentCommandsTest, TheContextMenuGreysWhatTheSelectionCannotDo)
{
    // One selection and the exact set of commands it must grey; every other ID in kListCommands
    // must stay enabled.
    struct Case
    {
        const char* what;
        std::vector<const char*> rows;
        std::set<UINT> greyed;
    };
    // Single rows differ by what each record has, for example notes.doc greys Delete but not
    // Un-Link, while the shortcut row US1000006 greys both. Any two rows grey every per-document
    // command.
    const Case cases[] = {
        {"an unread document with a PDF and an HTML file", {"US1000001"},
         {ID_LIST_DOWNLOAD_ENTIRE, ID_LIST_PRINT_FILE, ID_LIST_OPEN_FILE, ID_LIST_MARK_UNREAD, ID_LIST_UNLINK}},
        {"a read first-pages record", {"US1000002"},
         {ID_LIST_PRINT_FILE, ID_LIST_OPEN_FILE, ID_LIST_MARK_READ, ID_LIST_UNLINK}},
        {"a record without a PDF", {"US1000003"},
         {ID_LIST_DOWNLOAD_ENTIRE, ID_LIST_PRINT_PDF, ID_LIST_OPEN_PDF, ID_LIST_PRINT_FILE, ID_LIST_OPEN_FILE,
          ID_LIST_MARK_UNREAD, ID_LIST_UNLINK}},
        {"a linked file without FirstPage", {"notes.doc"},
         {ID_LIST_PRINT_HTML, ID_LIST_OPEN_HTML, ID_LIST_PRINT_PDF, ID_LIST_OPEN_PDF, ID_LIST_MARK_UNREAD,
          ID_LIST_DELETE}},
        {"a moved document, found again", {"US1000005"},
         {ID_LIST_DOWNLOAD_ENTIRE, ID_LIST_PRINT_HTML, ID_LIST_OPEN_HTML, ID_LIST_PRINT_FILE, ID_LIST_OPEN_FILE,
          ID_LIST_MARK_UNREAD, ID_LIST_UNLINK}},
        {"a shortcut to a document with a PDF and a linked file", {"US1000006"},
         {ID_LIST_DOWNLOAD_ENTIRE, ID_LIST_PRINT_HTML, ID_LIST_OPEN_HTML, ID_LIST_MARK_UNREAD, ID_LIST_DELETE,
          ID_LIST_UNLINK}},
        {"two downloaded documents", {"US1000001", "US1000002"},
         {ID_LIST_OPEN_HTML, ID_LIST_OPEN_PDF, ID_LIST_PRINT_HTML, ID_LIST_PRINT_PDF, ID_LIST_OPEN_FILE,
          ID_LIST_PRINT_FILE, ID_LIST_COPY_SHORTCUT, ID_LIST_DOWNLOAD_ENTIRE, ID_LIST_UNLINK}},
        {"a downloaded document and a linked file: neither deleted nor un-linked", {"notes.doc", "US1000001"},
         {ID_LIST_OPEN_HTML, ID_LIST_OPEN_PDF, ID_LIST_PRINT_HTML, ID_LIST_PRINT_PDF, ID_LIST_OPEN_FILE,
          ID_LIST_PRINT_FILE, ID_LIST_COPY_SHORTCUT, ID_LIST_DOWNLOAD_ENTIRE, ID_LIST_DELETE, ID_LIST_UNLINK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no selection, so rows from the previous case do not count.
        List().SetItemState(-1, 0, LVIS_SELECTED);
        for (const char* name : c.rows)
            List().SetItemState(Row(name), LVIS_SELECTED, LVIS_SELECTED);
        CMenu menu;
        // A fresh menu is loaded for each case, so the states set for the previous case cannot
        // carry over.
        ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
        // Submenu 3 is the popup whose commands kListCommands lists.
        CMenu* pPopup = menu.GetSubMenu(3);
        ASSERT_NE(nullptr, pPopup);
        Manager().PrepareContextMenu(pPopup);
        // The whole set is compared, so a command greyed by mistake fails as clearly as one left
        // enabled.
        EXPECT_EQ(c.greyed, GreyedItems(pPopup->m_hMenu, kListCommands, std::size(kListCommands)));
    }

    // The one document's files are left for the open and print commands.
    SelectRows({"US1000001"});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
    Manager().PrepareContextMenu(menu.GetSubMenu(3));
    // Preparing the menu for one row also leaves its PDF and HTML paths and its row in the
    // manager, where the open and print commands read them.
    EXPECT_EQ(FileOf("US1000001", "PDF"), Manager().GetPdfPath());
    EXPECT_EQ(FileOf("US1000001", "HTML"), Manager().GetHtmlPath());
    EXPECT_EQ(Row("US1000001"), Manager().GetSelectedItem());
}

TEST_F(DocumentCommandsTest, MovedFilesAreFoundAgainUnderTheDownloadFolder)
{
    const CString found = Downloads() + "US1000005\\US1000005.pdf";
    const CString base = m_downloads.Path();
    struct Case
    {
        CString path;
        CString base;
        CString expected;
    };
    // Each case gives a stored path, a base folder and the expected path. The last folder and file
    // name are looked for under the base: a deep or different drive path still gives
    // "US1000005\US1000005.pdf", a base that is the document's folder takes the file name alone,
    // and an unknown number, a bare file name or a path without a file gives empty.
    const Case cases[] = {
        {"c:\\Old Library\\US1000005\\US1000005.pdf", base, found},
        {"c:\\Old Library\\US1000005\\US1000005.pdf", base + "\\", found},
        {"e:\\a\\b\\c\\US1000005\\US1000005.pdf", base, found},
        {"c:\\Old\\US1000005.pdf", base + "\\US1000005", found},
        {"c:\\Old Library\\US9999999\\US9999999.pdf", base, ""},
        {"US1000005.pdf", base + "\\US1000005", ""},
        {"c:\\Old Library\\US1000005\\", base, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CPatentManager::ResolveMovedFilePath(c.path, c.base)) << c.path.GetString();

    // The check writes the new path into the record; the store is written at the next save.
    SelectRows({"US1000005"});
    EXPECT_TRUE(Manager().HasPdfFile());
    EXPECT_EQ(found, Manager().GetPdfPath());
    IXMLDOMNodePtr item = m_pPane->GetDocument()->selectSingleNode(
        L"/Project/Documents/Document[@UID='DOCUID5']/XMLCatalog/CatalogItem");
    EXPECT_EQ(found, Attribute(item, "FilePath"));
    EXPECT_EQ(CString("c:\\Old Library\\US1000005\\US1000005.pdf"),
              Attribute(StoredDocument("US1000005")->selectSingleNode(L"XMLCatalog/CatalogItem"), "FilePath"));
    m_pPane->SendMessage(UM_SAVE_PROJECT, 0, 0);
    EXPECT_EQ(found, Attribute(StoredDocument("US1000005")->selectSingleNode(L"XMLCatalog/CatalogItem"), "FilePath"));

    // A file found nowhere makes the check false and leaves its path.
    ::DeleteFileA(found);
    EXPECT_FALSE(Manager().HasPdfFile());
    EXPECT_EQ(found, Attribute(item, "FilePath"));
}

// The store is written at the next save whatever that save writes: a filed download and a
// folder's stored sort put only their own element into the text written last, and still the
// moved file's new path reaches the file.
TEST_F(DocumentCommandsTest, TheNextSaveOfAnyKindWritesAMovedFilesNewPath)
{
    const CString old = "c:\\Old Library\\US1000005\\US1000005.pdf";
    const CString found = Downloads() + "US1000005\\US1000005.pdf";
    // The XML of a newly filed download, handed to the pane as a pointer; SendMessage returns only
    // after the pane has used it, so the literal is enough.
    const char* record = "<?xml version=\"1.0\" ?>\r\n<Document Name=\"US2000001\" ParentUID=\"1\" DocumentTitle=\"x\" "
                         "DownloadDate=\"90000600\" UID=\"DOCUIDNEW\" FirstPage=\"0\" Wrapper=\"0\"><XMLCatalog/></Document>";
    struct Case
    {
        const char* save;
        std::function<void()> run;
    };
    // Three different saves, each run after the file check has rewritten the path; each must carry
    // the new path into Project.cfg.
    const Case cases[] = {
        {"a filed download",
         [&] { m_pPane->SendMessage(UM_ADD_DOCUMENT, reinterpret_cast<WPARAM>(record), 0); }},
        {"a stored sort",
         [&] {
             // Clicking column 2's header and then sending UM_SORT_COLUMN stores the folder's
             // sort, which is one kind of save.
             List().GetHeader().OnColumnClicked(2);
             Manager().SendMessage(UM_SORT_COLUMN, 0, 0);
         }},
        {"a whole save", [&] { m_pPane->SendMessage(UM_SAVE_PROJECT, 0, 0); }},
    };
    // The live catalog item of US1000005, reset to the old path before each case.
    IXMLDOMNodePtr item = m_pPane->GetDocument()->selectSingleNode(
        L"/Project/Documents/Document[@UID='DOCUID5']/XMLCatalog/CatalogItem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        // The old path is put back and saved first, so every case starts with the stale path both
        // in memory and on disk.
        SetXmlAttribute(item, "FilePath", old);
        m_pPane->SendMessage(UM_SAVE_PROJECT, 0, 0);
        // Selecting the row runs the check, which replaces the old path in memory only.
        SelectRows({"US1000005"});
        ASSERT_TRUE(Manager().HasPdfFile());
        c.run();
        // Project.cfg must now hold the path found under the download folder, whichever save wrote
        // it.
        EXPECT_EQ(found,
                  Attribute(StoredDocument("US1000005")->selectSingleNode(L"XMLCatalog/CatalogItem"), "FilePath"));
    }
}

// ---------------------------------------------------------------- open and print

TEST_F(DocumentCommandsTest, OpenAndPrintHandTheFileToTheShell)
{
    struct Case
    {
        const char* row;
        UINT command;
        const char* verb;
        const char* type;
        bool marksRead;
    };
    // Only opening an HTML or PDF file marks a document read; printing and opening the linked
    // OTHER file leave it unread.
    const Case cases[] = {
        {"US1000001", ID_LIST_OPEN_HTML, "open", "HTML", true},
        {"US1000001", ID_LIST_OPEN_PDF, "open", "PDF", true},
        {"US1000001", ID_LIST_PRINT_HTML, "print", "HTML", false},
        {"US1000001", ID_LIST_PRINT_PDF, "print", "PDF", false},
        {"US1000006", ID_LIST_OPEN_FILE, "open", "OTHER", false},
        {"US1000006", ID_LIST_PRINT_FILE, "print", "OTHER", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command));
        // Each case starts with the document unread, so a read mark can only come from this
        // command.
        Manager().MarkRead(Row(c.row), false, false);
        SelectRows({c.row});
        // Selecting the row makes the check run, which fills the manager's paths before the
        // command.
        ASSERT_TRUE(Manager().HasPdfFile()) << "the check leaves the paths";
        g_shellCalls.clear();
        ListCommand(c.command);
        // Exactly one call: the command must not try a second file or verb.
        ASSERT_EQ(1u, g_shellCalls.size());
        EXPECT_EQ(Manager().m_hWnd, g_shellCalls[0].hWnd);
        EXPECT_EQ(c.verb, g_shellCalls[0].verb);
        // The file handed over is the record's item of the case's type, as ProjectText wrote it.
        EXPECT_EQ(std::string(FileOf(c.row, c.type)), g_shellCalls[0].file);
        EXPECT_TRUE(g_shellCalls[0].plain);
        EXPECT_EQ(c.marksRead ? "Yes" : "No", Attribute(StoredDocument(c.row), "DocumentRead"));
        // Column 2 is bold while the document is unread: 0 after an open, 1 after a print.
        EXPECT_EQ(c.marksRead ? 0 : 1, List().GetCellRecord(Row(c.row), 2)->bold);
        // The files exist, so the shell hook returns 42 and no error balloon may appear.
        EXPECT_TRUE(g_balloons.empty());
    }

    // With two rows selected nothing opens.
    SelectRows({"US1000001", "US1000002"});
    g_shellCalls.clear();
    ListCommand(ID_LIST_OPEN_PDF);
    ListCommand(ID_LIST_PRINT_PDF);
    EXPECT_TRUE(g_shellCalls.empty());
}

TEST_F(DocumentCommandsTest, FailedOpensAndPrintsSayWhyInABalloon)
{
    // Selecting the row fills the manager's paths while the files still exist; deleting them
    // afterwards leaves paths that lead nowhere.
    Manager().MarkRead(Row("US1000001"), false, false);
    SelectRows({"US1000001"});
    ASSERT_TRUE(Manager().HasHtmlFile());
    ::DeleteFileA(FileOf("US1000001", "HTML"));
    ::DeleteFileA(FileOf("US1000001", "PDF"));

    struct Case
    {
        UINT command;
        int shellAnswer;
        const char* text;
    };
    // Open HTML and Open PDF report a missing document in their own words. Print PDF passes the
    // missing file on and shows the text for SE_ERR_FNF. Print HTML gets SE_ERR_NOASSOC from
    // g_shellAnswer and shows that code's text, trailing blank included.
    const Case cases[] = {
        {ID_LIST_OPEN_HTML, 0, "An HTML document for this patent does not exist."},
        {ID_LIST_OPEN_PDF, 0, "A PDF document for this patent does not exist."},
        {ID_LIST_PRINT_PDF, 0, "The specified file was not found."},
        {ID_LIST_PRINT_HTML, SE_ERR_NOASSOC,
         "There is no application associated with the given file name extension. This error will also be returned "
         "if you attempt to print a file that is not printable. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_balloons.clear();
        // Zero lets the hook answer from the disk; any other value is returned as the shell's
        // code.
        g_shellAnswer = c.shellAnswer;
        ListCommand(c.command);
        ASSERT_EQ(1u, g_balloons.size());
        const BalloonCall& b = g_balloons[0];
        EXPECT_EQ("Error", b.title);
        EXPECT_EQ(c.text, b.text);
        EXPECT_EQ(IDI_APPLICATION, b.icon);
        EXPECT_EQ(0x1C00u, b.options);
        // The balloon hangs from the host main window, not from the list.
        EXPECT_EQ(&m_host, b.parent) << "over the main window";
        EXPECT_EQ("", b.link);
        EXPECT_EQ(30000u, b.timeout);
        // The expected anchor is the context menu's screen point converted to the host's client
        // coordinates, as the balloon is placed.
        CPoint anchor = Manager().GetContextMenuPoint();
        m_host.ScreenToClient(&anchor);
        EXPECT_EQ(anchor, b.anchor) << "at the context menu's point";
    }
    // No failed command marked the document read.
    EXPECT_EQ(CString("No"), Attribute(StoredDocument("US1000001"), "DocumentRead")) << "a failure marks nothing";

    // The shell's texts, with their trailing blanks; codes without a text give none.
    const std::pair<int, const char*> texts[] = {
        {0, "The operating system is out of memory or resources."},
        {5, "The operating system denied access to the specified file."},
        {8, "There was not enough memory to complete the operation. "},
        {11, "The .exe file is invalid (non-Win32\xAE .exe or error in .exe image)."},
        {26, "A sharing violation occurred."},
        {32, "The specified dynamic-link library was not found.  "},
        {1, ""},
        {33, ""},
    };
    for (const auto& t : texts)
        EXPECT_EQ(CString(t.second), GetShellExecuteErrorText(t.first)) << t.first;
}

TEST_F(DocumentCommandsTest, ADoubleClickOpensTheFileItsColumnNames)
{
    struct Case
    {
        const char* row;
        int column;
        int x;
        const char* opened; // type of the file opened, or null for none
    };
    // Column 0 opens HTML at x 16 and PDF at x 17; column 2 opens the PDF when there is one and
    // the HTML otherwise; US1000003 has no file for x 40 in column 0; notes.doc opens its OTHER
    // file.
    const Case cases[] = {
        {"US1000001", 0, 16, "HTML"}, {"US1000001", 0, 17, "PDF"},  {"US1000001", 2, 5, "PDF"},
        {"US1000003", 2, 5, "HTML"},  {"US1000003", 0, 40, nullptr}, {"notes.doc", 0, 3, "OTHER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " column " + std::to_string(c.column) + " x " + std::to_string(c.x));
        // Reset to unread, so the case shows whether the double-click marks the document read.
        Manager().MarkRead(Row(c.row), false, false);
        g_shellCalls.clear();
        g_balloons.clear();
        DoubleClick(Row(c.row), c.column, c.x);
        if (c.opened) {
            ASSERT_EQ(1u, g_shellCalls.size());
            EXPECT_EQ("open", g_shellCalls[0].verb);
            EXPECT_EQ(std::string(FileOf(c.row, c.opened)), g_shellCalls[0].file);
            EXPECT_EQ(CString("Yes"), Attribute(StoredDocument(c.row), "DocumentRead"));
            EXPECT_TRUE(g_balloons.empty());
        } else {
            EXPECT_TRUE(g_shellCalls.empty());
            ASSERT_EQ(1u, g_balloons.size());
            EXPECT_EQ("A document for this patent does not exist.", g_balloons[0].text);
            // The click's point in list coordinates goes to the screen and then into the host's
            // client coordinates, where the balloon's anchor is recorded.
            CPoint anchor(c.x, 5);
            List().ClientToScreen(&anchor);
            m_host.ScreenToClient(&anchor);
            EXPECT_EQ(anchor, g_balloons[0].anchor) << "at the click";
            EXPECT_EQ(CString("No"), Attribute(StoredDocument(c.row), "DocumentRead"));
        }
    }
    g_shellCalls.clear();
    g_balloons.clear();
    // A double-click on no row (-1) neither opens a file nor shows a balloon.
    DoubleClick(-1, 0, 5);
    EXPECT_TRUE(g_shellCalls.empty());
    EXPECT_TRUE(g_balloons.empty());
}

// ---------------------------------------------------------------- read marks

TEST_F(DocumentCommandsTest, MarksChangeTheBoldAndAreStoredWithOneSave)
{
    SelectRows({"US1000001", "US1000002", "US1000006"});
    // The pane's save counter is reset so the three marks can be shown to cost one save.
    m_pPane->saveRequests = 0;
    ListCommand(ID_LIST_MARK_READ);
    EXPECT_EQ(1, m_pPane->saveRequests);
    IXMLDOMDocument2Ptr stored = StoredProject();
    for (const char* name : {"US1000001", "US1000002", "US1000006"}) {
        EXPECT_EQ(CString("Yes"), Attribute(StoredDocument(name, stored), "DocumentRead")) << name;
        // Columns 1 to 5 all lose their bold once the row is read.
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(0, List().GetCellRecord(Row(name), c)->bold) << name << " column " << c;
    }
    // US1000003 is unselected and keeps its stored "No".
    EXPECT_EQ(CString("No"), Attribute(StoredDocument("US1000003", stored), "DocumentRead")) << "not selected";

    ListCommand(ID_LIST_MARK_UNREAD);
    // Marking unread adds exactly one more save, making two.
    EXPECT_EQ(2, m_pPane->saveRequests);
    stored = StoredProject();
    for (const char* name : {"US1000001", "US1000002", "US1000006"}) {
        EXPECT_EQ(CString("No"), Attribute(StoredDocument(name, stored), "DocumentRead")) << name;
        EXPECT_EQ(1, List().GetCellRecord(Row(name), 1)->bold) << name;
    }

    // Nothing selected: nothing marked, nothing saved.
    List().SetItemState(-1, 0, LVIS_SELECTED);
    ListCommand(ID_LIST_MARK_READ);
    // With nothing selected, the counter stays at two.
    EXPECT_EQ(2, m_pPane->saveRequests);
}

// ---------------------------------------------------------------- deleting and unlinking

TEST_F(DocumentCommandsTest, DeleteAndDownloadEntirePatentLeaveARecordWhoseFolderADownloadHolds)
{
    // A download writes into US1000001's folder, named another way.
    CString spelled = Downloads() + "us1000001";
    spelled.Replace('\\', '/');
    // Holds the folder for a download of US1000001 until Release.
    CFolderHold download = CFolderKeeper::Library().TryTake(spelled, FolderWork::Download, "US1000001");
    ASSERT_TRUE(download.IsHeld());

    SelectRows({"US1000001", "US1000003"});
    // Returns 1 even though one of the two records is refused.
    EXPECT_EQ(1, m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0));
    IXMLDOMDocument2Ptr stored = StoredProject();
    EXPECT_NE(nullptr, StoredDocument("US1000001", stored));
    EXPECT_TRUE(Exists(FileOf("US1000001", "PDF")));
    EXPECT_TRUE(Exists(FileOf("US1000001", "HTML")));
    EXPECT_EQ(nullptr, StoredDocument("US1000003", stored)) << "a record no work holds goes";
    // The first box is the confirmation question; the second reports what was refused and why.
    ASSERT_EQ(2u, m_pPane->messageBoxes.size());
    const CString pdf = FileOf("US1000001", "PDF");
    EXPECT_EQ("Delete Selected Documents|These documents were not deleted, and nothing of them changed:\n\n"
              "US1000001 is being downloaded into " + std::string(pdf.Left(pdf.ReverseFind('\\')).GetString()) +
                  "; try again once its download has ended.\n|40",
              m_pPane->messageBoxes[1]);

    // Download Entire Patent touches nothing of it either.
    SelectRows({"US1000001"});
    // Download Entire Patent is refused in the same way; its report is the third box.
    m_pPane->RemoveSelectedForRedownload("US1000001");
    EXPECT_TRUE(Exists(FileOf("US1000001", "PDF")));
    EXPECT_GT(StoredProject()->selectNodes(L"//Document[@Name='US1000001']/XMLCatalog/CatalogItem")->Getlength(), 0);
    ASSERT_EQ(3u, m_pPane->messageBoxes.size());
    EXPECT_EQ(0u, m_pPane->messageBoxes[2].find("Download Entire Patent|US1000001 was not downloaded again, and its "
                                                "record did not change: US1000001 is being downloaded into "));

    // Once the download has ended, Delete takes it.
    download.Release();
    SelectRows({"US1000001"});
    EXPECT_EQ(1, m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0));
    EXPECT_EQ(nullptr, StoredDocument("US1000001", StoredProject()));
    EXPECT_FALSE(Exists(FileOf("US1000001", "PDF")));
}

TEST_F(DocumentCommandsTest, DeleteRemovesRecordsFilesShortcutsAndEmptyFolders)
{
    // A file no record names keeps US1000003's folder from being removed.
    MakeFile(Downloads() + "US1000003\\stray.txt");
    // Holds US1000002's PDF open for the test, so deleting it fails.
    LockedFile locked(FileOf("US1000002", "PDF"));
    ASSERT_TRUE(locked.IsHeld());
    SelectRows({"US1000001", "US1000002", "US1000003", "notes.doc", "US1000006"});
    EXPECT_EQ(1, m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0));

    ASSERT_EQ(1u, m_pPane->messageBoxes.size());
    EXPECT_EQ("Delete Selected Documents?|Are you sure you want to DELETE the selected documents?  This action "
              "cannot be undone.|34",
              m_pPane->messageBoxes[0]);
    IXMLDOMDocument2Ptr stored = StoredProject();
    // A downloaded document: files, folder, shortcuts and record go.
    EXPECT_EQ(nullptr, StoredDocument("US1000001", stored));
    EXPECT_FALSE(Exists(FileOf("US1000001", "PDF")));
    EXPECT_FALSE(Exists(Downloads() + "US1000001"));
    CString uid;
    EXPECT_FALSE(m_pPane->GetDocumentIndex().Lookup("US1000001", uid));
    // A file open elsewhere keeps its item and the record; the other file goes.
    IXMLDOMNodePtr kept = StoredDocument("US1000002", stored);
    ASSERT_NE(nullptr, kept);
    IXMLDOMNodeListPtr items = kept->selectNodes(L"XMLCatalog/CatalogItem");
    ASSERT_EQ(1, items->Getlength());
    EXPECT_EQ(CString("PDF"), Attribute(items->Getitem(0), "FileType"));
    EXPECT_FALSE(Exists(FileOf("US1000002", "HTML")));
    EXPECT_TRUE(Exists(FileOf("US1000002", "PDF")));
    // A folder with a stray file stays.
    EXPECT_EQ(nullptr, StoredDocument("US1000003", stored));
    EXPECT_TRUE(Exists(Downloads() + "US1000003\\stray.txt"));
    // The user's own file that Import File To Folder linked is kept; its record goes.
    EXPECT_EQ(nullptr, StoredDocument("notes.doc", stored));
    EXPECT_TRUE(Exists(FileOf("notes.doc", "OTHER")));
    // A shortcut row: only that shortcut goes, the document and its files stay.
    EXPECT_NE(nullptr, StoredDocument("US1000006", stored));
    EXPECT_TRUE(Exists(FileOf("US1000006", "PDF")));
    // Shortcut 700 went with its row, and 701 and 702 went because the record they name was
    // deleted, which leaves no shortcut at all.
    EXPECT_EQ((std::set<std::string>{}), StoredShortcuts());
    // The list shows what is left.
    EXPECT_EQ((std::vector<CString>{"US1000002", "US1000005"}), Names());

    // No: nothing changes, the store is written and the list refilled all the same.
    m_pPane->messageAnswer = IDNO;
    SelectRows({"US1000005"});
    const std::string before = RawBytes(AppFile("Project.cfg"));
    ::DeleteFileA(AppFile("Project.cfg"));
    // Posted, not sent, so the pump below lets the list handle the key as it would from the
    // keyboard.
    List().PostMessage(WM_KEYDOWN, VK_DELETE, 0); // the Delete key asks the same
    PumpMessages(100);
    // One more question on top of the first test's box; the list is not cleared in between.
    EXPECT_EQ(2u, m_pPane->messageBoxes.size());
    EXPECT_EQ(before, RawBytes(AppFile("Project.cfg")));
    EXPECT_EQ((std::vector<CString>{"US1000002", "US1000005"}), Names());
}

TEST_F(DocumentCommandsTest, DeleteRemovesADownloadsFilesWhereverTheyLie)
{
    TempDir other;
    // Once with the download folder set to another empty folder and once with none set; in both
    // cases the records' files must go.
    for (const CString& downloadFolder : {other.Path() + "\\", CString()}) {
        SCOPED_TRACE(downloadFolder.IsEmpty() ? "no download folder" : "another download folder");
        ClosePane();
        // A fresh project, whose files are created again because the previous pass deleted them.
        WriteEnciphered(AppFile("Project.cfg"), ProjectText()); // the files are made anew
        m_pOptions->SetOptionValue("SavePath", downloadFolder);
        m_pOptions->Save();
        OpenPane();
        Manager().m_pOptions = m_pOptions;
        Show("1");
        SelectRows({"US1000001", "US1000002", "notes.doc"});
        EXPECT_EQ(1, m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0));

        IXMLDOMDocument2Ptr stored = StoredProject();
        for (const char* name : {"US1000001", "US1000002"}) {
            EXPECT_EQ(nullptr, StoredDocument(name, stored)) << name;
            EXPECT_FALSE(Exists(FileOf(name, "PDF"))) << name;
            EXPECT_FALSE(Exists(FileOf(name, "HTML"))) << name;
            // The documents' folders under the fixture's download folder go too, even though the
            // option names a different folder or none.
            EXPECT_FALSE(Exists(Downloads() + name)) << name << "'s folder";
        }
        // The user's own file stays where it is; only its record goes.
        EXPECT_EQ(nullptr, StoredDocument("notes.doc", stored));
        EXPECT_TRUE(Exists(FileOf("notes.doc", "OTHER")));
        // What is left in NEW DOWNLOADS, US1000006 among it through shortcut 700.
        EXPECT_EQ((std::vector<CString>{"US1000003", "US1000005", "US1000006"}), Names());
    }
}

TEST_F(DocumentCommandsTest, DeleteKeepsEveryFileARecordNamesOutsideItsOwnFolder)
{
    // The user's files beside the library; the download folder, named like a record, with a
    // file loose in it; a record's own folder; a link named for a document that leads into
    // the user's folder, as a junction does.
    const CString canary = UserFolder() + "canary";
    // Three files the user owns, each of which some record below reaches by a different spelling
    // of its path.
    const CString keep1 = canary + "\\keep1.txt", keep2 = canary + "\\keep2.txt", keep3 = canary + "\\keep3.txt";
    for (const CString& file : {keep1, keep2, keep3})
        MakeFile(file);
    const CString store = UserFolder() + "Store";
    const CString storeFile = store + "\\Store.pdf";
    MakeFile(storeFile);
    // The download folder is now "Store" inside the user folder, so a record named "Store" can
    // name a file lying loose in it.
    m_pOptions->SetOptionValue("SavePath", store + "\\");
    m_pOptions->Save();
    const CString own = store + "\\US1000011\\US1000011.pdf";
    MakeFile(own);
    // A link named like a document folder inside the download folder, which leads into canary.
    UnixLink link(store + "\\US1000013", canary);
    const CString papers = UserFolder() + "Papers";
    // The user's folder seen from the download folder: "c:\Patent Downloads\..\canary".
    const CString besideStore = store + "\\..\\..\\" + LastName(UserFolder()) + "\\canary";
    char formerFolder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof formerFolder, formerFolder);
    // With Papers as the current folder, the relative path "notes.doc" leads to the user's file.
    ASSERT_TRUE(::SetCurrentDirectoryA(papers));

    struct Case
    {
        const char* name;
        CString path;
        // False for the folder and the drive root, which are not files; for the link case, true
        // only if the link was made.
        bool told; // the file is there and was named
    };
    // Every path below except US1000011's own file lies outside its record's folder and must stay;
    // each spells its way out differently.
    const Case cases[] = {
        {"US1000010", keep1, true},                                              // absolute
        {"US1000011", store + "\\US1000011\\..\\..\\canary\\keep2.txt", true},   // out of its own folder
        {"US1000012", besideStore + "\\keep3.txt", true},                        // out of the download folder
        {"US1000014", OnDriveZ(keep1), true},                                    // another drive
        {"US1000015", ShortPathOf(keep3), true},                                 // short names
        {"US1000016", store + "/../../" + LastName(UserFolder()) + "/canary/keep2.txt", true},
        {"US1000013", store + "\\US1000013\\keep1.txt", link.Made()},            // through the link
        {"Store", storeFile, true},                // loose in the download folder that bears its name
        {"Papers", papers, false},                 // a folder
        {"C:", "C:\\", false},                     // a drive's root
        {"notes.doc", "notes.doc", true},          // a path by the current folder: the user's file
    };
    // Records are added directly to the pane's live document, under the Empty folder, with
    // generated UIDs DOCUIDX1, DOCUIDX2 and so on.
    IXMLDOMDocument2Ptr doc = m_pPane->GetDocument();
    IXMLDOMNodePtr documents = doc->selectSingleNode(L"/Project/Documents");
    int n = 0;
    std::string told;
    for (const Case& c : cases) {
        ASSERT_FALSE(c.path.IsEmpty()) << c.name;
        std::string items = "<CatalogItem FilePath=\"" + std::string(c.path.GetString()) + "\" FileType=\"PDF\"/>";
        // US1000011 names its own file first, the one file that may be deleted, and then a path
        // that climbs out of its folder.
        if (CString(c.name) == "US1000011")
            items = "<CatalogItem FilePath=\"" + std::string(own.GetString()) + "\" FileType=\"PDF\"/>" + items;
        const std::string xml = std::string("<Document Name=\"") + c.name +
                                "\" ParentUID=\"51\" DocumentTitle=\"\" DownloadDate=\"1\" UID=\"DOCUIDX" +
                                std::to_string(++n) + "\"><XMLCatalog>" + items + "</XMLCatalog></Document>";
        IXMLDOMDocument2Ptr record = CreateDomDocument();
        ASSERT_TRUE(record->loadXML(_bstr_t(xml.c_str())));
        documents->appendChild(record->GetdocumentElement());
        // The expected report lists the named files in case order, one per line.
        if (c.told)
            told += std::string(c.path.GetString()) + "\n";
    }
    Show("51");
    ASSERT_EQ(static_cast<int>(std::size(cases)), List().GetItemCount());
    // Item -1 selects every row of the folder.
    List().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(1, m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0));
    ::SetCurrentDirectoryA(formerFolder);

    // Every record goes; on disk only the one file in a record's own folder goes.
    EXPECT_EQ(0, List().GetItemCount());
    EXPECT_EQ(0, Count(StoredProject(), "/Project/Documents/Document[@ParentUID='51']"));
    EXPECT_FALSE(Exists(own));
    // The one deleted file empties US1000011's folder, which then goes as well.
    EXPECT_FALSE(Exists(store + "\\US1000011")) << "its emptied folder goes";
    for (const CString& file : {keep1, keep2, keep3, storeFile, FileOf("notes.doc", "OTHER")})
        EXPECT_TRUE(Exists(file)) << file.GetString();
    EXPECT_TRUE(Exists(papers));
    EXPECT_TRUE(Exists(store)) << "the download folder stays";
    // The user is told which files stayed, once, after the question (in the list's order).
    ASSERT_EQ(2u, m_pPane->messageBoxes.size());
    const std::string head = "Files Left In Place|These files lie outside the folders of their documents and were "
                             "left where they are:\n\n";
    ASSERT_EQ(head, m_pPane->messageBoxes[1].substr(0, head.size()));
    // The report is compared as a set of lines, so the order does not matter; "|40" ends the text
    // and is its last line.
    EXPECT_EQ(Lines(told + "|40"), Lines(m_pPane->messageBoxes[1].substr(head.size())));
    EXPECT_NE(std::string::npos,
              LogText().find("CProjectManagerContainer::OnDeleteDocuments-" + std::string(keep1.GetString()) +
                             " lies outside the folder of its document and was left in place"));
    // The skip comes after every check, so the other cases are tested even when the link could not
    // be made.
    if (!link.Made())
        GTEST_SKIP() << "no link could be made on the Linux side";
}

TEST_F(DocumentCommandsTest, UnlinkTakesRecordsOutAndKeepsEveryFile)
{
    SelectRows({"US1000001", "US1000006"}); // a document row and a shortcut row
    // A document row and a shortcut row are unlinked together; the command returns 1 after the
    // confirmation.
    EXPECT_EQ(1, m_pPane->SendMessage(UM_UNLINK_DOCUMENTS, 0, 0));
    ASSERT_EQ(1u, m_pPane->messageBoxes.size());
    EXPECT_EQ("Un-Link Selected Documents?|Are you sure you want to UNLINK the selected documents?  This action "
              "cannot be undone.|34",
              m_pPane->messageBoxes[0]);
    IXMLDOMDocument2Ptr stored = StoredProject();
    for (const char* name : {"US1000001", "US1000006"}) {
        EXPECT_EQ(nullptr, StoredDocument(name, stored)) << name;
        // Every file the records named is still on disk; types a record lacks give an empty path
        // and are passed over.
        for (const char* type : {"PDF", "HTML", "OTHER"}) {
            const CString file = FileOf(name, type);
            if (!file.IsEmpty()) {
                EXPECT_TRUE(Exists(file)) << file.GetString();
            }
        }
        // The number counts as not downloaded: it can be downloaded again at once.
        EXPECT_TRUE(m_pPane->GetDownloadManager().IsDownloading(name)) << name;
    }
    // The shortcuts to US1000001 went with its record, leaving none that names a missing document.
    EXPECT_TRUE(StoredShortcuts().empty()) << "no shortcut names a record that is gone";
    Show("50");
    // No shortcut row of US1000001 and no "Missing" row remain in Clients.
    EXPECT_EQ(-1, Row("US1000001"));
    EXPECT_EQ(-1, Row("Missing"));
}

// Project.cfg held open by another program in the middle of the run, so that no save can
// replace it: Delete is refused with a word before anything goes, and so is every other
// change the store could not write, whatever the rows and folders chosen. The files stay, and
// after the next start every record names its files; once the file is let go Delete works.
TEST_F(DocumentCommandsTest, WhileAnotherProgramHoldsTheProjectFileNothingIsDeletedOrChanged)
{
    MakeFile(UserFolder() + "import.txt");
    const std::string before = RawBytes(AppFile("Project.cfg"));
    // The exact text the pane shows when a change is refused because Project.cfg is held.
    const CString refusal = CString("Change Not Kept|") +
                            CHeldProject::RefusalText(CHeldProject::Library::HeldNow, false) + "|30";
    {
        // The file is held only within these braces; it is released at the closing brace, before
        // the byte comparison.
        LockedFile holder(AppFile("Project.cfg"));
        ASSERT_TRUE(holder.IsHeld());
        // Each entry selects what it needs and then asks for one change that would have to be
        // saved.
        const struct
        {
            const char* what;
            std::function<void()> ask;
        } changes[] = {
            {"Delete", [&] { SelectRows({"US1000001", "US1000003"}); m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0); }},
            {"the Delete key", [&] { SelectRows({"US1000001"}); List().SendMessage(WM_KEYDOWN, VK_DELETE, 0); }},
            {"Un-Link", [&] { SelectRows({"US1000001"}); m_pPane->SendMessage(UM_UNLINK_DOCUMENTS, 0, 0); }},
            {"Download Entire Patent", [&] { SelectRows({"US1000002"}); ListCommand(ID_LIST_DOWNLOAD_ENTIRE); }},
            {"Delete Folder", [&] { Select(Item({"Empty"})); Command(ID_TREE_DELETE_FOLDER); }},
            {"Insert Folder", [&] { Select(Item({"Empty"})); Command(ID_TREE_INSERT_FOLDER); }},
            {"Import File To Folder", [&] { Select(Item({"Empty"})); Command(ID_FILE_IMPORT_FILE_TO_FOLDER); }},
        };
        for (const auto& change : changes) {
            SCOPED_TRACE(change.what);
            // Every change starts from NEW DOWNLOADS with no earlier boxes counted.
            Show("1");
            m_pPane->messageBoxes.clear();
            change.ask();
            // The pump runs work posted by the key press or the command before the boxes are
            // counted.
            PumpMessages(50);
            // The refusal comes instead of the confirmation question, before anything is changed.
            ASSERT_EQ(1u, m_pPane->messageBoxes.size()) << "only the refusal, no question";
            EXPECT_EQ(std::string(refusal.GetString()), m_pPane->messageBoxes[0]);
        }
        // Recover Database and Move ask the pane the same.
        EXPECT_FALSE(m_pPane->KeepsChanges());
        Show("1");
        // Each record is still listed, and every file it names still exists.
        for (const char* name : {"US1000001", "US1000002", "US1000003"}) {
            EXPECT_GE(Row(name), 0) << name;
            for (const char* type : {"PDF", "HTML"}) {
                const CString file = FileOf(name, type);
                EXPECT_TRUE(file.IsEmpty() || Exists(file)) << file.GetString();
            }
        }
        EXPECT_NE(nullptr, Item({"Empty"}));
        // Insert Folder made no "New Folder" under Empty.
        EXPECT_EQ(nullptr, Item({"Empty", "New Folder"}));
    }
    // The held file was never rewritten.
    EXPECT_TRUE(before == RawBytes(AppFile("Project.cfg"))) << "nothing was written";

    // The next start: each record is there and names files that are there.
    ClosePane();
    // A fresh pane reads the store from disk, as the next start of the program would.
    OpenPane();
    Manager().m_pOptions = m_pOptions;
    Show("1");
    IXMLDOMDocument2Ptr stored = StoredProject();
    for (const char* name : {"US1000001", "US1000002", "US1000003"}) {
        IXMLDOMNodeListPtr items = StoredDocument(name, stored)->selectNodes(L"XMLCatalog/CatalogItem");
        ASSERT_GT(items->Getlength(), 0) << name;
        for (long i = 0; i < items->Getlength(); ++i)
            EXPECT_TRUE(Exists(Attribute(items->Getitem(i), "FilePath"))) << name;
    }

    // Let go, Delete works as ever.
    m_pPane->messageBoxes.clear();
    SelectRows({"US1000001"});
    // With the file released, Delete asks its usual question and removes the record and its file.
    m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0);
    ASSERT_EQ(1u, m_pPane->messageBoxes.size());
    EXPECT_EQ(0u, m_pPane->messageBoxes[0].find("Delete Selected Documents?|"));
    EXPECT_EQ(nullptr, StoredDocument("US1000001"));
    EXPECT_FALSE(Exists(FileOf("US1000001", "PDF")));
}

TEST_F(DocumentCommandsTest, AShortcutLeftWithoutItsDocumentSaysSoAndCanBeDeleted)
{
    // As an older version left them: a shortcut naming a record that is gone, alone in its folder.
    ClosePane();
    CString text = ProjectText();
    // A shortcut 703 to a UID that no record has, put alone into the Empty folder.
    text.Replace("</Shorts>", "<Short ShortUID=\"DOCUIDGONE\" UID=\"703\" ParentUID=\"51\"/></Shorts>");
    WriteEnciphered(AppFile("Project.cfg"), text);
    OpenPane();
    Manager().m_pOptions = m_pOptions;
    Show("51");
    // The folder shows one row for the dangling shortcut rather than appearing empty.
    ASSERT_EQ(1, List().GetItemCount()) << "never an empty folder";
    EXPECT_EQ(CString("Missing"), List().GetItemText(0, 1));
    EXPECT_EQ(CString("Document no longer in the library"), List().GetItemText(0, 2));
    // The placeholder row is drawn in grey.
    EXPECT_EQ(RGB(128, 128, 128), List().GetCellRecord(0, 1)->textColour);
    int image = -1, selected = -1;
    // Image 2 is the tree image the folder gets when it holds something.
    Control().GetItemImage(Tree().FindItemByUid("51", Control(), Control().GetRootItem()), image, selected);
    EXPECT_EQ(2, image) << "the folder shows it holds something";
    // The pump lets the window paint before the screenshot.
    PumpMessages(300);
    CString why;
    // The screenshot's result is kept until the end, so a failed shot skips the test only after
    // all its checks have run.
    const bool shot = SaveScreenshot(ScreenshotPath("shortcut-missing-document.png"), &why);

    SelectRows({"Missing"});
    EXPECT_FALSE(Manager().CanDownloadEntireDocument());
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
    Manager().PrepareContextMenu(menu.GetSubMenu(3));
    // Only Email, Save Files To, Copy To Clipboard and Delete stay enabled for the placeholder.
    EXPECT_EQ((std::set<UINT>{ID_LIST_DOWNLOAD_ENTIRE, ID_LIST_COPY_SHORTCUT, ID_LIST_PRINT_HTML, ID_LIST_PRINT_PDF,
                              ID_LIST_PRINT_FILE, ID_LIST_OPEN_HTML, ID_LIST_OPEN_PDF, ID_LIST_OPEN_FILE,
                              ID_LIST_MARK_UNREAD, ID_LIST_MARK_READ, ID_LIST_UNLINK}),
              GreyedItems(menu.GetSubMenu(3)->m_hMenu, kListCommands, std::size(kListCommands)));

    EXPECT_EQ(1, m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0));
    // Delete removes shortcut 703 while 700, 701 and 702 stay; the list of Empty is then empty.
    EXPECT_EQ(0u, StoredShortcuts().count("703"));
    EXPECT_EQ(3u, StoredShortcuts().size()) << "the others stay";
    EXPECT_EQ(0, List().GetItemCount());
    if (!shot)
        GTEST_SKIP() << why.GetString();
}

TEST_F(DocumentCommandsTest, PasteFilesNoShortcutOfADocumentDeletedSinceItWasCopied)
{
    SelectRows({"US1000003"});
    // The shortcut is copied, then its record is deleted before the paste.
    ListCommand(ID_LIST_COPY_SHORTCUT);
    EXPECT_EQ(1, m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0));
    Select(Tree().FindItemByUid("51", Control(), Control().GetRootItem()));
    Command(ID_TREE_PASTE_SHORTCUT);
    // The paste adds nothing, so only the original three shortcuts remain.
    EXPECT_EQ((std::set<std::string>{"700", "701", "702"}), StoredShortcuts());
    EXPECT_EQ(0, List().GetItemCount());
}

TEST_F(DocumentCommandsTest, AStoreWithoutItsListsChangesNothing)
{
    for (const wchar_t* list : {L"/Project/Documents", L"/Project/Shorts", L"/Project/Folders"}) {
        // Each pass reopens the pane, so the list removed in the previous pass is back.
        ClosePane();
        OpenPane();
        Manager().m_pOptions = m_pOptions;
        Show("1");
        SelectRows({"US1000001"});
        // One list is cut from the live document, so the pane has no documents, shortcuts or
        // folders list to work on.
        IXMLDOMNodePtr node = m_pPane->GetDocument()->selectSingleNode(list);
        node->GetparentNode()->removeChild(node);
        const std::string before = RawBytes(AppFile("Project.cfg"));
        m_pPane->messageBoxes.clear();
        // Both commands return 1 but ask nothing and change nothing, on disk or in the store.
        EXPECT_EQ(1, m_pPane->SendMessage(UM_DELETE_DOCUMENTS, 0, 0));
        EXPECT_EQ(1, m_pPane->SendMessage(UM_UNLINK_DOCUMENTS, 0, 0));
        EXPECT_TRUE(m_pPane->messageBoxes.empty()) << "nothing is asked";
        EXPECT_EQ(before, RawBytes(AppFile("Project.cfg")));
        EXPECT_TRUE(Exists(FileOf("US1000001", "PDF")));
        // The XPath turned into narrow text, to match the log lines that name the missing list.
        const std::string path = ToAnsi(_bstr_t(list)).GetString();
        EXPECT_NE(std::string::npos,
                  LogText().find("CProjectManagerContainer::OnDeleteDocuments-The project has no " + path))
            << path;
        EXPECT_NE(std::string::npos,
                  LogText().find("CProjectManagerContainer::OnUnlinkDocuments-The project has no " + path))
            << path;
    }
}

// ---------------------------------------------------------------- the clipboard

TEST_F(DocumentCommandsTest, TheClipboardGetsEveryRowAsText)
{
    // The header is compared as fixed text ahead of the rows.
    const char header[] = "Download results provided by Zentrova International 4.0\r\n\r\n"
                          "Document No.\tTitle\tInventor\tAssignee\r\n\r\n";
    // One row per listed document in list order, with Inventor and Assignee each preceded by two
    // blanks after the tab, even when empty; US1000006 is included through its shortcut.
    const std::string expected = std::string(header) +
                                 "US1000001\tFolding ladder\t  Ann Smith\t  Acme Corp\r\n"
                                 "US1000002\tHinge\t  Bob Jones\t  \r\n"
                                 "US1000003\t\t  \t  \r\n"
                                 "notes.doc\tMy notes\t  \t  \r\n"
                                 "US1000005\tMoved pump\t  Cy Doe\t  Pumps Ltd\r\n"
                                 "US1000006\tLinked lamp\t  Di Roe\t  Lamps\r\n";
    SelectRows({"US1000002"}); // every row goes, selected or not
    // A known text on the clipboard first, so a command that copies nothing would be visible.
    SetClipboardText("before");
    ListCommand(ID_LIST_COPY_TO_CLIPBOARD); // from the list's context menu, passed on to the pane
    EXPECT_EQ(expected, std::string(ClipboardText()));

    SetClipboardText("before");
    // The pane's own Copy button, sent as its BN_CLICKED notification with the button's window as
    // lParam.
    m_pPane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PANE_COPY_TO_CLIPBOARD, BN_CLICKED),
                         reinterpret_cast<LPARAM>(::GetDlgItem(m_pPane->m_hWnd, IDC_PANE_COPY_TO_CLIPBOARD)));
    EXPECT_EQ(expected, std::string(ClipboardText()));

    // An empty folder leaves the clipboard as it was.
    Show("51");
    SetClipboardText("before");
    ListCommand(ID_LIST_COPY_TO_CLIPBOARD);
    EXPECT_EQ(CString("before"), ClipboardText());
}

// ---------------------------------------------------------------- Download Entire Patent

class DownloadEntireTest : public DocumentCommandsTest
{
protected:
    // The page-image lock is set up once for the suite, before any test in it runs.
    static void SetUpTestSuite() { ::InitializeCriticalSection(&g_PageImageLock); }

    void SetUp() override
    {
        DocumentCommandsTest::SetUp();
        if (HasFatalFailure())
            return;
        // These tests need the fixture server; without it, nothing can be downloaded.
        ASSERT_FALSE(FixtureBase().IsEmpty()) << "the test program runs with a fixture server";
        // Clears the server's state and request log, so FixtureLog counts only this test's
        // requests.
        FixtureReset();
        CFileCrypt crypt;
        CString recipe;
        // The build folder comes from the environment, or else the current folder, and the queue
        // recipe is read from its tests/data folder.
        const char* build = std::getenv("ZENTROVA_BUILD");
        ASSERT_EQ(1, crypt.ReadEncryptedFile(CString(build ? build : ".") + "/tests/data/queue.cfg", recipe));
        // The recipe's host is pointed at the fixture server; a recipe without that host would
        // download nothing, so at least one replacement is required.
        ASSERT_GT(recipe.Replace("http://fixture-server", FixtureBase()), 0);
        ASSERT_EQ(1, crypt.WriteEncryptedFile(recipe, AppFile("Download.cfg")));
        // The test pane now downloads for real instead of only recording the hand-overs.
        m_pPane->realDownloads = true;
        Show("50");
    }

    void TearDown() override
    {
        // Download threads are stopped before the base TearDown closes the pane they report to.
        StopDownloads();
        DocumentCommandsTest::TearDown();
    }

    // Besides the library, under "Clients": the folder "Client Acme", a whole record that
    // Recover Database made (no FirstPage), and a first-pages record of a number the server
    // does not serve.
    CString ProjectText() override
    {
        // Adds folder "Client Acme" (52) under Clients and three more records in Clients, each
        // created on disk with its file.
        CString text = DocumentCommandsTest::ProjectText();
        text.Replace("</Folders>", "<Folder UID=\"52\" Name=\"Client Acme\" ParentUID=\"50\"/></Folders>");
        CString more;
        // Each string carries the name, its closing quote and the attributes that follow, so
        // Left(9) gives the number, for example "US2222222".
        for (const char* record : {"US2222222\" UID=\"DOCUID22\"", "US1999999\" UID=\"DOCUID19\" FirstPage=\"1\""}) {
            const CString name = CString(record).Left(9);
            const CString pdf = Downloads() + name + "\\" + name + ".pdf";
            MakeFile(pdf);
            // The record string has already closed the Name quote, so the text carries on straight
            // into ParentUID.
            more += CString("<Document Name=\"") + record + " ParentUID=\"50\" DocumentTitle=\"Earlier\" "
                    "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000010\" TotalSize=\"\"><XMLCatalog>"
                    "<CatalogItem Title=\"\" FilePath=\"" + pdf + "\" DownloadSourceName=\"DoesNotMatter\" "
                    "FileSize=\"7\" FileType=\"PDF\"/></XMLCatalog></Document>";
        }
        // The user's annotated copy, saved into the document's folder and imported there.
        const CString annotated = Downloads() + "EP3100168\\EP3100168.pdf";
        MakeFile(annotated);
        more += "<Document Name=\"EP3100168.pdf\" UID=\"AOF9\" ParentUID=\"50\" DocumentTitle=\"My annotated copy\" "
                "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000011\" TotalSize=\"\"><XMLCatalog>"
                "<CatalogItem Title=\"DoesNotMatter\" FilePath=\"" + annotated + "\" DownloadSourceName=\"DoesNotMatter\" "
                "FileSize=\"0\" FileType=\"OTHER\"/></XMLCatalog></Document>";
        // The extra records go in just before the end of the documents list.
        text.Replace("</Documents>", more + "</Documents>");
        return text;
    }

    void StopDownloads()
    {
        CDownloadManager& queue = m_pPane->GetDownloadManager();
        queue.StopAllDownloads();
        // Waits up to 60 seconds for every download thread to stop.
        EXPECT_TRUE(PumpUntil([&] { return queue.IsStopped(); }, 60000)) << "threads left running";
    }

    // The program's next start: the pane made anew over the stored project.
    void Restart()
    {
        // Downloads are stopped before the pane closes; the fresh pane gets the options and the
        // real-download switch again.
        StopDownloads();
        ClosePane();
        OpenPane();
        Manager().m_pOptions = m_pOptions;
        m_pPane->realDownloads = true;
    }

    // Copy Shortcut on the document's row of the folder shown, Paste on each folder.
    void FileInto(const char* name, std::initializer_list<const char*> folders)
    {
        // The folder shown beforehand is remembered and shown again at the end, so the caller's
        // view does not change.
        const CString shown = Manager().m_strFolderUID;
        SelectRows({name});
        ListCommand(ID_LIST_COPY_SHORTCUT);
        for (const char* folder : folders) {
            // Each target folder is selected in the tree and the copied shortcut is pasted there.
            Select(Tree().FindItemByUid(folder, Control(), Control().GetRootItem()));
            Command(ID_TREE_PASTE_SHORTCUT);
        }
        Show(shown);
    }

    // The shortcuts of Project.cfg that name a record it does not hold.
    long ShortcutsWithoutRecord()
    {
        IXMLDOMDocument2Ptr stored = StoredProject();
        long missing = 0;
        IXMLDOMNodeListPtr shorts = stored->selectNodes(L"/Project/Shorts/Short");
        for (long i = 0; i < shorts->Getlength(); ++i) {
            IXMLDOMNodePtr shortcut = shorts->Getitem(i);
            // A shortcut counts when no Document has the UID given as its ShortUID.
            if (!stored->selectSingleNode(
                    _bstr_t("/Project/Documents/Document[@UID=" + XPathLiteral(Attribute(shortcut, "ShortUID")) + "]")))
                ++missing;
        }
        return missing;
    }

    // The folders whose list shows a row of the number.
    std::vector<CString> FoldersShowing(const char* name)
    {
        std::vector<CString> folders;
        // The folders are visited in a fixed order, so the result can be compared as a vector;
        // folder 52 is left shown.
        for (const char* folder : {"1", "50", "51", "52"}) {
            Show(folder);
            if (Row(name) >= 0)
                folders.push_back(folder);
        }
        return folders;
    }
};

TEST_F(DownloadEntireTest, ADocumentDownloadedAgainStaysWhereTheUserFiledIt)
{
    struct Case
    {
        const char* name;
        const char* uid;
        const char* number;
        const char* pdf;
    };
    const Case cases[] = {
        {"US1111111", "DOCUID7", "1111111", "D\\US1111111\\US1111111.pdf"}, // a first-pages record
        {"US2222222", "DOCUID22", "2222222", "D\\US2222222\\US2222222.pdf"}, // a whole one, as Recover Database files them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's log is cleared, so the three page fetches counted below belong to this
        // case.
        FixtureReset();
        m_pPane->handOvers.clear();
        m_pPane->messageBoxes.clear();
        Show("50");
        // Filed into Client Acme and Empty, giving two shortcuts to the record.
        FileInto(c.name, {"52", "51"});
        ASSERT_EQ(2, Count(StoredProject(), (CString("/Project/Shorts/Short[@ShortUID='") + c.uid + "']").GetString()));
        // A page choice and the first-page check are set, so the test can show that Download
        // Entire Patent asks for all pages anyway and clears only the check.
        m_pPane->PageChoice().SetCurSel(3);
        m_pPane->FirstPageCheck().SetCheck(1);
        SelectRows({c.name});
        ASSERT_TRUE(Manager().CanDownloadEntireDocument());
        ListCommand(ID_LIST_DOWNLOAD_ENTIRE);

        // Its files are gone before the download starts; the record stays where it was filed.
        EXPECT_FALSE(Exists(Real(c.pdf)));
        IXMLDOMNodePtr waiting = StoredDocument(c.name);
        ASSERT_NE(nullptr, waiting);
        EXPECT_EQ(CString(c.uid), Attribute(waiting, "UID"));
        // The record waits empty, with its UID, its place in the list and its shortcuts kept.
        EXPECT_EQ(0u, SelectNodes(waiting, L"XMLCatalog/CatalogItem").size());
        EXPECT_GE(Row(c.name), 0);
        EXPECT_EQ(0, ShortcutsWithoutRecord());
        EXPECT_EQ(0, m_pPane->FirstPageCheck().GetCheck());
        EXPECT_EQ(3, m_pPane->PageChoice().GetCurSel()) << "the page choice shows what it showed";
        ASSERT_EQ(1u, m_pPane->handOvers.size());
        EXPECT_EQ(CString(c.number), m_pPane->handOvers[0].number);
        EXPECT_EQ(0, m_pPane->handOvers[0].firstPageOnly) << "all pages";
        EXPECT_TRUE(m_pPane->messageBoxes.empty());

        // The whole document takes the record's place: its identifier and its folder.
        IXMLDOMNodePtr filed;
        // Waits up to 90 seconds for the filed document with FirstPage="0" to appear in the live
        // store.
        EXPECT_TRUE(PumpUntil(
            [&] {
                filed = m_pPane->GetDocument()->selectSingleNode(
                    _bstr_t(CString("/Project/Documents/Document[@Name='") + c.name + "'][@FirstPage='0']"));
                return filed != nullptr;
            },
            90000));
        ASSERT_NE(nullptr, filed);
        EXPECT_EQ(CString(c.uid), Attribute(filed, "UID"));
        EXPECT_EQ(CString("50"), Attribute(filed, "ParentUID"));
        const CString pdf = Attribute(filed->selectSingleNode(L"XMLCatalog/CatalogItem[@FileType='PDF']"), "FilePath");
        std::string bytes;
        ASSERT_TRUE(ReadBytes(pdf, bytes)) << pdf.GetString();
        // The downloaded file starts with the PDF header, so it is the fetched document and not
        // the old one.
        EXPECT_EQ(0u, bytes.find("%PDF-"));
        EXPECT_EQ(3u, FixtureLog("/engine/images/").size()) << "every page was fetched";
        // The whole document replaced the record instead of adding a second one.
        EXPECT_EQ(1, Count(StoredProject(), (CString("/Project/Documents/Document[@Name='") + c.name + "']").GetString()));
        EXPECT_EQ(0, ShortcutsWithoutRecord());
        EXPECT_FALSE(m_pPane->GetDownloadManager().IsDownloading(c.name)) << "it counts as downloaded";

        // Both folders list it, and its own; after a restart too.
        const std::vector<CString> filedIn = {"50", "51", "52"};
        EXPECT_EQ(filedIn, FoldersShowing(c.name));
        Restart();
        EXPECT_EQ(filedIn, FoldersShowing(c.name));
        EXPECT_EQ(1, Count(StoredProject(), (CString("/Project/Documents/Document[@UID='") + c.uid + "'][@FirstPage='0']").GetString()));
    }
}

TEST_F(DownloadEntireTest, AReDownloadThatFailsLeavesTheDocumentToDownloadWhereItWasFiled)
{
    FileInto("US1999999", {"52"});
    SelectRows({"US1999999"});
    ListCommand(ID_LIST_DOWNLOAD_ENTIRE);
    CXListCtrl& queue = m_pPane->GetDownloadManager().GetList();
    // The server does not serve US1999999, so the queue's only row ends with a status beginning
    // "Download Failed".
    EXPECT_TRUE(PumpUntil([&] { return queue.GetItemCount() == 1 && queue.GetItemText(0, 1).Find("Download Failed") == 0; },
                          60000));
    EXPECT_EQ(1u, FixtureLog("/queue/1999999.html").size());

    // The record stays, without files, its shortcut naming it: the document to download.
    IXMLDOMNodePtr kept = StoredDocument("US1999999");
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(CString("DOCUID19"), Attribute(kept, "UID"));
    EXPECT_EQ(CString("50"), Attribute(kept, "ParentUID"));
    EXPECT_EQ(CString("1"), Attribute(kept, "FirstPage"));
    EXPECT_EQ(0u, SelectNodes(kept, L"XMLCatalog/CatalogItem").size());
    EXPECT_EQ(0, ShortcutsWithoutRecord());
    EXPECT_TRUE(m_pPane->GetDownloadManager().IsDownloading("US1999999")) << "its number can be asked for again";
    EXPECT_EQ((std::vector<CString>{"50", "52"}), FoldersShowing("US1999999"));
    SelectRows({"US1999999"});
    EXPECT_TRUE(Manager().CanDownloadEntireDocument()) << "offered for download again";

    // Asked for again while its failed download waits for its next attempt, and once the
    // queue has given it up: the failed row gives way to a new download, at once.
    CDownloadManager& downloads = m_pPane->GetDownloadManager();
    // Asked again once while the failed row waits to retry and once after the queue has given it
    // up; m_nRetryFailed 1 or 0 selects which.
    for (const bool bGivenUp : {false, true}) {
        SCOPED_TRACE(bGivenUp ? "given up" : "waiting for its next attempt");
        ASSERT_TRUE(downloads.HasFailed("US1999999"));
        downloads.m_nRetryFailed = bGivenUp ? 0 : 1;
        m_pPane->handOvers.clear();
        m_pPane->balloons.clear();
        // The request count before this attempt, so that exactly one new request can be checked.
        const size_t asked = FixtureLog("/queue/1999999.html").size();
        SelectRows({"US1999999"});
        ListCommand(ID_LIST_DOWNLOAD_ENTIRE);
        EXPECT_TRUE(m_pPane->balloons.empty()) << m_pPane->balloons[0];
        ASSERT_EQ(1u, m_pPane->handOvers.size());
        // The failed row was replaced by the new download, not kept next to it.
        EXPECT_EQ(1, queue.GetItemCount()) << "the failed row went";
        EXPECT_TRUE(PumpUntil([&] { return queue.GetItemCount() == 1 && queue.GetItemText(0, 1).Find("Download Failed") == 0; },
                              60000));
        // One fresh request for the document reached the server.
        EXPECT_EQ(asked + 1, FixtureLog("/queue/1999999.html").size()) << "asked for afresh";
    }
    EXPECT_EQ((std::vector<CString>{"50", "52"}), FoldersShowing("US1999999"));
    Restart();
    EXPECT_EQ((std::vector<CString>{"50", "52"}), FoldersShowing("US1999999"));
}

TEST_F(DownloadEntireTest, AWo2003DocumentTakesThePlaceOfItsRecordWhateverFormItsNumberTook)
{
    // The queue's test source serves the WO document too: /queue/03123456.html, as the
    // request names it in its short form.
    CFileCrypt crypt;
    CString recipe;
    ASSERT_EQ(1, crypt.ReadEncryptedFile(AppFile("Download.cfg"), recipe));
    // The international priorities are taken out and InternationalApplicationPriority is added
    // once after the US ones; the recipe must have exactly one such spot.
    recipe.Replace("InternationalPatentPriority=\"1\"", "");
    recipe.Replace("InternationalApplicationPriority=\"1\"", "");
    ASSERT_EQ(1, recipe.Replace("USPatentPriority=\"1\" USApplicationPriority=\"1\"",
                                "USPatentPriority=\"1\" USApplicationPriority=\"1\" InternationalApplicationPriority=\"1\""));
    ASSERT_EQ(1, crypt.WriteEncryptedFile(recipe, AppFile("Download.cfg")));
    // Its first pages, filed by number as a search result names it, in a client folder.
    StopDownloads();
    ClosePane();
    CString text = ProjectText();
    const CString pdf = Downloads() + "WO2003123456\\WO2003123456.pdf";
    MakeFile(pdf);
    // A first-pages WO record, filed in Client Acme under the long number form.
    text.Replace("</Documents>", "<Document Name=\"WO2003123456\" ParentUID=\"52\" DocumentTitle=\"First pages\" "
                                 "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"90000020\" TotalSize=\"\" "
                                 "UID=\"DOCUIDWO\" FirstPage=\"1\"><XMLCatalog><CatalogItem Title=\"\" FilePath=\"" + pdf +
                                 "\" DownloadSourceName=\"OPS\" FileSize=\"7\" FileType=\"PDF\"/></XMLCatalog></Document>"
                                 "</Documents>");
    WriteEnciphered(AppFile("Project.cfg"), text);
    OpenPane();
    Manager().m_pOptions = m_pOptions;
    m_pPane->realDownloads = true;
    Show("52");
    SelectRows({"WO2003123456"});
    ListCommand(ID_LIST_DOWNLOAD_ENTIRE);
    ASSERT_EQ(1u, m_pPane->handOvers.size());
    // The queue receives the number in its short form.
    EXPECT_EQ(CString("WO03123456"), m_pPane->handOvers[0].number) << "the request's own form";

    IXMLDOMNodePtr filed;
    // Waits up to 90 seconds for the record to become complete.
    EXPECT_TRUE(PumpUntil(
        [&] {
            filed = m_pPane->GetDocument()->selectSingleNode(L"/Project/Documents/Document[@UID='DOCUIDWO']");
            return filed && Attribute(filed, "FirstPage") == "0";
        },
        90000));
    ASSERT_NE(nullptr, filed);
    // The record takes the short name but keeps its UID and its folder.
    EXPECT_EQ(CString("WO03123456"), Attribute(filed, "Name"));
    EXPECT_EQ(CString("52"), Attribute(filed, "ParentUID")) << "in the client's folder";
    EXPECT_EQ(1, Count(StoredProject(), "/Project/Documents/Document[starts-with(@Name, 'WO')]")) << "no second record";
    EXPECT_EQ((std::vector<CString>{"52"}), FoldersShowing("WO03123456"));
    // The first-pages PDF was removed before the download.
    EXPECT_FALSE(Exists(pdf));
    EXPECT_FALSE(m_pPane->GetDownloadManager().IsDownloading("WO03123456")) << "it counts as downloaded";
}

TEST_F(DownloadEntireTest, FilesARecordNamesOutsideItsFolderStayAndTheUserIsTold)
{
    // A first-pages record whose catalog also names the user's files: by a full path, out
    // of its folder by "..", and on another drive.
    const CString keep1 = UserFolder() + "canary\\keep1.txt", keep2 = UserFolder() + "canary\\keep2.txt";
    MakeFile(keep1);
    MakeFile(keep2);
    const CString own = FileOf("US1111111", "PDF");
    // Downloads' parent is reached by "..\..", and the user folder is named from there; this leads
    // to keep2 only because both temporary folders share a parent.
    const CString outside[] = {keep1, Downloads() + "US1111111\\..\\..\\" + LastName(UserFolder()) + "\\canary\\keep2.txt",
                               OnDriveZ(keep1)};
    IXMLDOMNodePtr record =
        m_pPane->GetDocument()->selectSingleNode(L"/Project/Documents/Document[@Name='US1111111']/XMLCatalog");
    ASSERT_NE(nullptr, record);
    std::string told;
    for (const CString& path : outside) {
        ASSERT_FALSE(path.IsEmpty());
        // The items are added to the live catalog without a FileType, each with a path outside the
        // record's folder.
        IXMLDOMNodePtr item = m_pPane->GetDocument()->createElement(L"CatalogItem");
        SetXmlAttribute(item, "FilePath", path);
        record->appendChild(item);
        told += std::string(path.GetString()) + "\n";
    }
    SelectRows({"US1111111"});
    ListCommand(ID_LIST_DOWNLOAD_ENTIRE);
    // The record's own PDF goes; the user's files stay.
    EXPECT_FALSE(Exists(own));
    EXPECT_TRUE(Exists(keep1));
    EXPECT_TRUE(Exists(keep2));
    // The download is still handed over, even though files were left in place.
    ASSERT_EQ(1u, m_pPane->handOvers.size()) << "the download goes ahead";
    ASSERT_EQ(1u, m_pPane->messageBoxes.size());
    // The report lists the kept paths in catalog order, in the same words Delete uses.
    EXPECT_EQ("Files Left In Place|These files lie outside the folders of their documents and were left where they "
              "are:\n\n" + told + "|40",
              m_pPane->messageBoxes[0]);
    IXMLDOMNodePtr waiting = StoredDocument("US1111111");
    ASSERT_NE(nullptr, waiting);
    EXPECT_EQ(0u, SelectNodes(waiting, L"XMLCatalog/CatalogItem").size()) << "cleared as before";
}

TEST_F(DownloadEntireTest, ADocumentsFolderThatLeadsElsewhereIsNeitherEmptiedNorWrittenInto)
{
    // The first-pages record's folder in the download folder is a link into the user's
    // folder, as a junction is: its PDF lies in the user's folder.
    const CString canary = UserFolder() + "canary";
    MakeFile(canary + "\\keep.txt");
    MakeFile(canary + "\\US1111111.pdf");
    const CString own = Downloads() + "US1111111";
    // The record's real folder is removed and a link into canary is put where it was.
    ASSERT_TRUE(::DeleteFileA(own + "\\US1111111.pdf"));
    ASSERT_TRUE(::RemoveDirectoryA(own));
    UnixLink link(own, canary);
    // The skip comes before the command, because without the link there would be nothing to test.
    if (!link.Made())
        GTEST_SKIP() << "no link could be made on the Linux side";
    SelectRows({"US1111111"});
    ListCommand(ID_LIST_DOWNLOAD_ENTIRE);
    ASSERT_EQ(1u, m_pPane->messageBoxes.size());
    // The report names the PDF by its path through the link, which shows it was left in place.
    EXPECT_NE(std::string::npos, m_pPane->messageBoxes[0].find(std::string(own.GetString()) + "\\US1111111.pdf\n"));
    CXListCtrl& queue = m_pPane->GetDownloadManager().GetList();
    // The download is refused and its row ends as failed.
    EXPECT_TRUE(PumpUntil([&] { return queue.GetItemCount() == 1 && queue.GetItemText(0, 1).Find("Download Failed") == 0; },
                          60000));
    // Nothing of the user's folder went, and nothing was fetched into it.
    EXPECT_TRUE(Exists(canary + "\\keep.txt"));
    EXPECT_TRUE(Exists(canary + "\\US1111111.pdf"));
    // canary still holds exactly its two files, and the server got no request.
    EXPECT_EQ(2, FilesIn(canary));
    EXPECT_TRUE(FixtureLog("/queue/1111111.html").empty());
}

TEST_F(DownloadEntireTest, ARecordNamedForAFileOfTheUsersIsLeftAsItIsAndTheUserToldWhy)
{
    // Files of the user's that Import File To Folder filed: the command is offered, as for
    // every record that is not marked complete, but the record's name is the file's, and no
    // number. One has digits enough to pass for one ("EP3100168PDF") and lies in the
    // document's own folder.
    struct Case
    {
        const char* folder;
        const char* name;
        CString file;
        const char* told;
    } cases[] = {
        {"1", "notes.doc", FileOf("notes.doc", "OTHER"), "\"My notes\" (notes.doc)"},
        {"50", "EP3100168.pdf", Downloads() + "EP3100168\\EP3100168.pdf", "\"My annotated copy\" (EP3100168.pdf)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pPane->messageBoxes.clear();
        m_pPane->balloons.clear();
        Show(c.folder);
        SelectRows({c.name});
        ListCommand(ID_LIST_DOWNLOAD_ENTIRE);
        // Neither hand-over nor balloon: only the explanation box.
        EXPECT_TRUE(m_pPane->handOvers.empty());
        EXPECT_TRUE(m_pPane->balloons.empty());
        ASSERT_EQ(1u, m_pPane->messageBoxes.size());
        EXPECT_EQ(std::string("Download Entire Patent|") + c.told +
                      " is a file of yours that Import File To Folder filed in the library, not a downloaded "
                      "document: its name is no document number, so there is nothing to download in its place. The "
                      "record and its file stay as they are.\n\nTo download a document, type its number into the "
                      "quick-download box.|40",
                  m_pPane->messageBoxes[0]);
        IXMLDOMNodePtr kept = StoredDocument(c.name);
        ASSERT_NE(nullptr, kept);
        // The record still names its file, which is still on disk and still listed.
        EXPECT_EQ(c.file, Attribute(kept->selectSingleNode(L"XMLCatalog/CatalogItem[@FileType='OTHER']"), "FilePath"));
        EXPECT_TRUE(Exists(c.file));
        EXPECT_GE(Row(c.name), 0) << "still listed";
    }
}

TEST_F(DownloadEntireTest, AFileOpenElsewhereStopsTheDownloadAfterWritingWhatWasCleared)
{
    // US1000008's catalog lists HTML before the PDF that is held open here.
    LockedFile locked(FileOf("US1000008", "PDF"));
    ASSERT_TRUE(locked.IsHeld());
    SelectRows({"US1000008"});
    ListCommand(ID_LIST_DOWNLOAD_ENTIRE);

    ASSERT_EQ(1u, m_pPane->messageBoxes.size());
    EXPECT_EQ("Download Failure|Sorry, the following document(s) could not be downloaded because:\nThe first page "
              "of US1000008 is currently open in your PDF viewer.\nPlease close the file from viewing and then try "
              "to download the entire document(s).|10",
              m_pPane->messageBoxes[0]);
    // The failure stops the command before any download is handed over.
    EXPECT_TRUE(m_pPane->handOvers.empty()) << "nothing is downloaded";
    // The HTML file went before the locked PDF: the store and the list say so.
    IXMLDOMNodePtr stored = StoredDocument("US1000008");
    ASSERT_NE(nullptr, stored);
    // The HTML went before the held PDF stopped the command; that removal reached both the store
    // and the row.
    EXPECT_EQ(nullptr, stored->selectSingleNode(L"XMLCatalog/CatalogItem[@FileType='HTML']"));
    EXPECT_NE(nullptr, stored->selectSingleNode(L"XMLCatalog/CatalogItem[@FileType='PDF']"));
    EXPECT_FALSE(Exists(FileOf("US1000008", "HTML")));
    ASSERT_GE(Row("US1000008"), 0);
    // Image index 1 in column 0 is the row's icon once only the PDF remains.
    EXPECT_EQ(1, List().GetCellRecord(Row("US1000008"), 0)->imageIndex) << "the row shows a PDF only now";
}

// ---------------------------------------------------------------- moving the library

TEST_F(DocumentCommandsTest, MovingTheLibraryTakesEveryFileAndTheReports)
{
    MakeFile(Downloads() + "Reports\\Report 1.pdf");
    // A file no record names, so US1000001's old folder must stay.
    MakeFile(Downloads() + "US1000001\\stray.txt"); // keeps its old folder
    // A record item without a path is passed over.
    IXMLDOMNodePtr catalog =
        m_pPane->GetDocument()->selectSingleNode(L"/Project/Documents/Document[@UID='DOCUID3']/XMLCatalog");
    IXMLDOMNodePtr bare = m_pPane->GetDocument()->createElement(L"CatalogItem");
    // A catalog item without a path, put first in US1000003's catalog; the move must pass over it.
    catalog->insertBefore(bare, _variant_t(catalog->GetfirstChild().GetInterfacePtr()));
    // The moved document's file is where the list found it.
    SelectRows({"US1000005"});
    ASSERT_TRUE(Manager().HasPdfFile());

    TempDir target;
    // The target is given without a trailing backslash; the expected paths add one.
    EXPECT_EQ(1, m_pPane->MoveAllDocuments(target.Path())); // without a backslash at its end

    const CString to = target.Path() + "\\";
    IXMLDOMDocument2Ptr doc = m_pPane->GetDocument();
    for (const Record& r : Library()) {
        for (const auto& item : r.items) {
            CString old = Real(item.second);
            if (CString(r.name) == "US1000005")
                old = Downloads() + "US1000005\\US1000005.pdf";
            // The last folder and file name: "...\US1000001\US1000001.pdf" gives
            // "US1000001\US1000001.pdf", and notes.doc gives "Papers\notes.doc".
            const CString folderAndFile = old.Mid(old.Left(old.ReverseFind('\\')).ReverseFind('\\') + 1);
            IXMLDOMNodePtr stored = doc->selectSingleNode(_bstr_t(
                CString("/Project/Documents/Document[@Name='") + r.name + "']/XMLCatalog/CatalogItem[@FileType='" +
                item.first + "']"));
            SCOPED_TRACE(old.GetString());
            EXPECT_EQ(to + folderAndFile, Attribute(stored, "FilePath"));
            EXPECT_TRUE(Exists(to + folderAndFile));
            EXPECT_FALSE(Exists(old));
        }
    }
    CString none;
    EXPECT_FALSE(GetXmlAttribute(bare, "FilePath", none)) << "the bare item stays as it was";
    // Emptied folders are removed from both the download folder and the user folder.
    EXPECT_FALSE(Exists(Downloads() + "US1000002")) << "emptied folders go";
    EXPECT_FALSE(Exists(UserFolder() + "Papers"));
    EXPECT_TRUE(Exists(Downloads() + "US1000001\\stray.txt")) << "a folder still holding a file stays";
    EXPECT_TRUE(Exists(to + "Reports\\Report 1.pdf"));
    // The old Reports folder is kept, but its files have been moved out.
    EXPECT_TRUE(Exists(Downloads() + "Reports")) << "the old Reports folder is emptied, not removed";
    EXPECT_FALSE(Exists(Downloads() + "Reports\\Report 1.pdf"));
}

TEST_F(DocumentCommandsTest, MovingIntoTheFolderInUseMovesNothingAndAClashStopsTheMove)
{
    MakeFile(Downloads() + "Reports\\Report 1.pdf");
    // The folder in use, with and without a trailing backslash, must give the same outcome.
    for (CString same : {Downloads(), m_downloads.Path()}) {
        // What lies in it stays; the record whose file is missing in an older library is not
        // put onto the file of its name that lies in the folder, which no move put there.
        LibraryMoveOutcome outcome;
        EXPECT_EQ(0, m_pPane->MoveAllDocuments(same, &outcome)) << same.GetString();
        EXPECT_EQ(LibraryMoveStop::Missing, outcome.stop);
        EXPECT_EQ("US1000005", outcome.strWhat);
        EXPECT_TRUE(Exists(Downloads() + "Reports\\Report 1.pdf"));
        EXPECT_TRUE(Exists(FileOf("US1000001", "PDF")));
        EXPECT_TRUE(Exists(Downloads() + "US1000005\\US1000005.pdf"));
        // The stored path of US1000005 is unchanged.
        EXPECT_EQ(CString("c:\\Old Library\\US1000005\\US1000005.pdf"),
                  Attribute(m_pPane->GetDocument()->selectSingleNode(
                                L"/Project/Documents/Document[@UID='DOCUID5']/XMLCatalog/CatalogItem"),
                            "FilePath"));
    }

    // A file of the same name at the target stops the move at its record, which keeps all
    // its files where they were; what moved before stays moved, and the store says so.
    TempDir target;
    const CString to = target.Path() + "\\";
    // A file already at the target under the name US1000002's PDF would take.
    MakeFile(to + "US1000002\\US1000002.pdf", "theirs");
    LibraryMoveOutcome outcome;
    EXPECT_EQ(0, m_pPane->MoveAllDocuments(to, &outcome));
    EXPECT_EQ(LibraryMoveStop::AlreadyThere, outcome.stop);
    EXPECT_EQ("US1000002", outcome.strWhat);
    // The live document and the written Project.cfg must agree: US1000001 moved, US1000002 kept in
    // place, and US1000003 not reached because the move stopped before it.
    for (IXMLDOMDocument2Ptr doc : {m_pPane->GetDocument(), StoredProject()}) {
        auto path = [&](const char* uid, const char* type) {
            return Attribute(doc->selectSingleNode(_bstr_t(CString("/Project/Documents/Document[@UID='") + uid +
                                                           "']/XMLCatalog/CatalogItem[@FileType='" + type + "']")),
                             "FilePath");
        };
        EXPECT_EQ(to + "US1000001\\US1000001.pdf", path("DOCUID1", "PDF"));
        EXPECT_EQ(FileOf("US1000002", "HTML"), path("DOCUID2", "HTML"));
        EXPECT_EQ(FileOf("US1000002", "PDF"), path("DOCUID2", "PDF"));
        EXPECT_EQ(FileOf("US1000003", "HTML"), path("DOCUID3", "HTML")) << "not reached";
    }
    EXPECT_TRUE(Exists(to + "US1000001\\US1000001.html"));
    EXPECT_TRUE(Exists(FileOf("US1000002", "HTML")));
    EXPECT_TRUE(Exists(FileOf("US1000002", "PDF")));
    std::string theirs;
    ReadBytes(to + "US1000002\\US1000002.pdf", theirs);
    // The file already at the target keeps its bytes.
    EXPECT_EQ("theirs", theirs);
}

// ---------------------------------------------------------------- the main window

namespace {

// The main window, noting what it hands to the shell.
class CShellNotingDlg : public CTestMainDlg
{
public:
    // Each target handed to the shell, in order.
    std::vector<CString> opened;

protected:
    // Records the target instead of opening it.
    void ShellOpen(const CString& target) override { opened.push_back(target); }
};

// The commands of the Patents menu and the File menu's Download Entire Patent.
const UINT kMainCommands[] = {ID_FILE_DOWNLOAD_ENTIRE, ID_PATENTS_DOWNLOAD_ENTIRE, ID_PATENTS_COPY_TO_CLIPBOARD,
                              ID_PATENTS_COPY_SHORTCUT, ID_PATENTS_PRINT_HTML,      ID_PATENTS_PRINT_PDF,
                              ID_PATENTS_PRINT_FILE,    ID_PATENTS_OPEN_HTML,       ID_PATENTS_OPEN_PDF,
                              ID_PATENTS_OPEN_FILE,     ID_PATENTS_MARK_UNREAD,     ID_PATENTS_MARK_READ,
                              ID_PATENTS_DELETE,        ID_PATENTS_UNLINK};


} // namespace

TEST_F(DocumentCommandsTest, TheMainWindowsDocumentMenuFollowsTheListsChecks)
{
    // The test's own pane is closed; the main window below makes its own pane.
    ClosePane();
    m_host.ShowWindow(SW_HIDE);
    // Display size and column widths are saved before the window starts and reads them.
    m_pOptions->SetOptionValue("MainDisplaySize", "0,1,-1,-1,-1,-1,40,30,1000,680");
    m_pOptions->SetOptionValue("PatentManagerWidths", "60,84,150,96,90,80,");
    m_pOptions->Save();
    struct Case
    {
        const char* what;
        std::vector<const char*> rows;
        std::set<UINT> greyed;
    };
    // The per-document commands, greyed when there is no single row to act on.
    const std::set<UINT> single = {ID_PATENTS_PRINT_HTML, ID_PATENTS_OPEN_HTML, ID_PATENTS_PRINT_PDF,
                                   ID_PATENTS_OPEN_PDF,   ID_PATENTS_PRINT_FILE, ID_PATENTS_OPEN_FILE,
                                   ID_PATENTS_MARK_UNREAD, ID_PATENTS_MARK_READ, ID_FILE_DOWNLOAD_ENTIRE,
                                   ID_PATENTS_DOWNLOAD_ENTIRE};
    // With no row, Copy Shortcut, Delete and Un-Link are greyed as well.
    std::set<UINT> none = single;
    none.insert({ID_PATENTS_COPY_SHORTCUT, ID_PATENTS_DELETE, ID_PATENTS_UNLINK});
    // Two rows grey the per-document commands only; Copy Shortcut, Delete and Un-Link stay
    // enabled.
    std::set<UINT> two = single;
    two.erase(ID_PATENTS_UNLINK);
    const Case cases[] = {
        {"no row", {}, none},
        {"a complete document", {"US1000001"},
         {ID_FILE_DOWNLOAD_ENTIRE, ID_PATENTS_DOWNLOAD_ENTIRE, ID_PATENTS_PRINT_FILE, ID_PATENTS_OPEN_FILE,
          ID_PATENTS_MARK_UNREAD, ID_PATENTS_UNLINK}},
        {"a read first-pages record", {"US1000002"},
         {ID_PATENTS_PRINT_FILE, ID_PATENTS_OPEN_FILE, ID_PATENTS_MARK_READ, ID_PATENTS_UNLINK}},
        {"a linked file", {"notes.doc"},
         {ID_PATENTS_PRINT_HTML, ID_PATENTS_OPEN_HTML, ID_PATENTS_PRINT_PDF, ID_PATENTS_OPEN_PDF,
          ID_PATENTS_MARK_UNREAD}},
        // Un-Link stays: any linked file in the selection is enough for the main menu.
        {"a document and a linked file", {"US1000001", "notes.doc"}, two},
    };

    CShellNotingDlg dlg;
    // Mismatches found inside the window's run are collected here and reported after the window
    // has closed.
    std::vector<std::string> failures;
    bool clickedFlags = false;
    bool menuOpened = false;
    std::set<UINT> openGreyed;
    CPoint rowPoint, rowScreen, contextPoint;
    CString shot;
    // The callback runs inside the main window's message loop; the window is expected to end with
    // IDOK.
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        CProjectManagerContainer& pane = dlg.GetProjectPane();
        CPatentManager& list = pane.GetPatentManager();
        CMyListCtrl& rows = list.GetList();
        auto row = [&](const char* name) {
            for (int r = 0; r < rows.GetItemCount(); ++r) {
                if (rows.GetItemText(r, 1) == name)
                    return r;
            }
            return -1;
        };
        // Submenu 0 is File and submenu 2 is Patents, the menus whose states are checked.
        HMENU hBar = ::GetMenu(dlg.m_hWnd);
        HMENU hFile = ::GetSubMenu(hBar, 0);
        HMENU hPatents = ::GetSubMenu(hBar, 2);
        for (const Case& c : cases) {
            rows.SetItemState(-1, 0, LVIS_SELECTED);
            for (const char* name : c.rows)
                rows.SetItemState(row(name), LVIS_SELECTED, LVIS_SELECTED);
            // WM_INITMENUPOPUP makes the window update each menu's states, as it does when the
            // menu drops down.
            dlg.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hFile), MAKELPARAM(0, FALSE));
            dlg.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPatents), MAKELPARAM(2, FALSE));
            std::set<UINT> greyed = GreyedItems(hPatents, kMainCommands, std::size(kMainCommands));
            // File's Download Entire Patent is not in the Patents menu, where GetMenuState would
            // give -1, so it is checked in File.
            if (::GetMenuState(hFile, ID_FILE_DOWNLOAD_ENTIRE, MF_BYCOMMAND) & MF_GRAYED)
                greyed.insert(ID_FILE_DOWNLOAD_ENTIRE);
            // The greyed IDs are written out as numbers, so the failure shows what was greyed.
            if (greyed != c.greyed) {
                std::string got;
                for (UINT id : greyed)
                    got += std::to_string(id) + " ";
                failures.push_back(std::string(c.what) + ": greyed " + got);
            }
        }

        // A forwarded command reaches the list: Mark Read on the selected document.
        rows.SetItemState(-1, 0, LVIS_SELECTED);
        rows.SetItemState(row("US1000003"), LVIS_SELECTED, LVIS_SELECTED);
        // Sent to the main window and forwarded to the list; the stored "Yes" is checked after the
        // run.
        dlg.SendMessage(WM_COMMAND, ID_PATENTS_MARK_READ, 0);

        // The pane's Help button opens the country codes.
        pane.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PANE_HELP, BN_CLICKED),
                         reinterpret_cast<LPARAM>(::GetDlgItem(pane.m_hWnd, IDC_PANE_HELP)));

        // A click sets the selection flags.
        CRect rect;
        // The click lands 120 pixels into the row, inside its bounds.
        rows.GetItemRect(row("US1000002"), &rect, LVIR_BOUNDS);
        rowPoint = CPoint(rect.left + 120, rect.CenterPoint().y);
        const LPARAM at = MAKELPARAM(rowPoint.x, rowPoint.y);
        rows.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        rows.PostMessage(WM_LBUTTONUP, 0, at);
        PumpMessages(100);
        // Both selection flags must be 1 after the click.
        clickedFlags = list.m_bHasSelection1 == 1 && list.m_bHasSelection2 == 1;

        // The right-click opens the context menu at the pointer. Under Wine a popup that lies
        // wholly inside its owner's rectangle never reaches the X screen: the window is made
        // shorter than the menu for the screenshot.
        dlg.SetWindowPos(nullptr, 0, 0, 1000, 300, SWP_NOMOVE | SWP_NOZORDER);
        PumpMessages(100);
        // The row's rectangle is read again after the resize.
        rows.GetItemRect(row("US1000002"), &rect, LVIR_BOUNDS);
        rowPoint = CPoint(rect.left + 120, rect.CenterPoint().y);
        const LPARAM rightAt = MAKELPARAM(rowPoint.x, rowPoint.y);
        // The pointer is moved onto the row before the right button, as a real click would do.
        rows.PostMessage(WM_MOUSEMOVE, 0, rightAt);
        rows.PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, rightAt);
        rows.PostMessage(WM_RBUTTONUP, 0, rightAt);
        // After 900 ms the open menu is looked for; its handle comes from the popup window by
        // MN_GETHMENU.
        AfterDelay(900, [&] {
            HWND hMenuWnd = OwnMenuWindow();
            menuOpened = hMenuWnd != nullptr;
            contextPoint = list.GetContextMenuPoint();
            rowScreen = rowPoint;
            rows.ClientToScreen(&rowScreen);
            if (hMenuWnd) {
                HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0));
                openGreyed = GreyedItems(hMenu, kListCommands, std::size(kListCommands));
                CString why;
                if (!SaveScreenshot(ScreenshotPath("document-list-context-menu.png"), &why))
                    shot = why;
                ::EndMenu();
            }
            AfterDelay(300, [&] { dlg.OnExit(); });
        });
    }));

    for (const std::string& f : failures)
        ADD_FAILURE() << f;
    EXPECT_EQ(CString("Yes"), Attribute(StoredDocument("US1000003"), "DocumentRead"));
    EXPECT_EQ((std::vector<CString>{"http://www.quendal.example/zentrova/country-codes.pdf"}), dlg.opened);
    EXPECT_TRUE(clickedFlags);
    ASSERT_TRUE(menuOpened);
    // The menu opened at the right-click's screen point.
    EXPECT_EQ(rowScreen, contextPoint) << "the menu opens at the pointer";
    // The same set the context menu greys for the read first-pages record.
    EXPECT_EQ((std::set<UINT>{ID_LIST_PRINT_FILE, ID_LIST_OPEN_FILE, ID_LIST_MARK_READ, ID_LIST_UNLINK}),
              openGreyed)
        << "the read first-pages record's menu";
    // The skip comes after every check, so a failed screenshot hides no result.
    if (!shot.IsEmpty())
        GTEST_SKIP() << shot.GetString();
}

