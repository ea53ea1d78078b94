// The saved-query files of both query pages without a window: the file text, reading by
// position, values that XML must escape surviving restarts, the files that are never
// overwritten (one held open by another program, a write that fails, a write killed half
// way) and the ones kept beside themselves (damaged, far too large, of another kind).
#include "SavedQueries.h"

#include "DataFileNotices.h"
#include "DataFiles.h"
#include "KilledSave.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <objbase.h>

namespace {

using testsupport::DataFileNotices;
using testsupport::FullDisk;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Each test initialises COM and releases it afterwards. dir supplies the file paths the tests
// write and read.
class SavedQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
    TempDir dir;
};

TEST_F(SavedQueriesTest, BasicFileTextOfOneFormRecord)
{
    CSavedQueryStore store(BasicQueryFormat());
    // Slot 0 is the first location, USPTO Patents. The two edits and three combo selections become
    // term1, term2 and fieldtype1 to fieldtype3, in that order.
    store.Append(0, store.Capture(0, "T", {"U", "V"}, {2, 0, 1}));
    // Every element ends in CRLF. All three locations are written even when they are empty, so the
    // expected text lists each of them.
    EXPECT_EQ(store.FileText(),
              "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<basics>\r\n"
              "<location name=\"USPTO Patents\">\r\n"
              "<basic name=\"T\">\r\n"
              "<field name=\"term1\" type=\"edit\">U</field>\r\n"
              "<field name=\"term2\" type=\"edit\">V</field>\r\n"
              "<field name=\"fieldtype1\" type=\"combobox\">2</field>\r\n"
              "<field name=\"fieldtype2\" type=\"combobox\">0</field>\r\n"
              "<field name=\"fieldtype3\" type=\"combobox\">1</field>\r\n"
              "</basic>\r\n"
              "</location>\r\n"
              "<location name=\"USPTO Published Applications\">\r\n</location>\r\n"
              "<location name=\"European Patent Office\">\r\n</location>\r\n"
              "</basics>\r\n</saved>\r\n");
}

TEST_F(SavedQueriesTest, PatentQueryFieldsByPosition)
{
    CSavedQueryStore store(AdvancedQueryFormat());
    std::vector<CString> edits;
    for (int i = 0; i < 21; ++i) {
        CString text;
        text.Format("e%d", i);
        edits.push_back(text);
    }
    // The advanced format mixes combo selections in among the edits. Position 1 takes combo 0 and
    // position 12 takes combo 1. So 21 edits plus 2 combos give 23 values, and edit e10 lands at
    // 11 (e0 at 0, combo at 1, e1 to e10 at 2 to 11).
    const SavedQuery query = store.Capture(0, "Pumps", edits, {2, 1});
    ASSERT_EQ(query.values.size(), 23u);
    EXPECT_EQ(query.values[0], "e0");  // title
    EXPECT_EQ(query.values[1], "2");   // combine
    EXPECT_EQ(query.values[2], "e1");  // description
    EXPECT_EQ(query.values[11], "e10"); // assigneename
    EXPECT_EQ(query.values[12], "1");  // applicationtype
    EXPECT_EQ(query.values[13], "e11"); // assigneecity
    EXPECT_EQ(query.values[22], "e20"); // referencedby
    store.Append(0, query);
    const CString text = store.FileText();
    // The field names and types come from the format in position order, so title is followed
    // directly by combine.
    EXPECT_NE(text.Find("<advanced name=\"Pumps\">\r\n<field name=\"title\" type=\"edit\">e0</field>\r\n"
                        "<field name=\"combine\" type=\"combobox\">2</field>\r\n"),
              -1);
    EXPECT_NE(text.Find("<field name=\"referencedby\" type=\"edit\">e20</field>\r\n</advanced>\r\n</location>"), -1);

    // A page with fewer controls: missing edits are empty, missing combos unselected.
    const SavedQuery shortForm = store.Capture(1, "Short", {"only"}, {});
    ASSERT_EQ(shortForm.values.size(), 20u);
    EXPECT_EQ(shortForm.values[0], "only");
    EXPECT_EQ(shortForm.values[1], "-1");
    EXPECT_EQ(shortForm.values[19], "");

    // Applying hands each value to its control and skips the controls the page lacks.
    std::vector<CString> applied(5);
    std::vector<int> selected(1, 99);
    // Only five edit controls and one combo control are offered. Values at edit positions past the
    // fifth and combo positions past the first are skipped, so applied[4] gets e4 from values[5].
    store.Apply(0, query, applied.size(), selected.size(),
                [&](size_t i, const CString& t) { applied[i] = t; }, [&](size_t i, int s) { selected[i] = s; });
    EXPECT_EQ(applied[0], "e0");
    EXPECT_EQ(applied[4], "e4");
    EXPECT_EQ(selected[0], 2);
}

