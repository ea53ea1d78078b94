// The keeper of the document folders: a folder taken is refused to a second taker under every
// spelling of it (other letters' case and "/", "..", a trailing dot, short names, the drive p:
// that CTest links to the library's folder, Z:), and given again once its hold goes; a taker on
// another thread waits until it is given back, or until it is told to stop; a Move takes every
// folder only while none is held.
#include "FolderKeeper.h"

#include "PathForms.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

// The library on the folder of C: that the drive p: leads to, with the document EP3100150's
// folder and a folder of the same name elsewhere.
class FolderKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_drive.Ready()) << "the test's drive p: is not linked (tools/wine-drive.sh)";
        m_folder = Library() + "EP3100150 keeper";
        for (const CString& folder : {m_folder, Library() + "Elsewhere keeper",
                                      Library() + "Elsewhere keeper\\EP3100150 keeper"})
            ASSERT_TRUE(CreateDirectoryA(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override
    {
        RemoveDirectoryA(Library() + "Elsewhere keeper\\EP3100150 keeper");
        RemoveDirectoryA(Library() + "Elsewhere keeper");
        RemoveDirectoryA(m_folder);
        RemoveDirectoryA(Library() + "EP3100151 keeper");
    }

    CString Library() const { return m_drive.Folder() + "\\"; }

    LinkedDrive m_drive{'p', "C:\\zentrova-spell-p"};
    CString m_folder;
    CFolderKeeper m_keeper;
};

} // namespace

TEST_F(FolderKeeperTest, AFolderTakenIsRefusedUnderEverySpellingAndGivenAgainOnceItsHoldGoes)
{
    CString lower = m_folder;
    lower.MakeLower();
    lower.Replace('\\', '/');
    const CString shortPath = ShortPathOf(m_folder);
    ASSERT_NE(-1, shortPath.Find('~')) << shortPath.GetString();
    const struct
    {
        const char* what;
        CString folder;
    } spellings[] = {
        {"as the library spells it", m_folder},
        {"with a backslash at its end", m_folder + "\\"},
        {"in lower case with slashes", lower},
        {"there and back", Library() + "Elsewhere keeper\\..\\EP3100150 keeper"},
        {"with a trailing dot", m_folder + "."},
        {"in short names", shortPath},
        {"through the drive linked to the library", m_drive.Root() + "EP3100150 keeper"},
        {"through drive Z:", OnDriveZ(m_folder)},
    };
    for (const auto& held : spellings) {
        SCOPED_TRACE(held.what);
        ASSERT_FALSE(held.folder.IsEmpty());
        CFolderHold hold = m_keeper.TryTake(held.folder, FolderWork::Download, "EP3100150");
        ASSERT_TRUE(hold.IsHeld());
        for (const auto& asked : spellings) {
            SCOPED_TRACE(asked.what);
            FolderHolder holder;
            EXPECT_FALSE(m_keeper.TryTake(asked.folder, FolderWork::Import, "", &holder).IsHeld());
            EXPECT_EQ(FolderWork::Download, holder.work);
            EXPECT_STREQ("EP3100150", holder.strWhat);
            EXPECT_TRUE(m_keeper.IsHeld(asked.folder));
        }
        // A folder of the same name elsewhere is another folder.
        EXPECT_TRUE(m_keeper.TryTake(Library() + "Elsewhere keeper\\EP3100150 keeper", FolderWork::Import, "").IsHeld());
        hold.Release();
        EXPECT_FALSE(m_keeper.IsHeld(m_folder));
        EXPECT_EQ(0, m_keeper.CountHolds());
    }
}

TEST_F(FolderKeeperTest, AFolderNotMadeYetIsOneFolderBeforeAndAfterItIsMade)
{
    const CString folder = Library() + "EP3100151 keeper";
    CFolderHold hold = m_keeper.TryTake(folder, FolderWork::Download, "EP3100151");
    ASSERT_TRUE(hold.IsHeld());
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    for (const CString& asked : {folder, CString(m_drive.Root()) + "ep3100151 KEEPER\\", ShortPathOf(folder)}) {
        SCOPED_TRACE(asked.GetString());
        EXPECT_FALSE(m_keeper.TryTake(asked, FolderWork::Recover, "").IsHeld());
    }
}

