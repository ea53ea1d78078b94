// What the project pane tells of downloads that waited to be filed while no library was read:
// the close names each one with the cause that holds for it at the close, a cancelled one as
// cancelled (or not at all once its files are gone), and never a library that could not be
// read once it was read.
#include "HeldProject.h"
#include "ProjectStore.h"
#include "TestSupport.h"
#include "WorkspaceTest.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace workspacetest;

namespace {

class HeldProjectTest : public ComTest
{
protected:
    // The record text of a download whose one file lies in the folder of its number.
    CString Record(const char* name)
    {
        const CString folder = m_downloads.File(name);
        ::CreateDirectoryA(folder, nullptr);
        const CString pdf = folder + "\\" + name + ".pdf";
        EXPECT_TRUE(WriteBytes(pdf, "%PDF-1.4"));
        return CString("<?xml version=\"1.0\"?>\r\n<Document Name=\"") + name +
               "\" ParentUID=\"1\"><XMLCatalog><CatalogItem Title=\"\" FilePath=\"" + pdf +
               "\" FileType=\"PDF\"/></XMLCatalog></Document>";
    }
    CString Folder(const char* name) { return m_downloads.File(name) + "\\"; }

    TempDir m_downloads;
};

} // namespace

TEST_F(HeldProjectTest, TheCloseNamesEachUnfiledDownloadWithWhatHoldsForIt)
{
    const CString project = CProjectStore::FilePath();
    const CString held = "These downloaded documents were never filed, because another program held\n" + project +
                         "\nopen until Zentrova was closed:\n";
    const CString cancelled = "These downloads were cancelled in the download list before they were filed:\n";
    const CString recoverLater = "\n\nTheir files stay there. When Zentrova next reads the library, the files of a "
                                 "document it holds already go, and File > Recover Database brings the others into "
                                 "the library.";
    const CString recoverNow = "\n\nTheir files stay there. File > Recover Database brings them into the library.";
    const CString one = "\nUS1111111 in\n" + Folder("US1111111");
    const CString two = "\nUS2222222 in\n" + Folder("US2222222");

    const struct
    {
        const char* what;
        bool bCancelFirst;          // the row of US1111111 is cancelled
        bool bFilesGone;            // and its folder removed
        bool bDownloadedAgain;      // then it is downloaded again and waits once more
        CHeldProject::Library at;   // the library at the close
        CString text;
    } cases[] = {
        {"both wait until the close", false, false, false, CHeldProject::Library::HeldSinceStart,
         held + one + two + recoverLater},
        {"one cancelled, the file let go", true, false, false, CHeldProject::Library::Read,
         "These downloaded documents were still waiting to be filed when Zentrova was closed:\n" + two + "\n\n" +
             cancelled + one + recoverNow},
        {"one cancelled, still held", true, false, false, CHeldProject::Library::HeldSinceStart,
         held + two + "\n\n" + cancelled + one + recoverLater},
        {"one cancelled and its files gone", true, true, false, CHeldProject::Library::HeldSinceStart,
         held + two + recoverLater},
        {"one cancelled and downloaded again", true, false, true, CHeldProject::Library::HeldSinceStart,
         held + two + one + recoverLater},
        {"the library could not be read", false, false, false, CHeldProject::Library::NotRead,
         "These downloaded documents were never filed, because Zentrova could not read the library in\n" + project +
             "\n" + one + two + recoverLater},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHeldProject unfiled;
        const CString first = Record("US1111111"), second = Record("US2222222");
        EXPECT_TRUE(unfiled.Waits(first)) << "the first is told";
        EXPECT_FALSE(unfiled.Waits(second)) << "the second is not";
        if (c.bCancelFirst)
            unfiled.Cancelled(first);
        if (c.bFilesGone) {
            ASSERT_TRUE(::DeleteFileA(Folder("US1111111") + "US1111111.pdf"));
            ASSERT_TRUE(::RemoveDirectoryA(Folder("US1111111")));
        }
        if (c.bDownloadedAgain) {
            EXPECT_FALSE(unfiled.Waits(Record("US1111111"))) << "told already: the second still waits";
        }
        if (c.at == CHeldProject::Library::Read) {
            // The library read: the download still in the list is filed; the cancelled one is
            // no longer there to be.
            CString name;
            EXPECT_TRUE(unfiled.TakeWaiting(second, name));
            EXPECT_EQ(CString("US2222222"), name);
            EXPECT_EQ(cancelled + one + recoverNow, unfiled.ClosingText(c.at));
            EXPECT_EQ(-1, unfiled.ClosingText(c.at).Find("could not read"));
            ASSERT_TRUE(unfiled.Waits(second)) << "a download that waits later is told again";
        }
        EXPECT_EQ(c.text, unfiled.ClosingText(c.at));
    }

    // A library that is read and holds a cancelled download's document already: its files go at
    // the next start, and the close says so of it alone, never that Recover Database files it.
    {
        CHeldProject unfiled;
        const CString first = Record("US1111111"), second = Record("US2222222");
        unfiled.Waits(first);
        unfiled.Waits(second);
        unfiled.Cancelled(first);
        unfiled.Cancelled(second);
        const CString holds = "The library holds these documents already, so their downloads are not filed; their "
                              "files go at the next start:\n";
        const auto holdsFirst = [](const CString& name) { return name == "US1111111"; };
        EXPECT_EQ(cancelled + two + recoverNow + "\n\n" + holds + one,
                  unfiled.ClosingText(CHeldProject::Library::Read, holdsFirst));
        EXPECT_EQ(holds + one + two, unfiled.ClosingText(CHeldProject::Library::HeldNow,
                                                         [](const CString&) { return true; }));
        // Unread, the library cannot say: the close says what becomes of either.
        EXPECT_EQ(cancelled + one + two + recoverLater,
                  unfiled.ClosingText(CHeldProject::Library::HeldSinceStart, holdsFirst));
        // So does the word of a download that waits.
        for (const bool bHeld : {true, false}) {
            const CString waiting = unfiled.WaitingText(bHeld);
            EXPECT_NE(-1, waiting.Find("they stay there unfiled. When Zentrova next reads the library, the files of "
                                       "a document it holds already go, and File > Recover Database brings the "
                                       "others into the library."))
                << waiting.GetString();
        }
    }

    // Nothing waits, nothing is said; a cancelled download is told again when it waits again.
    CHeldProject none;
    EXPECT_TRUE(none.ClosingText(CHeldProject::Library::HeldSinceStart).IsEmpty());
    EXPECT_TRUE(none.Waits(Record("US1111111")));
    none.Cancelled(Record("US1111111"));
    EXPECT_TRUE(none.Waits(Record("US1111111")));
}

TEST(HeldProjectRefusal, SaysWhyTheChangeIsNotKeptAndWhatToDo)
{
    const CString project = CProjectStore::FilePath();
    const CString held = "Project.cfg is open in another program:\n" + project +
                         "\n\nThis change cannot be kept, so nothing was changed. Close that program and try again";
    EXPECT_EQ(held + ".", CHeldProject::RefusalText(CHeldProject::Library::HeldNow, false));
    EXPECT_EQ(held + ": Zentrova shows the library as soon as the file is free.",
              CHeldProject::RefusalText(CHeldProject::Library::HeldSinceStart, false));
    EXPECT_EQ(0, CHeldProject::RefusalText(CHeldProject::Library::NotRead, false)
                     .Find("Zentrova could not read the library in\n" + project));
    EXPECT_EQ(held + ".\n\nNo document was moved, and the Document Path shows the folder in use again, so that OK "
                     "keeps it.",
              CHeldProject::RefusalText(CHeldProject::Library::HeldNow, true));
}
