/*
 * Hands out holds on document folders across threads, all under one mutex: a take turns the folder
 * into a key, records a hold with a new id in m_held, and the move-only CFolderHold gives it back
 * by key and id when released or destroyed. A hold of every folder sits under its own key: while
 * it lives it blocks every single take, and it is given only when no hold exists. Waiting takers
 * sleep on a condition variable that each give-back wakes. Claimed names are kept per folder key
 * until the folder has neither a hold nor a claim keep, whichever ends last.
 */
#include "FolderKeeper.h"

#include "FileIdentity.h"

#include <chrono>

namespace {

// The key of the hold a Move takes of every folder; no folder's key is empty.
const std::string kEveryFolder;

// The longest a waiting taker goes without asking whether to stop.
const DWORD kAskStopMs = 100;

} // namespace

// Gives back this hold's own folder first; clearing the other's keeper means only this hold gives
// the moved one back, exactly once.
CFolderHold& CFolderHold::operator=(CFolderHold&& other) noexcept
{
    if (this != &other) {
        Release();
        m_pKeeper = other.m_pKeeper;
        m_key = std::move(other.m_key);
        m_nId = other.m_nId;
        other.m_pKeeper = nullptr;
        other.m_nId = 0;
    }
    return *this;
}

void CFolderHold::Release()
{
    if (!m_pKeeper)
        return;
    // The keeper is cleared before GiveBack, so a second Release or the destructor does nothing.
    CFolderKeeper* keeper = m_pKeeper;
    m_pKeeper = nullptr;
    keeper->GiveBack(m_key, m_nId);
}

CClaimKeep& CClaimKeep::operator=(CClaimKeep&& other) noexcept
{
    if (this != &other) {
        Release();
        m_pKeeper = other.m_pKeeper;
        m_key = std::move(other.m_key);
        other.m_pKeeper = nullptr;
    }
    return *this;
}

void CClaimKeep::Release()
{
    if (!m_pKeeper)
        return;
    // Each keep takes back just the one count it added in KeepClaims.
    CFolderKeeper* keeper = m_pKeeper;
    m_pKeeper = nullptr;
    keeper->LetClaimsGo(m_key);
}

CFolderKeeper& CFolderKeeper::Library()
{
    // A function-local static, made on first use and shared by every thread.
    static CFolderKeeper keeper;
    return keeper;
}

std::string CFolderKeeper::FolderKey(const CString& folder)
{
    CString path = folder;
    path.Replace('/', '\\');
    // Stops at three characters so that a drive root such as "C:\" keeps its separator.
    while (path.GetLength() > 3 && path.Right(1) == "\\")
        path = path.Left(path.GetLength() - 1);
    // The folder as the file system finds it; a folder not made yet by its parent as found and
    // the name given (which then has no other spelling but its letters' case).
    CString found = ResolvedFolder(path);
    // Falls back in turn: the resolved folder, the resolved path, the made full path, then the
    // text as given.
    if (found.IsEmpty())
        found = ResolvedPath(path);
    if (found.IsEmpty())
        found = MadeFullPath(path);
    if (found.IsEmpty())
        found = path;
    std::string key = PathKey(found);
    while (key.size() > 3 && key.back() == '\\')
        key.pop_back();
    // An empty key would be the key of a hold of every folder, so it is never returned.
    return key.empty() ? std::string("\\") : key;
}

bool CFolderKeeper::IsFree(const std::string& key, FolderHolder* holder) const
{
    // A folder is blocked by its own hold or by a hold of every folder.
    auto in = m_held.find(key);
    if (in == m_held.end())
        in = m_held.find(kEveryFolder);
    if (in == m_held.end())
        return true;
    if (holder)
        *holder = in->second.holder;
    return false;
}

CFolderHold CFolderKeeper::GiveLocked(const std::string& key, const FolderHolder& holder)
{
    // Ids only rise, so GiveBack can tell a hold's entry from a later hold of the same key.
    const int nId = m_nNextId++;
    // Reached only after the key was found free under the same lock, so no live hold is written
    // over.
    m_held[key] = Held{nId, holder};
    return CFolderHold(this, key, nId);
}

CFolderHold CFolderKeeper::TryTake(const CString& folder, FolderWork work, const CString& what, FolderHolder* holder)
{
    // The key is worked out before the lock is taken, since it asks the file system.
    const std::string key = FolderKey(folder);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!IsFree(key, holder))
        return CFolderHold();
    return GiveLocked(key, FolderHolder{work, what, folder});
}

