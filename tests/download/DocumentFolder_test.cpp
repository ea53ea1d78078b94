// The folder of a document's download: the names files are set aside under and written beside
// others under, a folder that holds the user's files beside the library's, made, written
// into and given up by the rules of CDocumentFolder; the journal of an attempt and what a
// left one puts right (CDownloadJournal).
#include "DocumentFolder.h"

#include "DownloadJournal.h"
#include "TestSupport.h"
#include "TextHelpers.h"
#include "TraceCapture.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace testsupport;

namespace {

TEST(DocumentFolderNames, KeptNamesSayWhatTheFileIs)
{
    EXPECT_EQ(CString("EP3100150 (kept).pdf"), KeptFileName("EP3100150.pdf", 1));
    EXPECT_EQ(CString("EP3100150 (kept 2).pdf"), KeptFileName("EP3100150.pdf", 2));
    EXPECT_EQ(CString("notes (kept)"), KeptFileName("notes", 1));
    EXPECT_EQ(CString(".profile (kept)"), KeptFileName(".profile", 1));
    EXPECT_EQ(CString("a.b (kept).c"), KeptFileName("a.b.c", 1));
    EXPECT_EQ(CString("EP3100150 (downloaded).pdf"), BesideFileName("EP3100150.pdf", 1));
    EXPECT_EQ(CString("EP3100150 (downloaded 3).pdf"), BesideFileName("EP3100150.pdf", 3));

    EXPECT_EQ(CString("The download of EP3100150 did not write over 2 files of yours in C:\\Patent Downloads\\EP3100150\\ "
                      "that had the names of its files. They were renamed and lie in the same folder:\n\n"
                      "EP3100150.pdf is now \"EP3100150 (kept).pdf\"\n"
                      "EP3100150.html is now \"EP3100150 (kept 2).html\"\n"),
              KeptFilesText("EP3100150", {{"C:\\Patent Downloads\\EP3100150\\EP3100150.pdf", "EP3100150 (kept).pdf"},
                                          {"C:\\Patent Downloads\\EP3100150\\EP3100150.html", "EP3100150 (kept 2).html"}}));
    EXPECT_EQ(CString("The download of EP3100150 did not write over a file of yours in C:\\Patent Downloads\\EP3100150\\ "
                      "that had the name of one of its files. Yours was renamed and lies in the same folder:\n\n"
                      "EP3100150.pdf is now \"EP3100150 (kept).pdf\"\n"),
              KeptFilesText("EP3100150", {{"C:\\Patent Downloads\\EP3100150\\EP3100150.pdf", "EP3100150 (kept).pdf"}}));
    EXPECT_EQ(CString(), KeptFilesText("EP3100150", {}));
}

// Writes a file of the download as the job writes it: room made, a new file of its own, placed
// once whole; or left as it was when the program ended before it was placed.
CString WriteAsDownload(CDocumentFolder& folder, const CString& path, const std::string& bytes, bool bPlaced = true)
{
    const CString room = folder.MakeRoom(path);
    const CString own = room.IsEmpty() ? CString() : folder.NewFile(room);
    if (own.IsEmpty() || !WriteBytes(own, bytes))
        return CString();
    return bPlaced ? folder.PlaceFile(own, room) : own;
}

class DocumentFolderTest : public testing::Test
{
protected:
    CString File(const char* name) const { return m_folder + "\\" + name; }
    std::string Bytes(const char* name) const
    {
        std::string bytes;
        return ReadBytes(File(name), bytes) ? bytes : std::string("<missing>");
    }

    void SetUp() override { CDownloadJournal::SetFolder(m_journals.Path()); }
    void TearDown() override { CDownloadJournal::SetFolder(CString()); }

    // An attempt in the folder that wrote the document's EP3100150.pdf and .html and ended
    // well: its journal, handed over; null when it could not.
    std::shared_ptr<CDownloadJournal> DownloadedWhole()
    {
        CDocumentFolder attempt;
        const CString pdf = File("EP3100150.pdf"), html = File("EP3100150.html");
        if (!attempt.Prepare(m_folder, true) || WriteAsDownload(attempt, pdf, "the downloaded PDF") != pdf ||
            WriteAsDownload(attempt, html, "the downloaded page") != html)
            return nullptr;
        attempt.AttemptOver(true);
        return attempt.TakeJournal();
    }

    TempDir m_journals;
    TempDir m_dir;
    const CString m_folder = m_dir.File("EP3100150");
    CDocumentFolder m_documentFolder;
};

// A folder the download makes goes again when the download files nothing, unless something
// was put into it meanwhile; a folder that was there before stays, empty or not.
TEST_F(DocumentFolderTest, OnlyAFolderTheDownloadMadeGoesAndOnlyWhenEmpty)
{
    m_documentFolder.Prepare(m_folder, true);
    EXPECT_TRUE(m_documentFolder.MadeFolder());
    ASSERT_TRUE(WriteBytes(File("later.txt"), "put in while it waited"));
    m_documentFolder.RemoveIfMade();
    EXPECT_EQ("put in while it waited", Bytes("later.txt"));

    // The next attempt finds the folder the download made, and still may remove it.
    m_documentFolder.Prepare(m_folder, true);
    EXPECT_TRUE(m_documentFolder.MadeFolder());
    ASSERT_TRUE(DeleteFileA(File("later.txt")));
    m_documentFolder.RemoveIfMade();
    EXPECT_FALSE(FileExists(m_folder));

    // The user's own empty folder of the number.
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    CDocumentFolder other;
    other.Prepare(m_folder, true);
    EXPECT_FALSE(other.MadeFolder());
    other.RemoveIfMade();
    EXPECT_TRUE(FileExists(m_folder));
}

// The program ends in the middle of an attempt: its journal stays as it is.
void EndProgram(CDocumentFolder& folder)
{
    if (const auto journal = folder.TakeJournal())
        journal->Abandon();
}

// Puts right every left journal, as the start does, with the records naming those names.
std::vector<LeftAttempt> PutRightAtStart(const std::vector<CString>& recordNames = {},
                                         std::vector<std::shared_ptr<CDownloadJournal>>* held = nullptr)
{
    std::vector<LeftAttempt> attempts;
    for (const CString& path : LeftJournals(CString())) {
        const auto journal = CDownloadJournal::TakeUp(path);
        LeftAttempt attempt;
        if (!journal || !journal->PutRight([&](const CString&, std::vector<CString>& names) {
                names = recordNames;
                return true;
            }, attempt))
            continue;
        attempts.push_back(attempt);
        if (!journal->Settle() && held)
            held->push_back(journal);
    }
    return attempts;
}

// An attempt that never ended (the program ended in the middle of it) is put right from its
// journal by the next attempt in the folder: exactly the files it wrote go, whatever their
// names, and every file of the user's stays with its bytes, however much its name looks like
// one a download gives; the user's files it set aside get their names back. A file is the
// download's only on proof: a path it was about to write when it ended, where the user has
// saved a file since, is the user's (also as an older journal's "W" line tells it); a file it
// was about to make new under a name of its own when it ended is its own only while empty.
TEST_F(DocumentFolderTest, WhatAnAttemptThatNeverEndedWroteGoesAndNothingOfTheUsers)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(CreateDirectoryA(File("drafts"), nullptr));
    const char* users[] = {"notes.txt",      "12_25_2023.docx", "2024_3_7.pdf", "1_2_3.txt",
                           "5_Document2.txt", "3_4_5TT.pdf",     "zpm1A.tmp",    "drafts\\1234_1_0.pdf"};
    for (const char* name : users)
        ASSERT_TRUE(WriteBytes(File(name), std::string("the user's ") + name));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's own PDF"));

