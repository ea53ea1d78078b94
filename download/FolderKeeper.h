// Who acts on which document folder now. A download attempt, the queue filing its document,
// Import File To Folder, Recover Database, Delete, Download Entire Patent and the clear-up of a
// left journal each write, rename, remove or make records from files in a document's folder;
// two of them at once would take each other's files for the user's (an import set aside as
// "(kept)", a page PDF recovered as a document). Each takes the folder from the keeper for as
// long as it acts and gives it back (a CFolderHold going), so that no two act on one folder at
// once: the later one waits, or is refused with who holds it, to say why in words. A Move of the
// library takes every folder at once.
//
// A folder is known by where the file system finds it (ResolvedFolder), so that two spellings of
// one folder ("/" for "\", other letters' case, "." and "..", short names, another drive letter
// linked to it) are one; a folder not made yet by its parent as found and its own name.
//
// Download threads and the window's thread take folders: the keeper is safe across threads.
// The window's thread never waits for a folder a download holds (its work is refused with a
// word); a download waits where the window's short work holds it.
#pragma once

#include "String.h"

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

class CFolderKeeper;

// What a holder does in the folder.
enum class FolderWork
{
    Download,      // a download attempt writes its files
    Filing,        // the queue holds a download's whole document until it is filed
    Import,        // Import File To Folder files a file of the user's
    Recover,       // Recover Database reads or fills the folder
    Delete,        // Delete removes a record's files
    EntireDownload,// Download Entire Patent clears a record's files
    LeftJournal,   // a left journal's clear-up puts the folder right
    Move,          // a Move of the library (every folder)
};

// Who holds a folder: the work, what it acts for (a document's number, or empty) and the
// folder as the holder named it (empty for every folder).
struct FolderHolder
{
    FolderWork work = FolderWork::Download;
    CString strWhat;
    CString strFolder;
};

// A folder taken from the keeper, given back when the hold goes (or on Release). An empty hold
// holds nothing: the folder was not given.
class CFolderHold
{
public:
    CFolderHold() = default;
    ~CFolderHold() { Release(); }
    CFolderHold(CFolderHold&& other) noexcept { *this = std::move(other); }
    CFolderHold& operator=(CFolderHold&& other) noexcept;
    CFolderHold(const CFolderHold&) = delete;
    CFolderHold& operator=(const CFolderHold&) = delete;

    bool IsHeld() const { return m_pKeeper != nullptr; }
    explicit operator bool() const { return IsHeld(); }
    void Release();

private:
    friend class CFolderKeeper;
    CFolderHold(CFolderKeeper* keeper, std::string key, int id) : m_pKeeper(keeper), m_key(std::move(key)), m_nId(id) {}

    CFolderKeeper* m_pKeeper = nullptr;
    std::string m_key;
    int m_nId = 0;
};

// A download's word that what the user was told stays true for as long as its row lives
// (CFolderKeeper::KeepClaims): while it lasts, a claim made in its folder outlives the holds of
// the folder, so that a file the user asked to import while one attempt wrote there keeps its
// name through every later attempt of that download (Retry Download, the automatic reattempt)
// until the row ends (filed, cancelled, removed). Given back when it goes (or on Release).
class CClaimKeep
{
public:
    CClaimKeep() = default;
    ~CClaimKeep() { Release(); }
    CClaimKeep(CClaimKeep&& other) noexcept { *this = std::move(other); }
    CClaimKeep& operator=(CClaimKeep&& other) noexcept;
    CClaimKeep(const CClaimKeep&) = delete;
    CClaimKeep& operator=(const CClaimKeep&) = delete;

    bool IsKept() const { return m_pKeeper != nullptr; }
    void Release();

private:
    friend class CFolderKeeper;
    CClaimKeep(CFolderKeeper* keeper, std::string key) : m_pKeeper(keeper), m_key(std::move(key)) {}

    CFolderKeeper* m_pKeeper = nullptr;
    std::string m_key;
};

class CFolderKeeper
{
public:
    CFolderKeeper() = default;
    CFolderKeeper(const CFolderKeeper&) = delete;
    CFolderKeeper& operator=(const CFolderKeeper&) = delete;

    // The program's one keeper of the document folders.
    static CFolderKeeper& Library();

    // Takes the folder for the work at once: an empty hold when another holds it (or every
    // folder is held), who holds it then in *holder.
    CFolderHold TryTake(const CString& folder, FolderWork work, const CString& what,
                        FolderHolder* holder = nullptr);
    // Takes the folder, waiting while another holds it, until stop answers true (asked at least
    // every tenth of a second) or the wait has lasted nWaitMs: then an empty hold, who holds it
    // in *holder.
    CFolderHold Take(const CString& folder, FolderWork work, const CString& what, const std::function<bool()>& stop,
                     DWORD nWaitMs = INFINITE, FolderHolder* holder = nullptr);
    // Takes every folder at once (a Move of the library): only while no folder is held; an
    // empty hold otherwise, the first holder in *holder.
    CFolderHold TryTakeAll(FolderWork work, const CString& what, FolderHolder* holder = nullptr);

    // Whether someone holds the folder now (or every folder), and who.
    bool IsHeld(const CString& folder, FolderHolder* holder = nullptr) const;
    // How many holds are given out now.
    int CountHolds() const;

    // A file of the folder that work refused while the folder is held wants kept as it is (a
    // file the user asked to import while a download wrote there): the holder neither renames
    // nor writes over it, as if a record named it. A claim lasts while the folder is held (also
    // when its hold passes from one holder to the next) or a download keeps its folder's claims
    // (KeepClaims), and goes once neither is left. Nothing is claimed in a folder no one holds.
    void Claim(const CString& folder, const CString& name);
    bool IsClaimed(const CString& folder, const CString& name) const;
    // Keeps the claims of the folder beyond its holds for as long as the answer lasts: a
    // download's row takes it when it is queued and gives it back when the row ends.
    CClaimKeep KeepClaims(const CString& folder);

    // The key a folder is known by: the same for every spelling of one folder.
    static std::string FolderKey(const CString& folder);

    // What the user is told when work on the folder is refused for the holder: "EP3100190 is
    // being downloaded; try again once its download has ended." and the like.
    static CString RefusalText(const CString& folder, const FolderHolder& holder);

private:
    friend class CFolderHold;
    friend class CClaimKeep;
    struct Held
    {
        int nId = 0;
        FolderHolder holder;
    };
    // Under the lock: whether the key can be given now; who is in the way otherwise.
    bool IsFree(const std::string& key, FolderHolder* holder) const;
    CFolderHold GiveLocked(const std::string& key, const FolderHolder& holder);
    void GiveBack(const std::string& key, int nId);
    void LetClaimsGo(const std::string& key);

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::string, Held> m_held; // by folder key; kEveryFolder for a Move
    std::map<std::string, std::set<std::string>> m_claims; // by folder key: names, upper case
    std::map<std::string, int> m_claimKeeps; // by folder key: the downloads that keep its claims
    int m_nNextId = 1;
};
