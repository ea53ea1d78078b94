// When a failed attempt is made again: the queue's plan from the user's options, the report
// run's plan for a passing fault with its growing waits bounded by the reply time-out, and
// which reply statuses are passing faults.
#include "RetryPlan.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RetryPlan, RetriesAndWaits)
{
    const struct
    {
        const char* what;
        RetryPlan plan;
        std::vector<DWORD> waits;  // before each retry the plan allows, and no more
    } cases[] = {
        {"queue, 3 attempts of 5 s", QueueRetryPlan(3, 5000), {5000, 5000, 5000}},
        {"queue, no attempts and no wait set", QueueRetryPlan(0, 0), {1000}},
        {"queue, a negative option", QueueRetryPlan(-2, -7), {1000}},
        {"passing fault", PassingFaultRetryPlan(60000), {1000, 2000, 4000}},
        {"passing fault, a short reply time-out", PassingFaultRetryPlan(1500), {1000, 1500, 1500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DWORD> waits;
        for (int n = 0; c.plan.AllowsRetry(n) && n < 100; ++n)
            waits.push_back(c.plan.WaitBefore(n));
        EXPECT_EQ(waits, c.waits);
    }
}

TEST(RetryPlan, PassingFaultStatuses)
{
    for (DWORD status : {500u, 502u, 503u, 504u, 403u, 408u, 429u})
        EXPECT_TRUE(IsPassingFaultStatus(status)) << status;
    for (DWORD status : {200u, 301u, 400u, 401u, 404u, 410u})
        EXPECT_FALSE(IsPassingFaultStatus(status)) << status;
}