TEST_F(SavedQueriesTest, EscapedValuesSurviveTwoRestarts)
{
    const CString path = dir.File("advancedquery.xml");
    // The title mixes an ampersand, angle brackets, double quotes, two 0xE9 bytes and a bracketed
    // token. Each of these must pass through XML escaping and come back unchanged.
    const CString title = "A&B <\"pumps\"> \xe9t\xe9 [ADVANCEDDATA]";
    {
        CSavedQueryStore store(AdvancedQueryFormat());
        // A missing file loads as loadNoFile and leaves the lists empty.
        EXPECT_EQ(store.Load(path), CSavedQueryStore::loadNoFile);
        store.Append(1, store.Capture(1, title, {"x < y & \"z\"", "[NAME]"}, {2}));
        store.Append(1, store.Capture(1, "plain", {"p"}, {0}));
        CString error;
        ASSERT_TRUE(store.Write(path, &error)) << error;
    }
    std::string first, second;
    ASSERT_TRUE(ReadBytes(path, first));
    // Each pass loads the file and writes it again, so a change made by reading or by writing
    // would show up in the byte comparison below.
    for (int restart = 0; restart < 2; ++restart) {
        CSavedQueryStore store(AdvancedQueryFormat());
        ASSERT_EQ(store.Load(path), CSavedQueryStore::loadRead);
        ASSERT_EQ(store.List(1).size(), 2u);
        const SavedQuery& query = store.List(1)[0];
        EXPECT_EQ(query.title, title);
        EXPECT_EQ(query.values[0], "x < y & \"z\"");
        EXPECT_EQ(query.IntValue(1), 2);
        // The bracketed value is stored and returned literally.
        EXPECT_EQ(query.values[2], "[NAME]");
        EXPECT_EQ(store.List(1)[1].title, "plain");
        ASSERT_TRUE(store.Write(path, nullptr));
    }
    ASSERT_TRUE(ReadBytes(path, second));
    EXPECT_EQ(first, second);
    // The 0xE9 byte is written as the numeric reference &#233;, and quotes as &quot;.
    EXPECT_NE(first.find("name=\"A&amp;B &lt;&quot;pumps&quot;&gt; &#233;t&#233; [ADVANCEDDATA]\""),
              std::string::npos);
}

