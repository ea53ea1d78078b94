// The folders a record's files lie in, taken from the folder keeper (CFolderKeeper) while work
// removes the record's files (Delete, Download Entire Patent): no download writes into them
// meanwhile, and the work is refused, with a word, while a download or other work acts there.
#pragma once

#include "FolderKeeper.h"
#include "Msxml.h"
#include "String.h"

#include <vector>

class CRecordFolderHolds
{
public:
    explicit CRecordFolderHolds(FolderWork work) : m_work(work) {}

    // Takes every folder a catalog item of the Document record names a file in, for the
    // record's name: true once all are held; false, with none held, when other work holds one
    // (Refusal then says which and why).
    bool Take(IXMLDOMNodePtr document);
    // Gives every folder back.
    void Release() { m_holds.clear(); }
    const CString& Refusal() const { return m_strRefusal; }

private:
    FolderWork m_work;
    std::vector<CFolderHold> m_holds;
    CString m_strRefusal;
};
