// When a failed attempt is made again, and after how long. One rule for the places that try
// again: the download queue restarts a failed download after the wait the user chose, as often
// as the user chose; the report run tries a document again, and the search thread a result
// page, only when the attempt met a passing fault of the service, a few times, each wait twice
// the one before and none longer than the reply time-out.
//
// A passing fault is one that the same request may not meet a moment later: no reply, a reply
// that broke off or stalled, or a status by which the service says it is busy or failing for
// now (a 5xx, 403 as OPS answers when it throttles, 408, 429). An answer that refuses for good
// (404 for a document the service does not hold, a refused key) is none.
#pragma once

#include <windows.h>

#include <functional>

struct RetryPlan
{
    int nRetries = 0;               // attempts after the first
    DWORD dwFirstWait = 0;          // milliseconds before the first of them
    bool bGrowing = false;          // each wait twice the one before
    DWORD dwLongestWait = INFINITE; // no wait is longer

    // Whether another attempt follows the given number of retries made.
    bool AllowsRetry(int nRetriesMade) const { return nRetriesMade < nRetries; }
    // The wait before retry number nRetry (0 for the first).
    DWORD WaitBefore(int nRetry) const;
};

// The queue's plan: the option NumberOfAttemptsBeforeFailure as retries (at least one) and the
// option WaitTimeBetweenAttempts in milliseconds as every wait (at least a second, so that an
// option that reads as 0 does not restart a download without pause).
RetryPlan QueueRetryPlan(int nAttemptLimit, int nWaitMs);

// The report run's plan for a document that met a passing fault: three more attempts after
// 1, 2 and 4 seconds, no wait longer than the reply time-out.
RetryPlan PassingFaultRetryPlan(DWORD dwReplyTimeout);

// Whether a reply of this HTTP status is a passing fault of the service.
bool IsPassingFaultStatus(DWORD dwStatus);

// Waits the milliseconds before another attempt, asking the stop test every 20 ms: false as
// soon as it holds (a stop ends the wait at once), true when the wait is over.
bool WaitBeforeRetry(DWORD dwWait, const std::function<bool()>& isStopped);