TEST_F(SavedQueriesTest, ReadsByPositionAndSkipsOtherLocations)
{
    const CString path = dir.File("basicquery.xml");
    // The field elements have arbitrary names and only some carry a type attribute. Reading goes
    // by their order alone, and the unknown location "Elsewhere" is skipped entirely.
    ASSERT_TRUE(WriteBytes(path, "<?xml version=\"1.0\" ?>\r\n<saved><basics>"
                                 "<location name=\"Elsewhere\"><basic name=\"Lost\"><a>1</a></basic></location>"
                                 "<location name=\"USPTO Patents\">"
                                 "<basic name=\"Swapped\"><x type=\"combobox\">first</x><y>second</y>"
                                 "<z>-1</z><z>3</z><z>none</z></basic>"
                                 "<basic name=\"Short\"><q>only</q></basic>"
                                 "</location>"
                                 "<location name=\"European Patent Office\"><basic name=\"Ep\">"
                                 "<f>wind</f></basic></location>"
                                 "</basics></saved>"));
    CSavedQueryStore store(BasicQueryFormat());
    ASSERT_EQ(store.Load(path), CSavedQueryStore::loadRead);
    ASSERT_EQ(store.List(0).size(), 2u);
    const SavedQuery& swapped = store.List(0)[0];
    EXPECT_EQ(swapped.title, "Swapped");
    EXPECT_EQ(swapped.values[0], "first");
    EXPECT_EQ(swapped.values[1], "second");
    EXPECT_EQ(swapped.IntValue(2), -1);
    EXPECT_EQ(swapped.IntValue(3), 3);
    // A value that is not a number ("none") reads as 0.
    EXPECT_EQ(swapped.IntValue(4), 0);
    // "Short" has only one field, so positions it lacks read as empty strings.
    EXPECT_EQ(store.List(0)[1].values[1], "");
    // List 1, USPTO Published Applications, is absent from the file and stays empty.
    EXPECT_TRUE(store.List(1).empty());
    ASSERT_EQ(store.List(2).size(), 1u);
    EXPECT_EQ(store.List(2)[0].values[0], "wind");
}

TEST_F(SavedQueriesTest, RemovingATitleRemovesEveryRecordOfIt)
{
    CSavedQueryStore store(BasicQueryFormat());
    for (const char* title : {"Same", "Other", "Same", "Last"})
        store.Append(1, store.Capture(1, title, {title}, {}));
    // All matching records go, and the return is how many. The remaining records keep their
    // relative order.
    EXPECT_EQ(store.RemoveByTitle(1, "Same"), 2);
    ASSERT_EQ(store.List(1).size(), 2u);
    EXPECT_EQ(store.List(1)[0].title, "Other");
    EXPECT_EQ(store.List(1)[1].title, "Last");
    // A slot outside the format removes nothing and returns 0.
    EXPECT_EQ(store.RemoveByTitle(5, "Other"), 0);
}

// A file another program holds open: waited for, then told and never written over.
TEST_F(SavedQueriesTest, AFileHeldOpenIsToldAndNeverOverwritten)
{
    const CString path = dir.File("advancedquery.xml");
    CSavedQueryStore written(AdvancedQueryFormat());
    written.Append(2, written.Capture(2, "Kept", {"pump"}, {}));
    ASSERT_TRUE(written.Write(path, nullptr));
    std::string before;
    ASSERT_TRUE(ReadBytes(path, before));
    DataFileNotices notices;
    testsupport::HeldWait wait(200);
    // A share mode of 0 denies every other open, so the store cannot read the file while this
    // handle exists.
    HANDLE holder = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    CSavedQueryStore store(AdvancedQueryFormat());
    EXPECT_EQ(store.Load(path), CSavedQueryStore::loadUnreadable);
    CloseHandle(holder);
    // The block outlives the handle, so the store still refuses to overwrite a file whose queries
    // it never read.
    EXPECT_TRUE(store.IsWriteBlocked());
    ASSERT_EQ(notices.Count(), 1u);
    EXPECT_EQ(notices.All()[0].text.Find("The saved Advanced Search queries in\n" + path +
                                         "\ncould not be read: another program holds the file open."),
              0);
    store.Append(0, store.Capture(0, "New", {"x"}, {}));
    CString error;
    // The refused write reports the earlier read failure, and the bytes on disk stay as they were
    // before.
    EXPECT_FALSE(store.Write(path, &error));
    EXPECT_NE(error.Find("could not be read"), -1);
    std::string now;
    ASSERT_TRUE(ReadBytes(path, now));
    EXPECT_EQ(now, before);
}

