// Which files of a document's folder records of the library name. A record names its file by
// the path it was recorded with, and a folder has many spellings: "/" for "\", other letters'
// case, "." and "..", short names ("C:\PATENT~1\EP3100~1"), another drive letter linked to the
// library folder or to a folder above it (under Wine: Z: too). A path names a file of the
// folder when its own folder is that folder as the file system shows it (CFolderPlace, the file
// identity the move uses); the file is then known by its name as it lies in the folder (its
// long name), whichever name the record gave it.
//
// A library holds thousands of records, and the download queue asks before each attempt: a
// path whose folder is spelled as the folder is (once "/", "." and ".." are read, without
// regard to case) needs no look at the disk; the file system is asked only of a path whose
// last folder bears the folder's name or a short name (with "~"), once for each such folder.
// A folder reached under a name of another kind (a link or junction of another name, a drive
// whose root is the document's folder itself) is not looked for.
#pragma once

#include "FileIdentity.h"
#include "Msxml.h"
#include "String.h"

#include <map>
#include <string>
#include <vector>

// One document's folder, and the paths that may name files in it.
class CRecordFolder
{
public:
    // folder: the document's folder, with or without "\" at its end.
    explicit CRecordFolder(const CString& folder);
    CRecordFolder(const CRecordFolder&) = delete;
    CRecordFolder& operator=(const CRecordFolder&) = delete;

    // Whether the folder has a name at all (a drive's root has none: no document's folder).
    bool IsNamed() const { return !m_strName.IsEmpty(); }
    // The catalog items of the node (a project's records, or one record's) whose path may name
    // a file in the folder, by the path's text alone: it holds the folder's name or a "~".
    std::vector<IXMLDOMNodePtr> Candidates(IXMLDOMNodePtr node) const;
    // The name of the file the path names in the folder, as it lies there; the name the path
    // gives when no such file is there; empty when the path names no file of the folder (or
    // none the file system shows to be in it).
    CString NameIn(const CString& path);

private:
    CString LongName(const CString& name) const;
    bool MayBeThisFolder(const CString& fullFolder) const;
    // Whether a folder (made full) that may be this one is, as the file system shows it.
    bool IsThisFolder(const CString& fullFolder) const;

    CString m_strFull; // the folder made full, ending in "\"
    CString m_strName; // its last name as it lies on disk (its long name), upper case
    CFolderPlace m_place;
    std::map<std::string, bool> m_known; // folders asked of the file system: whether each is it
};

// The names of the files in the folder (without a trailing "\") that records of the project
// name, each once, as they lie in the folder, the folder spelled in the record any way (see
// above): those of a download's record and those of Import File To Folder, which names the
// user's own file. A file a record names that is not there is named as the record names it.
// None without a project.
std::vector<CString> RecordFilesIn(IXMLDOMDocument2Ptr project, const CString& folder);

// The catalog items of the node (the project's records, or one record's) that name the file at
// the path, each spelling its path any way. None when the path names no file in a folder.
std::vector<IXMLDOMNodePtr> ItemsNamingFile(IXMLDOMNodePtr node, const CString& path);

// The catalog items of the project by the name of the file each names, looked through once for
// many questions (a Delete of many records in a library of thousands): which items, still in
// the project, name a file. The project is looked through at the first question.
class CNamedFiles
{
public:
    explicit CNamedFiles(IXMLDOMNodePtr project) : m_pProject(project) {}
    // The items still in the project (not taken out since) that name the file at the path,
    // each spelling its path any way (as ItemsNamingFile).
    std::vector<IXMLDOMNodePtr> ItemsNaming(const CString& path) const;

private:
    struct Named
    {
        IXMLDOMNodePtr item;
        CString path;
    };
    void LookThrough() const;
    // A full path in long names; empty when its folder is not there.
    CString LongPath(const CString& full) const;

    IXMLDOMNodePtr m_pProject;
    mutable bool m_bLooked = false;
    mutable std::map<std::string, std::vector<Named>> m_byName; // by the file's long name
    mutable std::vector<Named> m_short; // paths with short names whose folder is not there
    mutable std::map<std::string, CString> m_longFolders;
};

// Whether the project's records can be read: a project is loaded (not the empty document that
// stands in while its file is held by another program).
bool HoldsRecords(IXMLDOMDocument2Ptr project);