    CString unplaced;
    {
        CDocumentFolder killed;
        killed.SetRecordFiles({});
        ASSERT_TRUE(killed.Prepare(m_folder, true));
        for (const char* name : {"4321_1_0.tiff", "4321_2_1.pdf", "EP3100150.html", "4321_3_2.pdf", "filed.html"})
            ASSERT_EQ(File(name), WriteAsDownload(killed, File(name), std::string("written by the download: ") + name));
        // The merge was writing the PDF when the program ended: it lies under the attempt's own name.
        unplaced = WriteAsDownload(killed, File("EP3100150.pdf"), "half a merge", false);
        ASSERT_FALSE(unplaced.IsEmpty());
        // About to write a page when the program ended.
        ASSERT_FALSE(killed.NewFile(File("4321_4_3.tiff")).IsEmpty());
        ASSERT_EQ(1u, killed.Kept().size());
        EXPECT_EQ("the user's own PDF", Bytes("EP3100150 (kept).pdf"));
        EndProgram(killed);
    }
    // After the end: the user replaced one file the attempt wrote, a record names another, and
    // the user saved a page of the name the attempt was about to write.
    ASSERT_TRUE(WriteBytes(File("4321_3_2.pdf"), "the user's page, saved over it later"));
    ASSERT_TRUE(WriteBytes(File("4321_4_3.tiff"), "the user's, saved where the download meant to write"));
    // An older journal tells only that a file was about to be written.
    ASSERT_TRUE(WriteBytes(File("4321_5_4.tiff"), "the user's, saved after an older program ended"));
    ASSERT_TRUE(WriteBytes(m_journals.File("00000000-1-1-9.txt"),
                           std::string("Zentrova download journal\r\nF\t") + m_folder.GetString() + "\r\nW\t0\t" +
                               File("4321_5_4.tiff").GetString() + "\r\n"));
    // Ended between making a file of its own and saying so: an empty file; the other name is
    // the user's by now.
    ASSERT_TRUE(WriteBytes(File("~zdl1-9.tmp"), ""));
    ASSERT_TRUE(WriteBytes(File("~zdl1-a.tmp"), "the user's, saved under that name since"));
    ASSERT_TRUE(WriteBytes(m_journals.File("00000000-1-1-8.txt"),
                           std::string("Zentrova download journal\r\nF\t") + m_folder.GetString() + "\r\nN\t" +
                               File("~zdl1-9.tmp").GetString() + "\r\nN\t" + File("~zdl1-a.tmp").GetString() +
                               "\r\n"));

    m_documentFolder.SetRecordFiles({"FILED.HTML"});
    ASSERT_TRUE(m_documentFolder.Prepare(m_folder, true));
    EXPECT_TRUE(m_documentFolder.Kept().empty()) << "the user's file has its name again";
    PutRightAtStart();  // the older journal, as the start reads it
    const std::vector<CString> expected = {"12_25_2023.docx", "1_2_3.txt",     "2024_3_7.pdf",  "3_4_5tt.pdf",
                                           "4321_3_2.pdf",    "4321_4_3.tiff", "4321_5_4.tiff", "5_document2.txt",
                                           "ep3100150.pdf",   "filed.html",    "notes.txt",     "zpm1a.tmp",
                                           "~zdl1-a.tmp"};
    EXPECT_EQ(expected, FileNamesIn(m_folder));
    for (const char* name : users)
        EXPECT_EQ(std::string("the user's ") + name, Bytes(name));
    EXPECT_EQ("the user's own PDF", Bytes("EP3100150.pdf"));
    EXPECT_EQ("the user's page, saved over it later", Bytes("4321_3_2.pdf"));
    EXPECT_EQ("the user's, saved where the download meant to write", Bytes("4321_4_3.tiff"));
    EXPECT_EQ("the user's, saved after an older program ended", Bytes("4321_5_4.tiff"));
    EXPECT_EQ("the user's, saved under that name since", Bytes("~zdl1-a.tmp"));
    EXPECT_EQ("written by the download: filed.html", Bytes("filed.html"));
    // The left journals are gone with what they told; the attempt's own one goes with it.
    m_documentFolder.AttemptOver(false);
    EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty());
}

// The user's files that a left attempt set aside and whose names are taken now keep their
// kept names, and are told until the user has read it: the journal lasts until then, and a
// start after another end tells again. The folder the left attempt made goes when it is
// empty; a journal that a running download holds, or that cannot be read, is left alone.
TEST_F(DocumentFolderTest, ALeftJournalTellsWhatItCouldNotPutBackUntilTheUserHasReadIt)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's own PDF"));
    CDocumentFolder running;
    ASSERT_TRUE(running.Prepare(m_dir.File("EP3100151"), true));
    EXPECT_TRUE(running.MadeFolder());
    {
        CDocumentFolder killed;
        ASSERT_TRUE(killed.Prepare(m_folder, true));
        ASSERT_EQ(File("EP3100150.pdf"), killed.MakeRoom(File("EP3100150.pdf")));
        EndProgram(killed);
        CDocumentFolder made;
        ASSERT_TRUE(made.Prepare(m_dir.File("EP3100152"), true));
        EXPECT_TRUE(made.MadeFolder());
        EndProgram(made);
    }
    // The user puts a file of that name in meanwhile.
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "another PDF of the user's"));
    ASSERT_TRUE(WriteBytes(m_journals.File("0badf00d-1-1-1.txt"), "not a journal\r\n"));

    const CString told = CString("A download that was under way when Zentrova last ended had set aside a file of "
                                 "yours in ") +
                         m_folder + "\\ that had the name of one of its files. That name is taken now, so yours "
                                    "keeps another name in the same folder:\n\nEP3100150.pdf is now \"EP3100150 "
                                    "(kept).pdf\"\n";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        std::vector<std::shared_ptr<CDownloadJournal>> held;
        const std::vector<LeftAttempt> attempts = PutRightAtStart({}, &held);
        EXPECT_EQ(told, LeftKeptFilesText(attempts));
        ASSERT_EQ(1u, held.size());
        EXPECT_EQ(3u, FileNamesIn(m_journals.Path()).size()) << "the told one, the running one, the unreadable one";
        if (start == 1)
            held[0]->Abandon();  // the program ends before the user pressed OK
        else {
            held[0]->Told();
            EXPECT_TRUE(held[0]->Settle());
        }
    }
    EXPECT_EQ(CString(), LeftKeptFilesText(PutRightAtStart())) << "read once, told no more";
    EXPECT_FALSE(FileExists(m_dir.File("EP3100152"))) << "the empty folder the left attempt made";
    EXPECT_TRUE(FileExists(m_dir.File("EP3100151"))) << "the running download's";
    EXPECT_EQ("another PDF of the user's", Bytes("EP3100150.pdf"));
    EXPECT_EQ("the user's own PDF", Bytes("EP3100150 (kept).pdf"));
    EXPECT_EQ(2u, FileNamesIn(m_journals.Path()).size()) << "the running download's journal and the unreadable one";
    running.AttemptOver(false);
    EXPECT_EQ(std::vector<CString>{"0badf00d-1-1-1.txt"}, FileNamesIn(m_journals.Path()));
}

