// The file the user picked for Import File To Folder: known as that very file, wherever a
// download set it aside in its folder, and never the file that took its path; the import
// decided from it, with the keeper's word first while a download holds the folder.
#include "PickedFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

using namespace testsupport;

namespace {

const char kUsersBytes[] = "%PDF-1.4\n% the user's own EP3100165, annotated\n%%EOF\n";
const char kDownloadsBytes[] = "%PDF-1.4\n% the download's EP3100165, merged from its pages\n%%EOF\n";

} // namespace

// What happens to the file between the pick and OK, and where the picked file is found then.
TEST(PickedFile, IsFoundWhereItLiesNowAndNeverInAFileThatTookItsPath)
{
    struct Case
    {
        const char* what;
        std::function<void(const CString& folder)> meanwhile;
        const char* found;  // the name it is found under; null: nowhere
    };
    const Case cases[] = {
        {"nothing", [](const CString&) {}, "EP3100165.pdf"},
        {"set aside, the download's PDF at its path",
         [](const CString& folder) {
             ASSERT_TRUE(MoveFileA(folder + "\\EP3100165.pdf", folder + "\\EP3100165 (kept).pdf"));
             ASSERT_TRUE(WriteBytes(folder + "\\EP3100165.pdf", kDownloadsBytes));
         },
         "EP3100165 (kept).pdf"},
        {"set aside under its second mark, a copy of its bytes under the first",
         [](const CString& folder) {
             ASSERT_TRUE(MoveFileA(folder + "\\EP3100165.pdf", folder + "\\EP3100165 (kept 2).pdf"));
             ASSERT_TRUE(WriteBytes(folder + "\\EP3100165 (kept).pdf", kUsersBytes));
             ASSERT_TRUE(WriteBytes(folder + "\\EP3100165.pdf", kUsersBytes));
         },
         "EP3100165 (kept 2).pdf"},
        {"set aside, nothing at its path yet",
         [](const CString& folder) {
             ASSERT_TRUE(MoveFileA(folder + "\\EP3100165.pdf", folder + "\\EP3100165 (kept).pdf"));
         },
         "EP3100165 (kept).pdf"},
        {"written over with other bytes",
         [](const CString& folder) { ASSERT_TRUE(WriteBytes(folder + "\\EP3100165.pdf", kDownloadsBytes)); }, nullptr},
        {"removed", [](const CString& folder) { ASSERT_TRUE(DeleteFileA(folder + "\\EP3100165.pdf")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const CString path = folder.File("EP3100165.pdf");
        ASSERT_TRUE(WriteBytes(path, kUsersBytes));
        CPickedFile picked;
        ASSERT_TRUE(picked.Pick(path));
        EXPECT_EQ(folder.Path(), picked.Folder());
        EXPECT_EQ(CString("EP3100165.pdf"), picked.Name());
        c.meanwhile(folder.Path());
        EXPECT_EQ(c.found ? folder.File(c.found) : CString(), picked.WhereNow());
    }

    // A path that names no file picks nothing, and is found nowhere.
    TempDir folder;
    CPickedFile none;
    EXPECT_FALSE(none.Pick(folder.File("EP3100165.pdf")));
    EXPECT_FALSE(none.IsPicked());
    EXPECT_EQ(CString(), none.WhereNow());
}

// While a download holds the folder, the import is refused with the keeper's word and where the
// user's file lies, that file claimed; once the folder is free the import names the file where
// it lies now, the folder held while the record is made.
TEST(PickedFile, TheImportTellsTheKeepersWordFirstAndNamesTheUsersFileWhereItLies)
{
    TempDir save;
    const CString folder = save.File("EP3100165");
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    const CString path = folder + "\\EP3100165.pdf";
    const CString kept = folder + "\\EP3100165 (kept).pdf";
    ASSERT_TRUE(WriteBytes(path, kUsersBytes));
    CPickedFile picked;
    ASSERT_TRUE(picked.Pick(path));
    {
        CFolderHold download = CFolderKeeper::Library().TryTake(folder, FolderWork::Download, "EP3100165");
        ASSERT_TRUE(download.IsHeld());
        // The moment the download has set the file aside: its path names nothing.
        ASSERT_TRUE(MoveFileA(path, kept));
        const PickedImport refused = DecidePickedImport(picked);
        EXPECT_TRUE(refused.strPath.IsEmpty());
        EXPECT_FALSE(refused.hold.IsHeld());
        EXPECT_EQ(CString("Import File To Folder"), refused.strCaption);
        EXPECT_EQ("\"EP3100165.pdf\" was not imported yet. EP3100165 is being downloaded into " + folder +
                      "; try again once its download has ended.\n\nThe download set your file aside: it lies in " +
                      folder + " as \"EP3100165 (kept).pdf\" now, with what it holds.",
                  refused.strText);
        EXPECT_TRUE(CFolderKeeper::Library().IsClaimed(folder, "EP3100165 (kept).pdf"));
        ASSERT_TRUE(WriteBytes(path, kDownloadsBytes));
    }
    PickedImport imported = DecidePickedImport(picked);
    EXPECT_EQ(kept, imported.strPath);
    EXPECT_EQ(CString("EP3100165 (kept).pdf"), imported.strName);
    EXPECT_TRUE(imported.strText.IsEmpty());
    EXPECT_TRUE(imported.hold.IsHeld());
    EXPECT_TRUE(CFolderKeeper::Library().IsHeld(folder));
    imported.hold.Release();

    // Written over in place: nothing is imported, and the box says where it was looked for.
    ASSERT_TRUE(WriteBytes(kept, kDownloadsBytes));
    const PickedImport changed = DecidePickedImport(picked);
    EXPECT_TRUE(changed.strPath.IsEmpty());
    EXPECT_EQ("\"EP3100165.pdf\" was not imported: the file at " + path +
                  " is no longer the one you picked (it was changed, moved or removed since), and Zentrova did not "
                  "find yours in " + folder + ". Please pick it again.",
              changed.strText);
}
