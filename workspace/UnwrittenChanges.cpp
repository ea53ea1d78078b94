#include "UnwrittenChanges.h"

void CUnwrittenChanges::Left(bool bHeld)
{
    m_bHeldSeen = bHeld;
    m_nLooks = 0;
}

bool CUnwrittenChanges::WriteNow(bool bHeld)
{
    if (bHeld) {
        m_bHeldSeen = true;
        return false;
    }
    if (m_bHeldSeen) {
        // Let go since the last look: the file can be written now.
        m_bHeldSeen = false;
        m_nLooks = 0;
        return true;
    }
    return ++m_nLooks % kLooksBetweenTries == 0;
}
