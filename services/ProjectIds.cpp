/*
 * Fixes the project epoch and derives document identifiers and the imported-record test from it.
 */
#include "ProjectIds.h"

CTime ProjectEpoch()
{
    return CTime(2003, 1, 1, 12, 0, 0);
}

CTimeSpan SinceProjectEpoch(CTime now)
{
    return now - ProjectEpoch();
}

CString FormatDocumentUID(CString name, CTimeSpan sinceEpoch)
{
    return "DOCUID" + name + sinceEpoch.Format("%D%H%M%S");
}

bool IsImportedRecordUid(const CString& uid)
{
    return uid.Left(3).CompareNoCase("AOF") == 0;
}
