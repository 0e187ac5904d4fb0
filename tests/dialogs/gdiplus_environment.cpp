// GDI+ runs for the whole test program, as the application starts it.
#include <gtest/gtest.h>

#include "window/gdiplus_image.h"

namespace {

class GdiplusEnvironment : public ::testing::Environment {
public:
    void SetUp() override { session_.reset(new CGdiplusSession); }
    void TearDown() override { session_.reset(); }

private:
    std::unique_ptr<CGdiplusSession> session_;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

}  // namespace
