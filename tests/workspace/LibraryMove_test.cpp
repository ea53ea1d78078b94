// Moving the library (LibraryMove) without windows, over a small library of real files in
// temporary folders: two downloaded documents, a user's own file imported into a folder and
// a saved report, each file holding bytes of its own. The store's writes are kept as the
// text each one wrote, and a restart loads the last of them. The file operations go through
// a seam that imitates a move across volumes, a full disk, a copy that says it is whole when
// it is not, a program killed after any of its steps, and an error of the program. Other
// spellings of one folder are real: drives m: and n: that CTest links in the prefix to folders
// of C:, short names, "\\?\", Wine's drive Z:. A move of 300 documents prints its time (a
// line starting "FIGURE").
#include "LibraryMove.h"

#include "DataFileNotices.h"
#include "FolderKeeper.h"
#include "OwnedFiles.h"
#include "PathForms.h"
#include "ReportFiles.h"
#include "SavedReportsHome.h"
#include "TextHelpers.h"
#include "WizardTestSupport.h"
#include "WorkspaceTest.h"
#include "XmlHelpers.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace testsupport;
using namespace workspacetest;

namespace {

struct Killed
{
};

// The file operations with faults put in on request. Counters are 1-based: kill after the
// Nth rename, removal or write has been done.
class CSeamFiles : public CLibraryFiles
{
public:
    bool bAcrossVolumes = false;     // a file's rename into another folder answers ERROR_NOT_SAME_DEVICE
    ULONGLONG nRoom = ~0ULL;         // bytes the new folder's disk takes before it is full
    // The folder on the disk nRoom counts (empty: every write counts): a copy into any other
    // folder, as one back into the download folder, takes none of its room.
    CString strRoomIn;
    bool bShortWriteSaysWhole = false; // a write that does not fit answers that it wrote everything
    int nKillAfterRename = 0, nKillAfterRemove = 0, nKillAfterWrite = 0;
    int nRenames = 0, nRemoves = 0, nWrites = 0;
    // Killed as the Nth rename is asked for (one across volumes among them), before anything of
    // it is done; killed in the middle of the Nth write, half of its bytes written; killed as the
    // Nth write is asked for, none of its bytes written.
    int nKillAtRenameCall = 0, nKillInWrite = 0, nKillAtWrite = 0;
    int nRenameCalls = 0;
    // An error of the program thrown after the Nth rename.
    int nErrorAfterRename = 0;
    std::function<void()> error;
    // Files in this folder can be neither renamed nor removed, as in a folder that cannot be
    // written.
    CString strReadOnly;
    // A rename into this folder answers that the file is not found, as a file system that
    // takes no new files answers, while the file itself is where it was.
    CString strNotFoundInto;
    // Nothing can be renamed into this folder, as into a folder that cannot be written.
    CString strDeniedInto;

    static bool Under(const CString& path, const CString& folder)
    {
        return !folder.IsEmpty() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
    }
    // Whether the file the handle holds lies in strRoomIn.
    bool TakesRoom(HANDLE hFile) const
    {
        if (strRoomIn.IsEmpty())
            return true;
        char buffer[MAX_PATH * 2];
        const DWORD n = GetFinalPathNameByHandleA(hFile, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
        CString path = n && n < sizeof buffer ? CString(buffer) : CString();
        if (path.Left(4) == "\\\\?\\")
            path = path.Mid(4);
        return Under(path, ResolvedFolder(strRoomIn) + "\\");
    }
    bool IsReadOnly(const CString& path) const
    {
        return !strReadOnly.IsEmpty() && path.Left(strReadOnly.GetLength()).CompareNoCase(strReadOnly) == 0;
    }
    DWORD Rename(const CString& from, const CString& to) override
    {
        if (++nRenameCalls == nKillAtRenameCall)
            throw Killed();
        if (IsReadOnly(from))
            return ERROR_ACCESS_DENIED;
        if (!strNotFoundInto.IsEmpty() && to.Left(strNotFoundInto.GetLength()).CompareNoCase(strNotFoundInto) == 0)
            return ERROR_FILE_NOT_FOUND;
        if (Under(to, strDeniedInto))
            return ERROR_ACCESS_DENIED;
        if (bAcrossVolumes && from.Right(8) != ".~moving")
            return ERROR_NOT_SAME_DEVICE;
        const DWORD result = CLibraryFiles::Rename(from, to);
        if (++nRenames == nKillAfterRename)
            throw Killed();
        if (nRenames == nErrorAfterRename && error)
            error();
        return result;
    }
    BOOL Write(HANDLE hFile, const void* data, DWORD nBytes, DWORD* pWritten) override
    {
        if (nWrites + 1 == nKillAtWrite)
            throw Killed();
        if (nWrites + 1 == nKillInWrite) {
            ++nWrites;
            CLibraryFiles::Write(hFile, data, nBytes / 2, pWritten);
            throw Killed();
        }
        const ULONGLONG room = TakesRoom(hFile) ? nRoom : ~0ULL;
        const DWORD fits = static_cast<DWORD>(std::min<ULONGLONG>(nBytes, room));
        if (room != ~0ULL)
            nRoom -= fits;
        BOOL ok = CLibraryFiles::Write(hFile, data, fits, pWritten);
        if (++nWrites == nKillAfterWrite)
            throw Killed();
        if (ok && fits < nBytes) {
            if (bShortWriteSaysWhole) {
                *pWritten = nBytes;
            } else {
                SetLastError(ERROR_DISK_FULL);
                ok = FALSE;
            }
        }
        return ok;
    }
    DWORD Remove(const CString& path, const CString& copy, CopyCheck check) override
    {
        if (IsReadOnly(path))
            return ERROR_ACCESS_DENIED;
        const DWORD error = CLibraryFiles::Remove(path, copy, check);
        if (++nRemoves == nKillAfterRemove)
            throw Killed();
        return error;
    }
};

class LibraryMoveTest : public ComTest
{
public:
    void SetUp() override
    {
        ComTest::SetUp();
        m_pPrevious = SetLibraryFiles(&m_files);
        Fresh();
    }
    void TearDown() override
    {
        SetLibraryFiles(m_pPrevious);
        SetIdentityBlind(nullptr);
        SetJournalWriteFault(nullptr);
        Clear();
        if (!m_strOld.IsEmpty())
            EmptyFolder(m_strOld.Left(m_strOld.GetLength() - 1));
        ComTest::TearDown();
    }

    // A library in new folders, its files as first written, the seam without faults.
    void Fresh()
    {
        Clear();
        m_old.reset(new TempDir);
        m_new.reset(new TempDir);
        m_user.reset(new TempDir);
        m_files = CSeamFiles();
        m_progress.clear();
        Make("US1000001\\US1000001.pdf", "US1000001|PDF");
        Make("US1000001\\US1000001.html", "US1000001|HTML");
        Make("US1000002\\US1000002.pdf", "US1000002|PDF");
        Make("Reports\\Report one.pdf", "%PDF report one");
        SavedReports({"Report one", "Report two", "Report three"});
        ::CreateDirectoryA(User() + "Papers", nullptr);
        Put(User() + "Papers\\notes.doc", "notes.doc|OTHER");
        m_doc = CreateDomDocument();
        ASSERT_EQ(VARIANT_TRUE, m_doc->loadXML(_bstr_t(ProjectText())));
        m_stored = ToAnsi(m_doc->Getxml());
        m_lastStored = Old();
    }
    // Whether a file was kept aside beside itself (".unreadable", ".other-kind" ...).
    static bool KeptAside(const CString& path)
    {
        const CString name = path.Mid(path.ReverseFind('\\') + 1);
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(path + ".*", &found);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        bool bAside = false;
        do
            bAside = bAside || name.CompareNoCase(found.cFileName) != 0;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return bAside;
    }
    // Reports.xml listing the library's saved reports by name.
    static void SavedReports(const std::vector<const char*>& names)
    {
        std::vector<SavedReportEntry> entries;
        for (const char* name : names)
            entries.push_back({name, "", "", "Sunday, December 13, 2026"});
        ASSERT_TRUE(WriteBytes(AppFile("Reports.xml"), FormatReportsXml(entries).GetString()));
    }
    void Clear()
    {
        DeleteFileA(LibraryMoveNotePath());
        DeleteFileA(CMoveJournal::Path());
        DeleteFileA(AppFile("Reports.xml"));
        // Notes and journals kept aside.
        for (const CString& kept : {LibraryMoveNotePath(), CMoveJournal::Path()}) {
            WIN32_FIND_DATAA found;
            HANDLE h = FindFirstFileA(kept + ".*", &found);
            if (h != INVALID_HANDLE_VALUE) {
                do
                    DeleteFileA(GetAppDirectory() + "\\" + found.cFileName);
                while (FindNextFileA(h, &found));
                FindClose(h);
            }
        }
        for (auto* dir : {&m_old, &m_new, &m_user})
            if (*dir)
                MakeWritable((*dir)->Path());
        m_old.reset();
        m_new.reset();
        m_user.reset();
    }

    CString Old() const { return m_strOld.IsEmpty() ? m_old->Path() + "\\" : m_strOld; }
    // The download folder as on a drive that cannot be written (bOn false: as ever): nothing in
    // it can be renamed or removed, and nothing made in it to tell its documents' folders from it.
    void ReadOnlyOld(bool bOn)
    {
        m_files.strReadOnly = bOn ? Old() : CString();
        const CString old = Old().Left(Old().GetLength() - 1);
        SetIdentityBlind(bOn ? IdentityBlind([old](const CString& full) {
            return full.Left(old.GetLength()).CompareNoCase(old) == 0;
        })
                             : IdentityBlind());
    }
    CString New() const { return m_new->Path() + "\\"; }
    CString User() const { return m_strOld.IsEmpty() ? m_user->Path() + "\\" : m_strOld; }

    // The library made afresh in a download folder of the case's own (made anew), the
    // user's imported file in it too (Papers\notes.doc).
    void FreshIn(const CString& folder)
    {
        EmptyFolder(folder);
        ::CreateDirectoryA(folder, nullptr);
        ASSERT_TRUE(FileExists(folder)) << folder.GetString();
        m_strOld = folder + "\\";
        Fresh();
    }
    // Removes what a folder holds; the folder stays (the root of a linked drive keeps its
    // identity).
    static void EmptyFolder(const CString& folder)
    {
        for (const FolderEntry& entry : EntriesIn(folder)) {
            SetFileAttributesA(folder + "\\" + entry.name, FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(folder + "\\" + entry.name))
                RemoveTree(folder + "\\" + entry.name);
        }
    }
    static void RemoveTree(const CString& folder)
    {
        if (::GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES)
            return;
        MakeWritable(folder);
        const std::string from = std::string(folder.GetString()) + '\0';
        SHFILEOPSTRUCTA op{};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
        SHFileOperationA(&op);
    }

    void Put(const CString& path, const std::string& bytes)
    {
        ASSERT_TRUE(WriteBytes(path, bytes)) << path.GetString();
        m_bytes[path] = bytes;
    }
    void Make(const CString& relative, const std::string& bytes)
    {
        const CString path = Old() + relative;
        ::CreateDirectoryA(path.Left(path.ReverseFind('\\')), nullptr);
        Put(path, bytes);
    }
    CString ProjectText()
    {
        const auto item = [](const CString& path, const char* type) {
            return "<CatalogItem Title=\"\" FilePath=\"" + path +
                   "\" DownloadSourceName=\"x\" FileSize=\"1\" FileType=\"" + type + "\"/>";
        };
        return "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders><Folder UID=\"1\" "
               "Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/></Folders><Shorts/><Documents>"
               "<Document Name=\"US1000001\" ParentUID=\"1\" UID=\"DOCUID1\"><XMLCatalog>" +
               item(Old() + "US1000001\\US1000001.pdf", "PDF") + item(Old() + "US1000001\\US1000001.html", "HTML") +
               "</XMLCatalog></Document>"
               "<Document Name=\"notes.doc\" ParentUID=\"1\" UID=\"AOF1\"><XMLCatalog>" +
               item(User() + "Papers\\notes.doc", "OTHER") +
               "</XMLCatalog></Document>"
               "<Document Name=\"US1000002\" ParentUID=\"1\" UID=\"DOCUID2\"><XMLCatalog>" +
               item(Old() + "US1000002\\US1000002.pdf", "PDF") + "</XMLCatalog></Document></Documents></Project>";
    }

    // Runs a move of m_doc; each write of the store keeps the document's text as written.
    LibraryMoveOutcome Move(const CString& target, const CString& stored)
    {
        m_lastStored = stored;
        CLibraryMove move(m_doc, target, stored);
        move.m_fnSave = [this](const std::vector<IXMLDOMNodePtr>& records) {
            EXPECT_FALSE(records.empty());
            if (m_bStoreHeld)
                return false;
            m_stored = ToAnsi(m_doc->Getxml());
            if (++m_nSaves == m_nKillAfterSave)
                throw Killed();
            return true;
        };
        move.m_fnProgress = [this](int nDone, int nTotal) { m_progress.push_back({nDone, nTotal}); };
        return move.Run();
    }
    LibraryMoveOutcome Move() { return Move(m_new->Path(), Old()); }

    // The program started again: the project as last written, and what the start repairs.
    LibraryMoveRepair Restart()
    {
        m_doc = CreateDomDocument();
        EXPECT_EQ(VARIANT_TRUE, m_doc->loadXML(_bstr_t(m_stored)));
        LibraryMoveRepair repair = RepairInterruptedMove(m_doc, m_lastStored);
        if (!repair.records.empty() || repair.bMarkChanged)
            m_stored = ToAnsi(m_doc->Getxml());
        if (repair.bComplete || repair.bUndone)
            RemoveLibraryMoveNote();
        return repair;
    }

    // Every record names a file that holds its own bytes; answers how many lie in the folder.
    int ExpectEveryRecordNamesItsFile(const CString& folder)
    {
        int inFolder = 0;
        for (IXMLDOMNodePtr record : SelectNodes(m_doc, L"/Project/Documents/Document")) {
            bool bAll = true;
            for (IXMLDOMNodePtr item : SelectNodes(record, L"XMLCatalog/CatalogItem")) {
                const CString path = Attr(item, "FilePath");
                const std::string expected = std::string(Attr(record, "Name").GetString()) + "|" +
                                             Attr(item, "FileType").GetString();
                std::string bytes;
                EXPECT_TRUE(ReadBytes(path, bytes) && bytes == expected) << path.GetString() << " holds " << bytes;
                bAll = bAll && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
            }
            inFolder += bAll ? 1 : 0;
        }
        return inFolder;
    }
    static CString Attr(IXMLDOMNodePtr node, const char* name)
    {
        CString value;
        GetXmlAttribute(node, name, value);
        return value;
    }
    CString PathOf(const char* name, const char* type)
    {
        return Attr(m_doc->selectSingleNode(_bstr_t(CString("/Project/Documents/Document[@Name='") + name +
                                                    "']/XMLCatalog/CatalogItem[@FileType='" + type + "']")),
                    "FilePath");
    }
    // The path the record of that UID names (its one file).
    CString PathOf(const char* uid)
    {
        return Attr(m_doc->selectSingleNode(_bstr_t(CString("/Project/Documents/Document[@UID='") + uid +
                                                    "']/XMLCatalog/CatalogItem")),
                    "FilePath");
    }
    // Files left in a folder, for a readable failure ("name" per line, with the folders on the
    // way; with bBytes "name|bytes").
    static std::string Listing(const CString& folder, bool bBytes = false, const CString& prefix = CString())
    {
        std::string out;
        for (const FolderEntry& entry : EntriesIn(folder)) {
            if (entry.bFolder)
                out += Listing(folder + "\\" + entry.name, bBytes, prefix + entry.name + "\\");
            else
                out += std::string(prefix.GetString()) + entry.name.GetString() +
                       (bBytes ? "|" + RawBytes(folder + "\\" + entry.name) : std::string()) + "\n";
        }
        return out;
    }
    // Whether the file lies in the folder under the names the relative path gives, letter for
    // letter, as the folder's listing shows them.
    static bool LiesAs(const CString& folder, const CString& relative)
    {
        const int slash = relative.Find('\\');
        const CString name = slash < 0 ? relative : relative.Left(slash);
        for (const FolderEntry& entry : EntriesIn(folder.Right(1) == "\\" ? folder.Left(folder.GetLength() - 1) : folder))
            if (entry.name == name)
                return slash < 0 ? !entry.bFolder : LiesAs(folder + (folder.Right(1) == "\\" ? "" : "\\") + name,
                                                           relative.Mid(slash + 1));
        return false;
    }
    // Whether a folder holds no file and no folder.
    static bool HoldsNothing(const CString& folder)
    {
        return EntriesIn(folder).empty();
    }
    static void MakeWritable(const CString& folder)
    {
        for (const FolderEntry& entry : EntriesIn(folder)) {
            if (entry.bFolder)
                MakeWritable(folder + "\\" + entry.name);
            else
                SetFileAttributesA(folder + "\\" + entry.name, FILE_ATTRIBUTE_NORMAL);
        }
    }

