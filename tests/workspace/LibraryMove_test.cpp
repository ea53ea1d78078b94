// Moving the library (LibraryMove) without windows, over a small library of real files in
// temporary folders: two downloaded documents, a user's own file imported into a folder and
// a saved report, each file holding bytes of its own. The store's writes are kept as the
// text each one wrote, and a restart loads the last of them. The file operations go through
// a seam that imitates a move across volumes, a full disk, a copy that says it is whole when
// it is not, and a program killed after any of its steps. A move of 300 documents prints its
// time (a line starting "FIGURE").
#include "LibraryMove.h"

#include "OwnedFiles.h"
#include "WorkspaceTest.h"
#include "XmlHelpers.h"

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
    bool bShortWriteSaysWhole = false; // a write that does not fit answers that it wrote everything
    int nKillAfterRename = 0, nKillAfterRemove = 0, nKillAfterWrite = 0;
    int nRenames = 0, nRemoves = 0, nWrites = 0;

    DWORD Rename(const CString& from, const CString& to) override
    {
        if (bAcrossVolumes && from.Right(8) != ".~moving")
            return ERROR_NOT_SAME_DEVICE;
        const DWORD error = CLibraryFiles::Rename(from, to);
        if (++nRenames == nKillAfterRename)
            throw Killed();
        return error;
    }
    BOOL Write(HANDLE hFile, const void* data, DWORD nBytes, DWORD* pWritten) override
    {
        const DWORD fits = static_cast<DWORD>(std::min<ULONGLONG>(nBytes, nRoom));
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
    DWORD Remove(const CString& path) override
    {
        const DWORD error = CLibraryFiles::Remove(path);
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
        Clear();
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
        ::CreateDirectoryA(User() + "Papers", nullptr);
        Put(User() + "Papers\\notes.doc", "notes.doc|OTHER");
        m_doc = CreateDomDocument();
        ASSERT_EQ(VARIANT_TRUE, m_doc->loadXML(_bstr_t(ProjectText())));
        m_stored = ToAnsi(m_doc->Getxml());
    }
    void Clear()
    {
        DeleteFileA(LibraryMoveNotePath());
        for (auto* dir : {&m_old, &m_new, &m_user})
            if (*dir)
                MakeWritable((*dir)->Path());
        m_old.reset();
        m_new.reset();
        m_user.reset();
    }

    CString Old() const { return m_old->Path() + "\\"; }
    CString New() const { return m_new->Path() + "\\"; }
    CString User() const { return m_user->Path() + "\\"; }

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
        CLibraryMove move(m_doc, target, stored);
        move.m_fnSave = [this](const std::vector<IXMLDOMNodePtr>& records) {
            EXPECT_FALSE(records.empty());
            m_stored = ToAnsi(m_doc->Getxml());
            ++m_nSaves;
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
        LibraryMoveRepair repair = RepairInterruptedMove(m_doc);
        if (!repair.records.empty())
            m_stored = ToAnsi(m_doc->Getxml());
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
    // Files and folders left in a folder, for a readable failure ("name" per line, folders with "\").
    static std::string Listing(const CString& folder, const CString& prefix = CString())
    {
        std::string out;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(folder + "\\*", &found);
        if (h == INVALID_HANDLE_VALUE)
            return out;
        do {
            const CString name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                out += Listing(folder + "\\" + name, prefix + name + "\\");
            else
                out += std::string(prefix.GetString()) + name.GetString() + "\n";
        } while (FindNextFileA(h, &found));
        FindClose(h);
        return out;
    }
    static void MakeWritable(const CString& folder)
    {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(folder + "\\*", &found);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do {
            const CString name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                MakeWritable(folder + "\\" + name);
            else
                SetFileAttributesA(folder + "\\" + name, FILE_ATTRIBUTE_NORMAL);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }

    std::unique_ptr<TempDir> m_old, m_new, m_user;
    CSeamFiles m_files;
    CLibraryFiles* m_pPrevious = nullptr;
    IXMLDOMDocument2Ptr m_doc;
    CString m_stored; // Project.cfg as last written
    int m_nSaves = 0;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.cause(*this);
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
        EXPECT_EQ(c.nInFolder ? "" : "%PDF report one", RawBytes(Old() + "Reports\\Report one.pdf"));
        EXPECT_TRUE(FileExists(LibraryMoveNotePath())) << "the move is noted as under way";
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

    // Everything moved but the note's removal: the start removes it, and says all are there.
    Move();
    ASSERT_TRUE(WriteBytes(LibraryMoveNotePath(), "<?xml version=\"1.0\"?>\r\n<LibraryMove To=\"" +
                                                      std::string(New().GetString()) + "\">\r\n</LibraryMove>\r\n"));
    EXPECT_TRUE(Restart().bComplete);
    EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
    LibraryMoveRepair all;
    all.strTarget = "C:\\Moved\\";
    all.names = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11", "A12"};
    all.nDocuments = all.nInFolder = 12;
    all.bComplete = true;
    EXPECT_EQ("Zentrova was ended while it moved your documents into\r\nC:\\Moved\\\r\n\r\nThe files of these "
              "documents were found there, and their records now name them there: A1, A2, A3, A4, A5, A6, A7, A8, "
              "A9, A10 and 2 more.\r\n\r\nAll 12 documents are in C:\\Moved\\ now.",
              InterruptedMoveText(all));
    // A note that is no note of a move is passed over.
    ASSERT_TRUE(WriteBytes(LibraryMoveNotePath(), "<saved></saved>"));
    LibraryMoveNote note;
    EXPECT_FALSE(ReadLibraryMoveNote(note));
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
