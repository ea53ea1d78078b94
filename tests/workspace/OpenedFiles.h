// What the shell is asked to open, for the tests of the real program: the desktop's opener
// replaced by a command of the test that notes each file it is handed.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace workspacetest {

// What the shell is asked to open while the object lives: PDF files and HTML pages are handed
// to a command of the test (cmd's echo into a file) instead of the desktop's opener. Wine reads
// file types from HKLM\Software\Classes alone, so the entries of .pdf and .html there are
// changed, and put back at the end (to Wine's own where a run cut short left the test's).
class OpenedFiles
{
public:
    OpenedFiles()
    {
        m_record = m_dir.File("opened.txt");
        const CString command = "cmd.exe /c echo \"%1\">>\"" + m_record + "\"";
        HKEY hCommand = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCommandKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hCommand,
                            nullptr) != ERROR_SUCCESS) {
            ADD_FAILURE() << "the opening command cannot be written";
            return;
        }
        SetDefault(hCommand, command);
        RegCloseKey(hCommand);
        for (Type& type : m_types) {
            HKEY hType = nullptr;
            if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, type.key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                                &hType, nullptr) != ERROR_SUCCESS) {
                ADD_FAILURE() << type.key << " cannot be written";
                continue;
            }
            char value[256] = "";
            DWORD size = sizeof value - 1;
            if (RegQueryValueExA(hType, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                    ERROR_SUCCESS &&
                CString(value) != kProgId && value[0])
                type.saved = value;
            SetDefault(hType, kProgId);
            RegCloseKey(hType);
        }
    }
    ~OpenedFiles()
    {
        for (const Type& type : m_types) {
            HKEY hType = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, type.key, 0, KEY_SET_VALUE, &hType) == ERROR_SUCCESS) {
                SetDefault(hType, type.saved);
                RegCloseKey(hType);
            }
        }
        for (const char* key : {kCommandKey, "Software\\Classes\\ZentrovaTestOpened\\shell\\open",
                                "Software\\Classes\\ZentrovaTestOpened\\shell", "Software\\Classes\\ZentrovaTestOpened"})
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The files opened so far, in order.
    std::vector<CString> Opened() const
    {
        std::vector<CString> files;
        std::string text;
        if (!testsupport::ReadBytes(m_record, text))
            return files;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            CString line = text.substr(start, end - start).c_str();
            line.Trim();
            line.Remove('"');
            files.push_back(line);
        }
        return files;
    }

private:
    static constexpr const char* kProgId = "ZentrovaTestOpened";
    static constexpr const char* kCommandKey = "Software\\Classes\\ZentrovaTestOpened\\shell\\open\\command";
    struct Type
    {
        const char* key;
        CString saved; // Wine's own until the one found is read
    };
    static void SetDefault(HKEY hKey, const CString& value)
    {
        RegSetValueExA(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                       static_cast<DWORD>(value.GetLength() + 1));
    }

    testsupport::TempDir m_dir;
    CString m_record;
    Type m_types[2] = {{"Software\\Classes\\.pdf", "pdffile"}, {"Software\\Classes\\.html", "htmlfile"}};
};

} // namespace workspacetest
