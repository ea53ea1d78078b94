// The journal of one attempt of a download: what it wrote and what of the user's it set aside
// in its document's folder, written down the moment it happens, in a file of the attempt's
// own in the program's folder ("Download Journals\"). Whoever holds the journal holds it open:
// the attempt while it runs, then the download queue until the document is filed, and until
// the user has read what the journal has to tell. A journal nobody holds was left by a program
// that ended before all of that was done (a crash, a power cut, Windows ending the session).
//
// What a journal says is all that is known of its files, and it lasts as long as that
// knowledge is needed: it ends (and goes) only once it is settled, when every file it wrote
// is filed under a record, removed, or no longer the file it wrote, and every file of the
// user's it set aside has its name back or was told to the user and the user has read it.
// Settle is the one place that decides this, for the attempt, the queue and the start alike.
//
// A file is the attempt's only on proof made when it was written: its size and last write
// recorded once it was whole, or a name the attempt made for it exclusively (a new file of
// that name could not have been there before), which is one of the attempt's own temporary
// names in the document's folder ("~zdl….tmp", the merge's "zpm….tmp"). A path the attempt only
// meant to write proves nothing, and neither does an "N" or "C" line of any other name. Of a
// file set aside, a "K" line proves only the program's own kept name of the file's name in the
// same folder ("EP3100150 (kept).pdf" of "EP3100150.pdf"); such a file gets its name back only
// while it is a plain file no record names and its old name is free and no record's. Only
// files of the name journals are given ("<8 hex>-<process>-<thread>-<n>.txt") are read as
// journals, and only they ever go from the journals' folder.
//
// One line a happening, tab-separated (no file name holds a tab); a line without its end was
// being written when the program ended and is not read:
//   F <folder>                         the document's folder (the second line)
//   M                                  the attempt made that folder
//   N <path>                           the attempt is about to make that file, new, under a name
//                                      of its own (what lies there is its own only while empty)
//   C <path>                           the attempt made that file, new, under a name of its own
//   D <size> <time> <path>             the file at path is whole as the attempt wrote it
//   U <size> <time> <path>             the same, of a whole document left unfiled: it stays
//   X <path>                           the file at path is removed
//   P <path>                           the file at path stays beside the filed document
//   K <path> <name>                    the file at path is about to be set aside as name
//   B <path>                           the file set aside from path has its name back
//   O filing <document>                the document is being handed to the library to be filed
//   O filed <document>                 the document is filed under a record
//   O unfiled                          the document stays whole and unfiled (a close, a cancel)
//   T                                  the user has read the word of the files still set aside
//   W <time> <path>                    (older journals) a file was about to be written
#pragma once

#include "String.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A file set aside: where it lay, and the name it has now in the same folder.
struct KeptFile
{
    CString strPath;
    CString strKeptName;
};

// What was put right of an attempt that a left journal tells of.
struct LeftAttempt
{
    CString strFolder;                 // the document's folder
    CString strDocument;               // the document, when it was filed
    std::vector<CString> removed;      // the files it wrote, removed now
    std::vector<CString> recordFiles;  // files it wrote that a record names: they stay
    std::vector<CString> unfiled;      // files of a whole document left unfiled: they stay
    std::vector<CString> notRemoved;   // files it wrote that could not be removed: they stay known
    std::vector<KeptFile> putBack;     // the user's files it set aside, under their names again
    std::vector<KeptFile> stillKept;   // those whose names are taken, not yet told to the user
    bool bFolderRemoved = false;       // the folder it made, empty again, is gone
};

// The names of the files in a document's folder that records of the library name; false when
// they are not known for that folder (the library cannot be read, it is no document's folder
// of the library in use, or a download of that folder runs).
using RecordFilesOf = std::function<bool(const CString& folder, std::vector<CString>& names)>;

class CDownloadJournal
{
public:
    CDownloadJournal() = default;
    CDownloadJournal(const CDownloadJournal&) = delete;
    CDownloadJournal& operator=(const CDownloadJournal&) = delete;
    // Lets go of the journal without settling it: unless it was settled, it stays, as a left
    // journal.
    ~CDownloadJournal();

    // Begins the journal of an attempt in the folder (no trailing "\"). False when it could not
    // be written: error then holds the system's error, and nothing of the attempt may be
    // written or set aside.
    bool Begin(const CString& folder, DWORD& error);
    // Takes up a left journal: held from now on, as a running attempt holds its own. Null when
    // another holds it (a running download, or another copy of the program) or it is no journal
    // that can be read (a line of the progress log says so; it is left as it is).
    static std::shared_ptr<CDownloadJournal> TakeUp(const CString& path);
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    const CString& FolderPath() const { return m_state.strFolder; }
    // Whether the attempt made the document's folder (it was not there before).
    bool MadeFolder() const { return m_state.bMade; }
    // The document the attempt handed to the library (filed or being filed); empty when none.
    CString Document() const { return m_state.bFiled ? m_state.strDocument : m_state.strFiling; }
    // Whether this run of the program held the journal before (it began it, or took it up
    // and let go of it); false of a journal a program that ended left.
    bool HeldBefore() const { return m_bHeldBefore; }

    // ---- as the attempt writes (false: the journal could not say so, and the step is not taken)
    bool FolderMade();
    // The attempt is about to make the file at path, new, under a name of its own, and has made
    // it: should the program end in between, an empty file there is the attempt's.
    bool Making(const CString& path);
    bool Made(const CString& path);
    // The attempt is about to rename the whole file own to path; NotPlaced: the rename failed,
    // and what the journal knew of path before stands again.
    bool Placing(const CString& own, const CString& path);
    void NotPlaced(const CString& path);
    // The file at path is whole as the attempt wrote it.
    bool Written(const CString& path);
    bool SettingAside(const CString& path, const CString& keptName);
    void PutBack(const CString& path, const CString& keptName);
    void Removed(const CString& path);

