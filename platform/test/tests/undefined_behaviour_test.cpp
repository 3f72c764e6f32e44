// In a build that checks for undefined behaviour, a report must fail the run that made it: a
// report that only printed would leave the test around it green.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

TEST(UndefinedBehaviour, AReportEndsTheProgramThatMadeItWithAFailure) {
    const std::string command = std::string(DV_UNDEFINED_PROBE) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> chunk{};
    for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
        output.append(chunk.data(), n);
    const int status = ::pclose(pipe);
    EXPECT_NE(output.find("runtime error:"), std::string::npos) << "the probe was checked: " << output;
    ASSERT_TRUE(WIFEXITED(status) || WIFSIGNALED(status)) << output;
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a report went on to a clean end; run under the asan test preset, whose UBSAN_OPTIONS "
           "halt on the first report:\n"
        << output;
}

} // namespace
