// The test pieces other tests lean on, where a fault would hide faults of the program: a test
// left early by a failed check with a thread running reports and the program goes on.
#include "TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

using namespace testsupport;

namespace {

std::atomic<bool> g_letGo{false}, g_threadEnded{false};

// A test body that leaves at a failed ASSERT while its thread waits for the word it never gets.
void LeaveEarlyWhileAThreadWaits()
{
    JoiningThread waiter(
        [] {
            while (!g_letGo)
                Sleep(5);
            g_threadEnded = true;
        },
        [] { g_letGo = true; });
    ASSERT_TRUE(false) << "left early";
    g_letGo = true;
}

} // namespace

TEST(JoiningThread, ATestLeftEarlyLetsItsThreadGoJoinsItAndReports)
{
    EXPECT_FATAL_FAILURE(LeaveEarlyWhileAThreadWaits(), "left early");
    EXPECT_TRUE(g_threadEnded) << "joined before the test went on";

    // Join waits for the thread without the word that an early end gives.
    std::atomic<bool> letGoCalled{false}, done{false};
    JoiningThread worker(
        [&] {
            Sleep(100);
            done = true;
        },
        [&] { letGoCalled = true; });
    worker.Join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(letGoCalled);
    EXPECT_FALSE(worker.Joinable());
}