// Saved queries that cannot be written, twice: the user hears of it once for each file, the
// file keeps its previous queries, and the next write holds every query.
TEST_F(SavedQueriesTest, AFailedWriteKeepsTheOldFileIsToldOnceAndTheNextWriteHoldsAll)
{
    // Both formats share the write path, so each is checked in turn.
    for (const SavedQueryFormat* format : {&BasicQueryFormat(), &AdvancedQueryFormat()}) {
        SCOPED_TRACE(format->fileName);
        const CString path = dir.File(format->fileName);
        DataFileNotices notices;
        CSavedQueryStore store(*format);
        store.Append(2, store.Capture(2, "Old", {"wind"}, {}));
        ASSERT_TRUE(store.Write(path, nullptr));
        std::string before;
        ASSERT_TRUE(ReadBytes(path, before));

        // The error is seeded so the test can show that a failed write clears it rather than
        // leaving it untouched.
        CString error = "stale";
        {
            // Writes fail while this object is in scope.
            FullDisk full;
            store.Append(2, store.Capture(2, "New", {"sun"}, {}));
            EXPECT_FALSE(store.Write(path, &error));
            store.Append(2, store.Capture(2, "Newer", {"rain"}, {}));
            // The second failure adds no notice: the file gets one notice however often the write
            // fails.
            EXPECT_FALSE(store.Write(path, &error));
        }
        EXPECT_TRUE(error.IsEmpty()) << "the notice tells it, not the page";
        std::string after;
        ASSERT_TRUE(ReadBytes(path, after));
        EXPECT_EQ(after, before);
        // Only the original file remains in the folder, so the failed writes left no partial or
        // temporary file behind.
        EXPECT_EQ(testsupport::FilesIn(dir.Path()), 1);
        ASSERT_EQ(notices.Count(), 1u);
        EXPECT_EQ(notices.All()[0].text.Find(CString("The ") + format->contents + " could not be saved to\n" + path), 0);

        // Once the disk has room again, one write saves all three queries that were appended,
        // including those from the failed attempts.
        ASSERT_TRUE(store.Write(path, &error));
        ASSERT_TRUE(ReadBytes(path, after));
        EXPECT_EQ(after, std::string(store.FileText().GetString()));
        EXPECT_EQ(store.List(2).size(), 3u);
        EXPECT_EQ(notices.Count(), 1u);
        ::DeleteFileA(path);
    }
}

TEST_F(SavedQueriesTest, AKilledWriteLeavesThePreviousFileWhole)
{
    const CString path = dir.File("basicquery.xml");
    auto save = [&](const char* title) {
        return [&, title] {
            CSavedQueryStore store(BasicQueryFormat());
            store.Append(2, store.Capture(2, title, {"wind"}, {}));
            ASSERT_TRUE(store.Write(path, nullptr));
        };
    };
    // The helper receives one save that produces the old file and one that produces the new file.
    testsupport::ExpectKilledSavesKeepTheFileWhole(path, save("Old"), save("New"));
}

