// The game's start-up needs a current OpenGL ES 2 context, as it has in the shell.
#include "GLTestContext.h"

#include <gtest/gtest.h>

namespace {

class GLEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_NE(testsupport::GLTestContext::Get(), nullptr); }
};

const ::testing::Environment* const kGLEnvironment = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

} // namespace