    std::unique_ptr<TempDir> m_old, m_new, m_user;
    CString m_strOld; // the download folder of a case of its own (FreshIn), in place of m_old
    CSeamFiles m_files;
    CLibraryFiles* m_pPrevious = nullptr;
    IXMLDOMDocument2Ptr m_doc;
    CString m_stored; // Project.cfg as last written
    CString m_lastStored; // the download folder as stored at the last move
    int m_nSaves = 0;
    int m_nKillAfterSave = 0; // the program is killed once the store kept its write of that count
    bool m_bStoreHeld = false; // the store's writes fail, as with Project.cfg held open elsewhere
    std::vector<std::pair<int, int>> m_progress;
    std::map<CString, std::string> m_bytes;
};

} // namespace

TEST_F(LibraryMoveTest, EveryFileAndTheReportsGoWithinAVolumeAndAcrossVolumes)
{
    for (bool bAcross : {false, true}) {
        SCOPED_TRACE(bAcross ? "across volumes" : "within a volume");
        if (bAcross) {
            Fresh();
            m_files.bAcrossVolumes = true;
            // A read-only file is moved and stays read-only.
            SetFileAttributesA(Old() + "US1000002\\US1000002.pdf", FILE_ATTRIBUTE_READONLY);
        }
        const LibraryMoveOutcome outcome = Move();
        EXPECT_TRUE(outcome.bComplete);
        EXPECT_EQ(LibraryMoveStop::None, outcome.stop);
        EXPECT_EQ(3, outcome.nDocuments);
        EXPECT_EQ(3, outcome.nInFolder);
        EXPECT_EQ(3, outcome.nMoved);
        EXPECT_EQ(New() + "US1000001\\US1000001.html", PathOf("US1000001", "HTML"));
        EXPECT_EQ(New() + "Papers\\notes.doc", PathOf("notes.doc", "OTHER"));
        EXPECT_EQ("%PDF report one", RawBytes(New() + "Reports\\Report one.pdf"));
        EXPECT_EQ("", Listing(m_old->Path())) << "emptied folders go; the Reports folder stays empty";
        EXPECT_TRUE(FileExists(Old() + "Reports"));
        EXPECT_FALSE(FileExists(User() + "Papers"));
        EXPECT_EQ("Papers\\notes.doc\nReports\\Report one.pdf\nUS1000001\\US1000001.html\n"
                  "US1000001\\US1000001.pdf\nUS1000002\\US1000002.pdf\n",
                  Listing(m_new->Path()));
        if (bAcross) {
            EXPECT_TRUE(GetFileAttributesA(New() + "US1000002\\US1000002.pdf") & FILE_ATTRIBUTE_READONLY);
        }
        EXPECT_FALSE(FileExists(LibraryMoveNotePath())) << "a complete move leaves no note";
        ASSERT_FALSE(m_progress.empty());
        EXPECT_EQ(std::make_pair(3, 3), m_progress.back());
        EXPECT_EQ(0, m_progress.front().first);
        // What was written is what a restart finds.
        EXPECT_TRUE(Restart().strTarget.IsEmpty());
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
        // A move into the folder the library lies in moves nothing and is complete.
        const LibraryMoveOutcome again = Move(m_new->Path(), New());
        EXPECT_TRUE(again.bComplete);
        EXPECT_EQ(0, again.nMoved);
        EXPECT_EQ("%PDF report one", RawBytes(New() + "Reports\\Report one.pdf"));
    }
}

// Each stop: what the user reads, what stays, and Move again once the cause is gone.
TEST_F(LibraryMoveTest, AMoveThatStopsNamesTheDocumentAndWhyAndMoveAgainMovesTheRest)
{
    struct Case
    {
        const char* name;
        std::function<void(LibraryMoveTest&)> cause;
        std::function<void(LibraryMoveTest&)> remove;
        LibraryMoveStop stop;
        const char* what;
        const char* because; // after "<what> was not moved: "; {old} and {new} stand for the folders
        int nInFolder;
    };
    std::unique_ptr<LockedFile> locked;
    const Case cases[] = {
        {"a file of the same name already there",
         [](LibraryMoveTest& t) {
             ::CreateDirectoryA(t.New() + "US1000002", nullptr);
             ASSERT_TRUE(WriteBytes(t.New() + "US1000002\\US1000002.pdf", "theirs"));
         },
         [](LibraryMoveTest& t) { DeleteFileA(t.New() + "US1000002\\US1000002.pdf"); },
         LibraryMoveStop::AlreadyThere, "US1000002",
         "a file of the same name is already in the new folder:\r\n{new}US1000002\\US1000002.pdf", 2},
        {"a file held open",
         [&](LibraryMoveTest& t) { locked.reset(new LockedFile(t.Old() + "US1000002\\US1000002.pdf")); },
         [&](LibraryMoveTest&) { locked.reset(); },
         LibraryMoveStop::Held, "US1000002",
         "its file\r\n{old}US1000002\\US1000002.pdf\r\nis open in another program.", 2},
        {"a file held open, across volumes",
         [&](LibraryMoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             locked.reset(new LockedFile(t.Old() + "US1000002\\US1000002.pdf"));
         },
         [&](LibraryMoveTest&) { locked.reset(); },
         LibraryMoveStop::Held, "US1000002",
         "its file\r\n{old}US1000002\\US1000002.pdf\r\nis open in another program.", 2},
        {"a file missing",
         [](LibraryMoveTest& t) { MoveFileA(t.Old() + "US1000002\\US1000002.pdf", t.Old() + "kept.pdf"); },
         [](LibraryMoveTest& t) { MoveFileA(t.Old() + "kept.pdf", t.Old() + "US1000002\\US1000002.pdf"); },
         LibraryMoveStop::Missing, "US1000002", "its file\r\n{old}US1000002\\US1000002.pdf\r\nis missing.", 2},
        // The system's "not found" for the new place is no missing file: the file is there.
        {"a new place the system answers as not found",
         [](LibraryMoveTest& t) { t.m_files.strNotFoundInto = t.New() + "US1000002"; },
         [](LibraryMoveTest& t) { t.m_files.strNotFoundInto.Empty(); },
         LibraryMoveStop::Failed, "US1000002",
         "its file\r\n{old}US1000002\\US1000002.pdf\r\ncould not be moved to\r\n{new}US1000002\\US1000002.pdf\r\n"
         "(File not found.)",
         2},
        {"the disk full across volumes",
         [](LibraryMoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             t.m_files.nRoom = 15 + 13 + 14 + 15 + 5; // the report, US1000001's two files, notes.doc, 5 bytes
         },
         [](LibraryMoveTest& t) { t.m_files.nRoom = ~0ULL; },
         LibraryMoveStop::DiskFull, "US1000002", "the disk of {new} is full.", 2},
        {"the disk full in a copy that says it is whole",
         [](LibraryMoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             t.m_files.bShortWriteSaysWhole = true;
             t.m_files.nRoom = 15 + 13 + 14 + 15 + 5;
         },
         [](LibraryMoveTest& t) { t.m_files.nRoom = ~0ULL; },
         LibraryMoveStop::Incomplete, "US1000002",
         "its copy\r\n{new}US1000002\\US1000002.pdf\r\ncame out shorter than the file and was taken away again.", 2},
        {"the disk full at the saved report",
         [](LibraryMoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             t.m_files.nRoom = 9;
         },
         [](LibraryMoveTest& t) { t.m_files.nRoom = ~0ULL; },
         LibraryMoveStop::DiskFull, "The saved report \"Report one.pdf\"", "the disk of {new} is full.", 0},
        {"a download folder that cannot be written, at its saved report",
         [](LibraryMoveTest& t) { t.ReadOnlyOld(true); }, [](LibraryMoveTest& t) { t.ReadOnlyOld(false); },
         LibraryMoveStop::Failed, "The saved report \"Report one.pdf\"",
         "its file\r\n{old}Reports\\Report one.pdf\r\ncould not be moved to\r\n{new}Reports\\Report one.pdf\r\n"
         "(Access denied.)",
         0},
        // Its documents' folders cannot be told apart from it: the move cannot know them for
        // folders of their own, nor for the download folder, whose files it would leave in place.
        {"a download folder that cannot be written, without saved reports",
         [](LibraryMoveTest& t) {
             t.ReadOnlyOld(true);
             ASSERT_TRUE(MoveFileA(t.Old() + "Reports\\Report one.pdf", t.User() + "report aside.pdf"));
         },
         [](LibraryMoveTest& t) {
             t.ReadOnlyOld(false);
             ASSERT_TRUE(MoveFileA(t.User() + "report aside.pdf", t.Old() + "Reports\\Report one.pdf"));
         },
         LibraryMoveStop::NotJudged, "US1000001",
         "Zentrova could not tell whether its folder\r\n{old}US1000001\r\nis a folder of its own or the download "
         "folder\r\n{old}\r\nreached by another name: nothing could be written into either to tell them apart, as "
         "on a drive or share that cannot be written. Nothing of it was moved or removed, and its record names its "
         "files where they lie.",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.cause(*this);
        const std::string reportBefore = RawBytes(Old() + "Reports\\Report one.pdf");
        const LibraryMoveOutcome stopped = Move();
        EXPECT_FALSE(stopped.bComplete);
        EXPECT_EQ(c.stop, stopped.stop);
        CString because = c.because;
        because.Replace("{old}", Old());
        because.Replace("{new}", New());
        CString counts;
        counts.Format("\r\n\r\n%d of 3 documents are in %s now; %d stay where they were.\r\nOnce the cause is removed, "
                      "Move again moves the rest.",
                      c.nInFolder, New().GetString(), 3 - c.nInFolder);
        EXPECT_EQ(CString(c.what) + " was not moved: " + because + counts, LibraryMoveStopText(stopped));
        EXPECT_EQ(c.nInFolder, stopped.nInFolder);
        // Nothing of the file that did not move lies in the new folder; the store names every
        // file where it is, after a restart too.
        EXPECT_FALSE(FileExists(New() + "US1000002\\US1000002.pdf.~moving"));
        if (c.stop != LibraryMoveStop::AlreadyThere) {
            EXPECT_FALSE(FileExists(New() + "US1000002\\US1000002.pdf"));
        }
        EXPECT_FALSE(FileExists(New() + "Reports\\Report one.pdf.~moving"));
        EXPECT_EQ(c.nInFolder ? "%PDF report one" : "", RawBytes(New() + "Reports\\Report one.pdf"));
        EXPECT_EQ(c.nInFolder ? "" : reportBefore, RawBytes(Old() + "Reports\\Report one.pdf"));
        EXPECT_EQ(c.nInFolder == 0, HoldsNothing(m_new->Path())) << "no folder the move made is left empty";
        // The move is noted as under way once something moved; one that moved nothing leaves
        // nothing of itself.
        EXPECT_EQ(c.nInFolder > 0, FileExists(LibraryMoveNotePath()));
        EXPECT_EQ(c.nInFolder > 0, FileExists(CMoveJournal::Path()));
        EXPECT_EQ(c.nInFolder == 0, stopped.bMovedNothing);
        c.remove(*this);
        const LibraryMoveRepair repair = Restart();
        EXPECT_TRUE(repair.records.empty()) << "every moved record was written";
        EXPECT_EQ(c.nInFolder, ExpectEveryRecordNamesItsFile(New()));

        // Move again, once the cause is gone, with the new folder stored as the download
        // folder (OK pressed after the stop): everything goes, the report too.
        const LibraryMoveOutcome again = Move(m_new->Path(), New());
        EXPECT_TRUE(again.bComplete) << LibraryMoveStopText(again).GetString();
        EXPECT_EQ(3 - c.nInFolder, again.nMoved);
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
        EXPECT_EQ("%PDF report one", RawBytes(New() + "Reports\\Report one.pdf"));
        EXPECT_FALSE(FileExists(Old() + "Reports\\Report one.pdf"));
        EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
    }
}

// A move that stopped at its first document, whatever stopped it, moved nothing: the saved
// reports it had moved before are back in the download folder's Reports with their bytes, where
// Reports.xml names them, no folder it made is left, and no mark, note or journal of it stays
// (nor anything the start tells). A saved report that cannot go back (its old folder cannot be
// written) stays whole in the new folder and the user reads where it lies; the move then counts
// as one that moved part, its journal kept, and Move again finishes it.
TEST_F(LibraryMoveTest, AMoveStoppedAtItsFirstDocumentPutsTheSavedReportsItMovedBack)
{
    const std::map<CString, std::string> reports = {{"Report one.pdf", "%PDF report one"},
                                                    {"Report two.pdf", "%PDF report two"},
                                                    {"Report three.pdf", "%PDF report three"}};
    std::unique_ptr<LockedFile> held;
    const auto holdFirst = [&](LibraryMoveTest& t) { held.reset(new LockedFile(t.Old() + "US1000001\\US1000001.pdf")); };
    const struct Case
    {
        const char* name;
        std::function<void(LibraryMoveTest&)> cause;
        LibraryMoveStop stop;
        const char* told; // how the words of the stop begin
        bool bBack;       // the saved reports can go back
    } cases[] = {
        {"a full disk once the saved reports are copied",
         [](LibraryMoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             t.m_files.strRoomIn = t.New();
             t.m_files.nRoom = 15 + 15 + 17 + 5; // the saved reports and 5 bytes
         },
         LibraryMoveStop::DiskFull, "US1000001 was not moved: the disk of ", true},
        {"its file held open", holdFirst, LibraryMoveStop::Held, "US1000001 was not moved: its file", true},
        {"no memory once the saved reports moved",
         [](LibraryMoveTest& t) {
             t.m_files.nErrorAfterRename = 3;
             t.m_files.error = [] { throw std::bad_alloc(); };
         },
         LibraryMoveStop::Error, "The move stopped at an error in Zentrova (out of memory).", true},
        // The last report's copy is named and its old file still there.
        {"a failing COM call as the last saved report's copy is named, across volumes",
         [](LibraryMoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             t.m_files.nErrorAfterRename = 3;
             t.m_files.error = [] { throw _com_error(E_ACCESSDENIED); };
         },
         LibraryMoveStop::Error, "The move stopped at an error in Zentrova (Access denied).", true},
        {"its file held open, and the download folder's Reports cannot be written",
         [&](LibraryMoveTest& t) {
             holdFirst(t);
             t.m_files.strDeniedInto = t.Old() + "Reports\\";
         },
         LibraryMoveStop::Held, "US1000001 was not moved: its file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (const auto& report : reports)
            Put(Old() + "Reports\\" + report.first, report.second);
        const std::string savedReports = RawBytes(AppFile("Reports.xml"));
        c.cause(*this);
        const LibraryMoveOutcome outcome = Move();
        held.reset();
        m_files = CSeamFiles();
        const CString told = LibraryMoveStopText(outcome);
        EXPECT_EQ(c.stop, outcome.stop);
        EXPECT_EQ(0, told.Find(c.told)) << told.GetString();
        EXPECT_NE(-1, told.Find("0 of 3 documents are in " + New() + " now; 3 stay where they were.")) << told.GetString();
        EXPECT_EQ(c.bBack, outcome.bMovedNothing);
        EXPECT_EQ(savedReports, RawBytes(AppFile("Reports.xml")));
        const CString kept = c.bBack ? Old() : New();
        for (const auto& report : reports) {
            EXPECT_EQ(report.second, RawBytes(kept + "Reports\\" + report.first)) << report.first.GetString();
            EXPECT_FALSE(FileExists((c.bBack ? New() : Old()) + "Reports\\" + report.first)) << report.first.GetString();
        }
        LibraryMoveMark mark;
        EXPECT_EQ(!c.bBack, ReadLibraryMoveMark(m_doc, mark));
        EXPECT_EQ(!c.bBack, FileExists(LibraryMoveNotePath()));
        EXPECT_EQ(!c.bBack, FileExists(CMoveJournal::Path()));
        if (c.bBack) {
            EXPECT_NE(-1, told.Find("saved reports it had moved are back in\r\n" + Old() + "Reports\\")) << told.GetString();
            EXPECT_TRUE(HoldsNothing(m_new->Path())) << Listing(m_new->Path());
        } else {
            CString lie = "Saved reports it had moved could not be put back into\r\n" + Old() +
                          "Reports\\\r\n(Access denied.)\r\nThey lie in";
            for (const auto& report : reports)
                EXPECT_NE(-1, told.Find("\r\n" + New() + "Reports\\" + report.first)) << told.GetString();
            EXPECT_NE(-1, told.Find(lie)) << told.GetString();
            EXPECT_EQ("Reports\\Report one.pdf\nReports\\Report three.pdf\nReports\\Report two.pdf\n",
                      Listing(m_new->Path()));
        }
        const LibraryMoveRepair repair = Restart();
        EXPECT_EQ("", InterruptedMoveText(repair)) << "the start tells nothing";
        EXPECT_EQ(0, ExpectEveryRecordNamesItsFile(New()));
        if (!c.bBack) {
            EXPECT_TRUE(Move().bComplete) << "Move again once the file is let go";
            EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
            for (const auto& report : reports)
                EXPECT_EQ(report.second, RawBytes(New() + "Reports\\" + report.first)) << report.first.GetString();
        }
    }
    // An error before the move began (which the Preferences dialog's guard meets): it moved
    // nothing, unless the library shows a move of it under way from an earlier run.
    Fresh();
    EXPECT_TRUE(LibraryMoveErrorOutcome(New(), std::bad_alloc(), m_doc).bMovedNothing);
    LibraryMoveMark earlier;
    earlier.strId = "earlier";
    earlier.strTarget = New();
    WriteLibraryMoveMark(m_doc, earlier);
    EXPECT_FALSE(LibraryMoveErrorOutcome(New(), std::bad_alloc(), m_doc).bMovedNothing);
    EXPECT_FALSE(LibraryMoveErrorOutcome(New(), std::bad_alloc()).bMovedNothing) << "without the library: not known";
}

// A move stopped at its first document puts back the saved reports it had moved; the program
// killed at each point of that put-back. The start finishes it: every report lies whole in the
// download folder's Reports, no copy of the move is left in either folder, Reports.xml names them
// where they lie, the move's mark, note and journal go, and the user reads once what became of the
// move. Killed before the put-back was noted, once every saved report had gone (after the stop at
// the first document, or while that document was copied, its copy cut short or not begun), the
// start puts the reports back as the put-back would have, takes the copy away and says so once.
// Killed right after the move began or once the library no longer showed the move, the start
// says nothing, and nothing of the reports is lost. A report
// that cannot go back at the start stays in the new folder and is named; Move again finishes the
// move then.
TEST_F(LibraryMoveTest, APutBackOfTheSavedReportsEndedAnywhereIsFinishedAtTheNextStart)
{
    const std::map<CString, std::string> reports = {{"Report one.pdf", "%PDF report one"},
                                                    {"Report two.pdf", "%PDF report two"},
                                                    {"Report three.pdf", "%PDF report three"}};
    std::unique_ptr<LockedFile> held;
    // A new folder on another drive, whose disk is full once the saved reports are on it.
    const auto fullDisk = [](LibraryMoveTest& t) {
        t.m_files.bAcrossVolumes = true;
        t.m_files.strRoomIn = t.New();
        t.m_files.nRoom = 15 + 15 + 17 + 5;
    };
    const auto heldWithin = [&](LibraryMoveTest& t) { held.reset(new LockedFile(t.Old() + "US1000001\\US1000001.pdf")); };
    enum Told { PutBack, Before, Nothing };
    // Killed as the plan of the put-back is to be written, after the stop at the first document.
    const auto beforePlan = [](LibraryMoveTest&) {
        SetJournalWriteFault([](const CString& lines) -> DWORD {
            if (lines.Left(2) == "P\t")
                throw Killed();
            return 0;
        });
    };
    // Across volumes each saved report went with a rename asked (answered "another drive"), a
    // write, a rename of its copy and a removal, the first document's file with a rename asked and
    // a write that did not fit; each goes back the same way, after the mark was the first write
    // of the store.
    const struct Point
    {
        const char* what;
        std::function<void(LibraryMoveTest&)> cause;
        std::function<void(LibraryMoveTest&)> kill;
        Told told;
        bool bPartial; // a copy cut short lies under its temporary name in the download folder's Reports
        // a copy of the first document cut short lies under its temporary name in the new folder
        bool bDocumentCopy = false;
    } points[] = {
        {"right after the move began, before any report moved", fullDisk,
         [](LibraryMoveTest& t) { t.m_nKillAfterSave = t.m_nSaves + 1; }, Nothing, false},
        {"once the put-back was noted, before the first report went back", fullDisk,
         [](LibraryMoveTest& t) { t.m_files.nKillAtRenameCall = 8; }, PutBack, false},
        {"in the middle of copying the first report back", fullDisk,
         [](LibraryMoveTest& t) { t.m_files.nKillInWrite = 5; }, PutBack, true},
        {"the first report's copy named at home, the one on the new drive still there", fullDisk,
         [](LibraryMoveTest& t) { t.m_files.nKillAfterRename = 4; }, PutBack, false},
        {"between the first and the second report", fullDisk,
         [](LibraryMoveTest& t) { t.m_files.nKillAfterRemove = 4; }, PutBack, false},
        {"in the middle of copying the second report back", fullDisk,
         [](LibraryMoveTest& t) { t.m_files.nKillInWrite = 6; }, PutBack, true},
        {"once the last report went back, before the mark went", fullDisk,
         [](LibraryMoveTest& t) { t.m_files.nKillAfterRemove = 6; }, PutBack, false},
        {"once the library was written without the mark, before the note and journal went", fullDisk,
         [](LibraryMoveTest& t) { t.m_nKillAfterSave = t.m_nSaves + 2; }, Nothing, false},
        // Within a volume each goes by a rename: three there, the held file's refused, and back.
        {"within a volume, between the first and the second report", heldWithin,
         [](LibraryMoveTest& t) { t.m_files.nKillAfterRename = 5; }, PutBack, false},
        // Before the put-back began: the start puts the reports back as it would have.
        {"after the stop at the first document, before the put-back was noted", fullDisk, beforePlan, Before, false},
        {"within a volume, after the stop at the held first document, before the put-back was noted", heldWithin,
         beforePlan, Before, false},
        {"in the middle of copying the first document, the reports moved", fullDisk,
         [](LibraryMoveTest& t) { t.m_files.nKillInWrite = 4; }, Before, false, true},
        {"once the first document's copy was made, before a byte of it was written", fullDisk,
         [](LibraryMoveTest& t) { t.m_files.nKillAtWrite = 4; }, Before, false, true},
        {"once the first document's copy was made, on a disk with room",
         [](LibraryMoveTest& t) { t.m_files.bAcrossVolumes = true; },
         [](LibraryMoveTest& t) { t.m_files.nKillAtWrite = 4; }, Before, false, true},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(point.what);
        Fresh();
        for (const auto& report : reports)
            Put(Old() + "Reports\\" + report.first, report.second);
        const std::string savedReports = RawBytes(AppFile("Reports.xml"));
        point.cause(*this);
        point.kill(*this);
        EXPECT_THROW(Move(), Killed);
        SetJournalWriteFault(nullptr);
        held.reset();
        m_files = CSeamFiles();
        m_nKillAfterSave = 0;
        EXPECT_EQ(point.bPartial, Listing(Old() + "Reports").find(".~moving") != std::string::npos)
            << Listing(Old() + "Reports");
        EXPECT_EQ(point.bDocumentCopy, Listing(m_new->Path()).find("US1000001.pdf.~moving") != std::string::npos)
            << Listing(m_new->Path());

        const LibraryMoveRepair repair = Restart();
        if (point.told != Nothing) {
            EXPECT_TRUE(repair.bUndone);
            const CString began = point.told == PutBack
                                      ? "Zentrova was ended while it put back the saved reports of a move of your "
                                        "documents into\r\n" + New() + "\r\nthat had moved no document."
                                      : "Zentrova was ended while it moved your documents into\r\n" + New() +
                                            "\r\nbefore it had moved any document.";
            EXPECT_EQ(began + " The move is ended, and your documents stay where they were.\r\n\r\nThe 3 saved "
                              "reports it had moved are back in\r\n" + Old() +
                          "Reports\\\r\n\r\nDocument Path in Preferences shows the download folder in use:\r\n" + Old(),
                      InterruptedMoveText(repair));
        } else {
            EXPECT_EQ("", InterruptedMoveText(repair)) << "nothing to tell";
        }
        for (const auto& report : reports) {
            EXPECT_EQ(report.second, RawBytes(Old() + "Reports\\" + report.first)) << report.first.GetString();
            EXPECT_FALSE(FileExists(New() + "Reports\\" + report.first)) << report.first.GetString();
        }
        EXPECT_EQ(savedReports, RawBytes(AppFile("Reports.xml")));
        const std::string left = Listing(m_old->Path()) + Listing(m_new->Path());
        EXPECT_EQ(std::string::npos, left.find(".~moving")) << left;
        EXPECT_EQ("", Listing(m_new->Path())) << "no file of the move in the new folder";
        EXPECT_EQ(0, ExpectEveryRecordNamesItsFile(New()));
        LibraryMoveMark mark;
        const bool bMoveLeft = ReadLibraryMoveMark(m_doc, mark);
        if (point.told != Nothing) {
            EXPECT_FALSE(ReadLibraryMoveMark(m_doc, mark)) << "the library shows no move under way";
            EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
            EXPECT_FALSE(FileExists(CMoveJournal::Path()));
        }
        EXPECT_EQ("", InterruptedMoveText(Restart())) << "told once";
        // A move the start left under way (the program ended right after it began) goes on where
        // it was typed, as ever.
        if (bMoveLeft) {
            EXPECT_TRUE(Move().bComplete);
            EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
        }
    }

    // Two saved reports cannot go back at the start (the download folder's Reports takes no new
    // file): they stay whole in the new folder and are named, once; the move counts as one that
    // moved part, and Move again takes the reports and the documents there.
    Fresh();
    for (const auto& report : reports)
        Put(Old() + "Reports\\" + report.first, report.second);
    fullDisk(*this);
    m_files.nKillAfterRemove = 4;
    EXPECT_THROW(Move(), Killed);
    m_files = CSeamFiles();
    m_files.strDeniedInto = Old() + "Reports\\";
    const LibraryMoveRepair repair = Restart();
    EXPECT_FALSE(repair.bUndone);
    ASSERT_EQ(2u, repair.putBack.reportsNotBack.size());
    CString told = "Zentrova was ended while it put back the saved reports of a move of your documents into\r\n" +
                   New() + "\r\nthat had moved no document.\r\n\r\nThe saved report it had moved is back in\r\n" + Old() +
                   "Reports\\\r\n\r\nSaved reports it had moved could not be put back into\r\n" + Old() +
                   "Reports\\\r\n(Access denied.)\r\nThey lie in";
    for (const CString& path : repair.putBack.reportsNotBack) {
        told += "\r\n" + path;
        EXPECT_EQ(New() + "Reports\\", path.Left(path.ReverseFind('\\') + 1));
        EXPECT_EQ(reports.at(path.Mid(path.ReverseFind('\\') + 1)), RawBytes(path));
    }
    told += "\r\n\r\nYour documents stay where they were. Move in Preferences into that folder takes them there, with "
            "the saved reports.";
    EXPECT_EQ(told, InterruptedMoveText(repair));
    EXPECT_EQ(std::string::npos, (Listing(m_old->Path()) + Listing(m_new->Path())).find(".~moving"));
    LibraryMoveMark mark;
    EXPECT_TRUE(ReadLibraryMoveMark(m_doc, mark));
    EXPECT_TRUE(FileExists(LibraryMoveNotePath()));
    EXPECT_TRUE(FileExists(CMoveJournal::Path()));
    m_files = CSeamFiles();
    EXPECT_EQ("", InterruptedMoveText(Restart())) << "told once";
    EXPECT_TRUE(Move().bComplete);
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
    for (const auto& report : reports)
        EXPECT_EQ(report.second, RawBytes(New() + "Reports\\" + report.first)) << report.first.GetString();

    // The journal cannot be written when the put-back is to begin (its disk full): no report goes
    // back, since nothing would finish that after the program's end. They stay whole in the new
    // folder and are named with why; the move counts as one that moved part.
    Fresh();
    for (const auto& report : reports)
        Put(Old() + "Reports\\" + report.first, report.second);
    fullDisk(*this);
    SetJournalWriteFault([](const CString& lines) { return lines.Left(2) == "P\t" ? ERROR_DISK_FULL : 0; });
    const LibraryMoveOutcome outcome = Move();
    SetJournalWriteFault(nullptr);
    m_files = CSeamFiles();
    EXPECT_EQ(LibraryMoveStop::DiskFull, outcome.stop);
    EXPECT_FALSE(outcome.bMovedNothing);
    ASSERT_EQ(3u, outcome.reportsNotBack.size());
    const CString stopped = LibraryMoveStopText(outcome);
    EXPECT_NE(-1, stopped.Find("\r\n\r\nSaved reports it had moved could not be put back into\r\n" + Old() +
                               "Reports\\\r\nbecause Zentrova could not write\r\n" + CMoveJournal::Path() +
                               "\r\n(" + SystemErrorText(ERROR_DISK_FULL) + ")\r\nThey lie in"))
        << stopped.GetString();
    for (const CString& path : outcome.reportsNotBack) {
        EXPECT_NE(-1, stopped.Find("\r\n" + path)) << stopped.GetString();
        EXPECT_EQ(reports.at(path.Mid(path.ReverseFind('\\') + 1)), RawBytes(path)) << path.GetString();
    }
    EXPECT_TRUE(ReadLibraryMoveMark(m_doc, mark));
    EXPECT_EQ("", InterruptedMoveText(Restart())) << "told when it stopped";
    EXPECT_TRUE(Move().bComplete);
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
    for (const auto& report : reports)
        EXPECT_EQ(report.second, RawBytes(New() + "Reports\\" + report.first)) << report.first.GetString();

    // Neither the put-back nor the stop could be noted (the journal's disk full), and OK kept the
    // new folder as the Document Path: the start leaves the reports there, where it says, and
    // tells nothing more.
    Fresh();
    for (const auto& report : reports)
        Put(Old() + "Reports\\" + report.first, report.second);
    fullDisk(*this);
    SetJournalWriteFault([](const CString& lines) -> DWORD {
        return lines.Left(2) == "P\t" || lines == "S" ? ERROR_DISK_FULL : 0;
    });
    EXPECT_EQ(3u, Move().reportsNotBack.size());
    SetJournalWriteFault(nullptr);
    m_files = CSeamFiles();
    m_lastStored = New();
    EXPECT_EQ("", InterruptedMoveText(Restart()));
    for (const auto& report : reports)
        EXPECT_EQ(report.second, RawBytes(New() + "Reports\\" + report.first)) << report.first.GetString();
    EXPECT_TRUE(ReadLibraryMoveMark(m_doc, mark));
    EXPECT_TRUE(Move(m_new->Path(), New()).bComplete);
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
}

TEST_F(LibraryMoveTest, AFileOfTheSameBytesAlreadyThereIsTakenAsMoved)
{
    // A copy of a move cut short between naming the copy and removing the old file.
    ::CreateDirectoryA(New() + "US1000002", nullptr);
    ASSERT_TRUE(WriteBytes(New() + "US1000002\\US1000002.pdf", "US1000002|PDF"));
    const LibraryMoveOutcome outcome = Move();
    EXPECT_TRUE(outcome.bComplete);
    EXPECT_FALSE(FileExists(Old() + "US1000002\\US1000002.pdf"));
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
}

// A record of a downloaded document can name any path (a damaged Project.cfg, an older
// project taken over): its files outside its own folder stay where they are, named to the
// user, while its own file and the user's imported file move as ever.
TEST_F(LibraryMoveTest, FilesARecordNamesOutsideItsOwnFolderStayWhereTheyAre)
{
    Put(User() + "keep1.txt", "the user's own");
    ::CreateDirectoryA(User() + "US1000003", nullptr);
    Put(User() + "US1000003\\US1000003.pdf", "US1000003|PDF");
    const CString userName = m_user->Path().Mid(m_user->Path().ReverseFind('\\') + 1);
    const CString viaDots = Old() + "US1000001\\..\\..\\" + userName + "\\keep1.txt";
    const auto item = [](const CString& path) { return "<CatalogItem FilePath=\"" + path + "\" FileType=\"PDF\"/>"; };
    CString text = ProjectText();
    text.Replace("</Documents>", "<Document Name=\"US1000003\" ParentUID=\"1\" UID=\"DOCUID3\"><XMLCatalog>" +
                                     item(User() + "US1000003\\US1000003.pdf") + item(User() + "keep1.txt") +
                                     item(viaDots) + "</XMLCatalog></Document></Documents>");
    ASSERT_EQ(VARIANT_TRUE, m_doc->loadXML(_bstr_t(text)));

    const LibraryMoveOutcome outcome = Move();
    EXPECT_TRUE(outcome.bComplete) << "what stays outside keeps no move from being whole";
    EXPECT_EQ((std::vector<CString>{User() + "keep1.txt", viaDots}), outcome.leftInPlace);
    EXPECT_EQ("the user's own", RawBytes(User() + "keep1.txt"));
    EXPECT_FALSE(FileExists(New() + userName + "\\keep1.txt"));
    // Its own folder moves, wherever it lay.
    EXPECT_EQ("US1000003|PDF", RawBytes(New() + "US1000003\\US1000003.pdf"));
    const std::vector<IXMLDOMNodePtr> items =
        SelectNodes(m_doc, L"/Project/Documents/Document[@Name='US1000003']/XMLCatalog/CatalogItem");
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(New() + "US1000003\\US1000003.pdf", Attr(items[0], "FilePath"));
    EXPECT_EQ(User() + "keep1.txt", Attr(items[1], "FilePath"));
    EXPECT_EQ(viaDots, Attr(items[2], "FilePath"));
    EXPECT_EQ(New() + "Papers\\notes.doc", PathOf("notes.doc", "OTHER")) << "the imported file moves";
    EXPECT_EQ(CString("These files lie outside the folders of their documents and were left where they are:\n\n") +
                  User() + "keep1.txt\n" + viaDots + "\n",
              LeftInPlaceText(outcome.leftInPlace));
}

// The program killed after each step of a move: after every rename (a file moved, its record
// not yet written), every removal of an old file after its copy across volumes, and in the
// middle of a copy. The restart puts every record right that a finished move would have, and
// Move again finishes the move.
TEST_F(LibraryMoveTest, AMoveKilledAnywhereLeavesNoRecordPointingNowhere)
{
    struct Point
    {
        bool bAcross;
        int CSeamFiles::*counter;
        int n;
    };
    std::vector<Point> points;
    for (int n = 1; n <= 5; ++n)
        points.push_back({false, &CSeamFiles::nKillAfterRename, n});
    for (int n = 1; n <= 5; ++n) {
        points.push_back({true, &CSeamFiles::nKillAfterRemove, n});
        points.push_back({true, &CSeamFiles::nKillAfterRename, n});
    }
    points.push_back({true, &CSeamFiles::nKillAfterWrite, 3});
    int nRepaired = 0;
    for (const Point& point : points) {
        SCOPED_TRACE(std::string(point.bAcross ? "across volumes, " : "") +
                     (point.counter == &CSeamFiles::nKillAfterRename
                          ? "killed after rename "
                          : point.counter == &CSeamFiles::nKillAfterRemove ? "killed after removal "
                                                                           : "killed after write ") +
                     std::to_string(point.n));
        Fresh();
        m_files.bAcrossVolumes = point.bAcross;
        m_files.*point.counter = point.n;
        bool bKilled = false;
        try {
            Move();
        } catch (const Killed&) {
            bKilled = true;
        }
        ASSERT_TRUE(bKilled);
        m_files = CSeamFiles();
        const LibraryMoveRepair repair = Restart();
        EXPECT_EQ(New(), repair.strTarget);
        nRepaired += static_cast<int>(repair.records.size());
        if (!repair.records.empty()) {
            EXPECT_NE(-1, InterruptedMoveText(repair).Find("Zentrova was ended while it moved your documents into"));
        }
        ExpectEveryRecordNamesItsFile(New());
        EXPECT_EQ(std::string::npos, Listing(m_new->Path()).find(".~moving")) << Listing(m_new->Path());
        const LibraryMoveOutcome again = Move(m_new->Path(), point.n % 2 ? Old() : New());
        EXPECT_TRUE(again.bComplete) << LibraryMoveStopText(again).GetString();
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
        EXPECT_EQ("%PDF report one", RawBytes(New() + "Reports\\Report one.pdf"));
    }
    EXPECT_GT(nRepaired, 0) << "some kills left records that only the restart put right";
}

TEST_F(LibraryMoveTest, TheStartTellsOnceWhatItPutRight)
{
    // A move noted, its first document's files moved, nothing written.
    m_files.nKillAfterRename = 3;
    EXPECT_THROW(Move(), Killed);
    m_files = CSeamFiles();
    const LibraryMoveRepair repair = Restart();
    ASSERT_EQ(1u, repair.names.size());
    EXPECT_EQ("US1000001", repair.names[0]);
    EXPECT_FALSE(repair.bComplete);
    EXPECT_EQ("Zentrova was ended while it moved your documents into\r\n" + New() +
                  "\r\n\r\nThe files of these documents were found there, and their records now name them there: "
                  "US1000001.\r\n\r\n1 of 3 documents are in " + New() +
                  " now; 2 stay where they were.\r\nMove in Preferences moves the rest.",
              InterruptedMoveText(repair));
    EXPECT_TRUE(Restart().records.empty()) << "told once";

    // A note of no move the library shows under way: the start does nothing with it, tells
    // nothing, and removes it.
    Move();
    ASSERT_TRUE(WriteBytes(LibraryMoveNotePath(), "<?xml version=\"1.0\"?>\r\n<LibraryMove To=\"" +
                                                      std::string(New().GetString()) + "\">\r\n</LibraryMove>\r\n"));
    const LibraryMoveRepair none = Restart();
    EXPECT_TRUE(none.strTarget.IsEmpty());
    EXPECT_EQ("", InterruptedMoveText(none));
    EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
    LibraryMoveRepair all;
    all.strTarget = "C:\\Moved\\";
    all.names = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11", "A12"};
    all.nDocuments = all.nInFolder = 12;
    all.bComplete = true;
    all.bCutShort = true;
    EXPECT_EQ("Zentrova was ended while it moved your documents into\r\nC:\\Moved\\\r\n\r\nThe files of these "
              "documents were found there, and their records now name them there: A1, A2, A3, A4, A5, A6, A7, A8, "
              "A9, A10 and 2 more.\r\n\r\nAll 12 documents are in C:\\Moved\\ now.",
              InterruptedMoveText(all));
    // A note that is no note of a move is found damaged.
    ASSERT_TRUE(WriteBytes(LibraryMoveNotePath(), "<saved></saved>"));
    LibraryMoveNote note;
    EXPECT_EQ(LibraryMoveNoteState::Damaged, ReadLibraryMoveNote(note));
}

TEST_F(LibraryMoveTest, AMoveThatCannotBeNotedMovesNothing)
{
    // The note's place is taken by a folder.
    ASSERT_TRUE(CreateDirectoryA(LibraryMoveNotePath(), nullptr));
    const LibraryMoveOutcome outcome = Move();
    RemoveDirectoryA(LibraryMoveNotePath());
    EXPECT_EQ(LibraryMoveStop::NotNoted, outcome.stop);
    EXPECT_EQ(0, outcome.nInFolder);
    EXPECT_EQ(0, ExpectEveryRecordNamesItsFile(New()));
    EXPECT_EQ("", Listing(m_new->Path()));
    EXPECT_EQ(0, LibraryMoveStopText(outcome).Find("Nothing was moved: Zentrova could not write\r\n" +
                                                   LibraryMoveNotePath() + "\r\n("));
}

// The download folder typed another way: through another drive letter linked to a folder of
// C:, as the root of a drive of its own, in short names, in the "\\?\" form, through Wine's
// drive Z:, through a link to it (a junction on Windows). Each is the folder the documents are
// in: nothing moves, nothing goes, and the user reads so; after a restart every record names
// its own bytes and the saved report is there. With that spelling stored as the download
// folder (OK), a move into a new folder takes everything.
TEST_F(LibraryMoveTest, AMoveIntoTheFolderInUseWrittenAnotherWayMovesAndDeletesNothing)
{
    LinkedDrive mapped('m', "C:\\zentrova-move-m"), rooted('n', "C:\\zentrova-move-n");
    ASSERT_TRUE(mapped.Ready()) << "the test's drive m: is not linked (tools/wine-drive.sh)";
    ASSERT_TRUE(rooted.Ready()) << "the test's drive n: is not linked (tools/wine-drive.sh)";
    const CString downloads = mapped.Folder() + "\\Patent Downloads";
    ::CreateDirectoryA(downloads, nullptr);
    // A link to the folder, as a junction is on Windows.
    const UnixLink link(mapped.Folder() + "\\Library link", downloads);
    ASSERT_TRUE(link.Made());
    CString lower = downloads + "\\";
    lower.MakeLower();
    struct Case
    {
        const char* what;
        CString folder; // the download folder
        CString typed;  // the folder typed for the move
        bool bAnotherWay;
    };
    const Case cases[] = {
        {"another drive letter", downloads, mapped.Root() + "Patent Downloads", true},
        {"the root of a drive", rooted.Folder(), rooted.Root(), true},
        {"short names", downloads, CString(), true}, // made once the folder is there
        {"\\\\?\\", downloads, "\\\\?\\" + downloads, true},
        {"drive Z:", downloads, OnDriveZ(downloads), true},
        {"a link to it", downloads, mapped.Folder() + "\\Library link", true},
        {"lower case and a trailing backslash", downloads, lower, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshIn(c.folder);
        const CString typed = c.typed.IsEmpty() ? ShortPathOf(c.folder) : c.typed;
        ASSERT_FALSE(typed.IsEmpty());
        const std::string before = Listing(c.folder, true);
        const LibraryMoveOutcome outcome = Move(typed, Old());
        EXPECT_TRUE(outcome.bComplete);
        EXPECT_TRUE(outcome.bAlreadyThere);
        EXPECT_EQ(0, outcome.nMoved);
        EXPECT_EQ(3, outcome.nInFolder);
        EXPECT_EQ(before, Listing(c.folder, true)) << "nothing moved and nothing deleted";
        EXPECT_EQ(c.bAnotherWay ? "Nothing was moved: your documents are in this folder already.\r\n\r\n" +
                                      FullFolderPath(typed) + "\r\nis the download folder\r\n" + Old() +
                                      "\r\nwritten another way."
                                : "Nothing was moved: your documents are in\r\n" + FullFolderPath(typed) +
                                      "\r\nalready.",
                  LibraryMoveDoneText(outcome));
        EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
        EXPECT_TRUE(Restart().strTarget.IsEmpty());
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(Old()));
        EXPECT_EQ("%PDF report one", RawBytes(Old() + "Reports\\Report one.pdf"));

        // The folder as typed stored (OK), then a move into a new folder.
        const LibraryMoveOutcome away = Move(m_new->Path(), typed);
        EXPECT_TRUE(away.bComplete) << LibraryMoveStopText(away).GetString();
        EXPECT_EQ("Your documents were moved successfully!", LibraryMoveDoneText(away));
        Restart();
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
        EXPECT_EQ("%PDF report one", RawBytes(New() + "Reports\\Report one.pdf"));
        EXPECT_EQ("", Listing(c.folder)) << "every file went";
    }
}

// A move stops at US1000002: another file of its name lies in its place. At the next start the
// old folder is not there (a drive not connected): the record keeps naming its own file and
// nothing claims an end that did not happen; Move again stops, and never takes the other file.
// The same for a move that was cut short: an imported record whose file is gone is not put
// onto another file of its name.
TEST_F(LibraryMoveTest, TheStartPutsARecordOnlyOntoTheFileItsMoveMoved)
{
    ::CreateDirectoryA(New() + "US1000002", nullptr);
    ASSERT_TRUE(WriteBytes(New() + "US1000002\\US1000002.pdf", "theirs"));
    EXPECT_EQ(LibraryMoveStop::AlreadyThere, Move().stop);
    const CString own = Old() + "US1000002\\US1000002.pdf";
    const CString gone = m_old->Path() + "-gone";
    ASSERT_TRUE(MoveFileA(m_old->Path(), gone));
    const LibraryMoveRepair repair = Restart();
    EXPECT_TRUE(repair.records.empty());
    EXPECT_FALSE(repair.bCutShort);
    EXPECT_EQ("", InterruptedMoveText(repair)) << "nothing to tell";
    EXPECT_EQ(own, PathOf("US1000002", "PDF"));
    const LibraryMoveOutcome whileGone = Move(m_new->Path(), New());
    EXPECT_EQ(LibraryMoveStop::Missing, whileGone.stop);
    EXPECT_EQ(own, PathOf("US1000002", "PDF"));
    ASSERT_TRUE(MoveFileA(gone, m_old->Path()));
    EXPECT_EQ(LibraryMoveStop::AlreadyThere, Move(m_new->Path(), New()).stop);
    EXPECT_EQ("theirs", RawBytes(New() + "US1000002\\US1000002.pdf"));
    EXPECT_EQ("US1000002|PDF", RawBytes(own));
    Restart();
    EXPECT_EQ(own, PathOf("US1000002", "PDF"));

    // Killed once the report and US1000001 moved; the user's imported file then gone, and
    // another of its name in the new folder.
    Fresh();
    m_files.nKillAfterRename = 3;
    EXPECT_THROW(Move(), Killed);
    m_files = CSeamFiles();
    ASSERT_TRUE(MoveFileA(User() + "Papers\\notes.doc", User() + "aside.doc"));
    ::CreateDirectoryA(New() + "Papers", nullptr);
    ASSERT_TRUE(WriteBytes(New() + "Papers\\notes.doc", "another notes.doc"));
    const LibraryMoveRepair killed = Restart();
    EXPECT_TRUE(killed.bCutShort);
    EXPECT_EQ(std::vector<CString>{"US1000001"}, killed.names) << "only what the move moved";
    EXPECT_EQ(User() + "Papers\\notes.doc", PathOf("notes.doc", "OTHER"));
    EXPECT_EQ("another notes.doc", RawBytes(New() + "Papers\\notes.doc"));
}

// The note and the journal of a move read as files that may be damaged, cut short, lost,
// held, restored from an older move or handed over, at the start and at the next Move: nothing
// outside the library moves or goes, no record is put onto a file its move did not move
// there, what could not be used is kept aside and told, and a record whose file the move put
// in the new folder is taken up by Move again only where nothing else could have put it there.
TEST_F(LibraryMoveTest, ANoteOrJournalIsReadAsAFileThatMayBeDamagedOrComeFromElsewhere)
{
    CString windows;
    {
        char buffer[MAX_PATH] = {};
        GetWindowsDirectoryA(buffer, MAX_PATH);
        windows = CString(buffer) + "\\";
    }
    // Files that must stay as they are: path and bytes.
    std::vector<std::pair<CString, std::string>> canaries;
    const auto canary = [&](const CString& path, const std::string& bytes) {
        for (int slash = path.Find('\\', 3); slash > 0; slash = path.Find('\\', slash + 1))
            ::CreateDirectoryA(path.Left(slash), nullptr);
        ASSERT_TRUE(WriteBytes(path, bytes)) << path.GetString();
        canaries.push_back({path, bytes});
    };
    // A move into New() killed once the report and US1000001's two files moved, before the
    // record of US1000001 was written.
    const auto killed = [](LibraryMoveTest& t) {
        t.m_files.nKillAfterRename = 3;
        EXPECT_THROW(t.Move(), Killed);
        t.m_files = CSeamFiles();
        ASSERT_TRUE(FileExists(CMoveJournal::Path()));
    };
    const auto journalLine = [](const char* kind, const char* uid, const CString& from, const CString& to,
                                const CString& as) {
        ULONGLONG size = 0, time = 0;
        FileSizeAndTime(as, size, time);
        CString line;
        line.Format("%s\t%s\t%llu\t%016llx\t%s\t%s\r\n", kind, uid, size, time, from.GetString(), to.GetString());
        return std::string(line.GetString());
    };
    const auto append = [](const std::string& lines) {
        ASSERT_TRUE(WriteBytes(CMoveJournal::Path(), RawBytes(CMoveJournal::Path()) + lines));
    };
    std::string restoredNote, restoredJournal;
    std::unique_ptr<LockedFile> held;
    struct Case
    {
        const char* what;
        std::function<void(LibraryMoveTest&)> make;
        std::vector<CString> names;  // the records the start put right
        const char* notice;          // the start of what the start told, empty for nothing
        LibraryMoveStop stop;        // of the next Move
        std::vector<CString> takenUp = {}; // records the next Move took up without a journal
        bool bNoteAside = false;     // the note is kept aside as unreadable
        bool bJournalAside = false;  // the journal is kept aside as unreadable
        std::function<void(LibraryMoveTest&)> then = nullptr; // before the next Move
        const char* also = "";       // what else the notice says ({new}: the new folder)
    };
    const char* likelyThere = "These records name a file that is not there: US1000001. Their files are likely in {new}";
    const Case cases[] = {
        {"a damaged note after a move cut short",
         [&](LibraryMoveTest& t) {
             killed(t);
             ASSERT_TRUE(WriteBytes(LibraryMoveNotePath(), "\x01\x02 not a note"));
         },
         {"US1000001"}, "Not Read|The note of a move of your documents in", LibraryMoveStop::None, {}, true},
        {"the note of another move",
         [&](LibraryMoveTest& t) {
             killed(t);
             ASSERT_TRUE(WriteBytes(LibraryMoveNotePath(), "<?xml version=\"1.0\"?>\r\n<LibraryMove To=\"" +
                                                               std::string(windows.GetString()) +
                                                               "\" Journal=\"another\">\r\n<From Folder=\"" +
                                                               std::string(t.User().GetString()) +
                                                               "\"/>\r\n</LibraryMove>\r\n"));
         },
         {"US1000001"}, "Not Read|The note of a move of your documents in", LibraryMoveStop::None, {}, true},
        {"the note and journal of an older finished move, restored",
         [&](LibraryMoveTest& t) {
             // Copied while the move ran; the move then finished, and OK stored its folder.
             t.m_files.nErrorAfterRename = 3;
             t.m_files.error = [&] {
                 restoredNote = RawBytes(LibraryMoveNotePath());
                 restoredJournal = RawBytes(CMoveJournal::Path());
             };
             EXPECT_TRUE(t.Move().bComplete);
             t.m_files = CSeamFiles();
             t.m_lastStored = t.New();
             t.Restart();
             canary(t.Old() + "Reports\\saved later.pdf", "%PDF saved into the old folder");
             canary(t.Old() + "US1000001\\US1000001.pdf", "US1000001|PDF");
             ASSERT_TRUE(WriteBytes(LibraryMoveNotePath(), restoredNote));
             ASSERT_TRUE(WriteBytes(CMoveJournal::Path(), restoredJournal +
                                                              "T\t" + std::string(t.Old().GetString()) +
                                                              "US1000001\\US1000001.pdf\r\n"));
         },
         {}, "", LibraryMoveStop::None},
        {"T, F and R lines naming files outside the library or someone else's file",
         [&](LibraryMoveTest& t) {
             // Someone else's file lies where US1000002 goes, since before the move (longer
             // before it than the slack of a disk's times).
             canary(t.New() + "US1000002\\US1000002.pdf", "theirs");
             ::Sleep(2500);
             killed(t);
             ASSERT_TRUE(MoveFileA(t.Old() + "US1000002\\US1000002.pdf", t.User() + "away.pdf"));
             canary(t.User() + "keep1.txt", "the user's own");
             canary(t.User() + "draft.pdf.~moving", "the user's draft");
             canary(t.New() + "Papers\\notes.doc.~moving", "a file of the user's");
             canary(t.User() + "Reports\\theirs.pdf", "%PDF the user's report");
             canary(windows + "win-canary.ini", "[settings]");
             const CString old2 = t.Old() + "US1000002\\US1000002.pdf";
             append("T\t" + std::string((t.User() + "keep1.txt").GetString()) + "\r\n" + "T\t" +
                    std::string((t.User() + "draft.pdf.~moving").GetString()) + "\r\n" + "T\t" +
                    std::string((t.New() + "Papers\\notes.doc.~moving").GetString()) + "\r\n" +
                    journalLine("F", "AOF1", t.User() + "Papers\\notes.doc", t.New() + "Papers\\notes.doc",
                                t.User() + "Papers\\notes.doc") +
                    journalLine("F", "DOCUID2", old2, windows + "win-canary.ini", windows + "win-canary.ini") +
                    journalLine("F", "DOCUID2", old2, t.New() + "US1000002\\US1000002.pdf",
                                t.New() + "US1000002\\US1000002.pdf") +
                    journalLine("R", "", t.User() + "Reports\\theirs.pdf", t.New() + "Reports\\theirs.pdf",
                                t.User() + "Reports\\theirs.pdf"));
         },
         {"US1000001"}, "Move Documents...|Zentrova was ended while it moved your documents into",
         LibraryMoveStop::Missing},
        {"the journal missing after a move cut short",
         [&](LibraryMoveTest& t) {
             killed(t);
             CMoveJournal::Remove();
         },
         {}, "Move Documents...|A move of your documents into", LibraryMoveStop::None, {"US1000001"}, false, false,
         nullptr, likelyThere},
        {"the journal lost the lines of files it moved",
         [&](LibraryMoveTest& t) {
             // The documents' folders made well after the move began, by any file system's grain
             // of time: only then does a file no line names count as the move's.
             t.m_files.nErrorAfterRename = 1;
             t.m_files.error = [] { ::Sleep(100); };
             killed(t);
             std::string text = RawBytes(CMoveJournal::Path());
             for (size_t at; (at = text.find("F\tDOCUID1\t")) != std::string::npos;)
                 text.erase(at, text.find("\r\n", at) + 2 - at);
             ASSERT_TRUE(WriteBytes(CMoveJournal::Path(), text));
         },
         {}, "Move Documents...|Zentrova was ended while it moved your documents into", LibraryMoveStop::None,
         {"US1000001"}, false, false, nullptr,
         "The move's journal does not name the files of these documents, which lie in {new}, each in the folder of "
         "its document's name, while their records still name where they were: US1000001."},
        {"the journal cut in the middle",
         [&](LibraryMoveTest& t) {
             killed(t);
             std::string text = RawBytes(CMoveJournal::Path());
             const size_t second = text.find("\r\n") + 2;
             text.insert(second + 3, "\x07 cut \r\n");
             ASSERT_TRUE(WriteBytes(CMoveJournal::Path(), text));
         },
         {}, "Not Read|The journal of a move of your documents in", LibraryMoveStop::None, {"US1000001"}, false,
         true, nullptr, likelyThere},
        {"the journal of random bytes",
         [&](LibraryMoveTest& t) {
             killed(t);
             ASSERT_TRUE(WriteBytes(CMoveJournal::Path(), RandomBytes(3000, 7)));
         },
         {}, "Not Read|The journal of a move of your documents in", LibraryMoveStop::None, {"US1000001"}, false,
         true, nullptr, likelyThere},
        {"the journal held open by another program",
         [&](LibraryMoveTest& t) {
             killed(t);
             held.reset(new LockedFile(CMoveJournal::Path()));
         },
         {}, "Move Documents...|A move of your documents into", LibraryMoveStop::NotNoted, {}, false, false,
         [&](LibraryMoveTest&) { held.reset(); }},
        {"the user's own .~moving files after a move cut short",
         [&](LibraryMoveTest& t) {
             killed(t);
             canary(t.New() + "Reports\\mine.pdf.~moving", "a file of the user's");
             canary(t.New() + "US1000002\\US1000002.pdf.~moving", "a file of the user's");
         },
         {"US1000001"}, "Move Documents...|Zentrova was ended while it moved your documents into",
         LibraryMoveStop::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        canaries.clear();
        c.make(*this);
        if (HasFatalFailure())
            return;
        LibraryMoveRepair repair;
        std::vector<std::string> told;
        {
            DataFileNotices notices;
            repair = Restart();
            told = notices.Texts();
        }
        EXPECT_EQ(c.names, repair.names);
        const CString text = InterruptedMoveText(repair);
        if (!text.IsEmpty())
            told.push_back(std::string("Move Documents...|") + text.GetString());
        if (*c.notice) {
            ASSERT_EQ(1u, told.size());
            EXPECT_EQ(0u, told[0].find(c.notice)) << told[0];
        } else {
            EXPECT_EQ(std::vector<std::string>(), told);
        }
        if (*c.also) {
            CString also = c.also;
            also.Replace("{new}", New());
            EXPECT_NE(std::string::npos, told[0].find(also.GetString())) << told[0];
        }
        for (const auto& kept : canaries)
            EXPECT_EQ(kept.second, RawBytes(kept.first)) << "at the start: " << kept.first.GetString();
        EXPECT_EQ(c.bNoteAside, KeptAside(LibraryMoveNotePath()));
        EXPECT_EQ(c.bJournalAside, KeptAside(CMoveJournal::Path()));

        const LibraryMoveOutcome next = Move(m_new->Path(), m_lastStored);
        EXPECT_EQ(c.stop, next.stop) << LibraryMoveStopText(next).GetString();
        EXPECT_EQ(c.takenUp, next.takenUp);
        if (!c.takenUp.empty()) {
            EXPECT_EQ("Your documents were moved successfully!\r\n\r\nTaken up without the journal, because only "
                      "the move that was cut short can have put their files in " + New() + ":\r\nUS1000001.",
                      LibraryMoveDoneText(next));
        }
        if (c.then) {
            c.then(*this);
            EXPECT_TRUE(Move(m_new->Path(), m_lastStored).bComplete);
        }
        for (const auto& kept : canaries) {
            EXPECT_EQ(kept.second, RawBytes(kept.first)) << "at the next Move: " << kept.first.GetString();
            const CString name = kept.first.Mid(kept.first.ReverseFind('\\') + 1);
            if (kept.first.Left(New().GetLength()).CompareNoCase(New()) != 0) {
                EXPECT_FALSE(FileExists(New() + "Reports\\" + name)) << name.GetString();
            }
        }
        Restart();
        if (c.stop == LibraryMoveStop::Missing) {
            EXPECT_EQ(Old() + "US1000002\\US1000002.pdf", PathOf("US1000002", "PDF")) << "never put onto theirs";
        } else {
            EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
            EXPECT_EQ("%PDF report one", RawBytes(New() + "Reports\\Report one.pdf"));
            EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
            EXPECT_FALSE(FileExists(CMoveJournal::Path()));
        }
        for (const auto& kept : canaries)
            ::DeleteFileA(kept.first);
    }
}

// Killed while the saved reports were copied to another drive, the download folder in use
// staying where they were: the next start moves none of them on, and those that went come back
// (SavedReportsHome), so they are not left split between two folders and every listed report
// opens; Move again takes them all.
TEST_F(LibraryMoveTest, AMoveKilledWhileItCopiesTheSavedReportsLeavesThemWithTheDownloadFolderInUse)
{
    struct Point
    {
        const char* what;
        int CSeamFiles::*counter;
        int n;
    };
    const Point points[] = {
        {"in the middle of a copy", &CSeamFiles::nKillAfterWrite, 2},
        {"once a copy was named", &CSeamFiles::nKillAfterRename, 2},
        {"once the first report moved", &CSeamFiles::nKillAfterRemove, 1},
    };
    const std::map<CString, std::string> reports = {{"Report one.pdf", "%PDF report one"},
                                                    {"Report two.pdf", "%PDF report two"},
                                                    {"Report three.pdf", "%PDF report three"}};
    const auto expectHome = [&] {
        for (const auto& report : reports) {
            EXPECT_EQ(report.second, RawBytes(Old() + "Reports\\" + report.first)) << report.first.GetString();
            const CString there = New() + "Reports\\" + report.first;
            if (FileExists(there)) {
                EXPECT_EQ(report.second, RawBytes(there)) << "a copy of it, named before the kill";
            }
        }
        EXPECT_EQ(std::string::npos, Listing(New() + "Reports").find(".~moving")) << Listing(New() + "Reports");
    };
    for (const Point& point : points) {
        SCOPED_TRACE(point.what);
        Fresh();
        for (const auto& report : reports)
            Make("Reports\\" + report.first, report.second);
        m_files.bAcrossVolumes = true;
        m_files.*point.counter = point.n;
        EXPECT_THROW(Move(), Killed);
        m_files = CSeamFiles();
        const LibraryMoveRepair repair = Restart();
        EXPECT_TRUE(repair.bCutShort);
        EXPECT_FALSE(repair.bReportsFinished) << "not moved on into a folder that is not the download folder";
        const SavedReportsHome home = BringSavedReportsHome(m_doc, Old());
        EXPECT_EQ(home.back.empty(), SavedReportsHomeText(home).IsEmpty());
        EXPECT_TRUE(home.notBack.empty());
        expectHome();
        EXPECT_EQ("", InterruptedMoveText(Restart())) << "told once";
        EXPECT_FALSE(BringSavedReportsHome(m_doc, Old()).AnyToTell()) << "told once";
        EXPECT_TRUE(Move(m_new->Path(), Old()).bComplete);
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
        for (const auto& report : reports)
            EXPECT_EQ(report.second, RawBytes(New() + "Reports\\" + report.first)) << report.first.GetString();
    }

    // The note damaged too, once two of the three reports moved: the library's mark says where
    // the move goes, the notice of the note tells what the start did, and the two come back.
    Fresh();
    for (const auto& report : reports)
        Make("Reports\\" + report.first, report.second);
    m_files.bAcrossVolumes = true;
    m_files.nKillAfterRemove = 2;
    EXPECT_THROW(Move(), Killed);
    m_files = CSeamFiles();
    ASSERT_TRUE(WriteBytes(LibraryMoveNotePath(), "<?xml version=\"1.0\"?>\r\n<LibraryMove To=\"C:\\Mo"));
    std::vector<std::string> told;
    {
        DataFileNotices notices;
        const LibraryMoveRepair repair = Restart();
        told = notices.Texts();
        EXPECT_EQ(0, repair.nReportsMoved);
        EXPECT_EQ("", InterruptedMoveText(repair)) << "told with the note";
    }
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(std::string::npos, told[0].find("were moved there now")) << told[0];
    EXPECT_EQ(2u, BringSavedReportsHome(m_doc, Old()).back.size());
    expectHome();
}

// A complete move, then Cancel: the library lies in the new folder while the download folder in
// use stays. The saved reports Reports.xml lists go back to it, found through the folder the
// documents lie in; a file of the user's in the new folder's Reports stays. After OK (the new
// folder in use) nothing goes.
TEST_F(LibraryMoveTest, AfterAMoveAndCancelTheListedReportsGoBackToTheDownloadFolderInUse)
{
    Fresh();
    Make("Reports\\Report two.pdf", "%PDF report two");
    Make("Reports\\notes.txt", "the user's notes");
    ASSERT_TRUE(Move().bComplete);
    EXPECT_FALSE(BringSavedReportsHome(m_doc, New()).AnyToTell()) << "OK: they lie with the download folder";
    ASSERT_FALSE(FileExists(Old() + "Reports\\Report one.pdf"));
    const SavedReportsHome home = BringSavedReportsHome(m_doc, Old());
    EXPECT_EQ(2u, home.back.size());
    EXPECT_EQ(New() + "Reports\\", home.strBackFrom);
    EXPECT_EQ("%PDF report one", RawBytes(Old() + "Reports\\Report one.pdf"));
    EXPECT_EQ("%PDF report two", RawBytes(Old() + "Reports\\Report two.pdf"));
    EXPECT_EQ("the user's notes", RawBytes(New() + "Reports\\notes.txt"));
    EXPECT_FALSE(BringSavedReportsHome(m_doc, Old()).AnyToTell()) << "told once";
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
}

// An error in the program in the middle of a move (no memory, a failing COM call) stops it:
// the user reads so, every record names the place its files lie (after a restart too), no
// temporary copy is left, and Move again finishes the move.
TEST_F(LibraryMoveTest, AnErrorInTheProgramStopsTheMoveWithEveryRecordNamingItsFile)
{
    struct Case
    {
        const char* what;
        bool bAcross;
        int nAfterRename;
        std::function<void()> error;
        const char* text;
    };
    const Case cases[] = {
        {"no memory, a file moved and its record not yet written", false, 2, [] { throw std::bad_alloc(); },
         "out of memory"},
        {"a failing COM call", false, 4, [] { throw _com_error(E_ACCESSDENIED); }, "Access denied"},
        {"no memory across volumes, a copy named", true, 2, [] { throw std::bad_alloc(); }, "out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        m_files.bAcrossVolumes = c.bAcross;
        m_files.nErrorAfterRename = c.nAfterRename;
        m_files.error = c.error;
        const LibraryMoveOutcome outcome = Move();
        m_files = CSeamFiles();
        EXPECT_EQ(LibraryMoveStop::Error, outcome.stop);
        EXPECT_FALSE(outcome.bComplete);
        EXPECT_EQ(0, LibraryMoveStopText(outcome).Find(CString("The move stopped at an error in Zentrova (") + c.text +
                                                          "). Every record names its files where they lie."))
            << LibraryMoveStopText(outcome).GetString();
        ExpectEveryRecordNamesItsFile(New());
        EXPECT_EQ(std::string::npos, Listing(m_new->Path()).find(".~moving")) << Listing(m_new->Path());
        const LibraryMoveRepair repair = Restart();
        EXPECT_TRUE(repair.records.empty()) << "every record was written";
        ExpectEveryRecordNamesItsFile(New());
        EXPECT_TRUE(Move().bComplete);
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()))
            << ToAnsi(m_doc->Getxml()) << "\nleft in " << Old().GetString() << ":\n"
            << Listing(m_old->Path()) << "in " << New().GetString() << ":\n" << Listing(m_new->Path());
        EXPECT_EQ("%PDF report one", RawBytes(New() + "Reports\\Report one.pdf"));
    }
}

// The download folder reached by a name whose identity the file system does not give: a
// drive letter (m:) whose final path, volume serial and file index cannot be had, as on a share
// whose server gives none. A file made in the download folder is seen through it: the move
// knows the folder, moves nothing and deletes nothing. Where not even that can be shown (no
// file can be made there either), the move stops at the first file whose copy it cannot tell
// apart from the file itself, and removes nothing.
TEST_F(LibraryMoveTest, AMoveIntoTheFolderInUseByANameWithoutIdentityMovesAndDeletesNothing)
{
    LinkedDrive mapped('m', "C:\\zentrova-move-m");
    ASSERT_TRUE(mapped.Ready()) << "the test's drive m: is not linked (tools/wine-drive.sh)";
    const CString downloads = mapped.Folder() + "\\Patent Downloads";
    const CString typed = mapped.Root() + "Patent Downloads";
    for (bool bNoMarker : {false, true}) {
        SCOPED_TRACE(bNoMarker ? "no file can be made there either" : "a file made there is seen");
        FreshIn(downloads);
        SavedReports({"Report one"});
        const IdentityBlind previous = SetIdentityBlind([&](const CString& path) {
            CString upper = path;
            upper.MakeUpper();
            CString folder = downloads + "\\";
            folder.MakeUpper();
            return upper.Left(3) == "M:\\" || (bNoMarker && upper.Left(folder.GetLength()) == folder);
        });
        const std::string before = Listing(downloads, true);
        const LibraryMoveOutcome outcome = Move(typed, Old());
        SetIdentityBlind(previous);
        EXPECT_EQ(before, Listing(downloads, true)) << "nothing moved and nothing deleted";
        if (!bNoMarker) {
            EXPECT_TRUE(outcome.bAlreadyThere);
            EXPECT_EQ("Nothing was moved: your documents are in this folder already.\r\n\r\n" + FullFolderPath(typed) +
                          "\r\nis the download folder\r\n" + Old() + "\r\nwritten another way.",
                      LibraryMoveDoneText(outcome));
        } else {
            EXPECT_EQ(LibraryMoveStop::NotShownOther, outcome.stop);
            EXPECT_EQ(0, LibraryMoveStopText(outcome).Find(
                             "The saved report \"Report one.pdf\" was not moved: a file of its name lies in the new "
                             "folder,\r\n" +
                             FullFolderPath(typed) + "Reports\\Report one.pdf\r\nand Zentrova cannot tell it apart "
                                                     "from its own file\r\n" +
                             Old() + "Reports\\Report one.pdf\r\n"))
                << LibraryMoveStopText(outcome).GetString();
        }
        Restart();
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(Old()));
        EXPECT_EQ("%PDF report one", RawBytes(Old() + "Reports\\Report one.pdf"));
    }
}

// The download folder mounted a second time (a bind mount in the test's own mount namespace,
// made by tools/wine-second-mount.sh, with no drive letter at its root): the final paths of the
// two names differ, and only the file system's other answers tell that they are one folder.
// A move into the second name moves and deletes nothing; every record names its own bytes.
TEST_F(LibraryMoveTest, AMoveIntoASecondMountOfTheFolderInUseMovesAndDeletesNothing)
{
    const char* mount = std::getenv("ZENTROVA_SECOND_MOUNT");
    if (!mount || !*mount)
        GTEST_SKIP() << "no second mount of a folder here (ctest runs this case as workspace_move_mount_test, in "
                        "a mount namespace of its own)";
    const CString pair = mount;
    const CString library = pair.Left(pair.Find('|')), alias = pair.Mid(pair.Find('|') + 1);
    FreshIn(library);
    ASSERT_TRUE(WriteBytes(library + "\\seen.txt", "x"));
    ASSERT_TRUE(FileExists(alias + "\\seen.txt")) << "the second mount shows the folder";
    ::DeleteFileA(library + "\\seen.txt");
    // Different final paths: the system does not join the two names.
    EXPECT_NE(ResolvedFolder(library).MakeUpper(), ResolvedFolder(alias).MakeUpper());
    const std::string before = Listing(library, true);
    const LibraryMoveOutcome outcome = Move(alias, Old());
    EXPECT_TRUE(outcome.bAlreadyThere) << LibraryMoveStopText(outcome).GetString();
    EXPECT_EQ(before, Listing(library, true)) << "nothing moved and nothing deleted";
    Restart();
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(Old()));
    // A document's copy of the same bytes reached through the second name is the file itself:
    // never removed because of it.
    EXPECT_EQ(FileRelation::One,
              CompareFiles(Old() + "US1000002\\US1000002.pdf", alias + "\\US1000002\\US1000002.pdf"));
    EXPECT_EQ(kErrorNotShownOther, RemoveWhereCopyIsOther(Old() + "US1000002\\US1000002.pdf",
                                                          alias + "\\US1000002\\US1000002.pdf", CopyCheck::SameBytes));
    EXPECT_EQ("US1000002|PDF", RawBytes(Old() + "US1000002\\US1000002.pdf"));
}

// A copy across volumes cut short, and the journal lost with it: Move again takes up the file
// the move had put in place, and takes away the copy it left under its temporary name (it holds
// nothing but the first bytes of a file that is still there), so that the move finishes.
TEST_F(LibraryMoveTest, MoveAgainAfterTheJournalWasLostFinishesACopyCutShort)
{
    m_files.bAcrossVolumes = true;
    m_files.nKillAfterWrite = 3; // the report, US1000001.pdf, then US1000001.html written
    EXPECT_THROW(Move(), Killed);
    m_files = CSeamFiles();
    m_files.bAcrossVolumes = true;
    ASSERT_TRUE(FileExists(New() + "US1000001\\US1000001.html.~moving"));
    CMoveJournal::Remove();
    const LibraryMoveRepair repair = Restart();
    EXPECT_EQ(std::vector<CString>{"US1000001"}, repair.pointingNowhere);
    EXPECT_NE(-1, InterruptedMoveText(repair).Find("was not found.")) << InterruptedMoveText(repair).GetString();
    const LibraryMoveOutcome again = Move();
    EXPECT_TRUE(again.bComplete) << LibraryMoveStopText(again).GetString();
    EXPECT_EQ(std::vector<CString>{"US1000001"}, again.takenUp);
    EXPECT_EQ(std::string::npos, Listing(m_new->Path()).find(".~moving")) << Listing(m_new->Path());
    Restart();
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
}

// Move, Cancel (the download folder stays), Move elsewhere, OK: every saved report lies in the
// folder in use, wherever a move left it; and back again, typed another way. A file of the
// user's in a Reports folder the library left, that no saved report names, stays.
TEST_F(LibraryMoveTest, EverySavedReportGoesWhereverAMoveLeftIt)
{
    Make("Reports\\Report two.pdf", "%PDF report two");
    TempDir x, y;
    const CString intoX = x.Path() + "\\", intoY = y.Path() + "\\";
    ASSERT_TRUE(Move(x.Path(), Old()).bComplete); // then Cancel: the download folder stays Old()
    ASSERT_TRUE(WriteBytes(intoX + "Reports\\mine.pdf", "%PDF the user's own"));
    const LibraryMoveOutcome toY = Move(y.Path(), Old()); // then OK
    EXPECT_TRUE(toY.bComplete) << LibraryMoveStopText(toY).GetString();
    m_lastStored = intoY;
    Restart();
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(intoY));
    EXPECT_EQ("%PDF report one", RawBytes(intoY + "Reports\\Report one.pdf"));
    EXPECT_EQ("%PDF report two", RawBytes(intoY + "Reports\\Report two.pdf"));
    EXPECT_FALSE(FileExists(intoX + "Reports\\Report one.pdf"));
    EXPECT_EQ("%PDF the user's own", RawBytes(intoX + "Reports\\mine.pdf"));