    // Whether files of a whole document left unfiled lie in the folder as the attempt wrote them.
    bool HoldsUnfiled() const;
    // Whether the file at path is the journal's own, as written (the attempt may write over it).
    bool IsOwnFile(const CString& path) const;
    // The files the journal set aside that keep their kept names and were not told yet.
    std::vector<KeptFile> Untold() const;

    // ---- the attempt's outcome
    // The document is about to be handed to the library to be filed: should the program end
    // before Filed, a start that finds a record naming its files knows which document it was.
    void Filing(const CString& document);
    // Filed under a record that names those files (names in the folder); the files that stay
    // beside the document unnamed (names too) are no longer the journal's; its other files go.
    void Filed(const CString& document, const std::vector<CString>& names, const std::vector<CString>& besides);
    // Filed (after Filed) under a record the library holds in memory only, its file not yet
    // written (another program holds it): the journal does not end until RecordWritten, and
    // should the program end before, the files count as a whole document left unfiled, never
    // as the user's.
    void FiledUnwritten();
    // The library's file now holds the record given to Filed: the journal may end.
    void RecordWritten();
    // The document stays whole and unfiled (the program closed, the user cancelled it while it
    // waited to be filed): its files stay the program's, for the next attempt to take over or
    // Recover Database to file.
    void LeftUnfiled();
    // The document is not filed (the library holds it already): its files go, and the user's
    // files it set aside get their names back where these are free.
    void Discard();
    // The user has read the word of the files still set aside.
    void Told();

    // Ends the journal when it is settled (see above); true then. The files records name are
    // those given to Filed, or those PutRight was given. A journal filed unwritten is not
    // settled until its record is written.
    bool Settle();
    // Lets go of the journal as it is: a left journal from now on.
    void Abandon();

    // ---- a left journal
    // Puts right what the attempt left: the files it wrote go, unless a record names them, they
    // belong to a whole document left unfiled, or what lies there now is not what it wrote;
    // the user's files it set aside get their names back where these are free and no record
    // names them; the folder it made goes when it is empty and the journal is settled. False,
    // with nothing done, when the journal reaches beyond its document's folder (a line of the
    // progress log says so) or the records of its folder are not known.
    bool PutRight(const RecordFilesOf& recordFiles, LeftAttempt& attempt);
    // Takes over what a left journal of the same folder still holds (its files left unfiled or
    // not removed, the user's files it set aside and not told), and ends it: this journal now
    // answers for them.
    bool TakeOver(CDownloadJournal& left);

    // The folder journals lie in; a test may put another in its place (empty: the program's).
    static CString Folder();
    static void SetFolder(const CString& folder);

    // One file the journal tells of.
    struct File
    {
        CString strPath;
        bool bTouched = false;    // changed by a line since the last "O unfiled" (reading only)
        bool bExclusive = false;  // made new under a name of the attempt's own
        bool bMaking = false;     // about to be made so: the attempt's only while empty
        bool bWhole = false;      // size and last write below were recorded once it was whole
        ULONGLONG nSize = 0;
        ULONGLONG nWritten = 0;
        bool bRemoved = false;
        bool bLeft = false;       // stays beside the filed document, no longer the journal's
        bool bUnfiled = false;    // of a whole document left unfiled
    };
    struct Kept
    {
        CString strPath;
        CString strKeptName;
        bool bBack = false;
        bool bTold = false;
    };
    struct State
    {
        CString strFolder;
        bool bMade = false;
        CString strDocument;  // once filed
        CString strFiling;    // handed to the library to be filed (not known to be filed)
        bool bFiled = false;
        std::vector<File> files;
        std::vector<Kept> kept;
    };

private:
    bool WriteLine(const CString& line);
    void Apply(const CString& line);
    // The file the journal knows at path, known from now on when it was not.
    File& FileAt(const CString& path);
    bool IsOurs(const File& file) const;
    // Whether a "K" line proves a file set aside: it lay in the journal's folder, and its kept
    // name is the very name the program gives that name when it sets it aside (KeptFileName),
    // a plain name there. A journal is read as any file handed over: no other line is used.
    bool IsKeptHere(const Kept& kept) const;
    // Whether the file set aside may get its name back now: it is proved, still a plain file
    // no record names, and its old name is free and named by no record.
    bool MayPutBack(const Kept& kept) const;
    bool IsRecordFile(const CString& path) const;
    void RemoveOwnFiles(bool bNamedToo);
    void End();

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strPath;
    State m_state;
    // Where each file and each file set aside stands in m_state, by path in lower case (kept
    // files by path and kept name), so that each line is read in the same short time.
    std::unordered_map<std::string, size_t> m_fileIndex;
    std::unordered_map<std::string, std::vector<size_t>> m_keptIndex;
    std::vector<size_t> m_touched;  // the files a line changed since the last "O unfiled"
    size_t m_nToldUpTo = 0;         // the files set aside before the last "T" line
    File m_beforePlacing;  // what was known of the path being placed
    std::vector<CString> m_recordNames;  // the files records name in the folder
    bool m_bUnwritten = false;  // filed in a library whose file does not hold the record yet
    bool m_bHeldBefore = false; // HeldBefore
};

// The left journals of the document's folder (all of them when folder is empty), oldest
// first. A journal someone holds is no left journal, but is listed: TakeUp tells.
std::vector<CString> LeftJournals(const CString& folder);