// What a journal holds lasts as long as its files lie unfiled and its word unread:
// - filed, with a file of the user's set aside: the journal lasts until the user read it, and
//   a start after an end tells it as the download told it;
// - a whole document left unfiled (the program closed, or the user cancelled it, while it
//   waited to be filed) stays the program's at a start, and the next attempt takes its files
//   over: nothing of it is set aside as the user's, and an attempt that fails leaves it whole;
// - a file the start cannot remove stays in the journal until it can, and the next download
//   writes beside it;
// - the library holds the document already: the download's files go, the user's come back.
TEST_F(DocumentFolderTest, AJournalLastsAsLongAsItsFilesLieUnfiledAndItsWordUnread)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's own PDF"));
    const CString pdf = File("EP3100150.pdf"), html = File("EP3100150.html");
    {
        SCOPED_TRACE("filed, the box up when the program ended");
        const auto journal = DownloadedWhole();
        ASSERT_NE(nullptr, journal);
        journal->Filed("EP3100150", {"EP3100150.pdf", "EP3100150.html"}, {});
        EXPECT_FALSE(journal->Settle()) << "the user has not read of the kept file";
        journal->Abandon();
        const std::vector<LeftAttempt> attempts = PutRightAtStart({"EP3100150.pdf", "EP3100150.html"});
        EXPECT_EQ(KeptFilesText("EP3100150", {{pdf, "EP3100150 (kept).pdf"}}), LeftKeptFilesText(attempts));
        EXPECT_EQ("the downloaded PDF", Bytes("EP3100150.pdf"));
        EXPECT_EQ("the user's own PDF", Bytes("EP3100150 (kept).pdf"));
        // Read at last: nothing is left to tell.
        std::vector<std::shared_ptr<CDownloadJournal>> held;
        PutRightAtStart({"EP3100150.pdf", "EP3100150.html"}, &held);
        ASSERT_EQ(1u, held.size());
        held[0]->Told();
        EXPECT_TRUE(held[0]->Settle());
        EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty());
        ASSERT_TRUE(DeleteFileA(pdf) && DeleteFileA(html) && DeleteFileA(File("EP3100150 (kept).pdf")));
    }
    for (const bool bRecordNamesIt : {true, false}) {
        SCOPED_TRACE(bRecordNamesIt ? "handed to the library, which filed it as the program ended"
                                    : "handed to the library, which did not file it");
        ASSERT_TRUE(WriteBytes(pdf, "the user's own PDF"));
        CDocumentFolder attempt;
        ASSERT_TRUE(attempt.Prepare(m_folder, true));
        ASSERT_EQ(pdf, WriteAsDownload(attempt, pdf, "the downloaded PDF"));
        ASSERT_EQ(1u, attempt.Kept().size());
        attempt.AttemptOver(true);
        const auto journal = attempt.TakeJournal();
        journal->Filing("EP3100150");
        journal->Abandon();
        std::vector<std::shared_ptr<CDownloadJournal>> held;
        const std::vector<LeftAttempt> attempts =
            PutRightAtStart(bRecordNamesIt ? std::vector<CString>{"EP3100150.pdf"} : std::vector<CString>{}, &held);
        if (bRecordNamesIt) {
            // Told as the download told it.
            EXPECT_EQ(KeptFilesText("EP3100150", {{pdf, "EP3100150 (kept).pdf"}}), LeftKeptFilesText(attempts));
            ASSERT_EQ(1u, held.size());
            held[0]->Told();
            EXPECT_TRUE(held[0]->Settle());
            ASSERT_TRUE(DeleteFileA(pdf));
        } else {
            EXPECT_EQ(CString(), LeftKeptFilesText(attempts)) << "its file goes, and the user's gets its name back";
            EXPECT_TRUE(held.empty());
        }
        EXPECT_EQ("the user's own PDF", Bytes(bRecordNamesIt ? "EP3100150 (kept).pdf" : "EP3100150.pdf"));
        EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty());
        DeleteFileA(File("EP3100150 (kept).pdf"));
        DeleteFileA(pdf);
    }
    {
        SCOPED_TRACE("left unfiled, then taken over");
        CDocumentFolder closed;
        ASSERT_TRUE(closed.Prepare(m_folder, true));
        ASSERT_EQ(pdf, WriteAsDownload(closed, pdf, "the first download's PDF"));
        ASSERT_EQ(html, WriteAsDownload(closed, html, "the first download's page"));
        closed.AttemptOver(true);
        closed.TakeJournal()->LeftUnfiled();
        const std::vector<LeftAttempt> attempts = PutRightAtStart();
        ASSERT_EQ(1u, attempts.size());
        EXPECT_EQ(2u, attempts[0].unfiled.size());
        EXPECT_EQ("the first download's PDF", Bytes("EP3100150.pdf"));

        CDocumentFolder again;
        again.SetRecordFiles({});
        ASSERT_TRUE(again.Prepare(m_folder, true));
        EXPECT_EQ(html, WriteAsDownload(again, html, "the second download's page"));
        EXPECT_TRUE(again.Kept().empty()) << "the program's own files are no files of the user's";
        EXPECT_EQ((std::vector<CString>{"ep3100150.html", "ep3100150.pdf"}), FileNamesIn(m_folder));
        // The second attempt fails: what it wrote goes, the first one's whole PDF stays the program's.
        again.RemoveFile(html);
        again.AttemptOver(false);
        again.TakeJournal();
        EXPECT_EQ(1u, FileNamesIn(m_journals.Path()).size());
        EXPECT_EQ("the first download's PDF", Bytes("EP3100150.pdf"));

        CDocumentFolder third;
        third.SetRecordFiles({});
        ASSERT_TRUE(third.Prepare(m_folder, true));
        EXPECT_EQ(pdf, WriteAsDownload(third, pdf, "the third download's PDF"));
        EXPECT_TRUE(third.Kept().empty());
        third.AttemptOver(true);
        const auto journal = third.TakeJournal();
        journal->Filed("EP3100150", {"EP3100150.pdf"}, {});
        EXPECT_TRUE(journal->Settle());
        EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty());
        EXPECT_EQ(std::vector<CString>{"ep3100150.pdf"}, FileNamesIn(m_folder));
        ASSERT_TRUE(DeleteFileA(pdf));
    }
    {
        SCOPED_TRACE("a file the start cannot remove");
        ASSERT_TRUE(WriteBytes(pdf, "the user's own PDF"));
        CDocumentFolder killed;
        ASSERT_TRUE(killed.Prepare(m_folder, true));
        ASSERT_EQ(pdf, WriteAsDownload(killed, pdf, "the downloaded PDF"));
        EndProgram(killed);
        HANDLE held = CreateFileA(pdf, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        std::vector<LeftAttempt> attempts = PutRightAtStart();
        ASSERT_EQ(1u, attempts.size());
        EXPECT_EQ(1u, attempts[0].notRemoved.size());
        EXPECT_EQ(1u, FileNamesIn(m_journals.Path()).size()) << "the journal keeps what it could not remove";
        // The next download, while the file is still held: its own PDF goes beside it.
        CDocumentFolder again;
        again.SetRecordFiles({});
        ASSERT_TRUE(again.Prepare(m_folder, true));
        EXPECT_EQ(File("EP3100150 (downloaded).pdf"), WriteAsDownload(again, pdf, "the new PDF"));
        ASSERT_EQ(1u, again.Kept().size()) << "the user's file, not yet told";
        again.AttemptOver(true);
        auto journal = again.TakeJournal();
        journal->Filed("EP3100150", {"EP3100150 (downloaded).pdf"}, {});
        journal->Told();
        EXPECT_FALSE(journal->Settle()) << "the held file is still to go";
        journal.reset();
        CloseHandle(held);
        attempts = PutRightAtStart({"EP3100150 (downloaded).pdf"});
        ASSERT_EQ(1u, attempts.size());
        EXPECT_EQ(1u, attempts[0].removed.size());
        EXPECT_EQ(1u, attempts[0].putBack.size());
        EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty());
        EXPECT_EQ("the user's own PDF", Bytes("EP3100150.pdf"));
        EXPECT_EQ("the new PDF", Bytes("EP3100150 (downloaded).pdf"));
        ASSERT_TRUE(DeleteFileA(File("EP3100150 (downloaded).pdf")));
    }
    {
        SCOPED_TRACE("the library holds the document");
        const auto journal = DownloadedWhole();
        ASSERT_NE(nullptr, journal);
        journal->Discard();
        EXPECT_TRUE(journal->Settle());
        EXPECT_EQ(std::vector<CString>{"ep3100150.pdf"}, FileNamesIn(m_folder));
        EXPECT_EQ("the user's own PDF", Bytes("EP3100150.pdf"));
    }
}

