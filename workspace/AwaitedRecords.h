// The records cleared for a download of their whole document (Download Entire Patent), each
// waiting for the document that takes its place. The request hands the queue the number
// cleaned as the quick-download box cleans it, so the document filed may carry another form
// of the record's number ("WO03123456" for "WO2003123456", "EP0012345" for "EP12345"): a
// record and a document are matched by the key both forms share.
#pragma once

#include "MapStringToString.h"
#include "String.h"

// The key of a document name as a download request reaches the queue: the quick-download
// box's clean-up, "US" taken out, then the queue's own clean-up and kind code. Empty when
// nothing of a number is left.
CString RequestedDocumentKey(const CString& name);

class CAwaitedRecords
{
public:
    // The record of that name and UID waits for its document.
    void Await(const CString& name, const CString& uid);
    // The UID of the record that waits for the document of that name, in whatever form of
    // its number; it no longer waits. Empty when none does.
    CString Take(const CString& name);
    void Clear() { m_mapKeyToUid.RemoveAll(); }
    // The key of the document the record of that UID waits for; empty when it waits for none.
    CString KeyOf(const CString& uid) const;

private:
    CMapStringToString m_mapKeyToUid;
};

// Why a record that waits for its whole document is neither deleted nor un-linked while the
// queue holds that download (the document filed at its end takes the record's place): the
// record's name, the folder the download writes into, and whether its last attempt failed.
CString AwaitedRecordRefusal(const CString& name, const CString& folder, bool bFailed);
