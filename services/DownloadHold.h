// Points where a test of the real program holds a download in the middle of its work, to act
// on its document's folder as a user may while pages come or are merged: where the environment
// variable ZENTROVA_TEST_HOLD_DOWNLOAD names a point ("page": a page has been written into the
// folder; "merge": the pages are converted, before they are merged) and
// ZENTROVA_TEST_HOLD_DOWNLOAD_GATE names a file that exists, the download, at that point, makes
// the file named as the gate with ".held" added and waits while the gate is there (ten minutes
// at most), then removes the ".held" file and goes on. Each point holds once a process. No
// user's environment names one, and then nothing waits.
#pragma once

extern const char kDownloadHoldVariable[];
extern const char kDownloadHoldGateVariable[];

// point: "page" or "merge".
void HoldDownloadForTest(const char* point);