// While the library's records are not known, and where no journal can be kept, a download
// renames and writes over nothing: it writes beside every file in its way. Where the journal
// cannot even be begun, nothing of the attempt is done.
TEST_F(DocumentFolderTest, WithoutTheRecordsOrAJournalNothingIsRenamed)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's annotated copy"));
    m_documentFolder.SetRecordFiles({}, false);
    ASSERT_TRUE(m_documentFolder.Prepare(m_folder, true));
    EXPECT_EQ(File("EP3100150 (downloaded).pdf"),
              WriteAsDownload(m_documentFolder, File("EP3100150.pdf"), "the downloaded PDF"));
    EXPECT_EQ(File("EP3100150.html"), WriteAsDownload(m_documentFolder, File("EP3100150.html"), "the page"));
    EXPECT_TRUE(m_documentFolder.Kept().empty());
    EXPECT_EQ("the user's annotated copy", Bytes("EP3100150.pdf"));
    m_documentFolder.RemoveFile(File("EP3100150 (downloaded).pdf"));
    m_documentFolder.RemoveFile(File("EP3100150.html"));
    m_documentFolder.AttemptOver(false);

    // "Download Journals" is a plain file.
    const CString journals = m_dir.File("Download Journals");
    ASSERT_TRUE(WriteBytes(journals, "a file of that name"));
    CDownloadJournal::SetFolder(journals);
    CDocumentFolder without;
    const CString other = m_dir.File("EP3100151");
    EXPECT_FALSE(without.Prepare(other, true));
    EXPECT_NE(0u, without.JournalFault());
    EXPECT_FALSE(FileExists(other)) << "nothing of the attempt is done";
    EXPECT_EQ(File("EP3100150 (downloaded).pdf"), without.MakeRoom(File("EP3100150.pdf")));
    EXPECT_NE(-1, JournalFaultText(journals, without.JournalFault()).Find(journals));
}

