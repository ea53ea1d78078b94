// The file the user picked for Import File To Folder, known as that very file and not only by
// its path. Between the pick and OK a download of the number whose folder the file lies in may
// set the file aside ("EP3100165 (kept).pdf") and write its own PDF at its path; the import then
// names the user's file where it lies now, or is refused with a word saying where it is, and
// never names the file that took the path.
//
// A file is the one picked while its volume serial, file index, size and last write are those
// it had when picked: a rename keeps them all, a file written afresh at the path has another
// index and time.
#pragma once

#include "FolderKeeper.h"
#include "String.h"

#include <windows.h>

class CPickedFile
{
public:
    // Remembers the file at the full path as picked now. False when no file lies there: the
    // path is remembered, and no file is picked.
    bool Pick(const CString& path);
    // Whether a file was found at the path when it was picked.
    bool IsPicked() const { return m_bPicked; }
    // The path as picked (empty before a pick), its folder, the file's name as the path spells
    // it (a short name stays short), and its name as it lay in the folder.
    const CString& Path() const { return m_strPath; }
    CString Folder() const;
    const CString& Name() const { return m_strName; }
    const CString& LongName() const { return m_strLongName; }

    // Where the picked file lies now: its path while that file lies there; else the file of
    // its folder that is it (a name a download set it aside under); empty when neither holds
    // it (or nothing was picked).
    CString WhereNow() const;

private:
    struct Identity
    {
        DWORD dwSerial = 0;
        DWORD dwIndexHigh = 0;
        DWORD dwIndexLow = 0;
        ULONGLONG nSize = 0;
        FILETIME written = {};
    };
    static bool ReadIdentity(const CString& path, Identity& identity);
    bool IsPickedFile(const CString& path) const;

    CString m_strPath;
    CString m_strName;
    CString m_strLongName;
    bool m_bPicked = false;
    bool m_bKnown = false; // the file system told what the file is
    Identity m_identity;
};

// What Import File To Folder does with the picked file when the user presses OK.
struct PickedImport
{
    CString strPath;      // the file the record names; empty when nothing is imported
    CString strName;      // its name
    CString strCaption;   // the box telling why nothing is imported (empty when it goes on)
    CString strText;
    CFolderHold hold;     // the file's folder, held while its record is made
};

// The keeper's word comes first: while other work holds the file's folder the import is
// refused with who holds it and where the user's file lies meanwhile (that file then claimed,
// so that the download neither renames nor writes over it). Otherwise the folder is held and
// the picked file imported where it lies now; refused, with where it was looked for, when it is
// nowhere to be found.
PickedImport DecidePickedImport(const CPickedFile& picked);
