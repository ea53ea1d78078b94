// CHeldProject: what the project pane tells while it holds no library that it can keep, so
// that nothing is shown as done that will not be kept. That is so while the Project.cfg
// that another program held open when Zentrova started is not yet taken up (the store waits
// for it, and the pane takes it up once it is let go), when Project.cfg could be neither
// read nor kept aside, and while another program holds the Project.cfg of a library that
// is read, so that no write can replace it. Meanwhile:
// - a change the user asks for (a folder, an imported file, Recover Database, Move, Delete)
//   is refused with a word and nothing changes (RefusalText);
// - a document downloaded while no library is read waits in the download list and is filed
//   once the library is read; the user hears so with the first one (Waits, WaitingText). A
//   waiting download the user cancels is not filed, and its files stay (Cancelled);
// - the close names the documents that were downloaded and never filed, why, and where their
//   files lie (ClosingText). Refused changes leave nothing to lose, so nothing more is told.
#pragma once

#include "String.h"

#include <functional>
#include <vector>

class CProjectStore;

class CHeldProject
{
public:
    // Where the library stands.
    enum class Library {
        HeldSinceStart, // Project.cfg, held open by another program since the start, is not read yet
        NotRead,        // Project.cfg could be neither read nor kept aside
        HeldNow,        // the library is read; another program holds Project.cfg open now
        Read,           // the library is read and keeps changes
    };

    // Where the store's library stands.
    static Library LibraryOf(const CProjectStore& store);

    // The caption of the refusal.
    static const char kRefusalCaption[];
    // The refusal of a change while the library keeps none: why it cannot be kept and what
    // the user can do. bMove: the change is Move, after which the Document Path shows the
    // folder in use again.
    static CString RefusalText(Library library, bool bMove);

    // A downloaded document (its record text) waits to be filed. True for the first one since
    // no download waited, which the user is to hear of (WaitingText).
    bool Waits(const CString& strRecord);
    // What the user hears of it, naming the document and where its files are.
    CString WaitingText(bool bWaiting) const;
    // Whether the download of that record (its Name in strName) waited, or was cancelled while
    // it waited; it is filed now and waits no more.
    bool TakeWaiting(const CString& strRecord, CString& strName);
    // The user cancelled the waiting download of that record: it is never filed, and its files
    // stay where they are. A download of the same document that waits later waits again.
    void Cancelled(const CString& strRecord);

    // At the close: the documents that were downloaded and never filed, why, where their files
    // lie and what becomes of them; empty when none. A cancelled download whose files are gone
    // is not named. holds answers whether the library, when it is read, holds a document of
    // that Name already: the next start removes that download's files.
    CString ClosingText(Library library, const std::function<bool(const CString& name)>& holds = nullptr) const;

private:
    struct WaitingDocument
    {
        CString name;
        CString folder;             // where its files lie
        std::vector<CString> files; // the files its record names
        bool bCancelled = false;
    };
    // The document of a record text: its Name, the folder of its first file and its files.
    static WaitingDocument DocumentOf(const CString& strRecord);
    // Whether a download that the user did not cancel waits.
    bool AnyWaits() const;
    std::vector<WaitingDocument> m_waiting;
    // Whether the user heard of a download that still waits.
    bool m_bTold = false;
};
