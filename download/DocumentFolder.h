// The folder of one document's download ("<download folder>\EP3100150"). It is the library's
// and the user's at once: beside the files a download writes, users keep their notes,
// marked-up copies and folders of their own there, and a folder named like a number may have
// been theirs before any download. So a download removes or writes over only what it knows it
// wrote itself, from what it wrote down as it wrote it (CDownloadJournal), never from a
// file's name:
// - before an attempt, what an attempt that never ended (the program ended in the middle of
//   it) left in the folder is put right from its journal, and what is left of it (a whole
//   document left unfiled, files set aside not yet told) is taken over; the folder is made
//   when it is missing, and remembered as made by this download;
// - every file is written under a new name of the attempt's own first and renamed into place
//   once whole, so that the journal proves which files are the download's;
// - a file of the name the download is about to write that a record of the library names is
//   that record's: it is neither renamed nor written over, and the download writes its own
//   file beside it under a name that says so ("EP3100150 (downloaded).pdf"); so is every file
//   in the way while the library's records are not known, or no journal can be kept;
// - any other file of that name is the user's: it is set aside under a name that says so
//   ("EP3100150 (kept).pdf"), and listed so that the user can be told;
// - after an attempt, files set aside whose names are free again get them back (all of them
//   when it filed nothing), and the folder goes only when this download made it, it filed
//   nothing and nothing is left in it.
// Nothing is sent to the Recycle Bin and nothing in a subfolder is touched.
#pragma once

#include "DownloadJournal.h"
#include "FolderKeeper.h"
#include "KeptFilesNotice.h"
#include "Msxml.h"
#include "RecordFiles.h"
#include "String.h"

#include <functional>
#include <memory>
#include <vector>

// A name that says what became of a file of that name: "NAME (word).ext" for 1,
// "NAME (word n).ext" from 2 on; a name without extension ends in "(word)".
CString MarkedFileName(const CString& name, const char* word, int n);
// The name a file is set aside under, the nth time that name is tried: "EP3100150 (kept).pdf"
// for 1, "EP3100150 (kept 2).pdf" for 2, and so on; a name without extension ends in "(kept)".
CString KeptFileName(const CString& name, int n);
// The name a download writes its file under beside a file of the name that a record names:
// "EP3100150 (downloaded).pdf" for 1, "EP3100150 (downloaded 2).pdf" for 2, and so on.
CString BesideFileName(const CString& name, int n);

// What the user is told when the download journal cannot be written in the folder journals
// lie in (the first line stands on the download's row).
CString JournalFaultText(const CString& journals, DWORD error);

class CDocumentFolder
{
public:
    ~CDocumentFolder();

    // The names of the files in the folder that records of the library name (set while no
    // job runs), compared without regard to case. Each is its record's: a download neither
    // renames nor writes over it, and never removes it. Without bKnown the library's records
    // could not be read (its file is held by another program): left journals then wait, and
    // the download renames and writes over nothing, writing beside every file in its way.
    void SetRecordFiles(const std::vector<CString>& names, bool bKnown = true);
    // The records are asked of the library each time the download needs them (before it puts
    // right left journals, and each time a file lies in its way) rather than given once: the
    // library as it is then decides, also when it was read only while the download ran.
    void AskRecordFiles(RecordFilesOf ask);

    // Before an attempt in the folder (no trailing "\"). With bJournal, the attempt's journal
    // is begun, and what left journals of the folder still hold is put right and taken over
    // (CDownloadJournal::PutRight: the user's files they set aside and whose names are taken stay in
    // Kept, to be told; the files of a whole document left unfiled are this attempt's to write
    // over). The folder is made when it is not there. Forgets what the last attempt set aside;
    // a last attempt's whole document that its owner did not take stays this one's. A folder
    // other than the last one forgets that this download made it. False, with nothing done,
    // when the journal cannot be written (JournalFault).
    bool Prepare(const CString& folder, bool bJournal);

