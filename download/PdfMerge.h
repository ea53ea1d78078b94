// CPdfMerge: joins PDF files into one, the pages in the order of the input list.
#pragma once

#include "String.h"

#include <functional>
#include <vector>

class CPdfMerge
{
public:
    CPdfMerge() = default;

    // Writes the pages of every input, in list order, to the output path and answers whether
    // the output was written. One input is read as a PDF and then copied as it stands;
    // several are joined by the PDF library. The result is false, and the output path is left as it was (no partial file),
    // when the list is empty, a path is too long, an input is missing or damaged, or the
    // output cannot be written (a drive that fills while it is written is noted as full,
    // NoteFailedWrite: the merged file is written to its last byte or not at all). A caller
    // may delete the inputs only after a true result.
    // The output may name one of the inputs: it is replaced only after every input has been
    // read and closed.
    bool MergeFiles(std::vector<CString> inputs, CString output);

    // Hears the path of the temporary file the merge makes beside the output, new (a file of
    // that name was not there before): before it is made, and once it is made, before anything
    // is written into it. A false answer stops the merge (the file made goes again). A caller
    // can so tell afterwards which file was the merge's, even of a merge that never ended.
    std::function<bool(const CString& path)> m_fnMaking;
    std::function<bool(const CString& path)> m_fnMade;
};
