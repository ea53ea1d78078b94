// When the project pane writes again changes of the library that no write could put into
// Project.cfg (CUnwrittenChanges).
#include "UnwrittenChanges.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each road: whether Project.cfg was held when the write failed, then whether it is held at
// each look, and the look (counted from 1) at which the pane writes; 0: at none of them.
TEST(UnwrittenChanges, WrittenAsSoonAsTheFileIsLetGoAndAFailedWriteNowAndThen)
{
    struct Road
    {
        const char* what;
        bool bHeldAtFailure;
        std::vector<bool> heldAtLooks;
        int nWrittenAt;
    };
    const std::vector<Road> roads = {
        {"held, then let go", true, {true, true, false}, 3},
        {"let go before the first look", true, {false}, 1},
        {"held all the time", true, std::vector<bool>(40, true), 0},
        {"failed for another cause", false, std::vector<bool>(CUnwrittenChanges::kLooksBetweenTries, false),
         CUnwrittenChanges::kLooksBetweenTries},
        {"failed for another cause, then held and let go", false, {false, true, false}, 3},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        CUnwrittenChanges unwritten;
        unwritten.Left(road.bHeldAtFailure);
        int nWrittenAt = 0;
        for (size_t i = 0; i < road.heldAtLooks.size() && !nWrittenAt; ++i) {
            if (unwritten.WriteNow(road.heldAtLooks[i]))
                nWrittenAt = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(road.nWrittenAt, nWrittenAt);
    }
}

} // namespace