TEST_F(FolderKeeperTest, AHoldIsGivenBackOnceWhereverItWasMovedTo)
{
    std::vector<CFolderHold> holds;
    {
        CFolderHold hold = m_keeper.TryTake(m_folder, FolderWork::Download, "EP3100150");
        ASSERT_TRUE(hold.IsHeld());
        holds.push_back(std::move(hold));
        EXPECT_FALSE(hold.IsHeld());
    }
    // The hold moved on holds the folder still; the empty one it left gave nothing back.
    EXPECT_TRUE(m_keeper.IsHeld(m_folder));
    CFolderHold filing = std::move(holds.back());
    holds.clear();
    EXPECT_TRUE(m_keeper.IsHeld(m_folder));
    filing.Release();
    filing.Release();
    EXPECT_FALSE(m_keeper.IsHeld(m_folder));
    // A hold taken after the first was given back is not given back by the first's leftovers.
    CFolderHold again = m_keeper.TryTake(m_folder, FolderWork::Import, "");
    ASSERT_TRUE(again.IsHeld());
    filing = CFolderHold();
    EXPECT_TRUE(m_keeper.IsHeld(m_folder));
}

TEST_F(FolderKeeperTest, AMoveTakesEveryFolderOnlyWhileNoneIsHeld)
{
    CFolderHold download = m_keeper.TryTake(m_folder, FolderWork::Download, "EP3100150");
    FolderHolder holder;
    EXPECT_FALSE(m_keeper.TryTakeAll(FolderWork::Move, "", &holder).IsHeld());
    EXPECT_EQ(FolderWork::Download, holder.work);
    download.Release();
    CFolderHold move = m_keeper.TryTakeAll(FolderWork::Move, "");
    ASSERT_TRUE(move.IsHeld());
    EXPECT_FALSE(m_keeper.TryTake(m_folder, FolderWork::Import, "", &holder).IsHeld());
    EXPECT_EQ(FolderWork::Move, holder.work);
    EXPECT_FALSE(m_keeper.TryTake(Library() + "Elsewhere keeper", FolderWork::Import, "").IsHeld());
    move.Release();
    EXPECT_TRUE(m_keeper.TryTake(m_folder, FolderWork::Import, "").IsHeld());
}

TEST_F(FolderKeeperTest, ATakerOnAnotherThreadWaitsUntilTheFolderIsGivenBackOrItIsToldToStop)
{
    CFolderHold import = m_keeper.TryTake(m_folder, FolderWork::Import, "");
    ASSERT_TRUE(import.IsHeld());

    // Told to stop while it waits: it gets nothing, and says who held the folder.
    std::atomic<bool> stop{false};
    FolderHolder holder;
    bool bStoppedGot = true;
    std::thread stopped([&] {
        bStoppedGot = m_keeper.Take(m_drive.Root() + "EP3100150 keeper", FolderWork::Download, "EP3100150",
                                    [&] { return stop.load(); }, INFINITE, &holder)
                          .IsHeld();
    });
    stop = true;
    stopped.join();
    EXPECT_FALSE(bStoppedGot);
    EXPECT_EQ(FolderWork::Import, holder.work);
    // A wait bounded in time ends too.
    EXPECT_FALSE(m_keeper.Take(m_folder, FolderWork::Download, "EP3100150", nullptr, 150).IsHeld());

    // A taker that waits gets the folder once it is given back, and holds it then.
    std::atomic<int> nGot{0};
    HANDLE hTaken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread waiting([&] {
        CFolderHold hold = m_keeper.Take(m_folder, FolderWork::Download, "EP3100150", nullptr);
        nGot = hold.IsHeld() ? 1 : -1;
        SetEvent(hTaken);
        WaitForSingleObject(hDone, INFINITE);
    });
    EXPECT_EQ(0, nGot.load());
    import.Release();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hTaken, 10000));
    EXPECT_EQ(1, nGot.load());
    EXPECT_FALSE(m_keeper.TryTake(m_folder, FolderWork::Import, "", &holder).IsHeld());
    EXPECT_EQ(FolderWork::Download, holder.work);
    SetEvent(hDone);
    waiting.join();
    EXPECT_FALSE(m_keeper.IsHeld(m_folder));
    CloseHandle(hTaken);
    CloseHandle(hDone);
}

