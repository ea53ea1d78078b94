/*
 * Counts nested holds and keeps the ids of waiting downloads in the order they came, each once.
 */
#include "StartsOnHold.h"

#include <algorithm>

std::vector<int> CStartsOnHold::Release()
{
    // A Release without a matching Hold leaves the count at 0 and still hands back the waiting
    // ids.
    if (m_nHolds > 0)
        --m_nHolds;
    std::vector<int> released;
    if (m_nHolds == 0)
        released.swap(m_waiting);
    return released;
}

void CStartsOnHold::Wait(int nDownloadID)
{
    if (!IsWaiting(nDownloadID))
        m_waiting.push_back(nDownloadID);
}

void CStartsOnHold::Forget(int nDownloadID)
{
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), nDownloadID), m_waiting.end());
}

bool CStartsOnHold::IsWaiting(int nDownloadID) const
{
    return std::find(m_waiting.begin(), m_waiting.end(), nDownloadID) != m_waiting.end();
}