    // Back into the first folder, with Cancel between, typed in short names.
    ASSERT_TRUE(Move(x.Path(), intoY).bComplete); // Cancel: Y stays stored
    const CString old = ShortPathOf(m_old->Path());
    ASSERT_FALSE(old.IsEmpty());
    const LibraryMoveOutcome back = Move(old, intoY); // OK
    EXPECT_TRUE(back.bComplete) << LibraryMoveStopText(back).GetString();
    m_lastStored = Old();
    Restart();
    EXPECT_EQ("%PDF report one", RawBytes(Old() + "Reports\\Report one.pdf"));
    EXPECT_EQ("%PDF report two", RawBytes(Old() + "Reports\\Report two.pdf"));
    EXPECT_EQ("mine.pdf\n", Listing(intoX + "Reports")) << "no saved report is left there";
}

// The library, on a drive of its own (m:), moved into the root of another drive (the Windows
// drive's own, C:\, as a drive linked to it is, and n:), then on to a folder: every saved report
// goes on with it, whether the root was stored as the download folder (OK) or not (Cancel).
// A file of the user's in the root's Reports that no saved report names goes only from the
// stored download folder's Reports, as from any other.
TEST_F(LibraryMoveTest, EverySavedReportMovesOnFromTheRootOfADrive)
{
    LinkedDrive mapped('m', "C:\\zentrova-move-m"), rooted('n', "C:\\zentrova-move-n");
    ASSERT_TRUE(mapped.Ready()) << "the test's drive m: is not linked (tools/wine-drive.sh)";
    ASSERT_TRUE(rooted.Ready()) << "the test's drive n: is not linked (tools/wine-drive.sh)";
    struct Case
    {
        const char* what;
        CString root;
        bool bStored;
    };
    const Case cases[] = {
        {"the Windows drive's root, then OK", "C:\\", true},
        {"the Windows drive's root, then Cancel", "C:\\", false},
        {"a drive's root, then OK", rooted.Root(), true},
    };
    const auto clear = [](const CString& root) {
        for (const char* name : {"US1000001", "US1000002", "Papers", "Reports"})
            RemoveTree(root + name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear(c.root);
        FreshIn(mapped.Root() + "Library");
        Make("Reports\\Report two.pdf", "%PDF report two");
        const LibraryMoveOutcome into = Move(c.root, Old());
        EXPECT_TRUE(into.bComplete) << LibraryMoveStopText(into).GetString();
        EXPECT_EQ(3, into.nMoved);
        if (c.bStored)
            m_lastStored = c.root;
        Restart();
        EXPECT_EQ(c.root + "US1000002\\US1000002.pdf", PathOf("US1000002", "PDF"));
        EXPECT_EQ("%PDF report two", RawBytes(c.root + "Reports\\Report two.pdf"));
        ASSERT_TRUE(WriteBytes(c.root + "Reports\\mine.pdf", "%PDF the user's own"));

        const LibraryMoveOutcome on = Move(m_new->Path(), m_lastStored); // then OK
        EXPECT_TRUE(on.bComplete) << LibraryMoveStopText(on).GetString();
        m_lastStored = New();
        Restart();
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
        EXPECT_EQ("%PDF report one", RawBytes(New() + "Reports\\Report one.pdf"));
        EXPECT_EQ("%PDF report two", RawBytes(New() + "Reports\\Report two.pdf"));
        EXPECT_EQ(c.bStored ? "" : "mine.pdf\n", Listing(c.root + "Reports"));
        EXPECT_EQ(c.bStored, FileExists(New() + "Reports\\mine.pdf"));
        clear(c.root);
    }
    EmptyFolder(mapped.Root() + "Library");
    m_strOld.Empty();
}

// The move into the library's own Reports folder: the file the move makes in its new folder to
// know that folder under other names is never taken for a saved report. It is not moved and is
// gone once the move ends; one an older run left there stays where it lies, never carried on by
// a later move.
TEST_F(LibraryMoveTest, TheMovesOwnFileInItsNewFolderIsNeverTakenForASavedReport)
{
    const CString reports = Old() + "Reports\\";
    const CString older = "~Zentrova-4242-171717-1.tmp";
    Put(reports + older, "");
    SetFileAttributesA(reports + older, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY);
    const LibraryMoveOutcome into = Move(reports, Old()); // then OK
    EXPECT_TRUE(into.bComplete) << LibraryMoveStopText(into).GetString();
    EXPECT_EQ("Papers\\notes.doc\nReports\\Report one.pdf\nUS1000001\\US1000001.html\nUS1000001\\US1000001.pdf\n"
              "US1000002\\US1000002.pdf\n" + std::string(older.GetString()) + "\n",
              Listing(reports));
    EXPECT_EQ(std::string::npos, RawBytes(CMoveJournal::Path()).find("~Zentrova-"));
    m_lastStored = reports;
    Restart();
    const LibraryMoveOutcome on = Move(m_new->Path(), reports);
    EXPECT_TRUE(on.bComplete) << LibraryMoveStopText(on).GetString();
    EXPECT_EQ("Papers\\notes.doc\nReports\\Report one.pdf\nUS1000001\\US1000001.html\nUS1000001\\US1000001.pdf\n"
              "US1000002\\US1000002.pdf\n",
              Listing(m_new->Path()));
    EXPECT_EQ("Reports\\" + std::string(older.GetString()) + "\n", Listing(m_old->Path()));
}

// Project.cfg put back from a copy made while a move ran, after the move had finished: its
// records name where the files were, and the library shows the move under way with its journal
// gone. The start counts what is where (the files in the new folder, their records not naming
// them yet), and Move into that folder takes each file up, the user's imported file too.
TEST_F(LibraryMoveTest, AProjectPutBackFromACopyMadeDuringAMoveIsToldWhereItsFilesAre)
{
    CString copy;
    m_files.nErrorAfterRename = 4; // the report, US1000001 (its record written) and notes.doc moved
    m_files.error = [&] { copy = m_stored; };
    ASSERT_TRUE(Move().bComplete);
    m_files = CSeamFiles();
    m_lastStored = New(); // OK
    Restart();
    ASSERT_FALSE(copy.IsEmpty());
    m_stored = copy;
    const LibraryMoveRepair repair = Restart();
    EXPECT_EQ((std::vector<CString>{"notes.doc", "US1000002"}), repair.pointingNowhere);
    EXPECT_EQ((std::vector<CString>{"notes.doc", "US1000002"}), repair.leftInTarget);
    const CString text = InterruptedMoveText(repair);
    const CString counts = "3 of 3 documents are in " + New() +
                           " now; the records of 2 of them still name where their files were, until Move in "
                           "Preferences into that folder takes those files up.";
    EXPECT_EQ(text.GetLength() - counts.GetLength(), text.Find(counts)) << text.GetString();
    const LibraryMoveOutcome again = Move(m_new->Path(), New());
    EXPECT_TRUE(again.bComplete) << LibraryMoveStopText(again).GetString();
    EXPECT_EQ((std::vector<CString>{"notes.doc", "US1000002"}), again.takenUp);
    Restart();
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
    EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
}

// A journal of the move under way of about 50 MB whose every line names a place no move of the
// library puts a file (handed over, or grown by a fault): lines of the records' files and of
// saved reports, and with them lines of copies that are files of the user's. The start passes
// its lines over and counts them, in its notice and in one line of the progress log, and
// leaves the user's files as they are. Its time and the log's growth are printed ("FIGURE").
TEST_F(LibraryMoveTest, ALongJournalOfLinesPassedOverIsCountedNotLoggedLineByLine)
{
    for (bool bCopies : {false, true}) {
        SCOPED_TRACE(bCopies ? "with copies" : "files and saved reports");
        Fresh();
        m_files.nKillAfterRename = 1; // the saved report moved
        EXPECT_THROW(Move(), Killed);
        m_files = CSeamFiles();
        const CString draft = User() + "draft.pdf.~moving";
        Put(draft, "the user's draft");
        std::string lines;
        for (int i = 0; lines.size() < (1u << 20); ++i) {
            CString line;
            line.Format("F\tDOCUID%d\t14\t0000000000000000\t%sUS%07d\\US%07d.pdf\tC:\\elsewhere\\US%07d.pdf\r\n"
                        "R\t\t15\t0000000000000000\t%sReports\\R%d.pdf\tC:\\elsewhere\\R%d.pdf\r\n",
                        i % 3 + 1, Old().GetString(), i, i, i, Old().GetString(), i, i);
            lines += line.GetString();
            if (bCopies)
                lines += "T\t" + std::string(draft.GetString()) + "\r\n";
        }
        std::string journal = RawBytes(CMoveJournal::Path());
        for (int i = 0; i < 48; ++i)
            journal += lines;
        ASSERT_TRUE(WriteBytes(CMoveJournal::Path(), journal));
        const CString log = GetAppDirectory() + "\\ProgressLog.txt";
        const size_t logBefore = RawBytes(log).size();
        const DWORD start = GetTickCount();
        const LibraryMoveRepair repair = Restart();
        const DWORD took = GetTickCount() - start;
        const size_t logGrew = RawBytes(log).size() - logBefore;
        std::printf("FIGURE start after a move whose journal of %u MB (%s) names places no move puts a file: %lu ms, "
                    "the progress log grew by %u bytes\n",
                    static_cast<unsigned>(journal.size() >> 20), bCopies ? "a third of them copies" : "no copies",
                    took, static_cast<unsigned>(logGrew));
        EXPECT_EQ(static_cast<int>(std::count(lines.begin(), lines.end(), '\n') * 48), repair.nLinesPassedOver);
        EXPECT_LT(logGrew, 4096u) << "counted, not logged line by line";
        EXPECT_EQ("the user's draft", RawBytes(draft));
        CString passed;
        passed.Format("The move's journal also named %d files in places where no move of your documents puts them; "
                      "nothing was done with them.",
                      repair.nLinesPassedOver);
        EXPECT_NE(-1, InterruptedMoveText(repair).Find(passed)) << InterruptedMoveText(repair).GetString();
        EXPECT_TRUE(Move().bComplete);
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
    }
}

// Project.cfg that cannot be written (another program holds it): a move that cannot mark the
// library moves nothing; one whose write fails in the middle stops, and its note and journal
// stay until the records naming the new places are written: the next start puts them right.
TEST_F(LibraryMoveTest, AMoveWhoseRecordsCannotBeWrittenStopsAndKeepsItsJournal)
{
    m_bStoreHeld = true;
    const LibraryMoveOutcome unmarked = Move();
    EXPECT_EQ(LibraryMoveStop::NotNoted, unmarked.stop);
    EXPECT_EQ(0, LibraryMoveStopText(unmarked).Find("Nothing was moved: Zentrova could not write\r\n" +
                                                    AppFile("Project.cfg")))
        << LibraryMoveStopText(unmarked).GetString();
    EXPECT_EQ("", Listing(m_new->Path()));
    EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
    EXPECT_FALSE(FileExists(CMoveJournal::Path()));
    m_bStoreHeld = false;

    // Held from the third rename on: the report and US1000001's first file moved.
    m_files.nErrorAfterRename = 2;
    m_files.error = [this] { m_bStoreHeld = true; };
    const LibraryMoveOutcome stopped = Move();
    m_files = CSeamFiles();
    EXPECT_EQ(LibraryMoveStop::NotSaved, stopped.stop) << LibraryMoveStopText(stopped).GetString();
    EXPECT_EQ(0, LibraryMoveStopText(stopped).Find("The move stopped: Zentrova could not write\r\n"))
        << LibraryMoveStopText(stopped).GetString();
    EXPECT_TRUE(FileExists(LibraryMoveNotePath()));
    EXPECT_TRUE(FileExists(CMoveJournal::Path()));
    m_bStoreHeld = false;
    const LibraryMoveRepair repair = Restart(); // from the last text written: the library marked, no new path
    EXPECT_EQ(std::vector<CString>{"US1000001"}, repair.names);
    ExpectEveryRecordNamesItsFile(New());
    EXPECT_TRUE(Move().bComplete);
    Restart();
    EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
    EXPECT_FALSE(FileExists(CMoveJournal::Path()));
}


// The time of a move of 300 documents within a volume, without windows, and how often the
// store was handed the records (a few times a second).
TEST_F(LibraryMoveTest, ThreeHundredDocumentsMoveWithAFewWritesOfTheStore)
{
    CString xml = "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders/><Shorts/><Documents>";
    for (int i = 0; i < 300; ++i) {
        CString name;
        name.Format("EP%07d", i);
        Make(name + "\\" + name + ".pdf", std::string(name.GetString()) + "|PDF");
        xml += "<Document Name=\"" + name + "\" UID=\"D" + name + "\"><XMLCatalog><CatalogItem FilePath=\"" + Old() +
               name + "\\" + name + ".pdf\" FileType=\"PDF\"/></XMLCatalog></Document>";
    }
    m_doc->loadXML(_bstr_t(xml + "</Documents></Project>"));
    const DWORD start = GetTickCount();
    const LibraryMoveOutcome outcome = Move();
    std::printf("FIGURE library move without windows: 300 documents within a volume in %lu ms, %d writes\n",
                GetTickCount() - start, m_nSaves);
    EXPECT_TRUE(outcome.bComplete);
    EXPECT_EQ(300, ExpectEveryRecordNamesItsFile(New()));
}

// A file two records name, each its own way (the download's record as the library spells it,
// a user's import of the same PDF through another drive letter, one whose root the library is,
// Z:, in other letters' case with "/", or in short names): the move takes it once and both
// records name it where it went, under the names it bears on disk, whichever record comes first;
// nothing is said to be missing or left in place.
TEST_F(LibraryMoveTest, AFileTwoRecordsNameByTwoSpellingsMovesOnceAndBothNameItWhereItWent)
{
    LinkedDrive mapped('m', "C:\\zentrova-move-m"), rooted('n', "C:\\zentrova-move-n");
    ASSERT_TRUE(mapped.Ready()) << "the test's drive m: is not linked (tools/wine-drive.sh)";
    ASSERT_TRUE(rooted.Ready()) << "the test's drive n: is not linked (tools/wine-drive.sh)";
    const struct
    {
        const char* what;
        const LinkedDrive* drive; // the library in the linked drive's folder, the import through the letter
        bool bRoot;               // the library is the drive's folder itself
        bool bCase;               // in other letters' case with "/"; else through the drive or Z:
        bool bImportFirst;
        bool bShort = false;      // in short names
    } cases[] = {
        {"through the linked drive", &mapped, false, false, false},
        {"through the linked drive, the import first", &mapped, false, false, true},
        {"through the drive whose root the library is", &rooted, true, false, false},
        {"through Z:", nullptr, false, false, false},
        {"in other letters' case with slashes", nullptr, false, true, true},
        {"in short names", nullptr, false, false, false, true},
        {"in short names, the import first", nullptr, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.drive)
            FreshIn(c.drive->Folder() + (c.bRoot ? "" : "\\Patent Downloads"));
        else
            Fresh();
        if (HasFatalFailure())
            return;
        const CString pdf = Old() + "US1000002\\US1000002.pdf";
        CString other;
        if (c.bShort) {
            other = ShortPathOf(pdf);
            ASSERT_EQ(-1, other.Find("US1000002")) << other.GetString();
        } else if (c.bCase) {
            other = pdf;
            other.MakeLower();
            other.Replace('\\', '/');
        } else {
            other = c.drive ? c.drive->Root() + (c.bRoot ? "" : "Patent Downloads\\") + "US1000002\\US1000002.pdf"
                            : OnDriveZ(pdf);
        }
        ASSERT_FALSE(other.IsEmpty());
        IXMLDOMDocument2Ptr imported = CreateDomDocument();
        ASSERT_EQ(VARIANT_TRUE,
                  imported->loadXML(_bstr_t("<Document Name=\"US1000002\" ParentUID=\"1\" UID=\"AOF9\"><XMLCatalog>"
                                            "<CatalogItem Title=\"\" FilePath=\"" + other +
                                            "\" DownloadSourceName=\"x\" FileSize=\"1\" FileType=\"PDF\"/>"
                                            "</XMLCatalog></Document>")));
        IXMLDOMNodePtr documents = m_doc->selectSingleNode(L"/Project/Documents");
        IXMLDOMNodePtr record = imported->GetdocumentElement()->cloneNode(VARIANT_TRUE);
        if (c.bImportFirst)
            documents->insertBefore(record, _variant_t(documents->GetfirstChild().GetInterfacePtr()));
        else
            documents->appendChild(record);
        const LibraryMoveOutcome outcome = Move();
        EXPECT_TRUE(outcome.bComplete) << LibraryMoveStopText(outcome).GetString();
        EXPECT_EQ(4, outcome.nMoved);
        EXPECT_EQ(std::vector<CString>(), outcome.leftInPlace);
        EXPECT_EQ(4, ExpectEveryRecordNamesItsFile(New()));
        const CString moved = New() + "US1000002\\US1000002.pdf";
        for (IXMLDOMNodePtr item : SelectNodes(m_doc, L"//Document[@Name='US1000002']/XMLCatalog/CatalogItem"))
            EXPECT_EQ(0, Attr(item, "FilePath").CompareNoCase(moved)) << Attr(item, "FilePath").GetString();
        EXPECT_TRUE(LiesAs(New(), "US1000002\\US1000002.pdf")) << Listing(m_new->Path());
        EXPECT_FALSE(FileExists(pdf));
        EXPECT_EQ("", InterruptedMoveText(Restart())) << "the move is complete";
    }
}

// Records that spell their files by short names or in other letters' case: the move gives each
// folder and file the names they bear on disk, and the records name those; nothing is said to be
// left in place or missing. Killed once such a file moved, before its record was written: the
// start puts the record onto the file under its long names, and Move again finishes.
TEST_F(LibraryMoveTest, AFileMovesWithTheNamesItBearsOnDiskHoweverItsRecordSpellsIt)
{
    const auto lower = [](CString path) {
        path.MakeLower();
        return path;
    };
    for (bool bKilled : {false, true}) {
        SCOPED_TRACE(bKilled ? "killed once the first document's PDF moved" : "a move that runs through");
        Fresh();
        const struct
        {
            const char* name;
            const char* type;
            CString spelled;
            const char* moved; // where it lies after the move, in the new folder
        } files[] = {
            {"US1000001", "PDF", ShortPathOf(Old() + "US1000001\\US1000001.pdf"), "US1000001\\US1000001.pdf"},
            {"US1000001", "HTML", lower(Old() + "US1000001\\US1000001.html"), "US1000001\\US1000001.html"},
            {"notes.doc", "OTHER", lower(User() + "Papers\\notes.doc"), "Papers\\notes.doc"},
            {"US1000002", "PDF", lower(ShortPathOf(Old() + "US1000002\\US1000002.pdf")), "US1000002\\US1000002.pdf"},
        };
        for (const auto& file : files) {
            ASSERT_EQ(-1, file.spelled.Find(file.moved)) << file.spelled.GetString();
            SetXmlAttribute(m_doc->selectSingleNode(_bstr_t(CString("/Project/Documents/Document[@Name='") + file.name +
                                                            "']/XMLCatalog/CatalogItem[@FileType='" + file.type + "']")),
                            "FilePath", file.spelled);
        }
        m_stored = ToAnsi(m_doc->Getxml());
        if (bKilled) {
            m_files.nKillAfterRename = 2; // the saved report, then US1000001.pdf
            EXPECT_THROW(Move(), Killed);
            m_files = CSeamFiles();
            const LibraryMoveRepair repair = Restart();
            EXPECT_EQ(std::vector<CString>{"US1000001"}, repair.names);
            EXPECT_EQ(0, repair.nLinesPassedOver);
            EXPECT_EQ(New() + files[0].moved, PathOf("US1000001", "PDF"));
        }
        const LibraryMoveOutcome outcome = Move();
        EXPECT_TRUE(outcome.bComplete) << LibraryMoveStopText(outcome).GetString();
        EXPECT_EQ(std::vector<CString>(), outcome.leftInPlace);
        EXPECT_EQ(3, ExpectEveryRecordNamesItsFile(New()));
        for (const auto& file : files) {
            EXPECT_EQ(New() + file.moved, PathOf(file.name, file.type));
            EXPECT_TRUE(LiesAs(New(), file.moved)) << file.moved << "\n" << Listing(m_new->Path());
        }
        EXPECT_EQ("", InterruptedMoveText(Restart()));
        EXPECT_FALSE(FileExists(CMoveJournal::Path()));
    }
}

TEST_F(LibraryMoveTest, AMoveDoesNotBeginWhileADownloadActsInADocumentsFolder)
{
    {
        CFolderHold download =
            CFolderKeeper::Library().TryTake(Old() + "US1000002", FolderWork::Download, "US1000002");
        ASSERT_TRUE(download.IsHeld());
        const LibraryMoveOutcome outcome = Move();
        EXPECT_FALSE(outcome.bComplete);
        EXPECT_EQ(LibraryMoveStop::InUse, outcome.stop);
        EXPECT_EQ(0, outcome.nMoved);
        EXPECT_EQ(PathOf("US1000001", "HTML"), Old() + "US1000001\\US1000001.html");
        EXPECT_EQ("", Listing(m_new->Path())) << "nothing moved";
        EXPECT_NE(-1, LibraryMoveStopText(outcome).Find("The move did not begin, and nothing was moved: US1000002 is "
                                                         "being downloaded into "));
    }
    // Once the download has ended, the move goes, holding every folder while it runs.
    const LibraryMoveOutcome outcome = Move();
    EXPECT_TRUE(outcome.bComplete);
    EXPECT_EQ(0, CFolderKeeper::Library().CountHolds());
}

// Three of the library's own files imported again by other spellings (through the drive whose
// root the library is, in short names, in lower case), after a paper of the user's that the
// move stops at (held by another program, or its name too long in the new folder), or the
// program killed once documents moved. Each import names its file where it went from the moment
// it moved: in the store's writes (the restart reads them), or from the journal at the start,
// which passes no line over. Only the paper is counted among those that stay, and Move again
// completes.
TEST_F(LibraryMoveTest, EveryRecordOfAMovedFileNamesItWhereItWentWhereverTheMoveStops)
{
    LinkedDrive rooted('n', "C:\\zentrova-move-n");
    ASSERT_TRUE(rooted.Ready()) << "the test's drive n: is not linked (tools/wine-drive.sh)";
    std::unique_ptr<LockedFile> locked;
    const auto draft = [](LibraryMoveTest& t) { return t.User() + "Drafts\\draft.doc"; };
    const auto target = [](LibraryMoveTest& t) { return t.New() + "Library\\"; };
    const struct
    {
        const char* what;
        std::function<void(LibraryMoveTest&)> cause; // before the move
        std::function<void(LibraryMoveTest&)> mend;  // before Move again
        bool bKilled;
        LibraryMoveStop stop; // where it is not killed
        int nInFolder;        // documents in the new folder after the stop, or after the restart
    } cases[] = {
        {"the paper held by another program",
         [&](LibraryMoveTest& t) { locked.reset(new LockedFile(draft(t))); }, [&](LibraryMoveTest&) { locked.reset(); },
         false, LibraryMoveStop::Held, 6},
        {"the paper across volumes held by another program",
         [&](LibraryMoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             locked.reset(new LockedFile(draft(t)));
         },
         [&](LibraryMoveTest&) { locked.reset(); }, false, LibraryMoveStop::Held, 6},
        {"the paper's name too long in the new folder",
         [&](LibraryMoveTest& t) {
             // Its own path in the new folder one letter longer than a path may be.
             const int nName = MAX_PATH - (target(t) + "Drafts\\").GetLength();
             const CString longer = t.User() + "Drafts\\" + CString('d', nName - 4) + ".doc";
             ASSERT_TRUE(MoveFileA(draft(t), longer));
             SetXmlAttribute(t.m_doc->selectSingleNode(L"//Document[@UID='AOF5']/XMLCatalog/CatalogItem"), "FilePath",
                             longer);
         },
         [](LibraryMoveTest& t) {
             // The user takes the paper out of the library; its file stays where it is.
             IXMLDOMNodePtr paper = t.m_doc->selectSingleNode(L"//Document[@UID='AOF5']");
             paper->GetparentNode()->removeChild(paper);
         },
         false, LibraryMoveStop::Failed, 6},
        {"killed once the last document moved", [](LibraryMoveTest& t) { t.m_files.nKillAfterRename = 5; },
         [](LibraryMoveTest&) {}, true, LibraryMoveStop::None, 6},
        {"killed once the first document's PDF moved", [](LibraryMoveTest& t) { t.m_files.nKillAfterRename = 2; },
         [](LibraryMoveTest&) {}, true, LibraryMoveStop::None, 1},
        {"killed once the first document's PDF was copied across volumes",
         [](LibraryMoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             t.m_files.nKillAfterRemove = 2;
         },
         [](LibraryMoveTest&) {}, true, LibraryMoveStop::None, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshIn(rooted.Folder());
        if (HasFatalFailure())
            return;
        ::CreateDirectoryA(User() + "Drafts", nullptr);
        Put(draft(*this), "draft.doc|OTHER");
        const struct
        {
            const char* name;
            const char* uid;
            CString path;
            const char* type;
            const char* moved; // where it lies once moved, in the new folder
        } records[] = {
            {"draft.doc", "AOF5", draft(*this), "OTHER", "Drafts\\draft.doc"},
            {"US1000001", "AOF6", ShortPathOf(Old() + "US1000001\\US1000001.pdf"), "PDF", "US1000001\\US1000001.pdf"},
            {"US1000001", "AOF7", Old() + "us1000001\\us1000001.html", "HTML", "US1000001\\US1000001.html"},
            {"US1000002", "AOF8", rooted.Root() + "US1000002\\US1000002.pdf", "PDF", "US1000002\\US1000002.pdf"},
        };
        ASSERT_EQ(-1, records[1].path.Find("US1000001")) << records[1].path.GetString();
        IXMLDOMNodePtr documents = m_doc->selectSingleNode(L"/Project/Documents");
        for (const auto& record : records) {
            IXMLDOMDocument2Ptr imported = CreateDomDocument();
            ASSERT_EQ(VARIANT_TRUE,
                      imported->loadXML(_bstr_t(CString("<Document Name=\"") + record.name + "\" ParentUID=\"1\" UID=\"" +
                                                record.uid + "\"><XMLCatalog><CatalogItem Title=\"\" FilePath=\"" +
                                                record.path + "\" DownloadSourceName=\"x\" FileSize=\"1\" FileType=\"" +
                                                record.type + "\"/></XMLCatalog></Document>")));
            documents->appendChild(imported->GetdocumentElement()->cloneNode(VARIANT_TRUE));
        }
        ASSERT_TRUE(::CreateDirectoryA(target(*this), nullptr));
        c.cause(*this);
        if (HasFatalFailure())
            return;
        m_stored = ToAnsi(m_doc->Getxml());

        if (c.bKilled) {
            EXPECT_THROW(Move(target(*this), Old()), Killed);
        } else {
            const LibraryMoveOutcome stopped = Move(target(*this), Old());
            locked.reset(); // let go, so that its bytes can be read
            EXPECT_EQ(c.stop, stopped.stop) << LibraryMoveStopText(stopped).GetString();
            EXPECT_EQ("draft.doc", stopped.strWhat);
            EXPECT_EQ(7, stopped.nDocuments);
            EXPECT_EQ(c.nInFolder, stopped.nInFolder);
            EXPECT_NE(-1, LibraryMoveStopText(stopped).Find("; 1 stay where they were."))
                << LibraryMoveStopText(stopped).GetString();
            ExpectEveryRecordNamesItsFile(target(*this));
        }
        // The program started again: the store as written, the journal read.
        m_files = CSeamFiles();
        const LibraryMoveRepair repair = Restart();
        const CString told = InterruptedMoveText(repair);
        EXPECT_EQ(0, repair.nLinesPassedOver) << told.GetString();
        EXPECT_EQ(std::vector<CString>(), repair.pointingNowhere);
        EXPECT_EQ(std::vector<CString>(), repair.leftInTarget);
        EXPECT_EQ(c.nInFolder, repair.nInFolder) << told.GetString();
        EXPECT_EQ(c.nInFolder, ExpectEveryRecordNamesItsFile(target(*this)));
        for (const auto& record : records) {
            if (c.nInFolder == 6 && CString(record.uid) != "AOF5") {
                EXPECT_EQ(target(*this) + record.moved, PathOf(record.uid)) << record.uid;
            }
        }

        c.mend(*this);
        const LibraryMoveOutcome again = Move(target(*this), Old());
        EXPECT_TRUE(again.bComplete) << LibraryMoveStopText(again).GetString();
        EXPECT_EQ(again.nDocuments, ExpectEveryRecordNamesItsFile(target(*this)));
        for (const auto& record : records) {
            if (m_doc->selectSingleNode(_bstr_t(CString("//Document[@UID='") + record.uid + "']"))) {
                EXPECT_EQ(target(*this) + record.moved, PathOf(record.uid)) << record.uid;
            }
        }
        EXPECT_EQ("", InterruptedMoveText(Restart())) << "the move is complete";
        EXPECT_EQ(again.nDocuments, ExpectEveryRecordNamesItsFile(target(*this)));
    }
}

// A file whose own path in the new folder fits, while the name of its temporary copy across
// volumes (the path and ".~moving") would be too long: it is copied under a shorter temporary
// name, also where the program is killed in the middle of that copy (the start takes the copy
// away, and Move again moves the file). Only a file whose own path in the new folder is too long
// stops the move, and it stays where it was.
TEST_F(LibraryMoveTest, ANameIsTooLongOnlyWhereItsOwnPathInTheNewFolderIs)
{
    const CString papers = "C:\\zentrova-long\\Papers\\";
    ::CreateDirectoryA("C:\\zentrova-long", nullptr);
    const struct
    {
        const char* what;
        int nLength; // of its path in the new folder
        bool bKilled;
        bool bFits;
    } cases[] = {
        {"four letters to spare", MAX_PATH - 5, false, true},
        {"the longest path there is", MAX_PATH - 1, false, true},
        {"killed in the middle of its copy", MAX_PATH - 3, true, true},
        {"one letter too long", MAX_PATH, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        RemoveTree("C:\\zentrova-long\\Papers");
        ::CreateDirectoryA(papers.Left(papers.GetLength() - 1), nullptr);
        const int nName = c.nLength - (New() + "Papers\\").GetLength();
        ASSERT_GT(nName, 12);
        const CString name = CString('p', nName - 4) + ".doc";
        Put(papers + name, "paper.doc|OTHER");
        IXMLDOMDocument2Ptr imported = CreateDomDocument();
        ASSERT_EQ(VARIANT_TRUE,
                  imported->loadXML(_bstr_t("<Document Name=\"paper.doc\" ParentUID=\"1\" UID=\"AOF5\"><XMLCatalog>"
                                            "<CatalogItem Title=\"\" FilePath=\"" + papers + name +
                                            "\" DownloadSourceName=\"x\" FileSize=\"1\" FileType=\"OTHER\"/>"
                                            "</XMLCatalog></Document>")));
        m_doc->selectSingleNode(L"/Project/Documents")->appendChild(imported->GetdocumentElement()->cloneNode(VARIANT_TRUE));
        m_stored = ToAnsi(m_doc->Getxml());
        m_files.bAcrossVolumes = true;
        if (c.bKilled) {
            m_files.nKillInWrite = 6; // the saved report, the four files of the documents, then the paper
            EXPECT_THROW(Move(), Killed);
            ASSERT_EQ(papers + name, PathOf("AOF5"));
            EXPECT_NE(std::string::npos, Listing(m_new->Path()).find(".~moving")) << Listing(m_new->Path());
            m_files = CSeamFiles();
            m_files.bAcrossVolumes = true;
            const LibraryMoveRepair repair = Restart();
            EXPECT_EQ(0, repair.nLinesPassedOver);
            EXPECT_EQ(std::string::npos, Listing(m_new->Path()).find("ppp"))
                << "the copy cut short is taken away\n" << Listing(m_new->Path());
        }
        const LibraryMoveOutcome outcome = Move();
        EXPECT_EQ(c.bFits, outcome.bComplete) << LibraryMoveStopText(outcome).GetString();
        if (c.bFits) {
            EXPECT_EQ(New() + "Papers\\" + name, PathOf("AOF5"));
            EXPECT_FALSE(FileExists(papers + name));
        } else {
            EXPECT_EQ("paper.doc", outcome.strWhat);
            EXPECT_EQ(New() + "Papers\\" + name, outcome.strDestination);
            EXPECT_EQ(papers + name, PathOf("AOF5"));
            EXPECT_EQ("paper.doc|OTHER", RawBytes(papers + name));
            std::printf("A path one letter too long in the new folder: %s\n", LibraryMoveStopText(outcome).GetString());
        }
        EXPECT_EQ(std::string::npos, Listing(m_new->Path()).find("~")) << Listing(m_new->Path());
        ExpectEveryRecordNamesItsFile(New());
    }
    RemoveTree("C:\\zentrova-long");
}
