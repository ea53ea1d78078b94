/*
 * Enciphers text with Rijndael in ECB mode under a fixed phrase, pads it with spaces to whole
 * blocks, and writes it through WriteDataFile. Reading loads the file whole and deciphers it.
 * UpdateCipher re-enciphers only from the first block that holds a changed byte.
 */
#include "FileCrypt.h"

#include "DataFileCipherKey.h"
#include "DataFiles.h"
#include "Rijndael.h"
#include "StageClock.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

CFileCrypt::CFileCrypt() : m_strPassPhrase(kDataFileCipherPhrase), m_nKeyLength(kDataFileCipherBlock) {}

CFileCrypt::~CFileCrypt() = default;

int CFileCrypt::EncryptString(CString text, CString& cipher)
{
    return UpdateCipher(text, cipher, 0);
}

int CFileCrypt::UpdateCipher(const CString& text, CString& cipher, int nUnchanged)
{
    return UpdateCipher(text.GetString(), text.GetLength(), cipher, nUnchanged);
}

int CFileCrypt::UpdateCipher(const char* text, int n, CString& cipher, int nUnchanged)
{
    try {
        CRijndael rijndael;
        char chain[32] = {};
        rijndael.MakeKey(m_strPassPhrase, chain, m_nKeyLength, m_nKeyLength);
        CStageTimer timer("encipher");
        // Always adds padding: with blocks of 16, 20 bytes become 32, and 32 become 48 (a whole
        // block of spaces).
        const int padded = n + m_nKeyLength - (n % m_nKeyLength);
        // ECB enciphers every block on its own: the blocks before the first changed byte
        // stay as they are, in place.
        int from = 0;
        // Earlier cipher blocks are reused only when the old cipher is whole blocks. With
        // nUnchanged 37, n 100, an old cipher of 64 and blocks of 16, from is 37 rounded down to
        // 32.
        if (nUnchanged > 0 && cipher.GetLength() % m_nKeyLength == 0) {
            from = std::min({nUnchanged, n, cipher.GetLength()});
            from -= from % m_nKeyLength;
        }
        // The kept blocks rely on the buffer still holding the old cipher's leading bytes.
        char* buffer = cipher.GetBufferSetLength(padded);
        std::memcpy(buffer + from, text + from, static_cast<size_t>(n - from));
        std::memset(buffer + n, ' ', static_cast<size_t>(padded - n));
        rijndael.Encrypt(buffer + from, buffer + from, static_cast<size_t>(padded - from), CRijndael::ECB);
        cipher.ReleaseBuffer(padded);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int CFileCrypt::DecryptString(CString cipher, CString& text)
{
    try {
        CRijndael rijndael;
        char chain[32] = {};
        rijndael.MakeKey(m_strPassPhrase, chain, m_nKeyLength, m_nKeyLength);
        const int n = cipher.GetLength();
        // Only a non-empty whole number of blocks is accepted; otherwise text is left as it was.
        if (n == 0 || n % m_nKeyLength != 0)
            return 0;
        CStageTimer timer("decipher");
        CString out;
        char* buffer = out.GetBufferSetLength(n);
        rijndael.Decrypt(cipher.GetString(), buffer, static_cast<size_t>(n), CRijndael::ECB);
        out.ReleaseBuffer(n);
        // The text keeps the trailing padding spaces, so its length is a multiple of the block.
        text = std::move(out);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int CFileCrypt::WriteEncryptedFile(CString text, CString path)
{
    CString cipher;
    if (!EncryptString(std::move(text), cipher))
        return 0;
    return WriteCipherFile(cipher, path);
}

int CFileCrypt::WriteCipherFile(const CString& cipher, CString path)
{
    CStageTimer timer("write file");
    // Answers 1 or 0; the system error code of a failed write is not passed on.
    return WriteDataFile(path, cipher) ? 1 : 0;
}

int CFileCrypt::ReadEncryptedFile(CString path, CString& text, CString* pCipher, DWORD* pError)
{
    // Emptied first, so text is empty after any failure.
    text.Empty();
    DWORD error = ERROR_SUCCESS;
    auto failed = [&](DWORD why) {
        if (pError)
            *pError = why;
        return 0;
    };
    CString cipher;
    {
        CStageTimer timer("read file");
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return failed(GetLastError());
        LARGE_INTEGER size;
        if (!GetFileSizeEx(h, &size))
            error = GetLastError();
        else if (size.QuadPart > 0x7FFFFFFF)
            error = ERROR_FILE_TOO_LARGE;
        if (error != ERROR_SUCCESS) {
            CloseHandle(h);
            return failed(error);
        }
        const DWORD length = static_cast<DWORD>(size.QuadPart);
        DWORD read = 0;
        BOOL ok = ReadFile(h, cipher.GetBufferSetLength(static_cast<int>(length)), length, &read,
                           nullptr);
        // A short read counts as a failure, reported as ERROR_HANDLE_EOF.
        error = ok ? (read == length ? ERROR_SUCCESS : ERROR_HANDLE_EOF) : GetLastError();
        CloseHandle(h);
        if (error != ERROR_SUCCESS)
            return failed(error);
    }
    CString plain;
    if (!DecryptString(cipher, plain))
        return failed(ERROR_INVALID_DATA);
    text = std::move(plain);
    // The raw cipher is handed out only on success, ready to serve as the old cipher for
    // UpdateCipher.
    if (pCipher)
        *pCipher = std::move(cipher);
    if (pError)
        *pError = ERROR_SUCCESS;
    return 1;
}
