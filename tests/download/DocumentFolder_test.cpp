// The folder of a document's download: the names files are set aside under and written beside
// others under, a folder that holds the user's files beside the library's, made, written
// into and given up by the rules of CDocumentFolder; the journal of an attempt and what a
// left one puts right (CDownloadJournal).
#include "DocumentFolder.h"

#include "DownloadJournal.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

#include <string>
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

// An attempt that never ended (the program ended in the middle of it) is put right from its
// journal by the next attempt in the folder: exactly the files it wrote go, whatever their
// names, and every file of the user's stays with its bytes, however much its name looks like
// one a download gives; the user's files it set aside get their names back.
TEST_F(DocumentFolderTest, WhatAnAttemptThatNeverEndedWroteGoesAndNothingOfTheUsers)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(CreateDirectoryA(File("drafts"), nullptr));
    const char* users[] = {"notes.txt",      "12_25_2023.docx", "2024_3_7.pdf", "1_2_3.txt",
                           "5_Document2.txt", "3_4_5TT.pdf",     "zpm1A.tmp",    "drafts\\1234_1_0.pdf"};
    for (const char* name : users)
        ASSERT_TRUE(WriteBytes(File(name), std::string("the user's ") + name));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's own PDF"));

    {
        CDocumentFolder killed;
        killed.SetRecordFiles({});
        killed.Prepare(m_folder, true);
        const auto write = [&](const char* name, bool bWhole) {
            const CString path = killed.MakeRoom(File(name));
            ASSERT_EQ(File(name), path);
            killed.Writing(path);
            ASSERT_TRUE(WriteBytes(path, std::string("written by the download: ") + name));
            if (bWhole)
                killed.Written(path);
        };
        write("4321_1_0.tiff", true);
        write("4321_2_1.pdf", true);
        write("EP3100150.html", true);
        write("EP3100150.pdf", false);  // the merge was writing it when the program ended
        write("4321_3_2.pdf", true);
        write("filed.html", true);
        ASSERT_EQ(1u, killed.Kept().size());
        EXPECT_EQ("the user's own PDF", Bytes("EP3100150 (kept).pdf"));
        // After the end: the user replaced one file the attempt wrote, a record names another.
        ASSERT_TRUE(WriteBytes(File("4321_3_2.pdf"), "the user's page, saved over it later"));
        killed.AbandonJournal();
    }

    m_documentFolder.SetRecordFiles({"FILED.HTML"});
    m_documentFolder.Prepare(m_folder, true);
    EXPECT_TRUE(m_documentFolder.Kept().empty()) << "the user's file has its name again";
    const std::vector<CString> expected = {"12_25_2023.docx", "1_2_3.txt",     "2024_3_7.pdf",
                                           "3_4_5tt.pdf",     "4321_3_2.pdf",  "5_document2.txt",
                                           "ep3100150.pdf",   "filed.html",    "notes.txt",
                                           "zpm1a.tmp"};
    EXPECT_EQ(expected, FileNamesIn(m_folder));
    for (const char* name : users)
        EXPECT_EQ(std::string("the user's ") + name, Bytes(name));
    EXPECT_EQ("the user's own PDF", Bytes("EP3100150.pdf"));
    EXPECT_EQ("the user's page, saved over it later", Bytes("4321_3_2.pdf"));
    EXPECT_EQ("written by the download: filed.html", Bytes("filed.html"));
    // The journal is gone with what it told, and the attempt's own one ends with it.
    m_documentFolder.EndJournal();
    EXPECT_TRUE(FileNamesIn(m_journals.Path()).empty());
}