CFolderHold CFolderKeeper::Take(const CString& folder, FolderWork work, const CString& what,
                                const std::function<bool()>& stop, DWORD nWaitMs, FolderHolder* holder)
{
    const std::string key = FolderKey(folder);
    const DWORD began = ::GetTickCount();
    std::unique_lock<std::mutex> lock(m_lock);
    while (!IsFree(key, holder)) {
        // Unsigned subtraction keeps the elapsed time right across a wrap of GetTickCount.
        const DWORD waited = ::GetTickCount() - began;
        if (nWaitMs != INFINITE && waited >= nWaitMs)
            return CFolderHold();
        // The stop is asked without the lock: it may look at other threads' state.
        lock.unlock();
        const bool bStop = stop && stop();
        lock.lock();
        if (bStop)
            return CFolderHold();
        DWORD slice = kAskStopMs;
        // With nWaitMs 250 and 180 waited, the slice is 70 rather than 100, so the wait ends at
        // its limit; early wakes are rechecked by the loop.
        if (nWaitMs != INFINITE && nWaitMs - waited < slice)
            slice = nWaitMs - waited;
        m_changed.wait_for(lock, std::chrono::milliseconds(slice));
    }
    return GiveLocked(key, FolderHolder{work, what, folder});
}

CFolderHold CFolderKeeper::TryTakeAll(FolderWork work, const CString& what, FolderHolder* holder)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Any hold at all refuses a Move; *holder gets the hold whose key sorts first.
    if (!m_held.empty()) {
        if (holder)
            *holder = m_held.begin()->second.holder;
        return CFolderHold();
    }
    return GiveLocked(kEveryFolder, FolderHolder{work, what, CString()});
}

bool CFolderKeeper::IsHeld(const CString& folder, FolderHolder* holder) const
{
    const std::string key = FolderKey(folder);
    std::lock_guard<std::mutex> lock(m_lock);
    return !IsFree(key, holder);
}

int CFolderKeeper::CountHolds() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_held.size());
}

void CFolderKeeper::GiveBack(const std::string& key, int nId)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto in = m_held.find(key);
        // A wrong id leaves another hold's entry in place.
        if (in == m_held.end() || in->second.nId != nId)
            return;
        m_held.erase(in);
        // Claims outlive the hold while some download keeps them.
        if (!m_claimKeeps.count(key))
            m_claims.erase(key);
    }
    // Notified after the lock is let go, so waiters can take it at once.
    m_changed.notify_all();
}

CClaimKeep CFolderKeeper::KeepClaims(const CString& folder)
{
    std::string key = FolderKey(folder);
    std::lock_guard<std::mutex> lock(m_lock);
    // Counted per key, so several downloads may keep one folder's claims.
    ++m_claimKeeps[key];
    return CClaimKeep(this, std::move(key));
}

void CFolderKeeper::LetClaimsGo(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto in = m_claimKeeps.find(key);
    if (in == m_claimKeeps.end())
        return;
    if (--in->second > 0)
        return;
    m_claimKeeps.erase(in);
    // Claims go only when the last keep ends and the folder is no longer held.
    if (!m_held.count(key))
        m_claims.erase(key);
}

void CFolderKeeper::Claim(const CString& folder, const CString& name)
{
    const std::string key = FolderKey(folder);
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_held.count(key))
        m_claims[key].insert(PathKey(name));
}

bool CFolderKeeper::IsClaimed(const CString& folder, const CString& name) const
{
    const std::string key = FolderKey(folder);
    std::lock_guard<std::mutex> lock(m_lock);
    const auto in = m_claims.find(key);
    return in != m_claims.end() && in->second.count(PathKey(name)) != 0;
}

CString CFolderKeeper::RefusalText(const CString& folder, const FolderHolder& holder)
{
    CString name = folder;
    name.Replace('/', '\\');
    // For "D:\Lib\EP1\" with an empty strWhat, name is "D:\Lib\EP1" and document is "EP1".
    while (name.Right(1) == "\\")
        name = name.Left(name.GetLength() - 1);
    const CString document = holder.strWhat.IsEmpty() ? name.Mid(name.ReverseFind('\\') + 1) : holder.strWhat;
    switch (holder.work) {
    case FolderWork::Download:
        return document + " is being downloaded into " + name + "; try again once its download has ended.";
    case FolderWork::Filing:
        return document + " has been downloaded into " + name +
               " and waits to be filed; try again once it is filed or its download is cancelled.";
    case FolderWork::Import:
        return "A file is being imported into " + name + "; try again once the import has ended.";
    case FolderWork::Recover:
        return "Recover Database is at work in " + name + "; try again once it has ended.";
    case FolderWork::Delete:
        return document + " is being deleted from " + name + "; try again once the deletion has ended.";
    case FolderWork::EntireDownload:
        return document + " is being made ready for its whole download in " + name + "; try again in a moment.";
    case FolderWork::LeftJournal:
        return "Zentrova is putting right what a download that did not end left in " + name +
               "; try again in a moment.";
    case FolderWork::Move:
        return "The library is being moved; try again once the move has ended.";
    }
    // Reached only by a work value none of the cases names.
    return name + " is in use; try again in a moment.";
}
