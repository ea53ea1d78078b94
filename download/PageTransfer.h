// One page transfer of the document threads: a GET of the page into a new file of the
// system's temporary folder, with the program's callback object, whose negotiator puts the
// OPS bearer line on the request and fails every reply other than 200.
//
// The transfer runs on a worker thread of its own (CWorkerTask), a WinINet request of that
// thread's own with the reply time-out as its receive (and connect) timeout, while the
// document thread waits and watches its stop test: a stop lets go of the transfer at once,
// and so does a transfer that has made no progress for the reply time-out. Letting go only
// sets the callback's abort flag; the worker sees it at its next piece, or its stalled read
// ends at the receive timeout, and it then closes its request and connection and deletes its
// file itself, on its own thread. So a transfer let go of gives back its thread, connection
// and memory within the reply time-out, however the server stalls; nothing of it is left, and
// it never writes into a document's folder.
//
// A reply longer than any page image can be (kLongestPageReply) fails its attempt as soon as
// it says so or grows past it, so that a source sending without end cannot fill the memory;
// and whatever the worker meets (a failed allocation among it) fails the attempt, with a line
// in the progress log, and never ends the program.
#pragma once

#include "String.h"

#include <windows.h>

#include <functional>

struct PageTransfer
{
    enum Outcome
    {
        Done,      // the page came (status 200): its file is the caller's to read and delete
        Failed,    // the request or the reply refused it; nothing is left
        TimedOut,  // no progress within the reply time-out; nothing is left
        Stopped,   // the stop test let go of it; nothing is left
        NoFile,    // no temporary file could be made; nothing was sent
        TooLong,   // the reply was longer than any page image (kLongestPageReply); nothing is left
    };
    Outcome outcome = NoFile;
    HRESULT hr = E_FAIL;
    DWORD dwStatus = 0;  // the HTTP status of the reply; 0 when none came
    CString file;        // the page's bytes after Done
    // The attempt met a fault of the moment (RetryPlan.h): no reply, a reply that broke off
    // or stalled, or a status by which the service is busy or failing for now. False for
    // every other outcome, a reply too long for a page among them.
    bool bPassingFault = false;
};

// The longest reply a page image can be: an A4 page of 600 dots per inch in 24-bit colour,
// stored without compression, is about 100 MB.
const unsigned long long kLongestPageReply = 256ull * 1024 * 1024;

// One attempt at the page: the transfer as above. The stop test is asked every 20 ms; a
// transfer without progress for dwReplyTimeout milliseconds times out. A reply longer than
// nLongestReply bytes fails the attempt.
PageTransfer TransferPageFile(const CString& url, const std::function<bool()>& isStopped, DWORD dwReplyTimeout,
                              unsigned long long nLongestReply = kLongestPageReply);