    // Before the attempt's first write in the folder: takes it from the program's keeper
    // (CFolderKeeper::Library) for the attempt, waiting while other work holds it, until stop
    // answers true (the download is cancelled): false then, and nothing may be written. The
    // attempt holds it until its end; a whole document's hold passes to the owner with its
    // journal (TakeHold), for the document's filing.
    bool TakeFolder(const CString& folder, const CString& document, const std::function<bool()>& stop);

    // Before the download writes a file at path in the folder: the path to write. Nothing
    // there, or a file of the attempt's own: path itself. A file a record names, or any file
    // while the records are not known or no journal is kept: a free BesideFileName in the same
    // folder. Any other file: path, once that file is set aside; empty when it could not be
    // set aside, and nothing may be written.
    CString MakeRoom(const CString& path);

    // A file of the document is written as a new file of the attempt's own beside path, made
    // under a name no one else gives (empty when none could be made), and once whole placed at
    // path: renamed there, over a file of the attempt's own only where bOverOwn allows it, and
    // beside any other file that has come in the way meanwhile. PlaceFile answers the path the
    // file now lies at; empty when it could not be placed (the new file is then gone). Without
    // a journal the file is written at path itself.
    CString NewFile(const CString& path);
    CString PlaceFile(const CString& own, const CString& path, bool bOverOwn = true);
    // A file of the attempt's own was changed where it lies and is whole again.
    void Rewritten(const CString& path);
    // The attempt is about to make a file new under a name of its own (the merge's temporary
    // file), and has made it; false when the journal could not say so.
    bool NoteMaking(const CString& path);
    bool NoteMade(const CString& path);
    // Removes a file of the attempt's own.
    void RemoveFile(const CString& path);
    // Whether the file at path is the attempt's own: written by it, or by an earlier attempt
    // whose whole document it took over.
    bool IsOwnFile(const CString& path) const;

    // After an attempt, once those of its own files that it does not file are gone: each file
    // set aside gets its name back where that is free again (all of them when the attempt
    // filed nothing).
    void PutBackKept();
    // After a job that filed nothing: the folder goes when this download made it and it holds
    // nothing.
    void RemoveIfMade();
    // The attempt is over: one that delivered no whole document ends its journal when nothing
    // of it is left to tell; a whole one's journal waits for the owner to file it.
    void AttemptOver(bool bWhole);

    // The attempt's journal, for its owner to file the document and tell what was set aside
    // (null without one); TakeJournal hands it over for good.
    std::shared_ptr<CDownloadJournal> Journal() const { return m_journal; }
    std::shared_ptr<CDownloadJournal> TakeJournal();
    // The attempt's hold of the folder, for its owner to keep while it files a whole document;
    // an empty hold once the attempt has given it back.
    CFolderHold TakeHold() { return std::move(m_hold); }
    // Why the attempt's journal could not be begun or written (a system error); 0 when it could.
    DWORD JournalFault() const { return m_dwJournalFault; }

    // The files the attempt set aside and kept so, and those of left attempts that could not
    // get their names back.
    const std::vector<KeptFile>& Kept() const { return m_kept; }
    bool MadeFolder() const { return m_bMade; }

private:
    // Asks the library for the records of the folder when an asker is set.
    void AskRecords();
    bool IsRecordFile(const CString& name) const;
    void RecoverLeftAttempts();
    // The first of the marked names of name that is free in the folder (or the attempt's own);
    // empty when the first thousand are all taken.
    CString FreeMarkedName(const CString& folder, const CString& name, const char* word) const;
    // A line of the journal could not be written.
    void JournalFailed();

    CString m_strFolder;
    bool m_bMade = false;
    std::vector<CString> m_recordFiles;
    bool m_bRecordsKnown = true;
    RecordFilesOf m_askRecords;  // AskRecordFiles
    // The left journals of the folder were put right for this attempt; while the library's
    // records are not known they wait, and are put right once the attempt meets them known.
    bool m_bLeftPutRight = false;
    std::vector<KeptFile> m_kept;
    std::shared_ptr<CDownloadJournal> m_journal;
    bool m_bWhole = false;   // the last attempt delivered a whole document
    DWORD m_dwJournalFault = 0;
    CFolderHold m_hold;      // the folder, taken for the attempt (TakeFolder)
};