// A journal is read as any file handed over: one that names a folder that is no document's
// folder (its parent, by ".."), or files and kept names that lead out of its folder, deletes,
// moves and puts back nothing there.
TEST_F(DocumentFolderTest, ALeftJournalReachesNoFurtherThanItsDocumentsFolder)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(m_dir.File("victim.txt"), "the user's"));
    ASSERT_TRUE(WriteBytes(File("victim (kept).txt"), "the user's too"));
    const CString outside = m_folder + "\\..";
    ASSERT_TRUE(WriteBytes(m_journals.File("00000000-1-1-1.txt"),
                           std::string("Zentrova download journal\r\nF\t") + outside.GetString() + "\r\nM\r\nC\t" +
                               m_dir.File("victim.txt").GetString() + "\r\n"));
    ASSERT_TRUE(WriteBytes(m_journals.File("00000000-1-1-2.txt"),
                           std::string("Zentrova download journal\r\nF\t") + m_folder.GetString() + "\r\nC\t" +
                               File("..\\victim.txt").GetString() + "\r\nK\t" + File("..\\victim.txt").GetString() +
                               "\tx\r\nK\t" + File("gone.txt").GetString() + "\t..\\victim (kept).txt\r\n"));
    LeftAttempt attempt;
    auto first = CDownloadJournal::TakeUp(m_journals.File("00000000-1-1-1.txt"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->PutRight(nullptr, attempt));
    first->Abandon();
    auto second = CDownloadJournal::TakeUp(m_journals.File("00000000-1-1-2.txt"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->PutRight(nullptr, attempt));
    EXPECT_TRUE(second->Settle());
    EXPECT_TRUE(attempt.removed.empty() && attempt.putBack.empty() && attempt.stillKept.empty());
    EXPECT_EQ("the user's", Bytes("..\\victim.txt"));
    EXPECT_EQ("the user's too", Bytes("victim (kept).txt"));
    EXPECT_TRUE(FileExists(m_folder));
    EXPECT_EQ(std::vector<CString>{"00000000-1-1-1.txt"}, FileNamesIn(m_journals.Path())) << "left as it is";
}

// "Download Journals" on a full drive: no attempt begins, and what the user is told says why in
// the system's own words for a full drive, not that a file exists. The drive is a small file
// system that ZENTROVA_SMALL_DISK names (docs/testing.md), filled by the test; without one the
// test is skipped.
TEST_F(DocumentFolderTest, AJournalOnAFullDriveSaysTheDriveIsFull)
{
    const char* small = std::getenv("ZENTROVA_SMALL_DISK");
    if (!small || !*small)
        GTEST_SKIP() << "ZENTROVA_SMALL_DISK names no folder on a small file system";
    CString place = small;
    place.Replace('/', '\\');
    const CString journals = "Z:" + place + "\\Download Journals", filler = "Z:" + place + "\\filler";
    ASSERT_TRUE(CreateDirectoryA(journals, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    // The drive filled to its last byte: pieces ever smaller until not one byte more goes in.
    HANDLE h = CreateFileA(filler, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const std::string piece(1 << 20, 'x');
    for (DWORD size = 1 << 20; size > 0; size /= 2) {
        DWORD written = 0;
        while (WriteFile(h, piece.data(), size, &written, nullptr) && written == size) {
        }
    }
    CloseHandle(h);

    CDownloadJournal::SetFolder(journals);
    const bool bPrepared = m_documentFolder.Prepare(m_folder, true);
    const DWORD fault = m_documentFolder.JournalFault();
    const CString text = JournalFaultText(journals, fault);
    const std::vector<CString> left = FileNamesIn(journals);
    DeleteFileA(filler);
    RemoveDirectoryA(journals);
    EXPECT_FALSE(bPrepared);
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), fault) << SystemErrorText(fault).GetString();
    // The system's words ("There is not enough space on the disk.").
    CString why = SystemErrorText(ERROR_DISK_FULL);
    why.TrimRight(".");
    EXPECT_EQ(0, text.Find("Zentrova cannot keep its download journal in " + journals + ": " + why + ".\n"))
        << text.GetString();
    EXPECT_FALSE(FileExists(m_folder)) << "nothing of the attempt is done";
    EXPECT_EQ(std::vector<CString>{}, left) << "no journal begun is left";
}

// A journal is read as any file handed over, also where it names its own folder: an "N" or "C"
// line proves a file the attempt's only when it names one of the attempt's own temporary names
// in that folder, and a "K" line is used only where the file lay in that folder and its kept
// name is a plain name there. Neither the start's clear-up (PutRight) nor a running attempt
// that takes the journal over (TakeOver, then Untold and Discard) removes or moves anything
// else; the program's own temporary files of such a journal still go.
TEST_F(DocumentFolderTest, AJournalsLinesProveNoFileButTheAttemptsOwnInItsFolder)
{
    const struct
    {
        const char* what;
        std::vector<std::string> lines;  // after the folder's line; "@" stands for the folder, "#" for the
                                         // folder it lies in
        std::vector<CString> gone;       // what the clear-up removes: the program's own
    } cases[] = {
        {"a C line naming the user's PDF", {"C\t@\\EP3100150.pdf"}, {}},
        {"an N line naming the user's empty file", {"N\t@\\empty.txt"}, {}},
        {"a C line naming a name like the program's, but not one", {"C\t@\\~zdlx-1.tmp", "C\t@\\zpm12345.tmp"}, {}},
        {"a C line naming a temporary name in a subfolder", {"C\t@\\sub\\~zdl1-2.tmp"}, {}},
        {"the attempt's own temporary files", {"C\t@\\~zdl1-1.tmp", "N\t@\\zpm1A.tmp"}, {"~zdl1-1.tmp", "zpm1A.tmp"}},
        {"a kept name reaching out by ..", {"K\t@\\EP3100150.html\t..\\elsewhere.txt"}, {}},
        {"a kept name with a drive", {"K\t@\\EP3100150.html\t#\\elsewhere.txt"}, {}},
        {"a kept name in a subfolder", {"K\t@\\EP3100150.html\tsub\\x"}, {}},
        {"a file set aside elsewhere", {"K\t#\\victim.txt\tvictim (kept).txt"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool bTakenOver : {false, true}) {
            SCOPED_TRACE(bTakenOver ? "taken over by a running attempt, then discarded" : "put right at a start");
            TempDir dir;
            const CString folder = dir.File("EP3100150");
            ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
            ASSERT_TRUE(CreateDirectoryA(folder + "\\sub", nullptr));
            const std::vector<std::pair<CString, std::string>> users = {
                {folder + "\\EP3100150.pdf", "the user's PDF"},
                {folder + "\\empty.txt", ""},
                {folder + "\\~zdlx-1.tmp", "the user's"},
                {folder + "\\zpm12345.tmp", "the user's"},
                {folder + "\\sub\\~zdl1-2.tmp", "the user's, in a folder of theirs"},
                {folder + "\\sub\\x", "the user's, in a folder of theirs"},
                {dir.File("elsewhere.txt"), "the user's, beside the folder"},
                {dir.File("victim (kept).txt"), "the user's, beside the folder"},
            };
            for (const auto& user : users)
                ASSERT_TRUE(WriteBytes(user.first, user.second));
            ASSERT_TRUE(WriteBytes(folder + "\\~zdl1-1.tmp", "written by the download"));
            ASSERT_TRUE(WriteBytes(folder + "\\zpm1A.tmp", ""));
            std::string text = std::string("Zentrova download journal\r\nF\t") + folder.GetString() + "\r\n";
            for (std::string line : c.lines) {
                for (size_t at = line.find_first_of("@#"); at != std::string::npos;) {
                    const CString with = line[at] == '@' ? folder : dir.Path();
                    line.replace(at, 1, with.GetString());
                    at = line.find_first_of("@#", at + with.GetLength());
                }
                text += line + "\r\n";
            }
            CDownloadJournal::SetFolder(dir.File("journals"));
            ASSERT_TRUE(CreateDirectoryA(dir.File("journals"), nullptr));
            const CString path = dir.File("journals") + "\\00000000-1-1-1.txt";
            ASSERT_TRUE(WriteBytes(path, text));

            auto left = CDownloadJournal::TakeUp(path);
            ASSERT_TRUE(left);
            EXPECT_TRUE(left->Untold().empty());
            for (const auto& user : users)
                EXPECT_FALSE(left->IsOwnFile(user.first)) << user.first.GetString();
            if (bTakenOver) {
                CDownloadJournal attempt;
                DWORD error = 0;
                ASSERT_TRUE(attempt.Begin(folder, error));
                ASSERT_TRUE(attempt.TakeOver(*left));
                EXPECT_TRUE(attempt.Untold().empty());
                for (const auto& user : users)
                    EXPECT_FALSE(attempt.IsOwnFile(user.first)) << user.first.GetString();
                attempt.Discard();
                EXPECT_TRUE(attempt.Settle());
            } else {
                LeftAttempt attempt;
                ASSERT_TRUE(left->PutRight(nullptr, attempt));
                EXPECT_TRUE(attempt.putBack.empty() && attempt.stillKept.empty());
                EXPECT_EQ(c.gone.size(), attempt.removed.size());
                EXPECT_TRUE(left->Settle());
            }
            for (const auto& user : users) {
                std::string bytes;
                EXPECT_TRUE(ReadBytes(user.first, bytes) && bytes == user.second) << user.first.GetString();
            }
            EXPECT_FALSE(FileExists(folder + "\\EP3100150.html")) << "nothing was moved to a kept file's place";
            for (const char* own : {"~zdl1-1.tmp", "zpm1A.tmp"}) {
                const bool bGone = std::find(c.gone.begin(), c.gone.end(), CString(own)) != c.gone.end();
                EXPECT_EQ(!bGone, FileExists(folder + "\\" + own)) << own;
            }
            EXPECT_TRUE(FileNamesIn(dir.File("journals")).empty()) << "nothing more to know";
        }
    }
}

// How many trace lines hold the text.
int LinesSaying(const char* text)
{
    const std::vector<CString>& lines = TraceCapture::Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const CString& line) { return line.Find(text) >= 0; }));
}

