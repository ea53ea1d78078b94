// The folders a piece of work makes for itself (the new folder of a move and the levels above
// it, a Reports folder): made level by level, and taken away again only as far as they were
// made and hold nothing.
#include "MadeFolders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

using namespace testsupport;

namespace {

// The files and folders under a folder, one a line, folders ending in "\".
std::string Tree(const CString& folder, const CString& prefix = CString())
{
    std::string out;
    for (const FolderEntry& entry : EntriesIn(folder)) {
        if (entry.bFolder)
            out += std::string(prefix + entry.name + "\\") + "\n" +
                   Tree(folder + "\\" + entry.name, prefix + entry.name + "\\");
        else
            out += std::string(prefix + entry.name) + "\n";
    }
    return out;
}

} // namespace

TEST(MadeFolders, OnlyTheLevelsMadeGoAndOnlyWhileTheyHoldNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(const CString& base)> meanwhile;
        const char* left; // under the folder that was there before
    };
    const auto nothing = [](const CString&) {};
    const Case cases[] = {
        {"nothing put in", nothing, "There\\\n"},
        {"a file put into a middle level",
         [](const CString& base) { ASSERT_TRUE(WriteBytes(base + "\\There\\A\\B\\x.txt", "x")); },
         "There\\\nThere\\A\\\nThere\\A\\B\\\nThere\\A\\B\\x.txt\n"},
        {"a folder put into the deepest level",
         [](const CString& base) { ASSERT_TRUE(CreateDirectoryA(base + "\\There\\A\\B\\C\\D", nullptr)); },
         "There\\\nThere\\A\\\nThere\\A\\B\\\nThere\\A\\B\\C\\\nThere\\A\\B\\C\\D\\\n"},
        {"the deepest level gone meanwhile",
         [](const CString& base) { ASSERT_TRUE(RemoveDirectoryA(base + "\\There\\A\\B\\C")); }, "There\\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(CreateDirectoryA(dir.File("There"), nullptr));
        CMadeFolders made;
        ASSERT_TRUE(made.Make(dir.File("There") + "/A\\.\\B\\C\\"));
        ASSERT_TRUE(made.Make(dir.File("There\\A\\B"))) << "made already";
        EXPECT_EQ("There\\\nThere\\A\\\nThere\\A\\B\\\nThere\\A\\B\\C\\\n", Tree(dir.Path()));
        c.meanwhile(dir.Path());
        made.RemoveEmpty();
        EXPECT_EQ(c.left, Tree(dir.Path()));
        made.RemoveEmpty();
        EXPECT_EQ(c.left, Tree(dir.Path())) << "what is noted goes once";
    }

    // A folder that is there is made by no one: it never goes.
    TempDir dir;
    CMadeFolders there;
    ASSERT_TRUE(there.Make(dir.Path()));
    there.RemoveEmpty();
    EXPECT_TRUE(GetFileAttributesA(dir.Path()) != INVALID_FILE_ATTRIBUTES);

    // Refused, and nothing of it made: a path from no drive, a file in the way, a name no
    // folder can bear.
    ASSERT_TRUE(WriteBytes(dir.File("file"), "x"));
    for (const CString& refused : {CString("Relative\\Folder"), dir.File("file\\Below"), dir.File("A\\B|C")}) {
        SCOPED_TRACE(refused.GetString());
        CMadeFolders made;
        EXPECT_FALSE(made.Make(refused));
        EXPECT_EQ("file\n", Tree(dir.Path()));
    }
}
