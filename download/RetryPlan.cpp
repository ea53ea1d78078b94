/*
 * Works out each retry's wait from a RetryPlan's fields, builds the queue's plan and the
 * passing-fault plan, sorts HTTP statuses, and sleeps in short steps so that a stop ends a wait
 * early.
 */
#include "RetryPlan.h"

#include <algorithm>

namespace {

const DWORD kShortestQueueWaitMs = 1000;
const int kPassingFaultRetries = 3;
const DWORD kFirstPassingFaultWaitMs = 1000;
const DWORD kStopPollMs = 20;

} // namespace

DWORD RetryPlan::WaitBefore(int nRetry) const
{
    DWORD wait = dwFirstWait;
    // Doubling stops at the cap. A first wait of 1000 and a longest of 3000 give 1000, 2000, then
    // 3000. The half test keeps wait * 2 from overflowing.
    for (int i = 0; bGrowing && i < nRetry && wait < dwLongestWait; ++i)
        wait = wait > dwLongestWait / 2 ? dwLongestWait : wait * 2;
    return std::min(wait, dwLongestWait);
}

RetryPlan QueueRetryPlan(int nAttemptLimit, int nWaitMs)
{
    RetryPlan plan;
    plan.nRetries = std::max(nAttemptLimit, 1);
    plan.dwFirstWait = std::max(static_cast<DWORD>(std::max(nWaitMs, 0)), kShortestQueueWaitMs);
    return plan;
}

RetryPlan PassingFaultRetryPlan(DWORD dwReplyTimeout)
{
    RetryPlan plan;
    plan.nRetries = kPassingFaultRetries;
    plan.dwFirstWait = kFirstPassingFaultWaitMs;
    plan.bGrowing = true;
    plan.dwLongestWait = dwReplyTimeout;
    return plan;
}

bool IsPassingFaultStatus(DWORD dwStatus)
{
    return (dwStatus >= 500 && dwStatus <= 599) || dwStatus == 403 || dwStatus == 408 || dwStatus == 429;
}

bool WaitBeforeRetry(DWORD dwWait, const std::function<bool()>& isStopped)
{
    const ULONGLONG until = ::GetTickCount64() + dwWait;
    // The stop test runs first, so a stop already in force returns false even for a zero wait.
    while (!isStopped()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= until)
            return true;
        ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(until - now, kStopPollMs)));
    }
    return false;
}
