// The folder of one document's download ("<download folder>\EP3100150"). It is the library's
// and the user's at once: beside the files a download writes, users keep their notes,
// marked-up copies and folders of their own there, and a folder named like a number may have
// been theirs before any download. So a download takes away only what downloads write
// themselves, and writes over no file it did not write:
// - before an attempt the folder is made when it is missing, and remembered as made by this
//   download; files an earlier attempt left under the names only downloads give go;
// - a file of the name the download is about to write, which no record of the library names,
//   is set aside under a name that says so ("EP3100150 (kept).pdf"), and listed so that the
//   user can be told; a file a record names is the library's own and is written over;
// - after an attempt, files set aside whose names are free again get them back (all of them
//   when it filed nothing), and the folder goes only when this download made it, it filed
//   nothing and nothing is left in it.
// Nothing is sent to the Recycle Bin and nothing in a subfolder is touched.
#pragma once

#include "Msxml.h"
#include "String.h"

#include <set>
#include <string>
#include <vector>

// Whether a file name is one that only a download gives a file in a document's folder: a page
// of the default mask "[THREADID]_[CURRENTPAGE]_[THREADCOUNTER].<type>" (a file-wrapper PDF
// is named alike), the first-pages copy of such a page ("...TT.pdf"), a document of the
// WriteDocument step's default mask "[THREADID]_Document[THREADCOUNTER].<type>", and the
// merge's temporary file ("zpm<hex>.tmp"). The numbers are written without leading zeros, so
// "2020_01_15.pdf" is no such name.
bool IsDownloadWorkFileName(const CString& name);

// The name a file is set aside under, the nth time that name is tried: "EP3100150 (kept).pdf"
// for 1, "EP3100150 (kept 2).pdf" for 2, and so on; a name without extension ends in "(kept)".
CString KeptFileName(const CString& name, int n);

// A file set aside: where it lay, and the name it has now in the same folder.
struct KeptFile
{
    CString strPath;
    CString strKeptName;
};

// What the user is told of files set aside for the download of a document.
CString KeptFilesText(const CString& document, const std::vector<KeptFile>& kept);
constexpr const char* kKeptFilesCaption = "Your Files Were Kept";

// The names of the files in the folder (without a trailing "\") that records of the project
// names, as their FilePath spells the folder, without regard to case. A record of Import
// File To Folder names the user's own file, never the library's: its files are not among
// them. None without a project.
std::vector<CString> RecordFilesIn(IXMLDOMDocument2Ptr project, const CString& folder);

class CDocumentFolder
{
public:
    // The names of the files in the folder that records of the library name (set while no
    // job runs). A download writes over these as the library's own; it never removes them as
    // left over. Compared without regard to case.
    void SetRecordFiles(const std::vector<CString>& names);

    // Before an attempt in the folder (no trailing "\"): it is made when it is not there.
    // With bClearLeftovers, the files of IsDownloadWorkFileName names that no record names go
    // (an earlier attempt, or a program that ended in the middle of a download, left them).
    // Forgets what the last attempt set aside. A folder other than the last one forgets that
    // this download made it.
    void Prepare(const CString& folder, bool bClearLeftovers);

    // Before the download writes a file at path in the folder over something that this
    // attempt did not write: true when the way is free (nothing there, a file a record names,
    // or the file set aside); false when what lies there could not be set aside, and nothing
    // may be written.
    bool MakeRoom(const CString& path);

    // After an attempt, once those of its own files that it does not file are gone: each file
    // set aside gets its name back where that is free again (all of them when the attempt
    // filed nothing).
    void PutBackKept();
    // After a job that filed nothing: the folder goes when this download made it and it holds
    // nothing.
    void RemoveIfMade();

    // The files the attempt set aside and kept so.
    const std::vector<KeptFile>& Kept() const { return m_kept; }
    bool MadeFolder() const { return m_bMade; }

private:
    bool IsRecordFile(const CString& name) const;
    void ClearLeftovers() const;

    CString m_strFolder;
    bool m_bMade = false;
    std::set<std::string> m_recordFiles;  // lower case
    std::vector<KeptFile> m_kept;
};
