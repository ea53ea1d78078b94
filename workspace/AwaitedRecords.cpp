/*
 * Matches records to the documents whose download they wait for by one key: Await and Take both
 * pass the name through RequestedDocumentKey, so two spellings of one number meet at the same map
 * entry, and Take removes what it finds.
 */
#include "AwaitedRecords.h"

#include "DocumentNumbers.h"
#include "RequestedNumbers.h"

CString RequestedDocumentKey(const CString& name)
{
    CString number = CleanQuickDownloadNumber(name);
    // Replace takes out every "US" in the cleaned number, not only a leading one.
    number.Replace("US", "");
    if (number.IsEmpty())
        return CString();
    return CleanQueuedNumber(number, false).Key();
}

void CAwaitedRecords::Await(const CString& name, const CString& uid)
{
    const CString key = RequestedDocumentKey(name);
    // A name with no key is not kept; a second record with the same key replaces the first one's
    // UID.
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

CString CAwaitedRecords::KeyOf(const CString& uid) const
{
    for (POSITION pos = m_mapKeyToUid.GetStartPosition(); pos;) {
        CString key, awaiting;
        m_mapKeyToUid.GetNextAssoc(pos, key, awaiting);
        if (awaiting == uid)
            return key;
    }
    return CString();
}

CString AwaitedRecordRefusal(const CString& name, const CString& folder, bool bFailed)
{
    if (bFailed)
        return name + " waits for its whole document, whose download into " + folder +
               " failed; Retry Download completes it. Cancel that download first to change its record.";
    return name + " is being downloaded in full into " + folder +
           "; its record waits for it. Try again once its download has ended.";
}
