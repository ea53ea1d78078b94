#include "RecoveredFiles.h"

#include "DocumentFolder.h"
#include "File.h"
#include "FileIdentity.h"
#include "MarkedNames.h"

#include <windows.h>

namespace {

// How many "(recovered N)" names are tried before the file is left where it was found.
const int kMostNames = 1000;
// How many documents the summary names; the others are counted.
const size_t kNamedDocuments = 10;

bool Exists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A file's length in bytes (low 32 bits), and whether it could be opened.
bool FileLength(const CString& path, int& length)
{
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    try {
        length = static_cast<int>(file.GetLength());
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

CString NameOf(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

// The folder of a file, without its closing backslash.
CString FolderOf(const CString& path)
{
    return path.Left(path.ReverseFind('\\'));
}

// Whether two folders are one as the file system finds them (links, short names and other
// spellings resolved); false when either cannot be found.
bool IsSameFolder(const CString& a, const CString& b)
{
    const CString resolvedA = ResolvedFolder(a), resolvedB = ResolvedFolder(b);
    return !resolvedA.IsEmpty() && resolvedA.CompareNoCase(resolvedB) == 0;
}

// Copies the old file into the folder (ending in "\") under the name, or beside a file of
// that name under the first free "(recovered N)" name.
RecoveredCopy CopyInto(const CString& source, const CString& folder, const CString& name)
{
    RecoveredCopy copy;
    copy.strSource = source;
    copy.strPath = source;
    copy.strName = name;
    // A file that lies in the document's folder already (the download folder recovered into
    // itself) is named where it lies, under whatever name it has there ("EP3100180
    // (downloaded).pdf" beside the user's EP3100180.pdf): no copy of it is made.
    if (IsSameFolder(FolderOf(source), folder))
        return copy;
    for (int n = 0; n <= kMostNames; ++n) {
        const CString target = folder + (n == 0 ? name : RecoveredFileName(name, n));
        if (::CopyFileA(source, target, TRUE)) {
            copy.strPath = target;
            copy.bBeside = n > 0;
            return copy;
        }
        // Only a name that is taken is tried again under the next; a copy that fails for any
        // other reason leaves the record naming the file where it was found.
        if (!Exists(target))
            return copy;
        // The old file is the one at its place already (the download folder recovered into
        // itself): the record names it, and no copy of it is made.
        if (n == 0 && CompareFiles(source, target) == FileRelation::One)
            return copy;
    }
    return copy;
}

} // namespace

CString RecoveredFileName(const CString& name, int n)
{
    return MarkedFileName(name, MarkWord(FileMark::Recovered), n);
}

RecoveredDocumentFiles CopyRecoveredDocument(const CString& name, const CString& pdfPath, const CString& htmlPath,
                                             const CString& destFolder)
{
    RecoveredDocumentFiles files;
    const CString documentFolder = destFolder + name + "\\";
    const CString sources[2] = {pdfPath, htmlPath};
    const char* const extensions[2] = {".pdf", ".html"};
    RecoveredFile* const items[2] = {&files.pdf, &files.html};
    for (int i = 0; i < 2; ++i) {
        if (sources[i].IsEmpty())
            continue;
        if (!Exists(documentFolder))
            ::CreateDirectoryA(documentFolder, nullptr);
        files.copies.push_back(CopyInto(sources[i], documentFolder, name + extensions[i]));
        items[i]->path = files.copies.back().strPath;
        // A file that is not there at all is left out of the record.
        if (!FileLength(items[i]->path, items[i]->size))
            items[i]->path.Empty();
    }
    return files;
}

CString RecoveredBesideText(const std::vector<RecoveredBeside>& documents)
{
    if (documents.empty())
        return CString();
    CString text = "Nothing was written over. Where a document's folder held a file of the name a recovered file "
                   "gets, that file stays as it was, and the recovered copy lies beside it under a name of its own; "
                   "the record names the copy.\n";
    for (size_t i = 0; i < documents.size() && i < kNamedDocuments; ++i) {
        const RecoveredBeside& document = documents[i];
        if (document.copies.empty())
            continue;
        text += "\n" + document.strDocument + ", in " + FolderOf(document.copies.front().strPath) + "\n";
        for (const RecoveredCopy& copy : document.copies)
            text += "    " + copy.strName + " stays; the recovered copy is \"" + NameOf(copy.strPath) + "\"\n";
    }
    if (documents.size() > kNamedDocuments) {
        const int more = static_cast<int>(documents.size() - kNamedDocuments);
        CString rest;
        rest.Format("\n... and %d more document%s whose copies lie beside files that were there (the progress log "
                    "names them all).\n",
                    more, more == 1 ? "" : "s");
        text += rest;
    }
    return text;
}
