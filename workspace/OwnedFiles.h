// The files a record of the library may remove from disk. A downloaded document's files lie
// in its own folder: the one the download made for it, named for the document ("EP2400812A1",
// "FWUS1234567" for a file wrapper; a recovered record's name may lack the kind code its
// folder bears). A record can name any path at all (a damaged Project.cfg, an older project
// taken over), so a file is the record's only when the folder it lies in, as the file system
// finds it, is that folder: "." and "..", "/", short names, the trailing dots and blanks
// Windows drops, links and junctions are all resolved first. Every other file a record names
// stays where it is, and the caller tells the user which. So does a file of the record's own
// folder that another record names too, however that record spells its path (an imported copy
// of a download's PDF, two records of one document): it stays with the other record.
#pragma once

#include "FileIdentity.h"
#include "Msxml.h"
#include "RecordFiles.h"
#include "String.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// Whether a folder of that name is named for the document of that record name, as the
// download names its folder: the name without slashes, with or without its kind code, with
// "FW" or "FWUS" in front for a file wrapper; without regard to case. A name without a digit
// names no document (a download never makes a folder for one).
bool IsNamedForDocument(const CString& folderName, const CString& recordName);

// Whether a resolved folder is the record's own: named for its document, shown by the file
// system to be another folder than the download folder (CFolderPlace: a second name of the
// download folder is no document's folder, and neither is one that cannot be told apart from
// it), and nothing in the system's Windows folder.
bool IsOwnFolder(const CString& resolvedFolder, const CString& recordName, const CString& downloadFolder);

// The resolved path of the file that FilePath names when it lies in the record's own folder;
// empty when it lies anywhere else.
CString OwnedFilePath(const CString& filePath, const CString& recordName, const CString& downloadFolder);
// The same with the download folder's place, asked of many files.
CString OwnedFilePath(const CString& filePath, const CString& recordName, const CFolderPlace& download);

// The place of the download folder in use, for CRecordFiles; none when there is no folder.
std::shared_ptr<const CFolderPlace> DownloadFolderPlace(const CString& downloadFolder);

// Whether a folder is the Windows folder or lies in it: no library is kept there. (The root of
// a drive, the Windows drive's too, may hold a library: a download folder can be "C:\".)
bool IsSystemFolder(const CString& folder);

// Whether a record is one of Import File To Folder, which names the user's own file.
bool IsImportedRecord(IXMLDOMNodePtr pDocument);

// A file of a record's own folder that a removal kept because another record names it too.
struct SharedFile
{
    CString strPath;  // as the record named it
    CString strOwned; // as the file system resolves it
    CString strOther; // the other record as the user knows it: its title in quotes, else its name
};

// The removal of one record's files, for Delete and for Download Entire Patent.
class CRecordFiles
{
public:
    enum class Outcome
    {
        AllGone,   // every catalog item went
        SomeKept,  // an item without FilePath, or whose file could not be deleted, stays
        Locked     // stopped at a file that could not be deleted (bStopAtLocked)
    };

    // pDocument: a Document record; downloadFolder: the download folder in use.
    CRecordFiles(IXMLDOMNodePtr pDocument, const CString& downloadFolder);
    // The same with the download folder's place (DownloadFolderPlace) and the library's files
    // (CNamedFiles of the record's project), asked for many records; without the files, the
    // record's project is looked through for this record alone.
    CRecordFiles(IXMLDOMNodePtr pDocument, std::shared_ptr<const CFolderPlace> download,
                 std::shared_ptr<const CNamedFiles> named = nullptr);

    // Takes the catalog items out of the record, in order, deleting each file that lies in
    // the record's own folder and that no other record of the library names (RecordFiles:
    // by any spelling); one another record names stays on disk and is noted in Shared. A file
    // that lies elsewhere stays on disk and is noted in LeftInPlace (when it is there); the
    // user's own file that Import File To Folder linked, and a folder a record names, stay
    // without a word. An item without FilePath stays; so does one whose file cannot be
    // deleted and is still there (with bStopAtLocked the walk ends at it), and one whose
    // file's other records cannot be looked through (the library cannot be read).
    Outcome RemoveFiles(bool bStopAtLocked);
    // Removes each own folder a file was deleted from, once it is empty.
    void RemoveOwnFolders();
    // The paths, as the record named them, of the files left in place.
    const std::vector<CString>& LeftInPlace() const { return m_leftInPlace; }
    // The files kept because other records name them too.
    const std::vector<SharedFile>& Shared() const { return m_shared; }

private:
    // Whether a record other than this one names the file (resolved); its name for the user
    // in other.
    bool IsNamedByAnother(const CString& owned, CString& other) const;

    IXMLDOMNodePtr m_pDocument;
    std::shared_ptr<const CFolderPlace> m_download; // none without a download folder
    mutable std::shared_ptr<const CNamedFiles> m_named; // made at its first question when none is given
    CString m_strWindowsFolder;                // resolved
    std::vector<CString> m_leftInPlace;
    std::vector<SharedFile> m_shared;
    std::vector<CString> m_ownFolders;
    std::set<std::string> m_ownFolderKeys;
};

// What removals of records' files left on disk, to be told once at their end.
struct LeftInPlaceFiles
{
    std::vector<CString> outside;   // outside the folders of their documents
    std::vector<SharedFile> shared; // kept for other records that name them
    void Add(const CRecordFiles& files)
    {
        outside.insert(outside.end(), files.LeftInPlace().begin(), files.LeftInPlace().end());
        shared.insert(shared.end(), files.Shared().begin(), files.Shared().end());
    }
    bool IsEmpty() const { return outside.empty() && shared.empty(); }
};

// Of the files kept because other records named them, removes those that no record of the
// library names any longer (those records went in the same Delete), with their own folders
// once empty; answers the others.
std::vector<SharedFile> RemoveNoLongerShared(const CNamedFiles& named, const std::vector<SharedFile>& shared);

// The text that tells the user which files were left in place: the first kMaxNamedFiles
// paths, and how many more there are; then, the same way, the files kept for other records
// that name them, each with one of those records.
constexpr int kMaxNamedFiles = 12;
CString LeftInPlaceText(const std::vector<CString>& paths, const std::vector<SharedFile>& shared = {});
// Its caption.
constexpr const char* kLeftInPlaceCaption = "Files Left In Place";
