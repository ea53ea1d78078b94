#include "AwaitedRecords.h"

#include "DocumentNumbers.h"
#include "RequestedNumbers.h"

CString RequestedDocumentKey(const CString& name)
{
    CString number = CleanQuickDownloadNumber(name);
    number.Replace("US", "");
    if (number.IsEmpty())
        return CString();
    return CleanQueuedNumber(number, false).Key();
}

void CAwaitedRecords::Await(const CString& name, const CString& uid)
{
    const CString key = RequestedDocumentKey(name);
    if (!key.IsEmpty())
        m_mapKeyToUid.SetAt(key, uid);
}

CString CAwaitedRecords::Take(const CString& name)
{
    const CString key = RequestedDocumentKey(name);
    CString uid;
    if (key.IsEmpty() || !m_mapKeyToUid.Lookup(key, uid))
        return CString();
    m_mapKeyToUid.RemoveKey(key);
    return uid;
}