// A "K" line gives a file its name back only where the journal proves the program set it aside:
// its kept name is the very name the program gives that name (KeptFileName) in the journal's
// folder, it is a plain file no record names, and the old name is free and no record's. So a
// journal the program did not write renames no file of the user's, no record's file (a
// download's or an import's), no saved report and no folder, whether the start puts it right or
// the next download in the folder takes it over; what it cannot prove is left as it is and said
// in one line of the progress log for the whole journal, however many lines it has.
TEST_F(DocumentFolderTest, AKeptLineRenamesOnlyAFileItProvesTheProgramSetAside)
{
    const std::vector<std::pair<const char*, const char*>> nine = {
        {"summary.pdf", "notes.txt"},       {"claim chart.docx", "EP3100140.pdf"}, {"copy.pdf", "annotated.pdf"},
        {"drafts.zip", "drafts"},           {"drafts", "drafts (kept)"},           {"imported.pdf", "imported (kept).pdf"},
        {"x.pdf", "notes (kept 1).txt"},    {"notes.pdf", "notes (kept).txt"},     {"EP3100140.pdf", "EP3100140 (kept).html"},
    };
    // What becomes of the files the lines name: left as they are and said in one line, proved and
    // told as keeping their kept names (the old name is a record's), or proved and named again.
    enum Outcome { Left, Told, Back };
    const struct
    {
        const char* what;
        const char* folder;                                     // the journal's, in the download folder
        std::vector<std::pair<const char*, const char*>> kept;  // "K" lines: the file's name, its kept name
        Outcome outcome;
    } cases[] = {
        {"the user's notes named as a PDF", "EP3100140", {{"summary.pdf", "notes.txt"}}, Left},
        {"a record's PDF", "EP3100140", {{"claim chart.docx", "EP3100140.pdf"}}, Left},
        {"an import's PDF", "EP3100140", {{"copy.pdf", "annotated.pdf"}}, Left},
        {"an import of a file once set aside, by its kept name", "EP3100140", {{"imported.pdf", "imported (kept).pdf"}}, Left},
        {"the user's folders", "EP3100140", {{"drafts.zip", "drafts"}, {"drafts", "drafts (kept)"}}, Left},
        {"saved reports", "Reports", {{"x.pdf", "Report.pdf"}, {"Report.pdf", "Report (kept).pdf"}}, Left},
        {"nine lines of one journal", "EP3100140", nine, Left},
        {"a file set aside whose old name a record names", "EP3100140", {{"gone.pdf", "gone (kept).pdf"}}, Told},
        {"a file the program set aside", "EP3100140", {{"EP3100140.html", "EP3100140 (kept).html"}}, Back},
    };
    // The library's records name its download's PDF, the user's annotated copy and kept file they
    // imported, and a file that is gone.
    const std::vector<CString> records = {"EP3100140.pdf", "annotated.pdf", "imported (kept).pdf", "gone.pdf"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool bTakenOver : {false, true}) {
            SCOPED_TRACE(bTakenOver ? "taken over by the next download in the folder" : "put right at a start");
            TempDir dir;
            const CString folder = dir.File("EP3100140"), reports = dir.File("Reports");
            for (const CString& made : {folder, folder + "\\drafts", folder + "\\drafts (kept)", reports})
                ASSERT_TRUE(CreateDirectoryA(made, nullptr));
            std::vector<std::pair<CString, std::string>> files = {
                {folder + "\\EP3100140.pdf", "%PDF the download's, filed"},
                {folder + "\\annotated.pdf", "%PDF the user's annotated copy, imported"},
                {folder + "\\imported (kept).pdf", "%PDF set aside once, then imported"},
                {folder + "\\gone (kept).pdf", "the user's"},
                {folder + "\\notes.txt", "the user's notes"},
                {folder + "\\notes (kept).txt", "the user's, though its name has a mark"},
                {folder + "\\drafts\\one.txt", "the user's draft"},
                {folder + "\\drafts (kept)\\two.txt", "the user's draft"},
                {reports + "\\Report.pdf", "%PDF a saved report"},
                {reports + "\\Report (kept).pdf", "%PDF another saved report"},
                {folder + "\\EP3100140 (kept).html", "the user's page, set aside by a download"},
            };
            for (const auto& file : files)
                ASSERT_TRUE(WriteBytes(file.first, file.second));
            // Written under the name a journal of that folder has, so that the next download in the
            // folder finds it too.
            const CString at = dir.File(c.folder);
            CDownloadJournal::SetFolder(dir.File("journals"));
            {
                CDownloadJournal stranger;
                DWORD error = 0;
                ASSERT_TRUE(stranger.Begin(at, error));
                for (const auto& kept : c.kept)
                    ASSERT_TRUE(stranger.SettingAside(at + "\\" + kept.first, kept.second));
                stranger.Abandon();
            }

            TraceCapture trace;
            if (bTakenOver) {
                CDocumentFolder next;
                next.SetRecordFiles(records);
                ASSERT_TRUE(next.Prepare(at, true));
                EXPECT_EQ(c.outcome == Told ? 1u : 0u, next.Kept().size());
                next.PutBackKept();
                EXPECT_EQ(c.outcome == Told ? 1u : 0u, next.Kept().size()) << "a record's name is not given to it";
                next.AttemptOver(false);
                if (c.outcome == Told)
                    next.Journal()->Told();
            } else {
                const std::vector<LeftAttempt> attempts = PutRightAtStart(records);
                for (const LeftAttempt& attempt : attempts) {
                    EXPECT_EQ(c.outcome == Back ? 1u : 0u, attempt.putBack.size());
                    EXPECT_EQ(c.outcome == Told ? 1u : 0u, attempt.stillKept.size());
                }
            }
            if (c.outcome == Back)
                files.back().first = folder + "\\EP3100140.html";
            for (const auto& file : files) {
                std::string bytes;
                EXPECT_TRUE(ReadBytes(file.first, bytes) && bytes == file.second) << file.first.GetString();
            }
            EXPECT_EQ(7u, FileNamesIn(folder).size()) << "nothing else renamed";
            EXPECT_EQ(2u, FolderNamesIn(folder).size());
            EXPECT_EQ(2u, FileNamesIn(reports).size());
            // Said once: the journal of a document's folder is settled and goes with its word; one
            // that names the saved reports' folder is no journal of a document's folder, and stays.
            const bool bReports = CString(c.folder) == "Reports";
            EXPECT_EQ(c.outcome == Left && !bReports ? 1 : 0, LinesSaying("which Zentrova cannot show"))
                << [] {
                       std::string all;
                       for (const CString& line : TraceCapture::Lines())
                           all += std::string(line.GetString()) + "\n";
                       return all;
                   }();
            EXPECT_EQ(bReports ? 1 : 0, LinesSaying("which is no document's folder"));
            // A journal that tells a file kept stays until the user has read it.
            EXPECT_EQ(bReports || (c.outcome == Told && !bTakenOver) ? 1u : 0u, FileNamesIn(dir.File("journals")).size());
            CDownloadJournal::SetFolder(m_journals.Path());
        }
    }
}

