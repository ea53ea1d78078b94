// The files of a folder Recover Database reads that records of the library name already,
// however a record spells their path (another drive letter, short names, other letters'
// case): such a file is that record's, and Recover Database files it under no second record.
#pragma once

#include "RecordFiles.h"
#include "String.h"

#include <vector>

// Takes the names of the files in the folder (a full path, with or without a trailing "\")
// that records name out of names, and returns them, each with the name of a record naming it
// ("EP3100175.pdf (named by \"My annotated copy\")").
std::vector<CString> TakeOutRecordedFiles(const CNamedFiles& named, const CString& folder, std::vector<CString>& names);
