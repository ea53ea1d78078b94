// The downloads of the queue that wait to begin while the library is being moved into another
// download folder (from the question of Move to the move's end). Nothing begins to write into
// the download folder meanwhile: a download queued then, and an attempt that comes then (a
// retry timer, Retry), wait here, and begin once the last hold is let go, in the order they
// came, where the library lies then.
#pragma once

#include <vector>

class CStartsOnHold
{
public:
    // Holds may nest; the downloads begin when the last one is let go.
    void Hold() { ++m_nHolds; }
    // Lets one hold go: the downloads that waited, in the order they came, when it was the
    // last (they wait no longer); none otherwise.
    std::vector<int> Release();
    bool IsHeld() const { return m_nHolds > 0; }

    // The download (its id) waits for the hold to end; once, however often it is asked.
    void Wait(int nDownloadID);
    // The download waits no longer (it is being stopped).
    void Forget(int nDownloadID);
    bool IsWaiting(int nDownloadID) const;
    int Count() const { return static_cast<int>(m_waiting.size()); }

private:
    int m_nHolds = 0;
    std::vector<int> m_waiting;
};