TEST_F(FolderKeeperTest, ThreadsThatTakeOneFolderUnderTwoSpellingsNeverActInItAtOnce)
{
    const CString spellings[] = {m_folder, m_drive.Root() + "ep3100150 keeper"};
    std::atomic<int> nInside{0};
    std::atomic<int> nMost{0};
    std::atomic<int> nRefused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                CFolderHold hold = m_keeper.Take(spellings[(t + i) % 2], FolderWork::Download, "EP3100150", nullptr);
                if (!hold.IsHeld()) {
                    ++nRefused;
                    continue;
                }
                const int inside = ++nInside;
                int most = nMost.load();
                while (inside > most && !nMost.compare_exchange_weak(most, inside)) {
                }
                Sleep(0);
                --nInside;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, nMost.load());
    EXPECT_EQ(0, nRefused.load());
    EXPECT_EQ(0, m_keeper.CountHolds());
}

TEST(FolderKeeperWords, ARefusalSaysWhoHoldsTheFolderAndWhenToTryAgain)
{
    const CString text = CFolderKeeper::RefusalText("C:\\Patent Downloads\\EP3100190\\",
                                                    FolderHolder{FolderWork::Download, "EP3100190", CString()});
    EXPECT_STREQ("EP3100190 is being downloaded into C:\\Patent Downloads\\EP3100190; try again once its download "
                 "has ended.",
                 text);
}

TEST_F(FolderKeeperTest, AFileClaimedWhileTheFolderIsHeldStaysClaimedUntilItsLastHoldGoes)
{
    // Nothing is claimed in a folder no one holds.
    m_keeper.Claim(m_folder, "EP3100150.pdf");
    EXPECT_FALSE(m_keeper.IsClaimed(m_folder, "EP3100150.pdf"));

    CFolderHold download = m_keeper.TryTake(m_folder, FolderWork::Download, "EP3100150");
    m_keeper.Claim(m_drive.Root() + "ep3100150 keeper", "ep3100150.PDF");
    EXPECT_TRUE(m_keeper.IsClaimed(m_folder, "EP3100150.pdf"));
    EXPECT_FALSE(m_keeper.IsClaimed(m_folder, "EP3100150.html"));
    EXPECT_FALSE(m_keeper.IsClaimed(Library() + "Elsewhere keeper\\EP3100150 keeper", "EP3100150.pdf"));
    // The hold passing from the attempt to the queue's filing keeps the claim.
    CFolderHold filing = std::move(download);
    EXPECT_TRUE(m_keeper.IsClaimed(m_folder, "EP3100150.pdf"));
    filing.Release();
    EXPECT_FALSE(m_keeper.IsClaimed(m_folder, "EP3100150.pdf"));
}

// A download's row keeps the claims of its folder from its start to its end (taken before its
// folder is made, the attempts spelling the folder otherwise): a claim made while one attempt
// held the folder holds between attempts and through the next, and goes once the row has ended
// and no attempt holds the folder.
TEST_F(FolderKeeperTest, AClaimKeptByADownloadsRowHoldsThroughEveryAttemptUntilTheRowEnds)
{
    const CString folder = Library() + "EP3100151 keeper";
    CClaimKeep row = m_keeper.KeepClaims(folder);
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    {
        CFolderHold first = m_keeper.TryTake(m_drive.Root() + "EP3100151 KEEPER", FolderWork::Download, "EP3100151");
        ASSERT_TRUE(first.IsHeld());
        m_keeper.Claim(folder, "EP3100151.pdf");
    }
    EXPECT_TRUE(m_keeper.IsClaimed(folder, "EP3100151.pdf")) << "between attempts";
    CFolderHold second = m_keeper.TryTake(folder, FolderWork::Download, "EP3100151");
    ASSERT_TRUE(second.IsHeld());
    EXPECT_TRUE(m_keeper.IsClaimed(m_drive.Root() + "ep3100151 keeper", "ep3100151.PDF")) << "the next attempt";
    row.Release();
    EXPECT_TRUE(m_keeper.IsClaimed(folder, "EP3100151.pdf")) << "the row ended while its attempt still acts";
    second.Release();
    EXPECT_FALSE(m_keeper.IsClaimed(folder, "EP3100151.pdf"));

    // Another folder's row keeps nothing here.
    CClaimKeep other = m_keeper.KeepClaims(m_folder);
    CFolderHold third = m_keeper.TryTake(folder, FolderWork::Download, "EP3100151");
    m_keeper.Claim(folder, "EP3100151.pdf");
    third.Release();
    EXPECT_FALSE(m_keeper.IsClaimed(folder, "EP3100151.pdf"));
}
