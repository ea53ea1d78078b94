/*
 * Decides, after each fetch of a result page, whether its answer stands, the token is renewed and
 * the page asked again at once, or the page is asked again after a wait. One instance serves one
 * page: it keeps the retry count and whether the last request followed a renewal, and a RetryPlan
 * built from the reply timeout sets the waits and the limit.
 */
#include "SearchPageRetry.h"

#include "WebGet.h"

CSearchPageRetry::CSearchPageRetry(DWORD dwReplyTimeout) : m_plan(PassingFaultRetryPlan(dwReplyTimeout)) {}

bool CSearchPageRetry::IsRefusedToken(DWORD dwStatus, const CString& faultCode)
{
    return dwStatus == 400 && faultCode == "CLIENT.InvalidAccessToken";
}

CSearchPageRetry::Next CSearchPageRetry::After(const PageFetchEnd& end)
{
    // A refused token counts as final if the previous After returned RenewToken or the fetch
    // renewed the token itself. Renewals therefore never follow one another.
    const bool bRenewedJustBefore = m_bRenewedBefore || end.bRenewedToken;
    m_bRenewedBefore = false;
    if (end.nFetchResult == CWebGet::FetchPage && IsRefusedToken(end.dwStatus, end.strFaultCode)) {
        if (!end.bTokenRenewable || bRenewedJustBefore)
            return TakeAnswer;
        m_bRenewedBefore = true;
        return RenewToken;
    }
    const bool bPassing = end.nFetchResult == CWebGet::FetchNoReply || end.nFetchResult == CWebGet::FetchBroken ||
                          ((end.nFetchResult == CWebGet::FetchPage || end.nFetchResult == CWebGet::FetchEmpty) &&
                           IsPassingFaultStatus(end.dwStatus));
    if (!bPassing || !m_plan.AllowsRetry(m_nRetries))
        return TakeAnswer;
    m_dwWait = m_plan.WaitBefore(m_nRetries);
    ++m_nRetries;
    return WaitAndAskAgain;
}

CString DescribeFetchEnd(const PageFetchEnd& end)
{
    if (end.nFetchResult == CWebGet::FetchNoReply)
        return "no reply";
    if (end.nFetchResult == CWebGet::FetchBroken)
        return "a reply cut short";
    CString text;
    text.Format("status %lu", static_cast<unsigned long>(end.dwStatus));
    return text;
}
