// When the search thread asks for a result page again. Both reads of a page (the first part,
// then the whole) follow the same rule, whichever of them met the fault:
// - a token the OPS service no longer accepts (its answer 400 CLIENT.InvalidAccessToken) is
//   renewed and the page asked again; a token refused right after it was renewed is a refusal
//   for good, so a service that refuses every new token ends the page instead of holding it;
// - a passing fault of the service (no reply, a reply cut short or stalled, 5xx, 403 as OPS
//   throttles, 408, 429) is waited out and the page asked again, by the plan the report run
//   uses for its look-ups (RetryPlan.h);
// - anything else is the answer: the search thread judges it (a page, a refusal for good, an
//   incomplete answer).
#pragma once

#include "RetryPlan.h"
#include "String.h"

#include <windows.h>

// How one fetch of a page ended.
struct PageFetchEnd
{
    int nFetchResult = 0;        // CWebGet::FetchResult
    DWORD dwStatus = 0;          // the reply's status; 0 when none came
    CString strFaultCode;        // the service's fault code in the answer; empty when none
    bool bTokenRenewable = false; // an OPS request whose keys the token endpoint accepts
    bool bRenewedToken = false;  // the fetch renewed the token itself on its way
};

// The fetch's end in a few words for the progress log: "no reply", "a reply cut short",
// "status 503".
CString DescribeFetchEnd(const PageFetchEnd& end);

// The retries of one page: made for each page anew.
class CSearchPageRetry
{
public:
    // Waits no longer than the reply time-out.
    explicit CSearchPageRetry(DWORD dwReplyTimeout);

    enum Next
    {
        TakeAnswer,      // the fetch's answer stands
        RenewToken,      // renew the OPS token, then ask again at once
        WaitAndAskAgain, // wait Wait() milliseconds, then ask again
    };
    // What follows a fetch that ended so.
    Next After(const PageFetchEnd& end);

    // The wait before the next request, after WaitAndAskAgain.
    DWORD Wait() const { return m_dwWait; }
    // The retries made after passing faults so far.
    int Retries() const { return m_nRetries; }

    // True when the answer refuses the request's access token.
    static bool IsRefusedToken(DWORD dwStatus, const CString& faultCode);

private:
    RetryPlan m_plan;
    int m_nRetries = 0;
    bool m_bRenewedBefore = false;  // the last request went out right after a renewal
    DWORD m_dwWait = 0;
};