// The user's files that a left attempt set aside and whose names are taken now keep their
// kept names, and are told; the folder the left attempt made goes when it is empty; a
// journal that a running download holds, or that cannot be read, is left alone.
TEST_F(DocumentFolderTest, ALeftJournalTellsWhatItCouldNotPutBackAndSparesARunningDownload)
{
    ASSERT_TRUE(CreateDirectoryA(m_folder, nullptr));
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "the user's own PDF"));
    CDocumentFolder running;
    running.Prepare(m_dir.File("EP3100151"), true);
    EXPECT_TRUE(running.MadeFolder());
    {
        CDocumentFolder killed;
        killed.Prepare(m_folder, true);
        ASSERT_EQ(File("EP3100150.pdf"), killed.MakeRoom(File("EP3100150.pdf")));
        killed.AbandonJournal();
        CDocumentFolder made;
        made.Prepare(m_dir.File("EP3100152"), true);
        EXPECT_TRUE(made.MadeFolder());
        made.AbandonJournal();
    }
    // The user puts a file of that name in meanwhile.
    ASSERT_TRUE(WriteBytes(File("EP3100150.pdf"), "another PDF of the user's"));
    ASSERT_TRUE(WriteBytes(m_journals.File("0badf00d-1-1-1.txt"), "not a journal\r\n"));

    std::vector<LeftAttempt> attempts;
    for (const CString& journal : LeftJournals(CString())) {
        LeftAttempt attempt;
        if (RecoverLeftJournal(journal, nullptr, attempt))
            attempts.push_back(attempt);
    }
    ASSERT_EQ(2u, attempts.size());
    EXPECT_FALSE(FileExists(m_dir.File("EP3100152"))) << "the empty folder the left attempt made";
    EXPECT_TRUE(FileExists(m_dir.File("EP3100151"))) << "the running download's";
    EXPECT_EQ("another PDF of the user's", Bytes("EP3100150.pdf"));
    EXPECT_EQ("the user's own PDF", Bytes("EP3100150 (kept).pdf"));
    EXPECT_EQ(CString("A download that was under way when Zentrova last ended had set aside a file of yours in ") +
                  m_folder + "\\ that had the name of one of its files. That name is taken now, so yours keeps "
                             "another name in the same folder:\n\nEP3100150.pdf is now \"EP3100150 (kept).pdf\"\n",
              LeftKeptFilesText(attempts));
    EXPECT_EQ(2u, FileNamesIn(m_journals.Path()).size()) << "the running download's journal and the unreadable one";
    running.EndJournal();
    EXPECT_EQ(std::vector<CString>{"0badf00d-1-1-1.txt"}, FileNamesIn(m_journals.Path()));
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
                           std::string("Zentrova download journal\r\nF\t") + outside.GetString() + "\r\nM\r\nW\t0\t" +
                               m_dir.File("victim.txt").GetString() + "\r\n"));
    ASSERT_TRUE(WriteBytes(m_journals.File("00000000-1-1-2.txt"),
                           std::string("Zentrova download journal\r\nF\t") + m_folder.GetString() + "\r\nW\t0\t" +
                               File("..\\victim.txt").GetString() + "\r\nK\t" + File("..\\victim.txt").GetString() +
                               "\tx\r\nK\t" + File("gone.txt").GetString() + "\t..\\victim (kept).txt\r\n"));
    LeftAttempt attempt;
    EXPECT_FALSE(RecoverLeftJournal(m_journals.File("00000000-1-1-1.txt"), nullptr, attempt));
    EXPECT_TRUE(RecoverLeftJournal(m_journals.File("00000000-1-1-2.txt"), nullptr, attempt));
    EXPECT_TRUE(attempt.removed.empty() && attempt.putBack.empty() && attempt.stillKept.empty());
    EXPECT_EQ("the user's", Bytes("..\\victim.txt"));
    EXPECT_EQ("the user's too", Bytes("victim (kept).txt"));
    EXPECT_TRUE(FileExists(m_folder));
    EXPECT_EQ(std::vector<CString>{"00000000-1-1-1.txt"}, FileNamesIn(m_journals.Path())) << "left as it is";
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
    m_documentFolder.Prepare(m_folder, true);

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
    m_documentFolder.Prepare(m_folder, true);
    EXPECT_TRUE(m_documentFolder.Kept().empty());
    m_documentFolder.EndJournal();
}

} // namespace
