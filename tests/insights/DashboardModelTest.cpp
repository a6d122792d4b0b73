#include "DashboardModel.h"
#include "TrackerFixture.h"

class DashboardModelTest : public TrackerFixture
{
};

TEST_F(DashboardModelTest, HoldsItsTracker)
{
    DashboardModel model;
    model.setTracker(&tracker());
    EXPECT_EQ(model.tracker(), &tracker());
}
