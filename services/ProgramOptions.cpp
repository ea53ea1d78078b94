#include "ProgramOptions.h"

#include "DataFileSaves.h"
#include "DataFiles.h"
#include "ProgressLog.h"
#include "ShippedDataFiles.h"
#include "UnreadableDataFiles.h"
#include "WinApp.h"
#include "Wnd.h"
#include "XmlHelpers.h"

#include <cstdio>
#include <cstdlib>

namespace {

const UINT IDS_OPTIONS_FILE = 129;

bool FolderExists(const CString& path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Keys that options files written by earlier versions lack. Load gives such a file an empty
// option for each, so that the Preferences dialog can store the user's value; every other
// key the file lacks stays unknown.
const char* const kKeysAddedLater[] = {"OpsConsumerKey", "OpsConsumerSecret"};

CString TrimmedBoth(CString text)
{
    text.TrimRight();
    text.TrimLeft();
    return text;
}

// The flags and numbers whose values the program relies on, with the whole numbers each
// takes (a flag: 0 or 1). The counts are those Preferences accepts.
struct KnownOption
{
    const char* key;
    int nMin;
    int nMax;
    bool bEmptyAllowed; // an empty text is a value of its own (no choice made)
};
const KnownOption kKnownOptions[] = {
    {"PlaySoundAfterDownload", 0, 1, false},
    {"PlaySoundAfterAllDownloads", 0, 1, false},
    {"PlaySoundAfterError", 0, 1, false},
    {"RetryFailedDownloads", 0, 1, false},
    {"Showsearchsessiondialog", 0, 1, false},
    {"NotifyOfFinishedDownloadWhen", 0, 3, true},
    {"NumberOfAttemptsBeforeFailure", 1, 99999, false},
    {"WaitTimeBetweenAttempts", 1, 99999, false},
    {"PatentDisplaySortColumn", 0, 7, false},
    {"PatentDisplaySortDirection", 0, 1, false},
};

const KnownOption* FindKnown(const CString& key)
{
    for (const KnownOption& known : kKnownOptions)
        if (key == known.key)
            return &known;
    return nullptr;
}

// Whether the text is a value of the option's kind: a whole number of digits alone (white
// space around it allowed) within the option's range.
bool IsOfItsKind(const KnownOption& known, const CString& text)
{
    const CString digits = TrimmedBoth(text);
    if (digits.IsEmpty())
        return known.bEmptyAllowed;
    if (digits.GetLength() > 9)
        return false;
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return false;
    const int value = std::atoi(digits);
    return value >= known.nMin && value <= known.nMax;
}

// The option's value in the options as installed.
CString InstalledValue(const CString& key)
{
    IXMLDOMDocument2Ptr shipped;
    if (FAILED(shipped.CreateInstance(__uuidof(DOMDocument40), nullptr, CLSCTX_ALL)) ||
        shipped->loadXML(_bstr_t(ShippedOptionsText())) != VARIANT_TRUE)
        return CString();
    CString query;
    query.Format("/Config/ProgramOptions/Option[@Name='%s']", key.GetString());
    IXMLDOMNodePtr option = shipped->selectSingleNode(_bstr_t(query));
    return option ? ToAnsi(option->Gettext()) : CString();
}

// The text as the program reads it: the installed default in place of a value of the wrong
// kind for an option it knows.
CString AsRead(const CString& key, const CString& text)
{
    const KnownOption* known = FindKnown(key);
    return known && !IsOfItsKind(*known, text) ? InstalledValue(key) : text;
}

// What the program goes on with when the options file cannot be read.
const char kFreshOptions[] = "Zentrova starts with the options as installed.";
const char kHeldOptions[] = "Until then Zentrova uses the options as installed and saves no change to them.";

} // namespace

const char CProgramOptions::kFileContents[] = "options";

CString CProgramOptions::FileName()
{
    char name[MAX_PATH] = {};
    if (LoadStringA(GetModuleHandleA(nullptr), IDS_OPTIONS_FILE, name, MAX_PATH) > 0)
        return name;
    return "config2.cfg";
}

CProgramOptions::CProgramOptions()
{
    if (FAILED(m_pDoc.CreateInstance(__uuidof(DOMDocument40), nullptr, CLSCTX_ALL)))
        return;
    Load();
    CString savePath = GetOptionValue("SavePath");
    if (savePath.IsEmpty()) {
        savePath = "C:\\Patent Downloads\\";
        SetOptionValue("SavePath", savePath);
    }
    if (!FolderExists(savePath))
        CreateDirectoryA(savePath, nullptr);
}

CProgramOptions::~CProgramOptions() = default;

void CProgramOptions::Load()
{
    const CString path = ResolveDataFilePath(FileName());
    const DataFileAccess access = WaitForDataFile(path);
    CString text;
    if (access == DataFileAccess::Held)
        TellDataFileHeld(path, kFileContents, kHeldOptions);
    else if (access == DataFileAccess::Readable)
        m_Crypt.ReadEncryptedFile(path, text);
    m_pDoc->loadXML(_bstr_t(text));
    // A file that lies there and gives no options (empty, cut short, random bytes, another
    // file) goes aside, and the options as installed take its place; so they do at the start
    // for a file that is not there at all, so that the run's changes are kept.
    const bool bFresh = (access != DataFileAccess::Readable || !m_pDoc->selectSingleNode(L"/Config/ProgramOptions")) &&
                        GoOnWithInstalledFile(path, access, kFileContents, kFreshOptions);
    if (bFresh)
        m_pDoc->loadXML(_bstr_t(ShippedOptionsText()));
    m_pDoc->PutpreserveWhiteSpace(VARIANT_TRUE);
    m_pDoc->Putasync(VARIANT_FALSE);
    AddMissingLaterKeys();
    RepairValues();
    if (GetBoolOption("SetDefaults")) {
        SetDefaults();
        SetOptionValue("SetDefaults", "0");
        Save();
    } else if (bFresh) {
        Save();
    }
}

void CProgramOptions::Save()
{
    IXMLDOMElementPtr root = m_pDoc->GetdocumentElement();
    if (!root || ToAnsi(root->GettagName()) != "Config") {
        CProgressLog().Write("CProgramOptions::Save-No options are loaded; " + FileName() +
                             " left as it is");
        return;
    }
    const CString path = GetAppDirectory() + "\\" + FileName();
    CString cipher;
    if (!m_Crypt.EncryptString(ToAnsi(m_pDoc->Getxml()), cipher) || !SaveDataFile(path, cipher, kFileContents))
        CProgressLog().Write("CProgramOptions::Save-Could not write " + FileName() +
                             "; the previous file is kept");
}

void CProgramOptions::RepairValues()
{
    for (const KnownOption& known : kKnownOptions) {
        IXMLDOMNodePtr option = FindOption(known.key);
        if (!option)
            continue;
        const CString text = ToAnsi(option->Gettext());
        if (IsOfItsKind(known, text))
            continue;
        const CString value = InstalledValue(known.key);
        CProgressLog().Write(CString("CProgramOptions::Load-") + known.key + " held \"" + text +
                             "\", not a value of its kind; it is read as its default \"" + value + "\"");
        option->Puttext(_bstr_t(value));
    }
}

void CProgramOptions::AddMissingLaterKeys()
{
    IXMLDOMNodePtr options = m_pDoc->selectSingleNode(_bstr_t("/Config/ProgramOptions"));
    if (!options)
        return;
    for (const char* key : kKeysAddedLater) {
        if (FindOption(key))
            continue;
        IXMLDOMElementPtr option = m_pDoc->createElement(_bstr_t("Option"));
        SetXmlAttribute(option, "Name", key);
        options->appendChild(option);
    }
}

IXMLDOMNodePtr CProgramOptions::FindOption(const CString& key)
{
    CString query;
    query.Format("/Config/ProgramOptions/Option[@Name='%s']", key.GetString());
    return m_pDoc->selectSingleNode(_bstr_t(query));
}

CString CProgramOptions::GetOptionValue(CString key)
{
    IXMLDOMNodePtr option = FindOption(key);
    return option ? ToAnsi(option->Gettext()) : CString();
}

bool CProgramOptions::GetBoolOption(CString key)
{
    return TrimmedBoth(AsRead(key, GetOptionValue(key))) == "1";
}

int CProgramOptions::GetIntOption(CString key)
{
    int value = 0;
    std::sscanf(AsRead(key, GetOptionValue(key)), "%d", &value);
    return value;
}

int CProgramOptions::SetOptionValue(CString key, CString value)
{
    IXMLDOMNodePtr option = FindOption(key);
    if (!option)
        return 0;
    option->Puttext(_bstr_t(value));
    return 1;
}

int CProgramOptions::GetRectOption(CString key, RECT& rect)
{
    CString value = GetOptionValue(key);
    if (value.IsEmpty())
        return 0;
    int l, t, r, b;
    if (std::sscanf(value, "%d,%d,%d,%d", &l, &t, &r, &b) != 4)
        return 0;
    rect.left = l;
    rect.top = t;
    rect.right = r;
    rect.bottom = b;
    return 1;
}

void CProgramOptions::SetRectOption(CString key, const RECT& rect)
{
    CString value;
    value.Format("%d,%d,%d,%d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                 static_cast<int>(rect.right), static_cast<int>(rect.bottom));
    SetOptionValue(key, value);
}

void CProgramOptions::SetDefaults()
{
    SetOptionValue("SavePath", "c:\\Patent Downloads\\");
    if (!FolderExists("C:\\Patent Downloads\\") && !CreateDirectoryA("C:\\Patent Downloads\\", nullptr)) {
        CWnd* main = AfxGetMainWnd();
        MessageBoxA(main ? main->GetSafeHwnd() : nullptr,
                    "The Path C:\\Patent Downloads could not be created. Please create this directory manually.",
                    "Error Creating Directory", MB_OK);
    }
    const CString folder = GetAppDirectory();
    SetOptionValue("SoundAfterErrorPath", folder + "\\Error.wav");
    SetOptionValue("SoundAfterDownloadPath", folder + "\\SingleDownload.wav");
    SetOptionValue("SoundAfterAllDownloadsPath", folder + "\\AllDone.wav");
    SetOptionValue("Showsearchsessiondialog", "1");
}