// Files that cannot be read, as they are found: damaged (cut in half, emptied, random bytes),
// far larger than the program writes, and well-formed files of another kind (another data
// file copied into its place): each is kept beside itself whole under a name that says why,
// the user is told once where, the lists start empty and a query saved then is read back.
// An empty list of the right kind is read as it is.
TEST_F(SavedQueriesTest, AFileThatCannotBeReadIsKeptBesideAndTheNextWriteHolds)
{
    // A well-formed saved file of another kind, with report elements instead of query locations.
    const std::string reports = "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<report name=\"R\">\r\n<mark>M</mark>"
                                "\r\n<client>C</client>\r\n<datetime>D</datetime>\r\n</report>\r\n</saved>\r\n";
    CSavedQueryStore basic(BasicQueryFormat());
    basic.Append(2, basic.Capture(2, "Ep", {"wind"}, {}));
    // A valid basic file, used both cut in half and placed where an advanced file is expected.
    const std::string basics(basic.FileText().GetString(), basic.FileText().GetLength());
    // The repeated record grows the text to the size given by kDataFileSizeLimit, for the
    // too-large case.
    const std::string huge = testsupport::GrownText(
        "<?xml version=\"1.0\" ?>\r\n<saved><advances><location name=\"USPTO Patents\">",
        "<advanced name=\"A\"><field name=\"title\" type=\"edit\">pump</field></advanced>\r\n",
        "</location></advances></saved>\r\n", static_cast<size_t>(kDataFileSizeLimit));

    const struct
    {
        const char* what;
        const SavedQueryFormat& format;
        std::string bytes;
        const char* suffix;
        const char* told;
    } cases[] = {
        {"basicquery.xml cut in half", BasicQueryFormat(), basics.substr(0, basics.size() / 2), ".unreadable",
         "damaged"},
        {"advancedquery.xml emptied", AdvancedQueryFormat(), "", ".unreadable", "damaged"},
        {"random bytes", BasicQueryFormat(), testsupport::RandomBytes(4096, 54), ".unreadable", "damaged"},
        {"an ampersand left bare", AdvancedQueryFormat(),
         "<?xml version=\"1.0\" ?>\r\n<saved><advances><location name=\"USPTO Patents\"><advanced name=\"A & "
         "B\"></advanced></location></advances></saved>\r\n",
         ".unreadable", "damaged"},
        {"Reports.xml in basicquery.xml's place", BasicQueryFormat(), reports, ".other-kind", "another kind"},
        {"basicquery.xml in advancedquery.xml's place", AdvancedQueryFormat(), basics, ".other-kind", "another kind"},
        {"a project store in basicquery.xml's place", BasicQueryFormat(), "<Project><Folders/></Project>",
         ".other-kind", "another kind"},
        {"advancedquery.xml beyond 16 MB", AdvancedQueryFormat(), huge, ".too-large", "larger than 16 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path = dir.File(c.format.fileName);
        // Any kept copy left by an earlier case is deleted first, so the comparison below reads
        // this case's copy.
        DeleteFileA(path + c.suffix);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        DataFileNotices notices;
        CSavedQueryStore store(c.format);
        // loadSetAside means the file was moved aside, so all three lists start empty.
        ASSERT_EQ(store.Load(path), CSavedQueryStore::loadSetAside);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_TRUE(store.List(slot).empty());
        std::string kept;
        ASSERT_TRUE(ReadBytes(path + c.suffix, kept));
        // The copy kept beside the file holds exactly the bytes that were found.
        EXPECT_TRUE(kept == c.bytes);
        ASSERT_EQ(notices.Count(), 1u);
        const CString& told = notices.All()[0].text;
        EXPECT_EQ(told.Find(CString("The ") + c.format.contents + " in\n" + path + "\n"), 0) << told.GetString();
        EXPECT_NE(told.Find("kept as\n" + path + c.suffix + "\n"), -1);
        EXPECT_NE(told.Find(c.told), -1);
        // Unlike a file held open, a set-aside file does not block writing, so the next save
        // creates a fresh file.
        EXPECT_FALSE(store.IsWriteBlocked());
        store.Append(0, store.Capture(0, "New", {"x"}, {}));
        EXPECT_TRUE(store.Write(path, nullptr));
        // Loading the fresh file reads the one query just saved.
        ASSERT_EQ(store.Load(path), CSavedQueryStore::loadRead);
        EXPECT_EQ(store.List(0).size(), 1u);
        DeleteFileA(path + c.suffix);
    }

    const CString empty = dir.File("basicquery.xml");
    // A saved element with nothing inside it loads as loadRead rather than being set aside.
    ASSERT_TRUE(WriteBytes(empty, "<?xml version=\"1.0\" ?>\r\n<saved>\r\n</saved>\r\n"));
    CSavedQueryStore store(BasicQueryFormat());
    EXPECT_EQ(store.Load(empty), CSavedQueryStore::loadRead);
}

} // namespace
