// Which files of a document's folder records of the library name.
#pragma once

#include "Msxml.h"
#include "String.h"

#include <vector>

// The names of the files in the folder (without a trailing "\") that records of the project
// name, as their FilePath spells the folder, without regard to case: those of a download's
// record and those of Import File To Folder, which names the user's own file. None without a
// project.
std::vector<CString> RecordFilesIn(IXMLDOMDocument2Ptr project, const CString& folder);
// Whether the project's records can be read: a project is loaded (not the empty document that
// stands in while its file is held by another program).
bool HoldsRecords(IXMLDOMDocument2Ptr project);