// Only the program's own journals are read and removed in the journals' folder: files of the
// user's there, of other names (empty, holding the journal's heading, or a whole journal's
// lines), stay as they are and are not read, whatever their lines say; a journal of the
// program's name that ended before its first line goes.
TEST_F(DocumentFolderTest, OnlyTheProgramsOwnJournalsAreReadOrRemovedInTheirFolder)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(File("EP3100150 (kept).pdf"), "the user's"));
    const std::string journal = std::string("Zentrova download journal\r\nF\t") + m_folder.GetString() + "\r\nK\t" +
                                File("EP3100150.pdf").GetString() + "\tEP3100150 (kept).pdf\r\n";
    const std::vector<std::pair<const char*, std::string>> users = {
        {"notes.txt", ""},
        {"todo.txt", "Zentrova"},
        {"copy of a journal.txt", journal},
        {"0000abcd-1-1-1.txt.txt", journal},
        {"0000abcd-1-1.txt", ""},
        {"0000abcdef-1-1-1.txt", ""},
        {"0000abcd-1-1-x.txt", "Zentrova download journal"},
    };
    for (const auto& user : users)
        ASSERT_TRUE(WriteBytes(m_journals.File(user.first), user.second));
    ASSERT_TRUE(WriteBytes(m_journals.File("0000abcd-7-7-7.txt"), "Zentrova down"));

    PutRightAtStart();
    CDocumentFolder next;
    next.SetRecordFiles({});
    ASSERT_TRUE(next.Prepare(m_folder, true));
    next.AttemptOver(false);

    for (const auto& user : users) {
        std::string bytes;
        EXPECT_TRUE(ReadBytes(m_journals.File(user.first), bytes) && bytes == user.second) << user.first;
    }
    EXPECT_EQ(users.size(), FileNamesIn(m_journals.Path()).size()) << "the one of the program's own that ended at once went";
    EXPECT_EQ("the user's", Bytes("EP3100150 (kept).pdf")) << "no line of a file of the user's was read";
}

// Reading a journal costs time in proportion to its length. Journals of 1, 2 and 5 MB, left by
// an attempt that wrote, placed and removed many files, set aside and put back many of the
// user's, and was told and left unfiled again and again (the lines of a journal that lived
// long), are taken up and put right as a start does: the time of each is printed. The figures
// go in docs/benchmarks.md; nothing here judges them.
TEST_F(DocumentFolderTest, ReadingAJournalCostsTimeInProportionToItsSize)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    for (const int megabytes : {1, 2, 5}) {
        std::string text = std::string("Zentrova download journal\r\nF\t") + m_folder.GetString() + "\r\n";
        const size_t size = static_cast<size_t>(megabytes) << 20;
        char line[512];
        int nLines = 0;
        for (int n = 1; text.size() < size; ++n) {
            const std::string own = std::string(m_folder.GetString()) + "\\~zdl1f-" + std::to_string(n) + ".tmp";
            const std::string page = std::string(m_folder.GetString()) + "\\ep3100150_" + std::to_string(n) + "_0.tiff";
            std::snprintf(line, sizeof(line),
                          "N\t%s\r\nC\t%s\r\nD\t%d\t1db2f3a4c5d6e7f\t%s\r\nX\t%s\r\nK\t%s\tep3100150_%d_0 (kept).tiff\r\n"
                          "B\t%s\tep3100150_%d_0 (kept).tiff\r\nO\tunfiled\r\nT\r\n",
                          own.c_str(), own.c_str(), n * 7, page.c_str(), page.c_str(), page.c_str(), n, page.c_str(), n);
            text += line;
            nLines += 8;
        }
        const CString path = m_journals.File("0000abcd-1-1-1.txt");
        ASSERT_TRUE(WriteBytes(path, text));

        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        const std::vector<LeftAttempt> attempts = PutRightAtStart();
        QueryPerformanceCounter(&end);
        const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        std::printf("FIGURE a left journal of %d MB (%d lines) taken up and put right in %.0f ms (%.2f us a line)\n",
                    megabytes, nLines, ms, 1000.0 * ms / nLines);
        EXPECT_EQ(1u, attempts.size());
        EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty()) << "settled: nothing of it lies in the folder";
    }
}

// A file in the way of one the download writes: the user's is set aside under a free kept
// name, and put back when the download files nothing; one a record names is that record's, and
// the download writes beside it under a free name that says so.
TEST_F(DocumentFolderTest, AFileInTheWayIsSetAsideOrWrittenBeside)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's own PDF"));
    ASSERT_TRUE(WriteBytes(File("EP3100150 (kept).pdf"), "kept by an earlier download"));
    ASSERT_TRUE(WriteBytes(File("EP3100150.html"), "an imported file of the user's"));
    ASSERT_TRUE(WriteBytes(File("EP3100150 (downloaded).html"), "another record's"));
    m_documentFolder.SetRecordFiles({"EP3100150.html", "EP3100150 (downloaded).html"});
    ASSERT_TRUE(m_documentFolder.Prepare(m_folder, true));

    EXPECT_EQ(File("EP3100150.pdf"), m_documentFolder.MakeRoom(File("EP3100150.pdf")));
    EXPECT_EQ(File("EP3100150 (downloaded 2).html"), m_documentFolder.MakeRoom(File("EP3100150.html")));
    EXPECT_EQ(File("absent.txt"), m_documentFolder.MakeRoom(File("absent.txt")));
    ASSERT_EQ(1u, m_documentFolder.Kept().size());
    EXPECT_EQ(File("EP3100150.pdf"), m_documentFolder.Kept()[0].strPath);
    EXPECT_EQ(CString("EP3100150 (kept 2).pdf"), m_documentFolder.Kept()[0].strKeptName);
    EXPECT_EQ("the user's own PDF", Bytes("EP3100150 (kept 2).pdf"));
    EXPECT_EQ("kept by an earlier download", Bytes("EP3100150 (kept).pdf"));
    EXPECT_EQ("an imported file of the user's", Bytes("EP3100150.html"));
    EXPECT_EQ("another record's", Bytes("EP3100150 (downloaded).html"));
    EXPECT_FALSE(FileExists(File("EP3100150.pdf")));

    // The download's own file still lies there: the user's keeps its new name.
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "downloaded"));
    m_documentFolder.PutBackKept();
    EXPECT_EQ(1u, m_documentFolder.Kept().size());
    ASSERT_TRUE(DeleteFileA(File("EP3100150.pdf")));
    m_documentFolder.PutBackKept();
    EXPECT_TRUE(m_documentFolder.Kept().empty());
    EXPECT_EQ("the user's own PDF", Bytes("EP3100150.pdf"));
    EXPECT_FALSE(FileExists(File("EP3100150 (kept 2).pdf")));

    // The next attempt begins with nothing set aside.
    EXPECT_EQ(File("EP3100150.pdf"), m_documentFolder.MakeRoom(File("EP3100150.pdf")));
    m_documentFolder.PutBackKept();
    ASSERT_TRUE(m_documentFolder.Prepare(m_folder, true));
    EXPECT_TRUE(m_documentFolder.Kept().empty());
    m_documentFolder.AttemptOver(false);
}

