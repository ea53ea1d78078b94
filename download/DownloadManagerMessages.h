// The messages of the download queue window (CDownloadManager): those it receives from its
// download threads, always sent with SendMessage (the thread waits while the window handles
// them), and those it sends to its owner, the project pane.
#pragma once

#include <windows.h>

// Download thread -> download queue window: the download's progress record changed (a page
// came in, or the job ended); wParam the download id, lParam 0. The window reads the thread's
// DownloadStatus during the call.
const UINT UM_DOWNLOAD_PROGRESS = WM_APP + 2;
// Download thread -> download queue window: the user cancelled the download in the
// file-wrapper library's dialog; wParam the download id, lParam 0. Answers 0.
const UINT UM_CANCEL_DOWNLOAD = WM_APP + 4;

// Download thread -> download queue window: the service has named the publication the
// download fetches (the thread's m_strFoundKind, and m_strNumberKind, the kind the number
// without kind code stands for); wParam the download id, lParam 0. The window answers 1 when
// that is a document the project holds or another download fetches: it has then stopped the
// download (the thread's quit flag is set). Else 0.
const UINT UM_DOCUMENT_KIND_FOUND = WM_APP + 8;
// Download thread -> download queue window, each time the download needs to know (before it
// puts right left journals of its folder, and each time a file lies in its way): which files
// of the document's folder records of the library name now (the download never renames nor
// writes over those); wParam the folder (const char*, without a trailing "\"), lParam a
// std::vector<CString>* that the window fills with their names. Answers 1 when the library's
// records could be read, 0 when not (its file is held by another program).
const UINT UM_RECORD_FILES_WANTED = WM_APP + 9;

// Download queue window -> itself, posted once a PCT look-up's thread has ended its job: read
// the look-up's answer (WipoLinks.html) and queue the number it names; wParam and lParam 0.
const UINT UM_WIPO_LINKS_READY = WM_APP + 5;
// Download queue window -> itself, posted when a message box waits to be shown (a download
// failed for a cause no attempt can mend that has not been told yet, a download set files of
// the user's aside): show the waiting boxes; wParam and lParam 0.
const UINT UM_SHOW_WAITING_BOXES = WM_APP + 6;
// Download queue window -> itself, posted when downloads have left the queue: put right the
// left journals of the folders they wrote into; wParam and lParam 0.
const UINT UM_RECOVER_LEFT_DOWNLOADS = WM_APP + 11;

// Download queue window -> project pane: a document has been downloaded; wParam the text of
// its Document record (const char*, valid during the call), lParam 1 when it was the last row
// of the queue, else 0. A non-zero answer means the pane took the record, but for
// kRecordWaits.
const UINT UM_ADD_DOCUMENT = WM_APP + 0xC8;
// The pane's answer to UM_ADD_DOCUMENT when it cannot file the record now (it holds no
// library it can keep): the download waits in the queue, its row saying so, until
// CDownloadManager::FileWaitingDownloads hands the record over again.
const LRESULT kRecordWaits = 2;
// The pane's answer to UM_ADD_DOCUMENT when the library, read since the download began to
// wait, holds the document already: it is not filed twice, and the download's files go.
const LRESULT kRecordHeld = 3;
// The pane's answer to UM_ADD_DOCUMENT when it took the record but could not write the
// library's file (another program holds Project.cfg): the download's journal lasts until the
// pane tells the queue that the file is written (CDownloadManager::LibraryWritten).
const LRESULT kRecordUnwritten = 4;
// Download queue window -> project pane, just before it hands over a finished download: take
// up a library another program put in place since the pane read it (a restore from a backup),
// so that the library as it is at the filing decides whether it holds the document already;
// wParam and lParam 0. Answers 0.
const UINT UM_LIBRARY_AT_FILING = WM_APP + 0xCC;
// Download queue window -> project pane: a download failed, play the error sound; wParam and
// lParam 0.
const UINT UM_PLAY_ERROR_SOUND = WM_APP + 0xC9;
// Download queue window -> project pane: a download was stopped once the service named its
// publication, which is the same document as one the project holds (lParam 1) or another
// download of the queue fetches (lParam 0); wParam the download's number as queued (const
// char*, valid during the call). Answers 0.
const UINT UM_SAME_DOCUMENT_FOUND = WM_APP + 0xCA;
// Download queue window -> project pane: the user cancelled a download that waited to be
// filed (kRecordWaits); it is never filed, and its files stay where they are. wParam the text
// of its Document record (const char*, valid during the call), lParam 0. Answers 0.
const UINT UM_WAITING_DOWNLOAD_CANCELLED = WM_APP + 0xCB;
