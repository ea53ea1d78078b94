// The folder of one document's download ("<download folder>\EP3100150"). It is the library's
// and the user's at once: beside the files a download writes, users keep their notes,
// marked-up copies and folders of their own there, and a folder named like a number may have
// been theirs before any download. So a download removes or writes over only what it knows it
// wrote itself, from what it wrote down as it wrote it (CDownloadJournal), never from a
// file's name:
// - before an attempt, what an attempt that never ended (the program ended in the middle of
//   it) left in the folder is put right from its journal; the folder is made when it is
//   missing, and remembered as made by this download;
// - a file of the name the download is about to write that a record of the library names is
//   that record's: it is neither renamed nor written over, and the download writes its own
//   file beside it under a name that says so ("EP3100150 (downloaded).pdf");
// - any other file of that name is the user's: it is set aside under a name that says so
//   ("EP3100150 (kept).pdf"), and listed so that the user can be told;
// - after an attempt, files set aside whose names are free again get them back (all of them
//   when it filed nothing), and the folder goes only when this download made it, it filed
//   nothing and nothing is left in it.
// Nothing is sent to the Recycle Bin and nothing in a subfolder is touched.
#pragma once

#include "DownloadJournal.h"
#include "Msxml.h"
#include "RecordFiles.h"
#include "String.h"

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

// What the user is told of files set aside for the download of a document.
CString KeptFilesText(const CString& document, const std::vector<KeptFile>& kept);
// What the user is told of the files of theirs that left attempts set aside and that could
// not get their names back; empty when there are none.
CString LeftKeptFilesText(const std::vector<LeftAttempt>& attempts);
constexpr const char* kKeptFilesCaption = "Your Files Were Kept";

class CDocumentFolder
{
public:
    // The names of the files in the folder that records of the library name (set while no
    // job runs), compared without regard to case. Each is its record's: a download neither
    // renames nor writes over it, and never removes it. Without bKnown the library's records
    // could not be read (its file is held by another program): left journals then wait.
    void SetRecordFiles(const std::vector<CString>& names, bool bKnown = true);

    // Before an attempt in the folder (no trailing "\"): with bJournal, the left journals of
    // the folder are put right first (RecoverLeftJournal; the user's files they set aside
    // and whose names are taken stay in Kept, to be told), and the attempt's own journal is
    // begun. The folder is made when it is not there. Forgets what the last attempt set
    // aside. A folder other than the last one forgets that this download made it.
    void Prepare(const CString& folder, bool bJournal);

    // Before the download writes a file at path in the folder, where this attempt did not
    // write: the path to write. Nothing there: path itself. A file a record names: a free
    // BesideFileName in the same folder. Any other file: path, once that file is set aside;
    // empty when it could not be set aside, and nothing may be written.
    CString MakeRoom(const CString& path);

    // The download is about to write the file at path, and has written it whole: the journal
    // says so.
    void Writing(const CString& path) { m_journal.Writing(path); }
    void Written(const CString& path) { m_journal.Written(path); }

    // After an attempt, once those of its own files that it does not file are gone: each file
    // set aside gets its name back where that is free again (all of them when the attempt
    // filed nothing).
    void PutBackKept();
    // After a job that filed nothing: the folder goes when this download made it and it holds
    // nothing.
    void RemoveIfMade();
    // The attempt's files are accounted for: filed, removed, or their files set aside told.
    void EndJournal() { m_journal.End(); }
    // Lets go of the attempt's journal as a program that ends in the middle of it does.
    void AbandonJournal() { m_journal.Abandon(); }

    // The files the attempt set aside and kept so, and those of left attempts that could not
    // get their names back.
    const std::vector<KeptFile>& Kept() const { return m_kept; }
    bool MadeFolder() const { return m_bMade; }

private:
    bool IsRecordFile(const CString& name) const;
    void RecoverLeftAttempts();

    CString m_strFolder;
    bool m_bMade = false;
    std::vector<CString> m_recordFiles;
    bool m_bRecordsKnown = true;
    std::vector<KeptFile> m_kept;
    CDownloadJournal m_journal;
};