TEST_F(DocumentFolderTest, AFileTheUserImportsWhileTheDownloadHoldsTheFolderIsWrittenBeside)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(m_documentFolder.TakeFolder(m_folder, "EP3100150", nullptr));
    m_documentFolder.SetRecordFiles({});
    ASSERT_TRUE(m_documentFolder.Prepare(m_folder, true));
    // The user saves the file while the pages come and asks to import it: the import is
    // refused, and the file is claimed.
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's annotated copy"));
    EXPECT_FALSE(CFolderKeeper::Library().TryTake(m_folder, FolderWork::Import, "").IsHeld());
    CFolderKeeper::Library().Claim(m_folder, "ep3100150.PDF");

    EXPECT_EQ(File("EP3100150 (downloaded).pdf"), WriteAsDownload(m_documentFolder, File("EP3100150.pdf"), "merged"));
    EXPECT_TRUE(m_documentFolder.Kept().empty());
    EXPECT_EQ("the user's annotated copy", Bytes("EP3100150.pdf"));
    EXPECT_EQ("merged", Bytes("EP3100150 (downloaded).pdf"));

    // Once the attempt has ended the folder is free, and nothing is claimed in it any more.
    m_documentFolder.AttemptOver(false);
    EXPECT_FALSE(CFolderKeeper::Library().IsHeld(m_folder));
    EXPECT_FALSE(CFolderKeeper::Library().IsClaimed(m_folder, "EP3100150.pdf"));
}

// What the download needs of the library is asked each time it acts, so the library as it is
// then decides: a file in the way while the library is unread is written beside; once it is
// read, a file a record names is still written beside and any other file of the user's is set
// aside. A left journal of the folder waits while the library is unread and is put right by the
// attempt as soon as it meets the library read.
TEST_F(DocumentFolderTest, TheLibraryAsItIsWhenTheDownloadActsDecides)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's annotated copy"));
    ASSERT_TRUE(WriteBytes(File("EP3100150.html"), "an imported file of the user's"));
    ASSERT_TRUE(WriteBytes(File("EP3100150.txt"), "notes of the user's"));
    {
        CDocumentFolder killed;
        killed.SetRecordFiles({});
        ASSERT_TRUE(killed.Prepare(m_folder, true));
        ASSERT_EQ(File("left.tif"), WriteAsDownload(killed, File("left.tif"), "left by a download that did not end"));
        EndProgram(killed);
    }
    bool bRead = false;
    int nAsked = 0;
    m_documentFolder.AskRecordFiles([&](const CString& folder, std::vector<CString>& names) {
        ++nAsked;
        EXPECT_EQ(0, folder.CompareNoCase(m_folder));
        if (bRead)
            names = {"EP3100150.html"};
        return bRead;
    });
    ASSERT_TRUE(m_documentFolder.Prepare(m_folder, true));
    EXPECT_EQ("left by a download that did not end", Bytes("left.tif")) << "the left journal waits for the library";
    EXPECT_EQ(File("EP3100150 (downloaded).pdf"),
              WriteAsDownload(m_documentFolder, File("EP3100150.pdf"), "the downloaded PDF"));

    // The library is read while the pages come.
    bRead = true;
    const int nBefore = nAsked;
    EXPECT_EQ(File("EP3100150 (downloaded).html"),
              WriteAsDownload(m_documentFolder, File("EP3100150.html"), "the downloaded page"));
    EXPECT_EQ(File("EP3100150.txt"), WriteAsDownload(m_documentFolder, File("EP3100150.txt"), "the downloaded text"));
    EXPECT_GT(nAsked, nBefore) << "asked again as the download acts";
    EXPECT_FALSE(FileExists(File("left.tif"))) << "the left journal is put right once the library is read";
    ASSERT_EQ(1u, m_documentFolder.Kept().size());
    EXPECT_EQ(CString("EP3100150 (kept).txt"), m_documentFolder.Kept()[0].strKeptName);
    EXPECT_EQ("the user's annotated copy", Bytes("EP3100150.pdf"));
    EXPECT_EQ("an imported file of the user's", Bytes("EP3100150.html"));
    EXPECT_EQ("notes of the user's", Bytes("EP3100150 (kept).txt"));

    for (const char* name : {"EP3100150 (downloaded).pdf", "EP3100150 (downloaded).html", "EP3100150.txt"})
        m_documentFolder.RemoveFile(File(name));
    m_documentFolder.PutBackKept();
    m_documentFolder.AttemptOver(false);
    ASSERT_TRUE(m_documentFolder.Prepare(m_folder, true));
    EXPECT_FALSE(FileExists(File("left.tif")));
    m_documentFolder.AttemptOver(false);
    EXPECT_EQ((std::vector<CString>{"ep3100150.html", "ep3100150.pdf", "ep3100150.txt"}), FileNamesIn(m_folder));
    EXPECT_EQ("notes of the user's", Bytes("EP3100150.txt"));
}

// A document filed while the library's file cannot be written is known only in memory: its
// journal does not end until the file is written. Should the program end before, the
// document counts as left whole and unfiled at the next start, and the next download of the
// number takes its files over: none of them is ever called the user's.
TEST_F(DocumentFolderTest, AJournalFiledUnwrittenLastsUntilTheRecordIsOnDisk)
{
    const CString pdf = File("EP3100150.pdf"), html = File("EP3100150.html");
    {
        SCOPED_TRACE("written at last");
        const auto journal = DownloadedWhole();
        ASSERT_NE(nullptr, journal);
        journal->Filed("EP3100150", {"EP3100150.pdf", "EP3100150.html"}, {});
        journal->FiledUnwritten();
        EXPECT_FALSE(journal->Settle()) << "the record is in memory only";
        journal->Told();
        EXPECT_FALSE(journal->Settle());
        EXPECT_EQ(1u, FileNamesIn(m_journals.Path()).size());
        journal->RecordWritten();
        EXPECT_TRUE(journal->Settle());
        EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty());
        ASSERT_TRUE(DeleteFileA(pdf) && DeleteFileA(html));
    }
    {
        SCOPED_TRACE("the program ended before it was written");
        const auto journal = DownloadedWhole();
        ASSERT_NE(nullptr, journal);
        journal->Filing("EP3100150");
        journal->Filed("EP3100150", {"EP3100150.pdf", "EP3100150.html"}, {});
        journal->FiledUnwritten();
        journal->Abandon();
        // The library on disk has no record of it.
        std::vector<std::shared_ptr<CDownloadJournal>> held;
        const std::vector<LeftAttempt> attempts = PutRightAtStart({}, &held);
        ASSERT_EQ(1u, attempts.size());
        EXPECT_EQ(2u, attempts[0].unfiled.size()) << "left whole and unfiled";
        EXPECT_TRUE(attempts[0].removed.empty());
        ASSERT_EQ(1u, held.size());
        EXPECT_TRUE(held[0]->HoldsUnfiled());
        EXPECT_EQ(CString("EP3100150"), held[0]->Document());
        held.clear();
        EXPECT_EQ("the downloaded PDF", Bytes("EP3100150.pdf"));

        // The next download of the number writes over them as its own.
        CDocumentFolder again;
        again.SetRecordFiles({});
        ASSERT_TRUE(again.Prepare(m_folder, true));
        EXPECT_EQ(pdf, WriteAsDownload(again, pdf, "downloaded again"));
        EXPECT_TRUE(again.Kept().empty()) << "the program's own first download is no file of the user's";
        EXPECT_EQ((std::vector<CString>{"ep3100150.html", "ep3100150.pdf"}), FileNamesIn(m_folder));
        again.AttemptOver(true);
        const auto filed = again.TakeJournal();
        filed->Filed("EP3100150", {"EP3100150.pdf", "EP3100150.html"}, {});
        EXPECT_TRUE(filed->Settle());
        EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty());
    }
}

} // namespace
