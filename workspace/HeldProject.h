// CHeldProject: what the project pane tells while it holds no library that it can keep, so
// that nothing is shown as done that will not be kept. That is so while the Project.cfg
// that another program held open when Zentrova started is not yet taken up (the store waits
// for it, and the pane takes it up once it is let go), or when Project.cfg could be neither
// read nor kept aside. Meanwhile:
// - a change the user asks for (a folder, an imported file, Recover Database, Move) is
//   refused with a word and nothing changes (RefusalText);
// - a document downloaded meanwhile waits in the download list and is filed once the library
//   is read; the user hears so with the first one (Waits, WaitingText);
// - the close names the documents that were downloaded and never filed, and where their
//   files lie (ClosingText). Refused changes leave nothing to lose, so nothing more is told.
#pragma once

#include "String.h"

#include <vector>

class CHeldProject
{
public:
    // The caption of the refusal.
    static const char kRefusalCaption[];
    // The refusal of a change: why it cannot be kept and what the user can do. bWaiting: the
    // file is held open by another program (else it cannot be read); bMove: the change is
    // Move, after which the Document Path shows the folder in use again.
    static CString RefusalText(bool bWaiting, bool bMove);

    // A downloaded document (its record text) waits to be filed. True for the first one since
    // the library was last read, which the user is to hear of (WaitingText).
    bool Waits(const CString& strRecord);
    // What the user hears of it, naming the document and where its files are.
    CString WaitingText(bool bWaiting) const;
    // Whether the download of that record (its Name in strName) waited; it is filed now and
    // waits no more.
    bool TakeWaiting(const CString& strRecord, CString& strName);

    // At the close: the documents that were downloaded and never filed, and where their files
    // lie; empty when none. bWaiting: the file was still held open by another program.
    CString ClosingText(bool bWaiting) const;

private:
    struct WaitingDocument
    {
        CString name;
        CString folder; // where its files lie
    };
    // The document of a record text: its Name and the folder of its first file.
    static WaitingDocument DocumentOf(const CString& strRecord);
    std::vector<WaitingDocument> m_waiting;
    // Whether the user heard of a waiting download since the library was last read.
    bool m_bTold = false;
};
