// CProgramOptions: the program's settings, read and written by key. Each user builds its own
// object, which reads config2.cfg from the program folder (or a newer VirtualStore copy) when
// it is built; a change reaches other objects only after Save. Options are
// /Config/ProgramOptions/Option elements whose Name attribute is the key and whose text is
// the value. Setting a key the file lacks changes nothing: the installed file holds every key,
// and a file of an earlier version gets the keys added since then, empty, when it is loaded.
#pragma once

#include "FileCrypt.h"
#include "Msxml.h"
#include "String.h"

#include <windows.h>

class CProgramOptions
{
public:
    CProgramOptions();
    ~CProgramOptions();

    // Re-reads the file; applies the first-run defaults when SetDefaults is "1". A file that
    // cannot be read (damaged, or holding no options) is kept beside itself and the options as
    // installed take its place and are saved (UnreadableDataFiles), as they do for a file that
    // is missing at the program's start (a file missing later leaves the document empty); one
    // that another program holds open is waited for a few seconds at the first look, and one
    // still held leaves the document empty. A value of the wrong kind (below) is put back to
    // its installed default.
    void Load();
    // Writes the document back. Does nothing (and logs) while the document has no Config
    // root, so an options file that could not be read is never replaced by an empty one. A
    // write that fails leaves the previous file and is reported (DataFileSaves): the user
    // hears of the first one.
    void Save();

    CString GetOptionValue(CString key);
    CString GetOption(CString key) { return GetOptionValue(key); }
    // True only for "1" after trimming white space at both ends. A flag the program knows
    // whose text is neither "0" nor "1" reads as its installed default.
    bool GetBoolOption(CString key);
    // The leading decimal integer of the value; 0 without digits. A number the program knows
    // whose text is no whole number within its range (letters, a negative or an absurd
    // number) reads as its installed default.
    int GetIntOption(CString key);
    // 1 when the option exists and was set; 0 when the store lacks the key.
    int SetOptionValue(CString key, CString value);
    // 1 and the rectangle filled when the value holds four integers "l,t,r,b"; else 0.
    int GetRectOption(CString key, RECT& rect);
    void SetRectOption(CString key, const RECT& rect);
    void SetDefaults();

    // The name of the options file in the program folder.
    static CString FileName();
    // What the options file holds, as the user's notices name it.
    static const char kFileContents[];

private:
    IXMLDOMNodePtr FindOption(const CString& key);
    void AddMissingLaterKeys();
    // Puts the installed default in place of every value of the wrong kind, and logs it.
    void RepairValues();

    CFileCrypt m_Crypt;
    IXMLDOMDocument2Ptr m_pDoc;
};
